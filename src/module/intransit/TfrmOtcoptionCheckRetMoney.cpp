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
    QGridLayout* rows = nullptr;
    addGroup(QStringLiteral("gbBack"), QStringLiteral("回款信息"), &rows);
    edtFund_ = addField(rows, QStringLiteral("基金编号:"), QStringLiteral("edtFund"));
    edtCombi_ = addField(rows, QStringLiteral("组合编号:"), QStringLiteral("edtCombi"));
    edtContractCode_ = addField(rows, QStringLiteral("期权编号:"), QStringLiteral("edtContractCode"));
    edtWarrant_ = addField(rows, QStringLiteral("期权类型:"), QStringLiteral("edtWarrant"));
    edtRival_ = addField(rows, QStringLiteral("交易对手:"), QStringLiteral("edtRival"));
    edtBalance_ = addField(rows, QStringLiteral("名义本金:"), QStringLiteral("edtBalance"));
    edtBackBalance_ = addField(rows, QStringLiteral("回款金额:"), QStringLiteral("edtBackBalance"));
    QGridLayout* feeRows = nullptr;
    pnlFee_ = addGroup(QStringLiteral("pnlFee"), QString(), &feeRows);
    edtFee_ = addField(feeRows, QStringLiteral("期权费:"), QStringLiteral("edtFee"));
    QGridLayout* lower = nullptr;
    addGroup(QStringLiteral("gbFormula"), QStringLiteral("回款确认公式"), &lower);
    memFormula_ = addFormula(lower, QString(), QStringLiteral("memFormula"));
    addReasonRow(lower);
}

void TfrmOtcoptionCheckRetMoney::load() {
    const ParameterList& row = params();
    edtFund_->setText(
        codeAndName(row.value(QStringLiteral("l_fund_id")), row.value(QStringLiteral("vc_fund_name"))));
    edtCombi_->setText(
        codeAndName(row.value(QStringLiteral("vc_combi_no")), row.value(QStringLiteral("vc_combi_name"))));
    edtContractCode_->setText(row.value(QStringLiteral("Vc_contract_code")));
    edtWarrant_->setText(row.value(QStringLiteral("vc_warrant_name")));
    edtRival_->setText(row.value(QStringLiteral("vc_name")));
    edtBalance_->setText(amountText(row.value(QStringLiteral("en_balance"))));
    edtBackBalance_->setText(amountText(row.value(QStringLiteral("en_back_balance"))));
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    bool feePaid = false;
    const auto read = otc::data::readRows(
        retMoneySql(*no, *version, true),
        [&](const otc::db::TKWQuery& q) {
            edtFee_->setText(amountText(q.fieldByName(QStringLiteral("en_check_fee")).asString()));
            feePaid = q.fieldByName(QStringLiteral("C_PAY_STATUS"))
                          .asString()
                          .compare(otc::codes::PayStatus::Paid, Qt::CaseInsensitive) == 0;
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionCheckRetMoney.FormShow:"), QString()));
    if (read.ok() && feePaid) hideAndShrink(pnlFee_);
    const auto formula = otc::data::readValue(
        reviewFormulaSql(*no, *version, otc::codes::FormulaReturnAmount), QStringLiteral("VC_FORMULA_EXCEL"));
    if (formula.ok() && formula.value().isValid()) memFormula_->setPlainText(formula.value().toString());
}

}  // namespace otc::intransit
