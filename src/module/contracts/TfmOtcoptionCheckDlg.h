#pragma once
// The review dialog ("复核"): one contract version shown read-only in the
// sections of the contract editor, with its formulas and attachment names. The
// reviewer approves it or refuses it with a reason; either is one review
// request, and the dialog closes with OK only when the back end took it.

#include <QHash>
#include <QString>

#include "host/core/HostFunctions.h"
#include "module/frame/TKWForm.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace otc::formula {
class TfrmOtcoptionFormula;
}

namespace otc::contracts {

class SectionedForm;

class TfmOtcoptionCheckDlg : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    explicit TfmOtcoptionCheckDlg(QWidget* parent = nullptr);
    ~TfmOtcoptionCheckDlg() override;

    // Shows the contract version of the type modally; true when a review was sent.
    static bool Open(QWidget* owner, const QString& contractNo, const QString& version,
                     const QString& typeNo);
    // The steps before showing: the formula panel, the type's properties, the
    // observation dates.
    void prepare(const QString& contractNo, const QString& version, const QString& typeNo);

    void approve();
    void refuse();

    // Pieces, for tests.
    QLineEdit* field(const QString& caption) const;  // by its caption ("基金编号:")
    QCheckBox* earlyEndBox() const { return chkEarlyEnd_; }
    QListWidget* observeDates() const { return lstObserve_; }
    QLabel* observeLabel() const { return lblObserve_; }
    QStringList attachmentNames() const;
    QPlainTextEdit* summary() const { return memSummary_; }
    otc::formula::TfrmOtcoptionFormula* formulaPanel() const { return frmFormula_; }
    QWidget* formulaArea() const { return pnlFormula_; }
    SectionedForm* form() const { return form_; }
    QPushButton* approveButton() const { return btnApprove_; }
    QPushButton* refuseButton() const { return btnRefuse_; }
    QPushButton* cancelButton() const { return btnCancel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildUi();
    QLineEdit* addField(QFormLayout* section, const QString& caption);
    void readProperties(const QString& typeNo);
    void readObserveDates();
    void loadContract();
    void listAttachments(const QString& groupId);
    bool keyMissing() const;
    // Sends the review; true when the back end took it (a result code of 0 or above).
    bool sendReview(QLatin1String operation, const QString& reason, const QString& failurePrefix);

    SectionedForm* form_ = nullptr;
    QFormLayout* optionSection_ = nullptr;
    QHash<QString, QLineEdit*> fields_;
    QCheckBox* chkEarlyEnd_ = nullptr;
    QLabel* lblObserve_ = nullptr;
    QListWidget* lstObserve_ = nullptr;
    QWidget* pnlFormula_ = nullptr;
    otc::formula::TfrmOtcoptionFormula* frmFormula_ = nullptr;
    QWidget* pnlAttachments_ = nullptr;
    QVBoxLayout* attachmentLayout_ = nullptr;
    QPlainTextEdit* memSummary_ = nullptr;
    QPushButton* btnApprove_ = nullptr;
    QPushButton* btnRefuse_ = nullptr;
    QPushButton* btnCancel_ = nullptr;

    QString contractNo_;
    QString version_;
    ComputerInfo computerInfo_;
};

}  // namespace otc::contracts
