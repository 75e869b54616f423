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
    QGridLayout* rows = nullptr;
    addGroup(QStringLiteral("gbBack"), QStringLiteral("回款信息"), &rows);
    edtFund_ = addField(rows, QStringLiteral("基金编号:"), QStringLiteral("edtFund"));
    edtCombi_ = addField(rows, QStringLiteral("组合编号:"), QStringLiteral("edtCombi"));
    edtContractCode_ = addField(rows, QStringLiteral("期权编号:"), QStringLiteral("edtContractCode"));
    edtWarrant_ = addField(rows, QStringLiteral("期权类型:"), QStringLiteral("edtWarrant"));
    edtRival_ = addField(rows, QStringLiteral("交易对手:"), QStringLiteral("edtRival"));
    edtBalance_ = addField(rows, QStringLiteral("名义本金:"), QStringLiteral("edtBalance"));
    edtBackBalance_ = addAmountField(rows, QStringLiteral("回款金额:"), QStringLiteral("edtBackBalance"));

    QGridLayout* feeRows = nullptr;
    pnlFee_ = addGroup(QStringLiteral("pnlFee"), QString(), &feeRows);
    edtFee_ = addAmountField(feeRows, QStringLiteral("期权费:"), QStringLiteral("edtFee"));

    QGridLayout* formulaRows = nullptr;
    addGroup(QStringLiteral("gbFormula"), QStringLiteral("回款确认公式"), &formulaRows);
    memFormula_ = addFormula(formulaRows, QString(), QStringLiteral("memFormula"));
}

int TfrmOtcoptionRetMoney::Execute(const QString& parameterText, QWidget* owner) {
    TfrmOtcoptionRetMoney dialog(owner);
    return dialog.Open(parameterText);
}

void TfrmOtcoptionRetMoney::load() {
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    bool found = false;
    bool feePaid = false;
    const auto read = otc::data::readRows(
        retMoneySql(*no, *version),
        [&](const otc::db::TKWQuery& q) {
            found = true;
            auto text = [&q](const char* field) {
                return q.fieldByName(QString::fromLatin1(field)).asString();
            };
            edtFund_->setText(codeAndName(text("l_fund_id"), text("vc_fund_name")));
            edtCombi_->setText(codeAndName(text("vc_combi_no"), text("vc_combi_name")));
            edtContractCode_->setText(text("Vc_contract_code"));
            edtWarrant_->setText(text("vc_warrant_name"));
            edtRival_->setText(text("vc_RIVAL_name"));
            edtBalance_->setText(amountText(text("en_balance")));
            edtBackBalance_->setPlainText(amountText(text("en_back_balance")));
            edtFee_->setPlainText(amountText(text("en_fee")));
            feePaid = text("C_PAY_STATUS").compare(otc::codes::PayStatus::Paid, Qt::CaseInsensitive) == 0;
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionRetMoney.FormShow:"), QString()));
    if (read.failed() || !found) return;
    if (feePaid) hideAndShrink(pnlFee_);

    // The yields go first: the return amount formula reads the yield kept by them.
    const auto formulas = otc::data::readRows(
        returnFormulasSql(*no, *version),
        [&](const otc::db::TKWQuery& q) {
            const int kind =
                otc::codes::formulaKindOf(q.fieldByName(QStringLiteral("C_CAL_FIELD_TYPE")).asString());
            if (kind == otc::codes::FormulaReturnAmount)
                memFormula_->setPlainText(q.fieldByName(QStringLiteral("VC_FORMULA_EXCEL")).asString());
            else
                (void)calculateFormula(kind);  // its value is kept by the back end, not shown
        },
        otc::data::ReadReport::trace(QString(), QStringLiteral("获取回款公式失败")));
    (void)formulas;  // reported; the return amount is still worked out
    if (const auto amount = calculateFormula(otc::codes::FormulaReturnAmount))
        edtBackBalance_->setPlainText(FormatFloatEx(QStringLiteral("###,##0.00"), *amount));
}

void TfrmOtcoptionRetMoney::confirm() {
    const double fee = edtFee_->value();
    const double back = edtBackBalance_->value();
    QString errMsg;
    const int code = sendRegister(
        QString(otc::codes::RegisterOperation::ReturnOfMoney), QStringLiteral("场外期权_获取期权费支付入参:"),
        [fee, back](const QStringList& row) {
            return RegisterAmounts{TkwPackage::FormatFloat(4, fee), TkwPackage::FormatFloat(4, back),
                                   row.value(RowBackDate)};
        },
        &errMsg);
    if (code < 0) {
        setResult(0);
        AppMsgBox(errMsg);
        return;
    }
    accept();
}

}  // namespace otc::intransit
