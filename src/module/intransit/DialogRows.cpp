/*
 * Builds and fills the caption-and-edit rows that several dialogs show alike. The sets create no
 * widgets themselves: their add methods ask the ContractDialog passed in for groups and rows and
 * keep the returned pointers, through which the fill methods later write. Those pointers are null
 * until then, so a set's add method has to run before its fill method. Larger sets start with the
 * rows of the smaller ones, and the order of the add calls is the order on screen.
 */
#include "module/intransit/DialogRows.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "host/controls/TKWEDIT.h"
#include "host/core/HostFunctions.h"
#include "module/intransit/ContractDialog.h"

namespace otc::intransit {

namespace {

// Caption and object name are the same either way, so a lookup by name finds the edit in both
// modes. The read-only edit is a plain field, so whoever fills it has to format the amount first.
otc::controls::TKWEDIT* addAmount(ContractDialog& dialog, QGridLayout* rows, bool editable,
                                  const QString& caption, const QString& objectName) {
    return editable ? dialog.addAmountField(rows, caption, objectName)
                    : dialog.addField(rows, caption, objectName);
}

}  // namespace

void FundRows::addFundRows(ContractDialog& dialog, QGridLayout* rows) {
    edtFund_ = dialog.addField(rows, QStringLiteral("基金编号:"), QStringLiteral("edtFund"));
    edtCombi_ = dialog.addField(rows, QStringLiteral("组合编号:"), QStringLiteral("edtCombi"));
}

void FundRows::fillFundRows(const FieldText& text) {
    edtFund_->setText(ContractDialog::codeAndName(text("l_fund_id"), text("vc_fund_name")));
    edtCombi_->setText(ContractDialog::codeAndName(text("vc_combi_no"), text("vc_combi_name")));
}

void ContractRows::addContractRows(ContractDialog& dialog, QGridLayout* rows) {
    addFundRows(dialog, rows);
    edtContractCode_ = dialog.addField(rows, QStringLiteral("期权编号:"), QStringLiteral("edtContractCode"));
    edtWarrant_ = dialog.addField(rows, QStringLiteral("期权类型:"), QStringLiteral("edtWarrant"));
    edtRival_ = dialog.addField(rows, QStringLiteral("交易对手:"), QStringLiteral("edtRival"));
}

// The counterparty's field name is a parameter because it is the one field here that is not fixed
// for all dialogs.
void ContractRows::fillContractRows(const FieldText& text, const char* rivalField) {
    fillFundRows(text);
    edtContractCode_->setText(text("Vc_contract_code"));
    edtWarrant_->setText(text("vc_warrant_name"));
    edtRival_->setText(text(rivalField));
}

QGridLayout* FeeRows::addFeeRows(ContractDialog& dialog, bool feeEditable) {
    QGridLayout* rows = nullptr;
    dialog.addGroup(QStringLiteral("gbFee"), QStringLiteral("期权费信息"), &rows);
    addFundRows(dialog, rows);
    edtBalance_ = dialog.addField(rows, QStringLiteral("名义本金:"), QStringLiteral("edtBalance"));
    edtFeeRate_ = dialog.addField(rows, QStringLiteral("期权费率:"), QStringLiteral("edtFeeRate"));
    edtPayDate_ = dialog.addField(rows, QStringLiteral("支付日期:"), QStringLiteral("edtPayDate"));
    edtFee_ = addAmount(dialog, rows, feeEditable, QStringLiteral("期权费:"), QStringLiteral("edtFee"));
    edtAccount_ = dialog.addField(rows, QStringLiteral("银行账号:"), QStringLiteral("edtAccount"));
    memFormula_ = dialog.addFormula(rows, QStringLiteral("期权费公式:"), QStringLiteral("memFormula"));
    return rows;
}

// Fee, bank account and formula stay untouched here; the dialog sets them through the accessors.
void FeeRows::fillFeeRows(const FieldText& text) {
    fillFundRows(text);
    // A principal that is not a number shows as 0.00, while 1234567.5 shows as 1,234,567.50.
    edtBalance_->setText(ContractDialog::amountText(text("en_balance")));
    edtFeeRate_->setText(text("en_fee_rate"));
    // The pay date comes from the host's clock, not from the row.
    edtPayDate_->setText(kwGetSysDateTime().toString(QStringLiteral("yyyy-MM-dd")));
}

QGridLayout* ReturnRows::addReturnRows(ContractDialog& dialog, bool amountsEditable) {
    QGridLayout* rows = nullptr;
    dialog.addGroup(QStringLiteral("gbBack"), QStringLiteral("回款信息"), &rows);
    addContractRows(dialog, rows);
    edtBalance_ = dialog.addField(rows, QStringLiteral("名义本金:"), QStringLiteral("edtBalance"));
    edtBackBalance_ = addAmount(dialog, rows, amountsEditable, QStringLiteral("回款金额:"),
                                QStringLiteral("edtBackBalance"));

    // The fee sits in a panel of its own so that it can be hidden as a whole without touching the
    // rows above; the empty caption makes it a plain panel.
    QGridLayout* feeRows = nullptr;
    pnlFee_ = dialog.addGroup(QStringLiteral("pnlFee"), QString(), &feeRows);
    edtFee_ =
        addAmount(dialog, feeRows, amountsEditable, QStringLiteral("期权费:"), QStringLiteral("edtFee"));

    QGridLayout* formulaRows = nullptr;
    dialog.addGroup(QStringLiteral("gbFormula"), QStringLiteral("回款确认公式"), &formulaRows);
    memFormula_ = dialog.addFormula(formulaRows, QString(), QStringLiteral("memFormula"));
    // Rows the dialog adds to this grid land under the formula, not under the return amounts.
    return formulaRows;
}

}  // namespace otc::intransit
