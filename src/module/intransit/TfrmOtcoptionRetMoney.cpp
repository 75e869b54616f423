/*
 * Fills and submits the return-of-money confirmation on top of the shared settlement dialog.
 * Loading reads the contract row, hides the fee when it is already paid, then runs the contract's
 * return formulas and puts the calculated amount over the stored one. Confirming sends the fee and
 * the return amount as they then stand in the inputs, together with the date from the dialog row.
 */
#include "module/intransit/TfrmOtcoptionRetMoney.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/TkwPackage.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

TfrmOtcoptionRetMoney::TfrmOtcoptionRetMoney(QWidget* parent)
    : SettlementDialog(QStringLiteral("frmOtcoptionRetMoney"), QStringLiteral("回款确认"),
                       QStringLiteral("确认回款"), parent) {
    addReturnRows(*this, true);
}

int TfrmOtcoptionRetMoney::Execute(const QString& parameterText, QWidget* owner) {
    TfrmOtcoptionRetMoney dialog(owner);
    return dialog.Open(parameterText);
}

void TfrmOtcoptionRetMoney::load() {
    const auto no = contractNo();
    const auto version = serial();
    // Without both a contract number and a serial no row can be identified, so nothing is read or
    // calculated.
    if (!no || !version) return;
    bool feePaid = false;
    const bool found = readDialogRow(
        retMoneySql(*no, *version), QStringLiteral("TfrmOtcoptionRetMoney.FormShow:"),
        [&](const FieldText& text) {
            fillContractRows(text, "vc_RIVAL_name");
            balanceEdit()->setText(amountText(text("en_balance")));
            backBalanceEdit()->setPlainText(amountText(text("en_back_balance")));
            feeEdit()->setPlainText(amountText(text("en_fee")));
            feePaid = text("C_PAY_STATUS").compare(otc::codes::PayStatus::Paid, Qt::CaseInsensitive) == 0;
        });
    // The formulas are not run for a contract whose row was not read.
    if (!found) return;
    if (feePaid) hideAndShrink(feePanel());

    // The yields go first: the return amount formula reads the yield kept by them.
    const auto formulas = otc::data::readRows(
        returnFormulasSql(*no, *version),
        [&](const otc::db::TKWQuery& q) {
            // The return amount formula is only displayed at this point; every other kind is
            // calculated at once for its effect in the back end.
            const int kind =
                otc::codes::formulaKindOf(q.fieldByName(QStringLiteral("C_CAL_FIELD_TYPE")).asString());
            if (kind == otc::codes::FormulaReturnAmount)
                formulaMemo()->setPlainText(q.fieldByName(QStringLiteral("VC_FORMULA_EXCEL")).asString());
            else
                (void)calculateFormula(kind);  // its value is kept by the back end, not shown
        },
        otc::data::ReadReport::trace(QString(), QStringLiteral("获取回款公式失败")));
    (void)formulas;  // reported; the return amount is still worked out
    // When the calculation yields no value, the en_back_balance loaded above stays in the input.
    if (const auto amount = calculateFormula(otc::codes::FormulaReturnAmount))
        backBalanceEdit()->setPlainText(FormatFloatEx(QStringLiteral("###,##0.00"), *amount));
}

void TfrmOtcoptionRetMoney::confirm() {
    // The fee input is read even when its panel was hidden, so for a paid contract the en_fee put
    // there by load is what goes out.
    const double fee = feeEdit()->value();
    const double back = backBalanceEdit()->value();
    QString errMsg;
    const int code = sendRegister(
        QString(otc::codes::RegisterOperation::ReturnOfMoney), QStringLiteral("场外期权_获取期权费支付入参:"),
        [fee, back](const QStringList& row) {
            // QStringList::value gives an empty text when the row has no such column, where
            // indexing would be out of range.
            return RegisterAmounts{TkwPackage::FormatFloat(4, fee), TkwPackage::FormatFloat(4, back),
                                   row.value(RowBackDate)};
        },
        &errMsg);
    acceptUnlessRefused(code, errMsg);
}

}  // namespace otc::intransit
