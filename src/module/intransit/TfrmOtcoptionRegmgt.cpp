/*
 * Lists contracts in settlement and starts each step on the current row: paying the fee,
 * confirming the exercise or the return of money, and rolling these back. The list query is the
 * base statement plus the ticked status codes and the search condition. updateActions() hands the
 * row's texts to inTransitActions() and switches the buttons by its answer. Forward steps go
 * through settle(), which opens a dialog; rollbacks go through rollBack(), which sends the request
 * itself. Both reload after success, since the step changes what the list should show.
 */
#include "module/intransit/TfrmOtcoptionRegmgt.h"

#include <QCheckBox>
#include <QPushButton>
#include <utility>

#include "codes/Codes.h"
#include "host/db/TKWQuery.h"
#include "module/data/ServiceRequest.h"
#include "module/data/SqlGateway.h"
#include "module/intransit/InTransitRules.h"
#include "module/intransit/InTransitSql.h"
#include "module/intransit/TfrmOtcoptionExercise.h"
#include "module/intransit/TfrmOtcoptionPayOptFee.h"
#include "module/intransit/TfrmOtcoptionRegMgntColorDlg.h"
#include "module/intransit/TfrmOtcoptionRetMoney.h"

namespace otc::intransit {

using otc::data::sqlLiteral;

namespace {

using otc::codes::ContractStatus;
// The colour dialog stores its rows under the same section, which is how the boxes here find the
// chosen colours.
const QString kSection = QStringLiteral("OtcRegisterMgt_Direct");

// The boxes in the order their codes go into the status list.
const std::pair<const char*, QLatin1String> kCodeOrder[] = {
    {"chkOptValid", ContractStatus::Valid},
    {"chkListNoExercise", ContractStatus::AwaitingExercise},
    {"chkListExercised", ContractStatus::Exercised},
    {"chkListModify", ContractStatus::Modified},
    {"chkListCanceled", ContractStatus::Cancelled},
    {"chkListFinished", ContractStatus::Finished},
    {"chkRetNotReviewed", ContractStatus::ReturnUnreviewed}};

}  // namespace

TfrmOtcoptionRegmgt::TfrmOtcoptionRegmgt(QWidget* parent)
    : InTransitListPage(QStringLiteral("frmOtcoptionRegmgt"), QStringLiteral("场外在途管理"), kSection,
                        QStringLiteral("【场外期权_在途管理】查询SQL语句:"), QStringLiteral("1,2,3,4,5,7,8"),
                        parent) {
    // statusCondition() and conditionSql() are appended to this text as further "and" terms, so it
    // must end inside a where clause and know the contract table by the alias a.
    setBaseStatement(inTransitListSql());

    auto add = [this](QPushButton* b, void (TfrmOtcoptionRegmgt::*action)()) {
        connect(b, &QPushButton::clicked, this, action);
    };
    add(addToolButton(QStringLiteral("刷新(F5)"), QStringLiteral("btnRefresh")),
        &TfrmOtcoptionRegmgt::refresh);
    add(addToolButton(QStringLiteral("查询(&F)"), QStringLiteral("btnSearch")), &TfrmOtcoptionRegmgt::search);
    add(addToolButton(QStringLiteral("期权费支付"), QStringLiteral("btnPayFee")),
        &TfrmOtcoptionRegmgt::payFee);
    add(addToolButton(QStringLiteral("期权费回溯"), QStringLiteral("btnRollBackFee")),
        &TfrmOtcoptionRegmgt::rollBackFee);
    add(addToolButton(QStringLiteral("回款确认"), QStringLiteral("btnReturnMoney")),
        &TfrmOtcoptionRegmgt::returnMoney);
    add(addToolButton(QStringLiteral("回款回溯"), QStringLiteral("btnRollBackReturn")),
        &TfrmOtcoptionRegmgt::rollBackReturn);
    add(addToolButton(QStringLiteral("行权确认"), QStringLiteral("btnExercise")),
        &TfrmOtcoptionRegmgt::exercise);
    add(addToolButton(QStringLiteral("行权回溯"), QStringLiteral("btnRollBackExercise")),
        &TfrmOtcoptionRegmgt::rollBackExercise);
    add(addToolButton(QStringLiteral("待行权回溯"), QStringLiteral("btnRollBackAwaiting")),
        &TfrmOtcoptionRegmgt::rollBackAwaiting);
    add(addToolButton(QStringLiteral("打印(&P)"), QStringLiteral("btnPrint"), true),
        &TfrmOtcoptionRegmgt::print);
    add(addToolButton(QStringLiteral("导出(&E)"), QStringLiteral("btnExport"), true),
        &TfrmOtcoptionRegmgt::exportRows);
    add(addToolButton(QStringLiteral("颜色设置"), QStringLiteral("btnColour"), true),
        &TfrmOtcoptionRegmgt::chooseColours);

    const QColor blue(0, 0, 255), red(255, 0, 0), teal(0, 128, 128), maroon(128, 0, 0), olive(128, 128, 0),
        fuchsia(255, 0, 255), green(0, 128, 0);
    using otc::frame::StatusBox;
    // The box names tie in with kCodeOrder. statusCondition() finds boxes by name and skips a name
    // it cannot find, so a box renamed here alone would silently drop its status from the query.
    const QString none;
    addBox({"chkOptValid", "显示有效", QString(ContractStatus::Valid), true, QColor(), none, none, {}, true});
    addBox({"chkListModify", "显示已修改", QString(ContractStatus::Modified), false, blue, "QueryModifyColor",
            "16711680"});
    addBox({"chkListCanceled", "显示已注销", QString(ContractStatus::Cancelled), false, red,
            "QueryCancelColor", "255"});
    addBox({"chkListNoExercise", "显示待行权", QString(ContractStatus::AwaitingExercise), true, teal,
            "QueryNoExerciseColor", "32768"});
    addBox({"chkListExercised", "显示已行权", QString(ContractStatus::Exercised), true, maroon,
            "QueryExercisedColor", "8421376"});
    addBox({"chkListFinished", "显示已完成", QString(ContractStatus::Finished), false, olive,
            "QueryFinishColor", "16711935"});
    addBox({"chkRetNotReviewed", "显示回款未复核", QString(ContractStatus::ReturnUnreviewed), false, fuchsia,
            "QueryNotReviewedColor", "16711935"});
    // Carries the colour of paid fees only: it adds no status and paints no row.
    addBox({"chkListOptFeepayed",
            "显示期权费已支付",
            none,
            true,
            green,
            "QueryOptFeePayedColor",
            "16711935",
            {},
            false,
            true});
}

// Builds the status filter in the order of kCodeOrder, not in the order the boxes were added. With
// only the valid and finished boxes ticked it yields " and a.c_status in (V,F)", where V and F
// stand for the two quoted codes.
QString TfrmOtcoptionRegmgt::statusCondition() const {
    QStringList codes;
    for (const auto& [name, code] : kCodeOrder) {
        const QCheckBox* box = statusBox(QString::fromLatin1(name));
        if (box && box->isChecked()) codes << sqlLiteral(code);
    }
    // With no box ticked the list has to be empty. Leaving the condition out would list every
    // status, and an empty "in ()" is not valid SQL in common databases.
    if (codes.isEmpty()) return QStringLiteral(" and 1=2 ");
    return QStringLiteral(" and a.c_status in (") + codes.join(u',') + u')';
}

QString TfrmOtcoptionRegmgt::listStatement() const {
    return baseStatement() + statusCondition() + conditionSql();
}

// Joins the row's keys as name=value items separated by "|", the text form that the settlement
// dialogs' Execute() takes. The fee dialog uses L_RIVAL_ID to look up the bank account; the
// contract number and L_SERIAL_MODIFY select the contract version.
QString TfrmOtcoptionRegmgt::settlementParameters() const {
    return QStringLiteral("l_contract_no=") + rowText(QStringLiteral("l_contract_no")) + QStringLiteral("|") +
           QStringLiteral("c_status=") + rowText(QStringLiteral("c_status")) + QStringLiteral("|") +
           QStringLiteral("L_RIVAL_ID=") + rowText(QStringLiteral("L_RIVAL_ID")) + QStringLiteral("|") +
           QStringLiteral("L_SERIAL_MODIFY=") + rowText(QStringLiteral("L_SERIAL_MODIFY")) +
           QStringLiteral("|") + QStringLiteral("c_cal_field_type=") +
           otc::codes::formulaKindCode(otc::codes::FormulaOptionFee);
}

// Only gathers the inputs and applies the result; the rules themselves sit in inTransitActions().
// Today's date is passed in as yyyy-MM-dd text, so the answer depends on the system date at the
// moment of the call. Buttons are found by caption, which ties these texts to the ones in the
// constructor.
void TfrmOtcoptionRegmgt::updateActions() {
    RowState row;
    row.status = rowText(QStringLiteral("c_status"));
    row.payStatus = rowText(QStringLiteral("c_pay_status"));
    row.feePayDate = rowText(QStringLiteral("l_feepay_date"));
    row.endDate = rowText(QStringLiteral("l_end_date"));
    row.advanceClose = rowText(QStringLiteral("c_advance_close_flag"));
    const InTransitActions a =
        inTransitActions(row, kwGetSysDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    button(QStringLiteral("期权费支付"))->setEnabled(a.payFee);
    button(QStringLiteral("行权确认"))->setEnabled(a.exercise);
    button(QStringLiteral("回款确认"))->setEnabled(a.returnMoney);
    button(QStringLiteral("行权回溯"))->setEnabled(a.rollBackExercise);
    button(QStringLiteral("回款回溯"))->setEnabled(a.rollBackReturn);
    button(QStringLiteral("期权费回溯"))->setEnabled(a.rollBackFee);
    button(QStringLiteral("待行权回溯"))->setEnabled(a.rollBackAwaiting);
}

// Takes the static Execute() of a dialog, so the three forward steps share one path. The
// parameters are read from the current row before the dialog opens. Any result other than 1, be it
// a cancel or a refusal, ends here without a message, because the dialog has already shown its
// own.
void TfrmOtcoptionRegmgt::settle(int (*open)(const QString&, QWidget*), const QString& successText) {
    if (!hasRows()) return;
    if (open(settlementParameters(), this) != 1) return;
    AppMsgBox(successText);
    reload();
}

void TfrmOtcoptionRegmgt::payFee() {
    settle(&TfrmOtcoptionPayOptFee::Execute, QStringLiteral("期权费支付成功！"));
}

void TfrmOtcoptionRegmgt::returnMoney() {
    settle(&TfrmOtcoptionRetMoney::Execute, QStringLiteral("回款确认成功！"));
}

void TfrmOtcoptionRegmgt::exercise() {
    settle(&TfrmOtcoptionExercise::Execute, QStringLiteral("行权确认成功！"));
}

// Asks first, then sends a withdrawal for one contract version; operType tells the service which
// step to undo. For a contract named X and the step 行权 the question reads 确定回溯【X】行权吗？
void TfrmOtcoptionRegmgt::rollBack(const QString& step, const QString& operType, const QString& successText) {
    if (!hasRows()) return;
    const QString question = QStringLiteral("确定回溯【") + rowText(QStringLiteral("VC_CONTRACT_NAME")) +
                             QStringLiteral("】") + step + QStringLiteral("吗？");
    if (AppMsgYesNoDefaultNo(question) != 1) return;
    // Both numbers are needed to name the contract version, so if either text is not a whole
    // number no request is sent.
    const auto no = wholeNumber(rowText(QStringLiteral("L_CONTRACT_NO")));
    const auto version = wholeNumber(rowText(QStringLiteral("L_SERIAL_MODIFY")));
    if (!no || !version) return;
    otc::data::ServiceRequest request(QStringLiteral("svc_cwopt_withdraw"));
    TkwPackage& p = request.packet();
    p.SetValue(QStringLiteral("c_oper_type"), operType);
    // The packet has room for several contracts, each with its fields numbered from 1. The count
    // must agree with the suffixes: one contract here, hence _1 on both keys and on RetMsg_1 in
    // the reply.
    p.SetInteger(QStringLiteral("withdraw_count"), 1);
    p.SetInteger(QStringLiteral("l_contract_no_1"), *no);
    p.SetInteger(QStringLiteral("l_serial_modify_1"), *version);
    request.addTerminalFields(computerInfo_);
    // Zero means the service accepted the withdrawal. Reloading brings in the new status, from
    // which the buttons are worked out again.
    if (request.send(otc::data::ReplyTrace::CallReturned) == 0) {
        AppMsgBox(successText);
        reload();
        return;
    }
    // A failure can be described for the whole request or for the single contract, so both texts
    // go into the message. The list is not reloaded.
    AppMsgWarn(withdrawErrorText(request.errMsg(), request.replyValue(QStringLiteral("RetMsg_1"))));
}

void TfrmOtcoptionRegmgt::rollBackFee() {
    rollBack(QStringLiteral("期权费支付"), QString(otc::codes::WithdrawOperation::FeePayment),
             QStringLiteral("回溯期权费支付成功！"));
}

// Undoes the move to awaiting exercise, a step that has no forward button on this page;
// rollBackExercise() undoes the exercise itself with a different operation code.
void TfrmOtcoptionRegmgt::rollBackAwaiting() {
    rollBack(QStringLiteral("待行权"), QString(otc::codes::WithdrawOperation::AwaitingExercise),
             QStringLiteral("回溯待行权成功！"));
}

void TfrmOtcoptionRegmgt::rollBackExercise() {
    rollBack(QStringLiteral("行权"), QString(otc::codes::WithdrawOperation::Exercise),
             QStringLiteral("回溯行权成功！"));
}

void TfrmOtcoptionRegmgt::rollBackReturn() {
    rollBack(QStringLiteral("回款"), QString(otc::codes::WithdrawOperation::ReturnOfMoney),
             QStringLiteral("回溯回款确认成功！"));
}

otc::query::StatusColourDialog* TfrmOtcoptionRegmgt::createColourDialog() {
    return new TfrmOtcoptionRegMgntColorDlg(this);
}

// The contract number together with the serial identifies a row, the same pair that rollBack()
// sends; the number alone would not tell two versions of a contract apart.
void TfrmOtcoptionRegmgt::print() {
    printList(QStringLiteral("期权在途信息"), QStringLiteral("l_contract_no;l_serial_modify"));
}

}  // namespace otc::intransit
