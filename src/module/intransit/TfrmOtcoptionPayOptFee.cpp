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
    addFeeRows(*this, true);
    feeEdit()->installEventFilter(this);
}

int TfrmOtcoptionPayOptFee::Execute(const QString& parameterText, QWidget* owner) {
    TfrmOtcoptionPayOptFee dialog(owner);
    return dialog.Open(parameterText);
}

void TfrmOtcoptionPayOptFee::load() {
    const auto no = contractNo();
    const auto version = serial();
    if (!no || !version) return;
    const bool found =
        readDialogRow(payOptFeeSql(*no, *version), QStringLiteral("TfrmOtcoptionPayOptFee.FormShow:"),
                      [this](const FieldText& text) {
                          fillFeeRows(text);
                          principal_ = StrToFloatNE(text("en_balance"));
                          feeEdit()->setPlainText(amountText(text("en_fee")));
                      });
    if (!found) return;
    formulaMemo()->setPlainText(
        lastValue(contractFeeFormulaSql(*no), QStringLiteral("VC_FORMULA_EXCEL"), QString()));
    if (const auto rival = params().integer(QStringLiteral("L_RIVAL_ID")))
        accountEdit()->setText(lastValue(bankAccountSql(*rival), QStringLiteral("VC_ACCOUNT"), QString()));
    feeEdit()->setFocus();
}

bool TfrmOtcoptionPayOptFee::checkFee() {
    const QString text = feeEdit()->plainText().trimmed();
    const qint64 units = std::llround(feeEdit()->value() * 10000);
    bool ok = true;
    auto refuse = [&](const QString& message) {
        ok = false;
        AppMsgBox(message);
        feeEdit()->setFocus();
        feeEdit()->selectAll();
    };
    checking_ = true;
    if (text.isEmpty()) refuse(QStringLiteral("期权费金额不能为空！"));
    if (units < 0) refuse(QStringLiteral("期权费金额不能小于0！"));
    if (units > std::llround(principal_ * 10000)) refuse(QStringLiteral("期权费金额不能大于名义本金！"));
    checking_ = false;
    checkedFee_ = feeEdit()->text();
    feeChecked_ = true;
    feeValid_ = ok;
    return ok;
}

bool TfrmOtcoptionPayOptFee::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field for another control of the dialog checks it; a box of
    // the check itself or another window taking the focus does not, and neither
    // does 取消, which leaves without paying.
    if (watched == feeEdit() && event->type() == QEvent::FocusOut && !checking_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool toCancel = QApplication::focusWidget() == cancelButton();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toCancel) checkFee();
    }
    return SettlementDialog::eventFilter(watched, event);
}

void TfrmOtcoptionPayOptFee::confirm() {
    // A fee that did not pass its checks is not paid: pressing the button (or
    // Enter) right in the field has not checked it yet, so it is checked now.
    if (!feeChecked_ || checkedFee_ != feeEdit()->text()) checkFee();
    if (!feeValid_) return;
    const double fee = feeEdit()->value();
    QString errMsg;
    const int code = sendRegister(
        QString(otc::codes::RegisterOperation::FeePayment), kRowTag,
        [fee](const QStringList& row) {
            return RegisterAmounts{TkwPackage::FormatFloat(4, fee), row.value(RowBackBalance),
                                   row.value(RowBackDate)};
        },
        &errMsg);
    acceptUnlessRefused(code, errMsg);
}

}  // namespace otc::intransit
