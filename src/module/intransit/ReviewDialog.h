#pragma once
// What the two settlement review dialogs share on top of the contract dialog:
// the row parameter list of the review page, the reason box (an empty item,
// "不通过", or typed text), the buttons 复核通过 and 复核拒绝, and the review
// request ("svc_cwopt_review") of the dialog's business kind.

#include "module/intransit/ContractDialog.h"
#include "module/intransit/DialogRows.h"

class QComboBox;

namespace otc::intransit {

class ReviewDialog : public ContractDialog {
    Q_OBJECT

  public:
    // Shows the dialog modally for the row; 1 when the review was sent.
    int Open(const QStringList& rowParameters);

    QComboBox* reasonBox() const { return cbReason_; }
    QPushButton* approveButton() const { return btnApprove_; }
    QPushButton* refuseButton() const { return btnRefuse_; }

    void approve();
    void refuse();

  protected:
    struct Kind {
        QString businessFlag;  // c_busin_flag
        QString name;          // "期权费" or "回款", as the success texts name the review
        bool approveSendsBackDate = false;
    };
    ReviewDialog(const QString& objectName, const QString& caption, const Kind& kind, QWidget* parent);

    // Adds the reason row to the group (after the dialog's own fields).
    void addReasonRow(QGridLayout* rows);
    // The fields of the listed row by name.
    FieldText rowText() const;

  private:
    // Sends the review and shows its outcome: the success text, or the reply's
    // "ErrMsg" as a warning. True when it succeeded.
    bool send(const QString& operType, const QString& reason, const QString& successText);

    Kind kind_;
    QComboBox* cbReason_ = nullptr;
    QPushButton* btnApprove_ = nullptr;
    QPushButton* btnRefuse_ = nullptr;
};

}  // namespace otc::intransit
