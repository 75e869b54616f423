#pragma once
// Translation of a formula's Excel form into its Oracle form: parameter
// references become "@number@" markers, min/max become least/greatest, the
// condition forms become "case when" expressions, and general custom
// parameters are expanded into their own stored Oracle forms.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace otc::formula {

// Parameter number for a name written between braces (look-up without regard
// to letter case), or nothing when the name is not known.
using ParamLookup = std::function<std::optional<qint64>(const QString& name)>;
// Stored Oracle form of a general custom parameter, or nothing when the number
// is not one of the known custom parameters.
using CustomFormLookup = std::function<std::optional<QString>(qint64 number)>;

// The parameters a formula may name where it is written.
class ParameterTable {
  public:
    // A base parameter has no Oracle form of its own; a custom one has.
    void addBase(const QString& name, qint64 number);
    void addCustom(const QString& name, qint64 number, const QString& oracleForm);

    std::optional<qint64> numberOf(const QString& name) const;  // case-insensitive
    std::optional<QString> customForm(qint64 number) const;
    bool isEmpty() const { return numbers_.isEmpty(); }

    ParamLookup lookup() const;
    CustomFormLookup customForms() const;

  private:
    void addName(const QString& name, qint64 number);
    QHash<QString, qint64> numbers_;  // case-folded name -> number; the first of equal names wins
    QHash<qint64, QString> forms_;
};

struct TranslateResult {
    bool ok = true;
    QString oracle;
    QString error;  // message for the user when the translation failed
};

TranslateResult translateFormula(const QString& text, const ParamLookup& lookup,
                                 const CustomFormLookup& customForms = {});
TranslateResult translateFormula(const QString& text, const ParameterTable& parameters);

// One left-to-right scan of an argument list. "(" and "[" open, ")" and "]"
// close: interval brackets of Sumday terms nest like parentheses, so a comma
// between interval bounds never splits an argument list.
struct ArgumentScan {
    struct Mark {
        bool open = false;
        int pos = -1;
        QChar ch;
    };
    QList<int> commas;    // commas met while no mark was pending
    QList<Mark> pending;  // marks still pending at the end, in order
};
ArgumentScan scanArguments(QStringView text);

}  // namespace otc::formula
