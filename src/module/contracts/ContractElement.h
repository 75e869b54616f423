#pragma once
// The contract element editor's rules that need no widgets: caption, the
// attachment group names, the field checks, the observation date list, the
// formula area's height, the section positions, and the contract entry
// request with its fields in the order the back end reads them.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TkwPackage;
struct ComputerInfo;

namespace otc::contracts {

// The opening mode flag: 1 modifies the loaded version, 0 adds (or copies a loaded one).
inline constexpr int kElementModify = 1;
inline constexpr int kElementAdd = 0;

// "修改" in modify mode, else "复制" when a contract was loaded, else "新增".
QString elementCaption(int modeFlag, bool contractLoaded);

// A new dialog's attachment group: "b_" + business date + time digits + "_" +
// the random number + "_4".
QString newDialogGroup(int businessDate, int timeDigits, int randomNumber);
// A random number of at least 100000 and below 999999.
int dialogGroupRandom();

// The option code's limit, in GBK bytes.
inline constexpr int kOptionCodeBytes = 16;
bool optionCodeTooLong(const QString& code);

// A rate field on leaving it: above 100 becomes "100", negative or no number
// "0"; otherwise the text stays (an empty field stays empty).
QString clampedRate(const QString& text);

// The observation date list: a date outside the term is refused; one already
// listed (by its short-date text) is removed; any other is added at the end.
enum class ObserveDateChange { OutsideTerm, Added, Removed };
ObserveDateChange toggleObserveDate(QStringList& dates, const QDate& date, const QDate& begin,
                                    const QDate& end);
// A listed date as the request carries it: the text without "-" as a number (0 when none).
qint64 observeDateNumber(const QString& listed);

// The formula area: 360 pixels less 60 for each of the optional rows hidden.
int formulaAreaHeight(int hiddenOptionalRows);

// The sections of the left list, their scroll positions, and the section a
// wheel-scrolled position selects.
enum class ElementSection { Fund = 0, Option, Underlying, Formulas, Attachments, Summary };
QStringList sectionNames();                            // indented by four blanks
int sectionPosition(ElementSection section, int end);  // end: the form's last position
ElementSection sectionAtPosition(int position);

// One formula of the request: kind, Excel form, Oracle form.
struct RequestFormula {
    int kind;
    QString excel;
    QString oracle;
};
// The "l_formula_i" values, in the request's kind order (2, 3, 5, 6, 4, 1),
// of the kinds whose Excel form is not empty: prefix + Oracle form + "|" + Excel form.
QStringList requestFormulaValues(const std::function<RequestFormula(int kind)>& formulaOf);

// Everything the dialog sends, as the widgets give it.
struct ContractElements {
    bool modify = false;  // the mode flag is 1 and a contract was loaded
    QString contractNo;   // the loaded version (modify only)
    QString version;
    QString operatorNo;
    QString fundId;
    QString combiId;
    QString contractCode;  // as typed
    QString contractName;  // as typed
    QString warrantType;   // the opening type
    QString optionType;    // exercise style item
    double balance = 0;
    double feeRatePercent = 0;
    double participationPercent = 0;
    QString drawBenchmark;
    int beginDate = 0;
    int endDate = 0;
    QString rivalId;
    int feePayDate = 0;
    int backDate = 0;
    QString targetType;
    QString targetCode;
    QString targetName;
    QString trigger;
    bool advanceClose = false;
    QStringList formulas;      // requestFormulaValues
    QStringList observeDates;  // as listed
    QString summary;           // trimmed by the request
};

// Fills the contract entry request ("xvc_cwopt_entr") in the back end's order,
// the workstation fields from info and the host's terminal text among them.
void fillEntryRequest(TkwPackage& packet, const ContractElements& e, const ComputerInfo& info);

// The characters an attachment name must not hold, and the message naming them.
bool attachmentNameAllowed(const QString& name);
QString attachmentNameMessage();

}  // namespace otc::contracts
