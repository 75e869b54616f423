// The in-transit workspace, its two pages and the two review dialogs, driven
// through their buttons against the demo contracts and the back end.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "InTransitFixture.h"
#include "codes/Codes.h"
#include "host/controls/DataGrid.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"
#include "module/intransit/InTransitRules.h"
#include "module/intransit/TfrmOtcoptionCheckOptFee.h"
#include "module/intransit/TfrmOtcoptionCheckRetMoney.h"
#include "module/intransit/TfrmOtcoptionExercise.h"
#include "module/intransit/TfrmOtcoptionPayOptFee.h"
#include "module/intransit/TfrmOtcoptionRegMgntColorDlg.h"
#include "module/intransit/TfrmOtcoptionRegMgtMain.h"
#include "module/intransit/TfrmOtcoptionRegisterCheck.h"
#include "module/intransit/TfrmOtcoptionRegmgt.h"
#include "module/intransit/TfrmOtcoptionRegmgtQuery.h"
#include "module/intransit/TfrmOtcoptionRetMoney.h"

using otc::host::PromptKind;
using namespace otc::intransit;
using namespace otc::intransit::testing;

namespace {

// Gives the page tests a suite name of their own; the database, prompts and dialog scripting come
// from the base fixture.
class Pages : public InTransitTest {};

// A null button ends only this helper, since ASSERT_NE returns from the function it stands in; the
// test itself runs on. When the button opens a modal dialog, the click returns after that dialog
// has closed, so dialog handlers and expected prompts have to be registered before the call.
void press(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Returns the contract numbers of the loaded rows, not of the database, so a change made with exec
// shows up only after the page has read its list again. A contract listed twice appears twice in
// the result.
QStringList contracts(const InTransitListPage& page) {
    QStringList out;
    const int column = page.query()->fieldIndex("l_contract_no");
    for (int r = 0; r < page.query()->recordCount(); ++r) out << page.query()->text(r, column);
    out.sort();  // the list has no order of its own
    return out;
}

// Makes the row of the contract (and the flow kind, on the review page) current.
void select(InTransitListPage& page, const QString& contract, int flowKind = -1) {
    const int column = page.query()->fieldIndex("l_contract_no");
    // Looked up on both pages, but the index is used only when a flow kind is asked for.
    const int flow = page.query()->fieldIndex("l_flow_flag");
    for (int r = 0; r < page.query()->recordCount(); ++r) {
        if (page.query()->text(r, column) != contract) continue;
        // A negative flow kind accepts any row of the contract. Zero is a real kind, the one of
        // rows that are not refusals, and so cannot serve as "not given".
        if (flowKind >= 0 && page.query()->text(r, flow).toInt() != flowKind) continue;
        page.grid()->setCurrentRow(r);
        // The first match wins, which matters on the review page, where one contract can have an
        // ordinary row and a refusal row.
        return;
    }
    // The failure does not stop the test, and the current row stays where it was, so later clicks
    // act on that row.
    ADD_FAILURE() << "no row for " << contract.toStdString();
}

// Pins the exact SQL text, blanks included, because the condition is appended to a statement as it
// is.
TEST(InTransitRules, ReviewConditionOfEachBoxCombination) {
    struct Case {
        ReviewBoxes boxes;
        const char* condition;
    };
    // The first box brings statuses 1, 2, 3 with pay statuses 0, 2; the second adds pay status 1
    // and the third status 8. With the first box ticked the two lists are joined by "and", so 8 is
    // added inside the status list. Without it each remaining box stands alone and they are joined
    // by "or" in brackets. No box at all gives a condition that matches nothing, while the fourth
    // box alone gives no condition.
    const Case cases[] = {
        {{false, false, false, false}, " and 1=2 "},
        {{true, true, true, false},
         " and a.c_status in ('1','2','3','8') and a.c_pay_status in ('0','2','1')"},
        {{true, false, true, false}, " and a.c_status in ('1','2','3','8') and a.c_pay_status in ('0','2')"},
        {{true, false, false, true}, " and a.c_status in ('1','2','3') and a.c_pay_status in ('0','2')"},
        {{false, true, false, false}, " and (a.c_pay_status in ('1'))"},
        {{false, false, true, false}, " and (a.c_status in ('8'))"},
        {{false, true, true, false}, " and (a.c_status in ('8') or a.c_pay_status in ('1'))"},
        {{false, false, false, true}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(reviewCondition(c.boxes), c.condition);

    // With every box ticked the statement has two halves, the ordinary reviews and the refusals.
    const ReviewBoxes all{true, true, true, true};
    EXPECT_TRUE(reviewStatement(all, "", "").contains("\r\n union all \r\n"));
    // A query condition suppresses the refused part.
    const QString narrowed = reviewStatement(all, "a.l_fund_id^1", " and a.l_fund_id in (1)");
    // The refused box is still ticked here; the query condition alone takes the second half away.
    EXPECT_FALSE(narrowed.contains("union all"));
    EXPECT_TRUE(narrowed.endsWith(" and a.l_fund_id in (1)"));
    // Ordinary rows carry the literal 0 as their flow kind, so its absence shows that the refused
    // box alone leaves the ordinary half out.
    EXPECT_FALSE(reviewStatement({false, false, false, true}, "", "").contains("0 l_flow_flag"));
}

TEST(InTransitRules, ActionsByStatusPayStatusAndDates) {
    // A fixed day keeps the table independent of the clock. Dates are given as yyyy-MM-dd text,
    // and both the fee date and the end date count as reached on the day itself.
    const QString today = "2026-12-24";
    struct Case {
        RowState row;
        bool payFee, exercise, rollBackFee;
    };
    // Payment needs status 1 to 3, pay status 0 and a fee date that has come: 2026-12-24 passes
    // and 2026-12-25 does not. Exercise needs a paid fee and either a reached end date or the last
    // field set to 1, as in the fifth row, whose end date is still months away. Rolling back the
    // fee looks at the pay status alone, so 1 and 2 both allow it.
    const Case cases[] = {
        {{"1", "0", "2026-12-24", "2027-01-01", "0"}, true, false, false},  // paid from its date on
        {{"1", "0", "2026-12-25", "2027-01-01", "0"}, false, false, false},
        {{"3", "0", "2026-01-01", "2026-12-01", "0"}, true, false, false},
        {{"4", "0", "2026-01-01", "2026-12-01", "0"}, false, false, false},  // statuses 1 to 3 only
        {{"2", "1", "2026-01-01", "2027-06-01", "1"}, false, true, true},    // early termination
        {{"2", "2", "2026-01-01", "2027-06-01", "0"}, false, false, true},   // waits for the end date
        {{"1", "2", "2026-01-01", "2026-12-24", "0"}, false, true, true},    // due today
        {{"5", "2", "2026-01-01", "2026-12-24", "0"}, false, false, true},   // any status rolls back a fee
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.status.toStdString() + "/" + c.row.payStatus.toStdString() + " " +
                     c.row.feePayDate.toStdString());
        const InTransitActions a = inTransitActions(c.row, today);
        EXPECT_EQ(a.payFee, c.payFee);
        EXPECT_EQ(a.exercise, c.exercise);
        EXPECT_EQ(a.rollBackFee, c.rollBackFee);
    }
    // A return can be rolled back from status 8, still awaiting its review, and from 4, already
    // reviewed; status 3 has no return yet.
    EXPECT_TRUE(inTransitActions({"8", "2", "", "", "0"}, today).rollBackReturn);
    EXPECT_TRUE(inTransitActions({"4", "2", "", "", "0"}, today).rollBackReturn);
    EXPECT_FALSE(inTransitActions({"3", "2", "", "", "0"}, today).rollBackReturn);

    // The item text is split at the bars and its sixth part is the reason. With only five parts,
    // or an empty text, the message stands alone and gets no line break.
    EXPECT_EQ(withdrawErrorText("失败", "1001|1|2|-3|1|状态不允许"), "失败\r\n状态不允许");
    EXPECT_EQ(withdrawErrorText("失败", "1001|1|2|-3|1"), "失败");
    EXPECT_EQ(withdrawErrorText("失败", ""), "失败");
}

// Follows the box states through the list condition, the stored preferences and a second page that
// reads them.
TEST_F(Pages, InTransitBoxesConditionAndPreferences) {
    TfrmOtcoptionRegmgt page;
    page.show();
    // No stored preferences: valid, awaiting exercise and exercised contracts.
    EXPECT_TRUE(page.currentSql().contains(" and a.c_status in ('1','2','3')"));
    EXPECT_EQ(contracts(page), QStringList({"1001", "1003", "1005", "1006", "1010", "1011"}));
    // This box exists on the page but is not offered to the user.
    EXPECT_TRUE(page.statusBox("chkListOptFeepayed")->isHidden());

    // A box click clears the query condition and stores the box; 显示有效 always as "1".
    page.setConditionText("a.l_fund_id^1");
    // The clicks go near the left edge because a check box reacts only on its indicator and label,
    // and the centre of a wide one may lie beyond both. All three default boxes are now off, which
    // leaves the condition that matches nothing.
    for (const char* name : {"chkOptValid", "chkListNoExercise", "chkListExercised"})
        QTest::mouseClick(page.statusBox(name), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(page.conditionText().isEmpty());
    EXPECT_TRUE(page.currentSql().endsWith(" and 1=2 "));
    EXPECT_TRUE(contracts(page).isEmpty());
    EXPECT_EQ(kwGetOpConfig("OtcRegisterMgt_Direct", "chkOptValid", ""), "1");
    // Unlike the valid box, this one is stored as it was left, so it comes back unticked.
    EXPECT_EQ(kwGetOpConfig("OtcRegisterMgt_Direct", "chkListNoExercise", ""), "0");

    // With the three default boxes off, these two contribute just the statuses 7 and 8.
    QTest::mouseClick(page.statusBox("chkRetNotReviewed"), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(page.statusBox("chkListModify"), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(page.currentSql().endsWith(" and a.c_status in ('7','8')"));
    // A second page starts from the stored boxes. The valid box was left unticked but stored as
    // "1", so status 1 joins the 7 and 8 of the first page, while 2 and 3 stay out with their
    // boxes.
    TfrmOtcoptionRegmgt again;
    again.show();
    EXPECT_TRUE(again.statusBox("chkOptValid")->isChecked());
    EXPECT_FALSE(again.statusBox("chkListNoExercise")->isChecked());
    EXPECT_TRUE(again.currentSql().endsWith(" and a.c_status in ('1','7','8')"));
    EXPECT_EQ(logLines("【场外期权_在途管理】查询SQL语句:select a.l_contract_no").isEmpty(), false);
}

// Walks contract 1010 through payment, a refused exercise and the roll-back of its fee, then has a
// roll-back refused on 1006. Each part starts from the state the one before left, so their order
// matters.
TEST_F(Pages, SettlementFromThePage) {
    TfrmOtcoptionRegmgt page;
    page.show();
    select(page, "1010");
    // 1010 starts as 1/0: the fee can be paid, there is no payment to roll back, and exercise
    // waits for a paid fee.
    EXPECT_TRUE(page.button("期权费支付")->isEnabled());
    EXPECT_FALSE(page.button("期权费回溯")->isEnabled());
    EXPECT_FALSE(page.button("行权确认")->isEnabled());
    EXPECT_EQ(page.detailView()->contractNo(), "1010");
    EXPECT_EQ(page.settlementParameters(),
              "l_contract_no=1010|c_status=1|L_RIVAL_ID=2|L_SERIAL_MODIFY=1|c_cal_field_type=2");

    // Only the confirm button is pressed, so the fee is paid as the dialog proposes it.
    modals().on<TfrmOtcoptionPayOptFee>([](TfrmOtcoptionPayOptFee* d) { press(d->confirmButton()); });
    prompter().expect(PromptKind::Information, "期权费支付成功！");
    press(page.button("期权费支付"));
    EXPECT_EQ(state(1010), "1/1");
    EXPECT_TRUE(page.button("期权费回溯")->isEnabled());  // the list was read again, on the same row
    EXPECT_FALSE(page.button("期权费支付")->isEnabled());

    // A refused exercise: no success message, nothing read again.
    exec("update totcoptionregister set l_end_date = " + QString::number(dayFromToday(-1)) +
         " where l_contract_no = 1010");
    // The buttons follow the loaded row, so the end date of yesterday enables the exercise only
    // after this reading.
    page.refresh();
    select(page, "1010");
    EXPECT_TRUE(page.button("行权确认")->isEnabled());
    // The database is moved on without a refresh. The page still offers the exercise for the old
    // end date, while the back end finds the contract not due and refuses.
    exec("update totcoptionregister set l_end_date = 20990101 where l_contract_no = 1010");
    modals().on<TfrmOtcoptionExercise>([&](TfrmOtcoptionExercise* d) {
        // No text is given, so the refusal is expected as a message of this kind without pinning
        // its wording.
        prompter().expect(PromptKind::Information);
        press(d->confirmButton());
    });
    press(page.button("行权确认"));
    EXPECT_EQ(state(1010), "1/1");

    // Roll-back: the question defaults to 否; no changes nothing, yes rolls back.
    const QString question = "确定回溯【中证500看涨二号】期权费支付吗？";
    prompter().expectNo(PromptKind::YesNo, question);
    press(page.button("期权费回溯"));
    // Answering no ends the matter, so the question is still the last prompt recorded.
    EXPECT_EQ(prompter().prompts().back().defaultButton, otc::host::ButtonNo);
    EXPECT_EQ(state(1010), "1/1");
    prompter().expectYes(PromptKind::YesNo, question);
    // Saying yes leads to two prompts, the question and then the success message, scripted in that
    // order.
    prompter().expect(PromptKind::Information, "回溯期权费支付成功！");
    press(page.button("期权费回溯"));
    // Rolling back takes the pay status straight from 1 to 0 and leaves the contract status at 1.
    EXPECT_EQ(state(1010), "1/0");
    // The comparison stops at the opening tag of the address, as what follows depends on the
    // machine running the test.
    EXPECT_TRUE(
        lastRequest("svc_cwopt_withdraw")
            .startsWith("<c_oper_type>2</c_oper_type><withdraw_count>1</withdraw_count>"
                        "<l_contract_no_1>1010</l_contract_no_1><l_serial_modify_1>1</l_serial_modify_1>"
                        "<l_operator_no>1</l_operator_no><vc_ip_address>"));

    // A refused withdrawal shows ErrMsg and the sixth part of the item text.
    select(page, "1006");
    exec("update totcoptionregister set c_status = '4' where l_contract_no = 1006");  // changed meanwhile
    prompter().expectYes(PromptKind::YesNo, "确定回溯【上证50看涨】行权吗？");
    // The line break is put in only when the back end's item text has its sixth part, so finding
    // it in the warning shows that the reason was appended.
    prompter().expectContaining(PromptKind::Warning, "\r\n");
    press(page.button("行权回溯"));
    // The status is still the 4 written by the test, so the refused call changed nothing.
    EXPECT_EQ(state(1006), "4/2");
}

// Covers the ordinary and the refused half of the list, and how the flow kind of a row decides its
// buttons and its colour.
TEST_F(Pages, ReviewPageListsReviewsAndRefusals) {
    TfrmOtcoptionRegisterCheck page;
    page.show();
    EXPECT_EQ(page.windowTitle(), "场外期权复核");
    // Defaults: valid, fee and return reviews; no refused part.
    EXPECT_FALSE(page.currentSql().contains("union all"));
    QTest::mouseClick(page.statusBox("chkCheckRefused"), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(page.currentSql().contains("union all"));
    // 1010's refused fee review is listed twice: as a valid contract and as a refusal.
    select(page, "1010", otc::codes::FlowFeeReviewRefused);
    EXPECT_FALSE(page.button("期权费复核")->isEnabled());
    EXPECT_FALSE(page.button("回款复核")->isEnabled());
    // A refusal takes the colour of the refused box, though the same contract is also listed as
    // valid.
    EXPECT_EQ(page.rowColour(page.grid()->currentRow()), page.boxColour(page.statusBox("chkCheckRefused")));
    select(page, "1011", otc::codes::FlowReturnReviewRefused);
    EXPECT_FALSE(page.button("回款复核")->isEnabled());

    // Kind 0 picks the ordinary row, the one that can be reviewed: 1007 waits for the review of
    // its return, so just that button is enabled.
    select(page, "1007", 0);
    EXPECT_TRUE(page.button("回款复核")->isEnabled());
    EXPECT_FALSE(page.button("期权费复核")->isEnabled());
    EXPECT_EQ(page.rowColour(page.grid()->currentRow()), page.boxColour(page.statusBox("chkCheckRetMoney")));
    EXPECT_TRUE(page.rowParameters().contains("l_contract_no=1007"));
    // The flow kind travels with the row parameters along with the contract number.
    EXPECT_TRUE(page.rowParameters().contains("l_flow_flag=0"));
}

// Runs a refusal and an approval as operator 2, then an approval that is turned down as operator
// 1. The operator is a global setting, so it is switched before each part.
TEST_F(Pages, FeeAndReturnReviews) {
    kwSetOperatorNo(2);  // the fee of 1003 was paid by operator 1
    TfrmOtcoptionRegisterCheck page;
    page.show();
    select(page, "1003", 0);
    ASSERT_TRUE(page.button("期权费复核")->isEnabled());
    modals().on<TfrmOtcoptionCheckOptFee>([&](TfrmOtcoptionCheckOptFee* d) {
        EXPECT_EQ(d->windowTitle(), "期权费支付复核");
        EXPECT_EQ(d->balanceEdit()->text(), "8,000,000.00");
        // The amounts fit the formula shown below them: 176,000 is 2.2 per cent of 8,000,000.
        EXPECT_EQ(d->feeEdit()->text(), "176,000.00");
        EXPECT_EQ(d->formulaMemo()->toPlainText(), "{名义本金}*{期权费率}");
        EXPECT_EQ(d->reasonBox()->count(), 2);
        // An empty reason is stopped in the dialog with a prompt and nothing is sent, which the
        // count of back end answers further down confirms.
        d->reasonBox()->setEditText("");
        prompter().expect(PromptKind::Information, "请输入拒绝原因！");
        press(d->refuseButton());
        EXPECT_TRUE(d->isVisible());
        d->reasonBox()->setEditText("   ");  // blanks are a reason, sent empty
        prompter().expect(PromptKind::Information, "期权费复核拒绝！\r\n拒绝原因：   ");
        press(d->refuseButton());
    });
    press(page.button("期权费复核"));
    // The refusal puts the pay status back to 0, so the fee has to be paid again. Serial 2 is
    // passed because this contract is reviewed in its second version.
    EXPECT_EQ(state(1003, 2), "1/0");
    // The message above shows the three blanks as typed, whereas the request carries an empty
    // vc_reason element.
    const QString refusal = lastRequest("svc_cwopt_review");
    EXPECT_TRUE(
        refusal.startsWith("<c_busin_flag>2</c_busin_flag><c_oper_type>2</c_oper_type>"
                           "<review_count>1</review_count><l_contract_no_1>1003</l_contract_no_1>"
                           "<l_serial_modify_1>2</l_serial_modify_1><l_operator_no>2</l_operator_no>"
                           "<vc_reason></vc_reason><vc_ip_address>"))
        << refusal.toStdString();

    // The return of money of 1007 was confirmed by operator 1: approved by operator 2.
    select(page, "1007", 0);
    modals().on<TfrmOtcoptionCheckRetMoney>([&](TfrmOtcoptionCheckRetMoney* d) {
        EXPECT_EQ(d->windowTitle(), "回款复核");
        EXPECT_EQ(d->contractCodeEdit()->text(), "OTC2026007");
        EXPECT_EQ(d->backBalanceEdit()->text(), "116,602.74");
        EXPECT_TRUE(d->feePanel()->isHidden());  // paid
        EXPECT_EQ(d->formulaMemo()->toPlainText(), "{名义本金}*{年化系数}*{参与率}*{预期年化收益率}");
        prompter().expect(PromptKind::Information, "回款复核成功！");
        press(d->approveButton());
    });
    // Approval takes 1007 to the finished status 4 and leaves its pay status at 2.
    press(page.button("回款复核"));
    EXPECT_EQ(state(1007), "4/2");
    // One answer belongs to the refused fee and one to the approved return; the attempt without a
    // reason produced none.
    EXPECT_EQ(logLines("调用返回<ErrCode>0</ErrCode>").size(), 2);

    // Four eyes: operator 1 may not review the fee payment it made; the dialog stays.
    kwSetOperatorNo(1);
    // The earlier refusal left the pay status at 0, so the payment is put back as awaiting review
    // to have something to approve. The payment is still the one made by operator 1.
    exec(
        "update totcoptionregister set c_pay_status = '1' where l_contract_no = 1003 and l_serial_modify = "
        "2");
    page.refresh();
    select(page, "1003", 0);
    modals().on<TfrmOtcoptionCheckOptFee>([&](TfrmOtcoptionCheckOptFee* d) {
        prompter().expect(PromptKind::Warning);
        press(d->approveButton());
        EXPECT_TRUE(d->isVisible());
        // The refused approval leaves the dialog open, so the handler has to close it or the click
        // that opened it would not return.
        d->reject();
    });
    press(page.button("期权费复核"));
}

// The review page is made when its sheet is first shown and kept from then on, so checkPage is
// null until that moment.
TEST_F(Pages, WorkspaceEmbedsTheReviewPageOnFirstActivation) {
    TfrmOtcoptionRegMgtMain workspace;
    workspace.show();
    ASSERT_NE(workspace.regmgtPage(), nullptr);
    EXPECT_EQ(workspace.checkPage(), nullptr);
    EXPECT_EQ(workspace.pageControl()->tabText(0), "场外期权在途管理");
    EXPECT_EQ(workspace.pageControl()->tabText(1), "在途管理复核");
    EXPECT_NE(workspace.regmgtPage()->findChild<QObject*>("PMLay"), nullptr);
    workspace.pageControl()->setCurrentWidget(workspace.checkSheet());
    // The pointer is kept to compare with the page found after the sheet has been left and entered
    // again.
    TfrmOtcoptionRegisterCheck* check = workspace.checkPage();
    ASSERT_NE(check, nullptr);
    EXPECT_NE(check->findChild<QObject*>("PMLay"), nullptr);
    workspace.pageControl()->setCurrentWidget(workspace.regmgtSheet());
    // Written while the other sheet is in front, so the review page meets the change on its next
    // activation.
    exec("update totcoptionregister set c_pay_status = '1' where l_contract_no = 1010");
    workspace.pageControl()->setCurrentWidget(workspace.checkSheet());
    EXPECT_EQ(workspace.checkPage(), check);  // refreshed, not made again
    EXPECT_TRUE(contracts(*check).contains("1010"));
}

}  // namespace

namespace {

// One contract from valid to finished and back through every roll-back, two
// operators taking turns as the four-eyes rule asks.
TEST_F(Pages, ContractRoadThroughEveryStepAndBack) {
    // Done before the workspace is made, so its first list already holds the past end date and the
    // exercise is open as soon as the fee has been paid and reviewed.
    exec("update totcoptionregister set l_end_date = " + QString::number(dayFromToday(-1)) +
         " where l_contract_no = 1010");
    TfrmOtcoptionRegMgtMain workspace;
    workspace.show();
    // The reference stays valid throughout, because the sheets are switched and this page is not
    // made again.
    TfrmOtcoptionRegmgt& page = *workspace.regmgtPage();
    // A settlement dialog confirmed from the in-transit page.
    auto settle = [&](const char* caption, const char* success) {
        select(page, "1010");
        prompter().expect(PromptKind::Information, QString::fromUtf8(success));
        press(page.button(QString::fromUtf8(caption)));
    };
    // The handlers are registered once up front, one for each dialog class, so that settle and
    // review only have to press a page button.
    modals().on<TfrmOtcoptionPayOptFee>([](TfrmOtcoptionPayOptFee* d) { press(d->confirmButton()); });
    modals().on<TfrmOtcoptionExercise>([](TfrmOtcoptionExercise* d) { press(d->confirmButton()); });
    modals().on<TfrmOtcoptionRetMoney>([](TfrmOtcoptionRetMoney* d) { press(d->confirmButton()); });
    modals().on<TfrmOtcoptionCheckOptFee>([](TfrmOtcoptionCheckOptFee* d) { press(d->approveButton()); });
    modals().on<TfrmOtcoptionCheckRetMoney>([](TfrmOtcoptionCheckRetMoney* d) { press(d->approveButton()); });
    // A review approved by the second operator on the review page.
    auto review = [&](const char* caption, const char* success) {
        kwSetOperatorNo(2);
        workspace.pageControl()->setCurrentWidget(workspace.checkSheet());
        // Kind 0 asks for the ordinary row, since 1010 also has a refused fee review on record.
        select(*workspace.checkPage(), "1010", 0);
        prompter().expect(PromptKind::Information, QString::fromUtf8(success));
        press(workspace.checkPage()->button(QString::fromUtf8(caption)));
        kwSetOperatorNo(1);
        workspace.pageControl()->setCurrentWidget(workspace.regmgtSheet());
    };

    // The forward road reads 1/0, 1/1, 1/2, 3/2, 8/2, 4/2: the payment and its review move the pay
    // status, and the later steps move the contract status.
    settle("期权费支付", "期权费支付成功！");
    EXPECT_EQ(state(1010), "1/1");
    review("期权费复核", "期权费复核成功！");
    EXPECT_EQ(state(1010), "1/2");
    settle("行权确认", "行权确认成功！");
    // The exercise goes from status 1 directly to 3; status 2 appears only on the way back.
    EXPECT_EQ(state(1010), "3/2");
    settle("回款确认", "回款确认成功！");
    EXPECT_EQ(state(1010), "8/2");
    review("回款复核", "回款复核成功！");
    EXPECT_EQ(state(1010), "4/2");

    // Finished contracts are listed once their box is ticked.
    QTest::mouseClick(page.statusBox("chkListFinished"), Qt::LeftButton, {}, QPoint(4, 4));
    // One roll-back: its button, the wording of the step inside the question, the success message
    // and the state expected afterwards.
    struct Back {
        const char* button;
        const char* step;
        const char* success;
        const char* after;
    };
    // The order is fixed, since each state is the starting point of the next step. The status goes
    // from 4 to 3, 2 and 1 with the fee still paid, and only then does the last step take the pay
    // status from 2 to 0, undoing payment and review together.
    const Back steps[] = {
        {"回款回溯", "回款", "回溯回款确认成功！", "3/2"},
        {"行权回溯", "行权", "回溯行权成功！", "2/2"},
        {"待行权回溯", "待行权", "回溯待行权成功！", "1/2"},
        {"期权费回溯", "期权费支付", "回溯期权费支付成功！", "1/0"},
    };
    for (const Back& b : steps) {
        SCOPED_TRACE(b.button);
        select(page, "1010");
        // An assertion rather than an expectation: without an enabled button the scripted prompts
        // would stay unanswered and disturb the following steps.
        ASSERT_TRUE(page.button(QString::fromUtf8(b.button))->isEnabled());
        const QString question = QString::fromUtf8("确定回溯【中证500看涨二号】") +
                                 QString::fromUtf8(b.step) + QString::fromUtf8("吗？");
        prompter().expectYes(PromptKind::YesNo, question);
        prompter().expect(PromptKind::Information, QString::fromUtf8(b.success));
        press(page.button(QString::fromUtf8(b.button)));
        // The success message is the last prompt by now, so the question is the one before it.
        EXPECT_EQ(prompter().prompts().at(prompter().prompts().size() - 2).defaultButton,
                  otc::host::ButtonNo);
        EXPECT_EQ(state(1010), b.after);
    }
    // Every step leaves one flow record: the five forward ones as 5, 6, 9, 10, 11 and the four
    // roll-backs as 17, 16, 15, 14. Serial numbers up to 4 are left out of the count, and the
    // inner query sorts the records before they are joined.
    EXPECT_EQ(text("select group_concat(l_flow_flag) from (select l_flow_flag from totcoptionflow where "
                   "l_contract_no = 1010 and l_serial_no > 4 order by l_serial_no)"),
              "5,6,9,10,11,17,16,15,14");
}

}  // namespace

namespace {

// Both pages share the list behaviour of InTransitListPage, so the same steps run on each through
// the base class.
TEST_F(Pages, SearchNarrowsTheListAndABoxClearsIt) {
    for (const bool review : {false, true}) {
        SCOPED_TRACE(review ? "review page" : "in-transit page");
        std::unique_ptr<InTransitListPage> page;
        if (review)
            page = std::make_unique<TfrmOtcoptionRegisterCheck>();
        else
            page = std::make_unique<TfrmOtcoptionRegmgt>();
        page->show();
        // Filled inside the dialog handler and compared after the click, when the dialog has
        // closed.
        QStringList offered;
        modals().on<TfrmOtcoptionRegmgtQuery>(
            [&](TfrmOtcoptionRegmgtQuery* q) {
                // The status list gets its entries when it receives the focus, so the signal is
                // raised by hand before they are read.
                emit q->statusList()->focusEntered();
                for (int i = 0; i < q->statusList()->itemCount(); ++i)
                    offered << q->statusList()->itemValue(i);
                q->codeEdit()->setText("OTC2026010");
                q->okButton()->click();
            },
            true);
        press(page->button("查询(&F)"));
        // The review page passes on fewer statuses: 4, 5 and 7 are missing from its choice.
        EXPECT_EQ(offered, review ? QStringList({"1", "2", "3", "8"})
                                  : QStringList({"1", "2", "3", "4", "5", "7", "8"}));
        EXPECT_FALSE(page->conditionText().isEmpty());
        EXPECT_TRUE(page->currentSql().contains("OTC2026010"));
        // One entry is enough on the review page too, as its refused half is off by default and a
        // query condition suppresses it anyway.
        EXPECT_EQ(contracts(*page), QStringList({"1010"}));
        // Any change of a status box drops the query condition, so the contracts hidden by the
        // search come back.
        QTest::mouseClick(page->statusBoxes().at(1), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_TRUE(page->conditionText().isEmpty());
        EXPECT_GT(contracts(*page).size(), 1);
    }
}

// Follows a colour from the box into the dialog, through the colour prompt and back to the box and
// the rows drawn with it.
TEST_F(Pages, ColourDialogPresetFromTheBoxesAndReadBack) {
    TfrmOtcoptionRegmgt page;
    page.show();
    modals().on<TfrmOtcoptionRegMgntColorDlg>([&](TfrmOtcoptionRegMgntColorDlg* d) {
        for (int row = 0; row < d->rowCount(); ++row)
            if (d->rowKey(row) == "QueryNoExerciseColor") {
                // The row is preset with the colour the box has on the page, before anything is
                // chosen.
                EXPECT_EQ(d->rowColour(row), QColor(0, 128, 128));
                // The answer is scripted before the click, because the colour prompt appears while
                // the click is being handled.
                prompter().expect(PromptKind::Colour, QString(),
                                  otc::host::testing::ScriptedPrompter::colour(QColor(10, 20, 30)));
                d->rowButton(row)->click();
            }
        // The chosen colour reaches the page through the OK button, which also closes the dialog
        // and lets the outer click return.
        d->okButton()->click();
    });
    press(page.button("颜色设置"));
    EXPECT_EQ(page.boxColour(page.statusBox("chkListNoExercise")), QColor(10, 20, 30));
    // Awaiting exercise: its rows take the new colour.
    int row1005 = -1;
    // The row number depends on the order of the list, so it is looked up; it stays at -1 if 1005
    // is not listed.
    for (int r = 0; r < page.query()->recordCount(); ++r)
        if (page.query()->text(r, page.query()->fieldIndex("l_contract_no")) == "1005") row1005 = r;
    EXPECT_EQ(page.rowColour(row1005), QColor(10, 20, 30));

    // The review page presets its three rows and reads them back in the same way.
    TfrmOtcoptionRegisterCheck check;
    check.show();
    modals().on<otc::contracts::TfrmOtcoptionRegChkColorDlg>(
        [&](otc::contracts::TfrmOtcoptionRegChkColorDlg* d) {
            d->restoreDefaults();
            d->okButton()->click();
        });
    press(check.button("颜色设置"));
    EXPECT_EQ(check.boxColour(check.statusBox("chkCheckRefused")), QColor(128, 0, 0));
    // Colours are stored as one decimal number with red in the lowest byte, so dark red (128, 0,
    // 0) becomes 128.
    EXPECT_EQ(kwGetOpConfig("OtcRegisterChk_Direct", "QueryExercisedColor", ""), "128");
}

}  // namespace

namespace {

// Checks that printing leaves the current row as it was, and that an export produces both the file
// and its record in the operation log.
TEST_F(Pages, PrintKeepsTheRowAndExportWritesTheOperationLog) {
    TfrmOtcoptionRegmgt page;
    page.show();
    select(page, "1005");
    bool previewed = false;
    // The handler only notes that the preview was opened.
    modals().on<QPrintPreviewDialog>([&](QPrintPreviewDialog*) { previewed = true; });
    press(page.button("打印(&P)"));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(page.rowText("l_contract_no"), "1005");
    // The row must be selected as well as current, since the two are separate in a grid.
    EXPECT_TRUE(page.grid()->isRowSelected(page.grid()->currentRow()));

    const QString path = env().dir() + "/intransit.csv";
    // The scripted answer stands in for the user's choice of a file in the save prompt.
    prompter().expect(PromptKind::SaveFile, QString(), otc::host::testing::ScriptedPrompter::chosen(path));
    press(page.button("导出(&E)"));
    EXPECT_TRUE(QFileInfo::exists(path));
    const auto rows = db()->query(
                              "select l_kind, vc_category, vc_detail from toperatelog where vc_category = "
                              "'导出合约报表列表'")
                          .rows;
    // The row is read below, so a missing record has to end the test here.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()[0].toInt(), 9);
    // The six rows are the contracts the in-transit page lists by default: 1001, 1003, 1005, 1006,
    // 1010 and 1011.
    EXPECT_EQ(rows.front()[2].toString(), "合约报表查询导出：共导出6条。");
}

}  // namespace
