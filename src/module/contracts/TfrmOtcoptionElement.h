#pragma once
// The contract element editor: the modal dialog in which a contract is
// entered, modified or copied. It collects the contract's elements, its
// observation dates, its formulas (through the embedded formula panel) and
// its attachment files, and sends the contract to the back end in one entry
// request. The only rows it writes itself are those of its attachments.
//
//     // add: no contract; modify: mode 1 with the version; copy: mode 0 with the version
//     if (otc::contracts::TfrmOtcoptionElement::ShowOtcoptionElement(this, typeNo, contractNo, version,
//     mode))
//         reload();

#include <QString>
#include <QStringList>

#include "host/core/HostFunctions.h"
#include "module/frame/TKWForm.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace otc::controls {
class TCOMBICOMBOX;
class TDICTIONARYCOMBOX;
class TFUNDCOMBOX;
class TKWCOMBOBOX;
class Tkwcheckcombo;
class TKWDATETIMEPICKER;
class TKWEDIT;
class TSTOCKCODECOMBOX;
class TTradeRivalCombox;
}  // namespace otc::controls
namespace otc::formula {
class TfrmOtcoptionFormula;
}

namespace otc::contracts {

class ElementAttachmentStrip;

class TfrmOtcoptionElement : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    // Opens the dialog for an option type (text), a contract number and version
    // (both empty when adding) and the mode flag (1 modify, 0 add or copy); true
    // when it closed with OK, that is after a successful save.
    static bool ShowOtcoptionElement(QWidget* owner, const QString& typeNo, const QString& contractNo,
                                     const QString& version, int modeFlag);

    explicit TfrmOtcoptionElement(QWidget* parent = nullptr);
    ~TfrmOtcoptionElement() override;

    // The opening steps before the dialog is shown (ShowOtcoptionElement runs them).
    void prepare(const QString& typeNo, const QString& contractNo, const QString& version, int modeFlag);

    // Loads a contract version into the fields (modify and copy).
    void loadContract(const QString& contractNo, const QString& version);
    // 确认: the checks, then the entry request; closes with OK when the back end accepted it.
    void confirm();
    // 取消 (and Esc): in add and copy modes the dialog's uploads are removed first.
    void reject() override;
    // The formula area's height for the optional rows the panel shows.
    void adjustFormulaArea();

    // State.
    int modeFlag() const { return modeFlag_; }
    const QString& typeNo() const { return typeNo_; }
    const QString& loadedContractNo() const { return contractNo_; }
    const QString& loadedVersion() const { return version_; }
    const QString& attachmentGroup() const { return group_; }
    QString typeProperties() const { return properties_; }
    // The last entry request as sent (empty before the first).
    const QString& lastRequest() const { return lastRequest_; }

    // Widgets, for tests and the keyboard walk.
    QListWidget* sectionList() const { return lstSections_; }
    QScrollArea* scrollArea() const { return scroll_; }
    otc::controls::TFUNDCOMBOX* fundBox() const { return cbbFund_; }
    otc::controls::TCOMBICOMBOX* combiBox() const { return cbbCombi_; }
    otc::controls::TKWEDIT* codeEdit() const { return edtCode_; }
    otc::controls::TKWEDIT* nameEdit() const { return edtName_; }
    otc::controls::Tkwcheckcombo* typeBox() const { return cbbType_; }
    otc::controls::TDICTIONARYCOMBOX* exerciseStyleBox() const { return cbbExerciseStyle_; }
    otc::controls::TKWDATETIMEPICKER* beginPicker() const { return dtpBegin_; }
    otc::controls::TKWDATETIMEPICKER* endPicker() const { return dtpEnd_; }
    otc::controls::TKWDATETIMEPICKER* feePayPicker() const { return dtpFeePay_; }
    otc::controls::TKWDATETIMEPICKER* backPicker() const { return dtpBack_; }
    otc::controls::TKWEDIT* balanceEdit() const { return edtBalance_; }
    otc::controls::TKWEDIT* feeRateEdit() const { return edtFeeRate_; }
    otc::controls::TKWEDIT* participationEdit() const { return edtParticipation_; }
    otc::controls::TKWCOMBOBOX* drawBenchmarkBox() const { return cbbDrawBenchmark_; }
    otc::controls::TTradeRivalCombox* rivalBox() const { return cbbRival_; }
    otc::controls::TKWCOMBOBOX* triggerBox() const { return cbbTrigger_; }
    QCheckBox* advanceCloseBox() const { return chkAdvanceClose_; }
    QLabel* observeLabel() const { return lblObserve_; }
    otc::controls::TKWDATETIMEPICKER* observePicker() const { return dtpObserve_; }
    QListWidget* observeList() const { return lstObserve_; }
    QStringList observeDates() const;
    otc::controls::TDICTIONARYCOMBOX* targetTypeBox() const { return cbbTargetType_; }
    otc::controls::TSTOCKCODECOMBOX* targetBox() const { return cbbTarget_; }
    otc::formula::TfrmOtcoptionFormula* formulaPanel() const { return frmFormula_; }
    QWidget* formulaArea() const { return pnlFormula_; }
    ElementAttachmentStrip* attachmentStrip() const { return strip_; }
    otc::controls::TKWEDIT* summaryEdit() const { return edtSummary_; }
    QPushButton* confirmButton() const { return btnOK_; }
    QPushButton* cancelButton() const { return btnCancel_; }

