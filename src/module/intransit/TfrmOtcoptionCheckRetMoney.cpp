/*
 * Fills the return-of-money review from the listed row first and then adds the fee under review
 * and the return formula from the database. Without a valid contract number and version it stops
 * after the listed values. Sending the outcome is left to ReviewDialog.
 */
#include "module/intransit/TfrmOtcoptionCheckRetMoney.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

TfrmOtcoptionCheckRetMoney::TfrmOtcoptionCheckRetMoney(QWidget* parent)
    : ReviewDialog(QStringLiteral("frmOtcoptionCheckRetMoney"), QStringLiteral("回款复核"),
                   {QString(otc::codes::ReviewBusiness::ReturnOfMoney), QStringLiteral("回款"), false},
                   parent) {
    addReasonRow(addReturnRows(*this, false));
}

void TfrmOtcoptionCheckRetMoney::load() {
    const ParameterList& row = params();
    // The listed row has the counterparty's name under "vc_name", while retMoneySql returns it as
    // vc_RIVAL_name.
    fillContractRows(rowText(), "vc_name");
    balanceEdit()->setText(amountText(row.value(QStringLiteral("en_balance"))));
    backBalanceEdit()->setText(amountText(row.value(QStringLiteral("en_back_balance"))));
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    // Starts as false so that the fee panel stays visible when no row is found.
    bool feePaid = false;
    const auto read = otc::data::readRows(
        retMoneySql(*no, *version, true),
        [&](const otc::db::TKWQuery& q) {
            feeEdit()->setText(amountText(q.fieldByName(QStringLiteral("en_check_fee")).asString()));
            feePaid = q.fieldByName(QStringLiteral("C_PAY_STATUS"))
                          .asString()
                          .compare(otc::codes::PayStatus::Paid, Qt::CaseInsensitive) == 0;
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionCheckRetMoney.FormShow:"), QString()));
    // The panel is hidden only after a successful read that shows the fee as paid; after a failed
    // read it stays.
    if (read.ok() && feePaid) hideAndShrink(feePanel());
    // The statement also returns EN_CHECK_FEE, but only the formula is taken, as the fee was
    // already set from the read above.
    const auto formula = otc::data::readValue(
        reviewFormulaSql(*no, *version, otc::codes::FormulaReturnAmount), QStringLiteral("VC_FORMULA_EXCEL"));
    if (formula.ok() && formula.value().isValid()) formulaMemo()->setPlainText(formula.value().toString());
}

}  // namespace otc::intransit
