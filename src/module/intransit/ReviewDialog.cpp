/*
 * Carries out the approve and refuse steps of a settlement review. The row parameters are stored
 * before the dialog is shown, and both buttons end in send, which builds one request from those
 * parameters and the dialog's Kind. The dialog closes as accepted only when send reports success;
 * after a failure it stays open so the operator can try again or leave.
 */
#include "module/intransit/ReviewDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "codes/Codes.h"
#include "module/data/ServiceRequest.h"

namespace otc::intransit {

// cbReason_ is still null after this constructor. The derived constructor has to call
// addReasonRow, because refuse uses the box without checking it.
ReviewDialog::ReviewDialog(const QString& objectName, const QString& caption, const Kind& kind,
                           QWidget* parent)
    : ContractDialog(objectName, caption, parent), kind_(kind) {
    btnApprove_ = addButton(QStringLiteral("复核通过"), QStringLiteral("btnApprove"));
    btnRefuse_ = addButton(QStringLiteral("复核拒绝"), QStringLiteral("btnRefuse"));
    connect(btnApprove_, &QPushButton::clicked, this, &ReviewDialog::approve);
    connect(btnRefuse_, &QPushButton::clicked, this, &ReviewDialog::refuse);
}

int ReviewDialog::Open(const QStringList& rowParameters) {
    setParameters(ParameterList::fromItems(rowParameters));
    return ShowModal();
}

void ReviewDialog::addReasonRow(QGridLayout* rows) {
    // Taken before anything is added, so the new row lands below the existing ones.
    const int row = rows->rowCount();
    auto* label = new QLabel(QStringLiteral("拒绝原因:"), rows->parentWidget());
    cbReason_ = new QComboBox(rows->parentWidget());
    cbReason_->setObjectName(QStringLiteral("cbReason"));
    cbReason_->setEditable(true);
    // The empty first item is the one preselected, so a refusal needs a reason picked or typed on
    // purpose.
    cbReason_->addItems({QString(), QStringLiteral("不通过")});
    label->setBuddy(cbReason_);
    rows->addWidget(label, row, 0);
    rows->addWidget(cbReason_, row, 1);
}

FieldText ReviewDialog::rowText() const {
    // The lambda holds this, so it must not outlive the dialog. It looks the parameters up at each
    // call.
    return [this](const char* field) { return params().value(QString::fromLatin1(field)); };
}

void ReviewDialog::approve() {
    if (send(QString(otc::codes::ReviewOperation::Approve), QString(),
             kind_.name + QStringLiteral("复核成功！")))
        accept();
}

void ReviewDialog::refuse() {
    const QString reason = cbReason_->currentText();
    if (reason.isEmpty()) {
        AppMsgBox(QStringLiteral("请输入拒绝原因！"));
        return;
    }
    if (send(QString(otc::codes::ReviewOperation::Refuse), reason.trimmed(),
             kind_.name + QStringLiteral("复核拒绝！\r\n拒绝原因：") + reason))
        accept();
}

bool ReviewDialog::send(const QString& operType, const QString& reason, const QString& successText) {
    otc::data::ServiceRequest request(QStringLiteral("svc_cwopt_review"));
    TkwPackage& p = request.packet();
    p.SetValue(QStringLiteral("c_busin_flag"), kind_.businessFlag);
    p.SetValue(QStringLiteral("c_oper_type"), operType);
    // One contract goes out per request, so the count is 1 and its fields carry the suffix _1.
    p.SetValue(QStringLiteral("review_count"), QStringLiteral("1"));
    p.SetValue(QStringLiteral("l_contract_no_1"), params().value(QStringLiteral("l_contract_no")));
    p.SetValue(QStringLiteral("l_serial_modify_1"), params().value(QStringLiteral("L_SERIAL_MODIFY")));
    p.SetValue(QStringLiteral("l_operator_no"), kwGetOperatorNo());
    p.SetValue(QStringLiteral("vc_reason"), reason);
    // The return date goes along only with an approval, and only for a kind that asks for it; a
    // refusal leaves the field out.
    if (kind_.approveSendsBackDate && operType == otc::codes::ReviewOperation::Approve)
        p.SetValue(QStringLiteral("l_back_date"), params().value(QStringLiteral("l_back_date")));
    request.addWorkstationFields(computerInfo_);
    const int code = request.send(otc::data::ReplyTrace::Deferred);
    const bool ok = code >= 0;
    // The reply is traced once the operator has seen the outcome.
    if (ok)
        AppMsgBox(successText);
    else
        AppMsgWarn(request.errMsg(request.replyText()));
    request.traceReply(otc::data::ReplyTrace::Returned);
    return ok;
}

}  // namespace otc::intransit