    // What happens when the observation picker closes on a date.
    void observeDatePicked(const QDate& date);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    QWidget* buildFundSection();
    QWidget* buildOptionSection();
    QWidget* buildUnderlyingSection();
    QWidget* buildFormulaSection();
    QWidget* buildSummarySection();
    void initialValues();
    void readTypeProperties();
    void fundChanged();
    void sectionClicked(int row);
    void wheelScrolled(int notches);
    // The checks on leaving a field or picker.
    void leftCode();
    void leftRate(otc::controls::TKWEDIT* edit);
    void leftBegin();
    void leftDateNotBeforeBegin(otc::controls::TKWDATETIMEPICKER* picker, const QString& message);
    void keepFocus(QWidget* widget);
    // The request's route: the host's answer for the chosen combination.
    QString route() const;
    bool checkBeforeSending();
    void moveAttachmentsTo(const QString& contractNo);

    QString typeNo_;
    QString contractNo_;  // kept only after a contract was loaded
    QString version_;
    int modeFlag_ = 0;
    QString group_;
    QString properties_;
    QString lastRequest_;
    ComputerInfo computer_;
    bool checking_ = false;  // a leave check is showing its message

    QListWidget* lstSections_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    otc::controls::TFUNDCOMBOX* cbbFund_ = nullptr;
    otc::controls::TCOMBICOMBOX* cbbCombi_ = nullptr;
    otc::controls::TKWEDIT* edtCode_ = nullptr;
    otc::controls::TKWEDIT* edtName_ = nullptr;
    otc::controls::Tkwcheckcombo* cbbType_ = nullptr;
    otc::controls::TDICTIONARYCOMBOX* cbbExerciseStyle_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtpBegin_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtpEnd_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtpFeePay_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtpBack_ = nullptr;
    otc::controls::TKWEDIT* edtBalance_ = nullptr;
    otc::controls::TKWEDIT* edtFeeRate_ = nullptr;
    otc::controls::TKWEDIT* edtParticipation_ = nullptr;
    otc::controls::TKWCOMBOBOX* cbbDrawBenchmark_ = nullptr;
    otc::controls::TTradeRivalCombox* cbbRival_ = nullptr;
    QLabel* lblTrigger_ = nullptr;
    otc::controls::TKWCOMBOBOX* cbbTrigger_ = nullptr;
    QCheckBox* chkAdvanceClose_ = nullptr;
    QLabel* lblObserve_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtpObserve_ = nullptr;
    QListWidget* lstObserve_ = nullptr;
    otc::controls::TDICTIONARYCOMBOX* cbbTargetType_ = nullptr;
    otc::controls::TSTOCKCODECOMBOX* cbbTarget_ = nullptr;
    QWidget* pnlFormula_ = nullptr;
    otc::formula::TfrmOtcoptionFormula* frmFormula_ = nullptr;
    ElementAttachmentStrip* strip_ = nullptr;
    otc::controls::TKWEDIT* edtSummary_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace otc::contracts
