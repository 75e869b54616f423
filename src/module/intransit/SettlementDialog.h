#pragma once
// What the three settlement dialogs share on top of the contract dialog: the
// parameter text they are opened with, the confirm and 取消 buttons, the
// register row their request is filled from, the register request itself
// ("svc_cwopt_registermgt") and the formula calculation request
// ("xvc_cwopt_formulacal"). Each dialog decides what a failed request does.

#include <QStringList>
#include <functional>

#include "module/intransit/ContractDialog.h"
#include "module/intransit/DialogRows.h"

namespace otc::intransit {

// The amounts and date one register request carries besides the contract.
struct RegisterAmounts {
    QString feeBalance;   // en_fee_balance
    QString backBalance;  // en_back_balance
    QString backDate;     // l_back_date
};

class SettlementDialog : public ContractDialog {
    Q_OBJECT

  public:
    // Splits the parameter text, shows the dialog modally and returns its modal
    // result (1 when the step was done).
    int Open(const QString& parameterText);
    void setParameterText(const QString& text) { setParameters(ParameterList::fromText(text)); }

    QPushButton* confirmButton() const { return btnConfirm_; }
    QPushButton* cancelButton() const { return btnCancel_; }

    // Register row fields by position.
    enum RegisterField { RowContractNo = 0, RowSerial = 1, RowFee = 3, RowBackBalance = 4, RowBackDate = 5 };

  protected:
    SettlementDialog(const QString& objectName, const QString& caption, const QString& confirmCaption,
                     QWidget* parent);

    virtual void confirm() = 0;

    // Reads the dialog's own row with the statement (a failure shown in the
    // host's box, the read traced with the tag) and hands each row's fields to
    // fill; true when the read went well and found a row.
    bool readDialogRow(const QString& sql, const QString& traceTag,
                       const std::function<void(const FieldText& text)>& fill) const;
    // Reads the register row (traced with the tag); empty when it is not found.
    QStringList readRegisterRow(const QString& traceTag) const;
    // Sends the register request of the operation for the row read with the tag;
    // amounts gives the dialog's values from that row. Without a row the request
    // goes without fields, and the back end refuses it. Returns the result code;
    // errMsg receives the reply's "ErrMsg" (the whole reply when it has none).
    int sendRegister(const QString& operType, const QString& traceTag,
                     const std::function<RegisterAmounts(const QStringList& row)>& amounts, QString* errMsg);
    // Closes the dialog accepted after the register request, unless the back end
    // refused it (a code below 0): then the dialog stays open with errMsg in a box.
    void acceptUnlessRefused(int code, const QString& errMsg);
    // The formula calculation of a kind for this contract version: the reply's
    // "en_value" when the result code is 0.
    std::optional<double> calculateFormula(int kind) const;

  private:
    QPushButton* btnConfirm_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace otc::intransit
