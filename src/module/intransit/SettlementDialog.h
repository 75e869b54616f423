#pragma once
// What the three settlement dialogs share: the parameter text they are opened
// with, the contract fields in rows of caption and read-only edit, the
// workstation information read once at creation, the confirm and 取消 buttons,
// the register row their request is filled from, the register request itself
// ("svc_cwopt_registermgt") and the formula calculation request
// ("xvc_cwopt_formulacal"). Each dialog shows its own fields on show and
// decides what a failed request does.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "host/core/HostFunctions.h"
#include "module/frame/TKWForm.h"
#include "module/intransit/ParameterList.h"

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace otc::controls {
class TKWEDIT;
}

namespace otc::intransit {

// The amounts and date one register request carries besides the contract.
struct RegisterAmounts {
    QString feeBalance;   // en_fee_balance
    QString backBalance;  // en_back_balance
    QString backDate;     // l_back_date
};

class SettlementDialog : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    // Splits the parameter text, shows the dialog modally and returns its modal
    // result (1 when the step was done).
    int Open(const QString& parameterText);

    void setParameterText(const QString& text) { params_ = ParameterList::fromText(text); }
    const ParameterList& params() const { return params_; }
    // The contract version of the parameter text (nothing when it names none).
    std::optional<qint64> contractNo() const;
    std::optional<qint64> serial() const;

    QPushButton* confirmButton() const { return btnConfirm_; }
    QPushButton* cancelButton() const { return btnCancel_; }

    // Register row fields by position.
    enum RegisterField { RowContractNo = 0, RowSerial = 1, RowFee = 3, RowBackBalance = 4, RowBackDate = 5 };

  protected:
    SettlementDialog(const QString& objectName, const QString& caption, const QString& confirmCaption,
                     QWidget* parent);

    // Fills the fields; runs once, when the dialog is first shown.
    virtual void load() = 0;
    virtual void confirm() = 0;

    // The column of contract fields (its rows are caption + edit).
    QVBoxLayout* content() const { return content_; }
    // A group of field rows in the content column (a panel when caption is empty).
    QWidget* addGroup(const QString& objectName, const QString& caption, QGridLayout** rows);
    // A caption and an edit in the next row of the group; read-only unless editable.
    otc::controls::TKWEDIT* addField(QGridLayout* rows, const QString& caption, const QString& objectName,
                                     bool editable = false);
    // Hides a panel or group and gives its height back.
    void hideAndShrink(QWidget* part);

    // Reads the register row (traced with the tag). Nothing when it is not
    // found; the request is then sent without fields, as the back end refuses it.
    QStringList readRegisterRow(const QString& traceTag) const;
    // Sends the register request of the operation for the row read with the tag;
    // amounts gives the dialog's values from that row. Returns the result code;
    // errMsg receives the reply's "ErrMsg" (the whole reply when it has none).
    int sendRegister(const QString& operType, const QString& traceTag,
                     const std::function<RegisterAmounts(const QStringList& row)>& amounts, QString* errMsg);
    // The formula calculation of a kind for this contract version: the reply's
    // "en_value" when the result code is 0.
    std::optional<double> calculateFormula(int kind) const;

    // "###,##0.00" of a value read as text (not a number counts as 0).
    static QString amountText(const QString& value);
    // "fund number" + " " + "fund name" and the like.
    static QString codeAndName(const QString& code, const QString& name);

    void showEvent(QShowEvent* event) override;

    ComputerInfo computerInfo_;

  private:
    ParameterList params_;
    QVBoxLayout* content_ = nullptr;
    QPushButton* btnConfirm_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    bool loaded_ = false;
};

}  // namespace otc::intransit
