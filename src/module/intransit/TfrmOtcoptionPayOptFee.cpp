#include "module/intransit/TfrmOtcoptionPayOptFee.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/TkwPackage.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

namespace {

const QString kRowTag = QStringLiteral("场外期权_获取期权费支付入参:");

// The value of the named field of the last row read (empty without rows).
QString lastValue(const QString& sql, const QString& field, const QString& tag) {
    const auto read = otc::data::readValue(sql, field, otc::data::ReadReport::box(tag, QString()));
    return read.ok() && read.value().isValid() && !read.value().isNull() ? read.value().toString()
                                                                         : QString();
}

}  // namespace

TfrmOtcoptionPayOptFee::TfrmOtcoptionPayOptFee(QWidget* parent)
    : SettlementDialog(QStringLiteral("frmOtcoptionPayOptFee"), QStringLiteral("期权费支付确认"),
                       QStringLiteral("确认支付"), parent) {
    QGridLayout* rows = nullptr;
    addGroup(QStringLiteral("gbFee"), QStringLiteral("期权费信息"), &rows);
    edtFund_ = addField(rows, QStringLiteral("基金编号:"), QStringLiteral("edtFund"));
    edtCombi_ = addField(rows, QStringLiteral("组合编号:"), QStringLiteral("edtCombi"));
    edtBalance_ = addField(rows, QStringLiteral("名义本金:"), QStringLiteral("edtBalance"));
    edtFeeRate_ = addField(rows, QStringLiteral("期权费率:"), QStringLiteral("edtFeeRate"));
    edtPayDate_ = addField(rows, QStringLiteral("支付日期:"), QStringLiteral("edtPayDate"));
    edtFee_ = addAmountField(rows, QStringLiteral("期权费:"), QStringLiteral("edtFee"));
    edtFee_->installEventFilter(this);
    edtAccount_ = addField(rows, QStringLiteral("银行账号:"), QStringLiteral("edtAccount"));
    memFormula_ = addFormula(rows, QStringLiteral("期权费公式:"), QStringLiteral("memFormula"));
}

int TfrmOtcoptionPayOptFee::Execute(const QString& parameterText, QWidget* owner) {
    TfrmOtcoptionPayOptFee dialog(owner);
    return dialog.Open(parameterText);
}

void TfrmOtcoptionPayOptFee::load() {
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    bool found = false;
    const auto read = otc::data::readRows(
        payOptFeeSql(*no, *version),
        [&](const otc::db::TKWQuery& q) {
            found = true;
            auto text = [&q](const char* field) {
                return q.fieldByName(QString::fromLatin1(field)).asString();
            };
            edtFund_->setText(codeAndName(text("l_fund_id"), text("vc_fund_name")));
            edtCombi_->setText(codeAndName(text("vc_combi_no"), text("vc_combi_name")));
            principal_ = StrToFloatNE(text("en_balance"));
            edtBalance_->setText(amountText(text("en_balance")));
            edtFeeRate_->setText(text("en_fee_rate"));
            edtPayDate_->setText(kwGetSysDateTime().toString(QStringLiteral("yyyy-MM-dd")));
            edtFee_->setPlainText(amountText(text("en_fee")));
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionPayOptFee.FormShow:"), QString()));
    if (read.failed() || !found) return;
    memFormula_->setPlainText(
        lastValue(contractFeeFormulaSql(*no), QStringLiteral("VC_FORMULA_EXCEL"), QString()));
    if (const auto rival = params().integer(QStringLiteral("L_RIVAL_ID")))
        edtAccount_->setText(lastValue(bankAccountSql(*rival), QStringLiteral("VC_ACCOUNT"), QString()));
    edtFee_->setFocus();
}

bool TfrmOtcoptionPayOptFee::checkFee() {
    const QString text = edtFee_->plainText().trimmed();
    const qint64 units = std::llround(edtFee_->value() * 10000);
    bool ok = true;
    auto refuse = [&](const QString& message) {
        ok = false;
        AppMsgBox(message);
        edtFee_->setFocus();
        edtFee_->selectAll();
    };
    checking_ = true;
    if (text.isEmpty()) refuse(QStringLiteral("期权费金额不能为空！"));
    if (units < 0) refuse(QStringLiteral("期权费金额不能小于0！"));
    if (units > std::llround(principal_ * 10000)) refuse(QStringLiteral("期权费金额不能大于名义本金！"));
    checking_ = false;
    checkedFee_ = edtFee_->text();
    feeChecked_ = true;
    feeValid_ = ok;
    return ok;
}

bool TfrmOtcoptionPayOptFee::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field for another control of the dialog checks it; a box of
    // the check itself or another window taking the focus does not, and neither
    // does 取消, which leaves without paying.
    if (watched == edtFee_ && event->type() == QEvent::FocusOut && !checking_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool toCancel = QApplication::focusWidget() == cancelButton();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toCancel) checkFee();
    }
    return SettlementDialog::eventFilter(watched, event);
}

void TfrmOtcoptionPayOptFee::confirm() {
    // A fee that did not pass its checks is not paid: pressing the button (or
    // Enter) right in the field has not checked it yet, so it is checked now.
    if (!feeChecked_ || checkedFee_ != edtFee_->text()) checkFee();
    if (!feeValid_) return;
    const double fee = edtFee_->value();
    QString errMsg;
    const int code = sendRegister(
        QString(otc::codes::RegisterOperation::FeePayment), kRowTag,
        [fee](const QStringList& row) {
            return RegisterAmounts{TkwPackage::FormatFloat(4, fee), row.value(RowBackBalance),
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
