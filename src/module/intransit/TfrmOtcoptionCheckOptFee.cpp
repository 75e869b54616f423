#include "module/intransit/TfrmOtcoptionCheckOptFee.h"

#include <QGridLayout>
#include <QPlainTextEdit>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

TfrmOtcoptionCheckOptFee::TfrmOtcoptionCheckOptFee(QWidget* parent)
    : ReviewDialog(QStringLiteral("frmOtcoptionCheckOptFee"), QStringLiteral("期权费支付复核"),
                   {QString(otc::codes::ReviewBusiness::FeePayment), QStringLiteral("期权费"), true},
                   parent) {
    QGridLayout* rows = nullptr;
    addGroup(QStringLiteral("gbFee"), QStringLiteral("期权费信息"), &rows);
    edtFund_ = addField(rows, QStringLiteral("基金编号:"), QStringLiteral("edtFund"));
    edtCombi_ = addField(rows, QStringLiteral("组合编号:"), QStringLiteral("edtCombi"));
    edtBalance_ = addField(rows, QStringLiteral("名义本金:"), QStringLiteral("edtBalance"));
    edtFeeRate_ = addField(rows, QStringLiteral("期权费率:"), QStringLiteral("edtFeeRate"));
    edtPayDate_ = addField(rows, QStringLiteral("支付日期:"), QStringLiteral("edtPayDate"));
    edtFee_ = addField(rows, QStringLiteral("期权费:"), QStringLiteral("edtFee"));
    edtAccount_ = addField(rows, QStringLiteral("银行账号:"), QStringLiteral("edtAccount"));
    memFormula_ = addFormula(rows, QStringLiteral("期权费公式:"), QStringLiteral("memFormula"));
    addReasonRow(rows);
}

void TfrmOtcoptionCheckOptFee::load() {
    const ParameterList& row = params();
    edtFund_->setText(
        codeAndName(row.value(QStringLiteral("l_fund_id")), row.value(QStringLiteral("vc_fund_name"))));
    edtCombi_->setText(
        codeAndName(row.value(QStringLiteral("vc_combi_no")), row.value(QStringLiteral("vc_combi_name"))));
    edtBalance_->setText(amountText(row.value(QStringLiteral("en_balance"))));
    edtFeeRate_->setText(row.value(QStringLiteral("en_fee_rate")));
    edtPayDate_->setText(kwGetSysDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    // The counterparty's account, as the payment showed it to the payer.
    if (const auto rival = row.integer(QStringLiteral("l_rival_id"))) {
        const auto account = otc::data::readValue(bankAccountSql(*rival), QStringLiteral("VC_ACCOUNT"));
        if (account.ok() && account.value().isValid()) edtAccount_->setText(account.value().toString());
    }
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    const auto read = otc::data::readRows(
        reviewFormulaSql(*no, *version, otc::codes::FormulaOptionFee),
        [this](const otc::db::TKWQuery& q) {
            memFormula_->setPlainText(q.fieldByName(QStringLiteral("VC_FORMULA_EXCEL")).asString());
            edtFee_->setText(amountText(q.fieldByName(QStringLiteral("EN_CHECK_FEE")).asString()));
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionCheckOptFee.FormShow:"), QString()));
    (void)read;  // reported; the review can go ahead on the listed row
}

}  // namespace otc::intransit
