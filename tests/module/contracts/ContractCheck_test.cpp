// The contract review page and its review dialog through their widgets, with
// operator 2 reviewing what operator 1 entered.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "TradeFixture.h"
#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractTypeTree.h"
#include "module/contracts/SectionedForm.h"
#include "module/contracts/TfmOtcoptionCheckDlg.h"
#include "module/contracts/TfrmOtcoptionContractCheck.h"
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"
#include "module/formula/TfrmOtcoptionFormula.h"

using otc::contracts::TfmOtcoptionCheckDlg;
using otc::contracts::TfrmOtcoptionContractCheck;
using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;
using namespace otc::contracts::testing;

namespace {

// Drives the review page and its dialog with real mouse clicks and checks the outcome in the
// widgets, the database, the stored operator settings and the log. Prompts and modal dialogs would
// block a test, so their answers are registered before the click or call that raises them. Status
// 0 stands for unreviewed, 1 for passed and 6 for refused, while flow records of kind 2 and 3 hold
// the passing and the refusal. Both fixtures add nothing to TradeTest and only group the tests.
class ContractCheck : public TradeTest {};

// Brings the three boxes to the wanted state by clicking just those that differ, so the page
// reacts as it does to a user. The boxes change one after another, which means the page can pass
// through combinations in between.
void setBoxes(TfrmOtcoptionContractCheck& page, bool unreviewed, bool passed, bool refused) {
    const std::pair<const char*, bool> boxes[] = {
        {"Contract_UnCheck", unreviewed}, {"Contract_Check_Ok", passed}, {"Contract_Check_No", refused}};
    for (const auto& [name, ticked] : boxes) {
        QCheckBox* box = page.statusBox(QString::fromLatin1(name));
        if (box->isChecked() != ticked) QTest::mouseClick(box, Qt::LeftButton);
    }
}

TEST_F(ContractCheck, BoxesMakeTheStatusCondition) {
    TfrmOtcoptionContractCheck page;
    page.show();
    // Unreviewed alone at first; the list carries no order of its own.
    EXPECT_TRUE(page.currentSql().endsWith(" and (a.c_status in ('0') ) "));
    // The demo data has one unreviewed contract in the list, 1002.
    EXPECT_EQ(listedContracts(page).join(' '), "1002");
    // The expected end of the statement for each combination. With no plain status chosen the list
    // is filled with -1, which keeps the SQL valid and matches no contract. Passed is not looked
    // up by status but by a flow record of kind 2 for the same contract and version, so contracts
    // that have moved on since, such as 1008, are still found.
    struct Case {
        bool unreviewed, passed, refused;
        const char* tail;
        const char* listed;
    };
    const Case cases[] = {
        {false, false, false, " and (a.c_status in (-1) ) ", ""},
        {false, false, true, " and (a.c_status in ('6') ) ", "1004"},
        {true, false, true, " and (a.c_status in ('0','6') ) ", "1002 1004"},
        {false, true, false,
         " and (a.c_status in (-1) or EXISTS (select 1 from TOTCOPTIONFLOW e where "
         "a.L_CONTRACT_NO=e.L_CONTRACT_NO "
         "and a.L_SERIAL_MODIFY=e.L_SERIAL_MODIFY and e.L_FLOW_FLAG=2) ) ",
         "1001 1006 1007 1008 1009 1010 1011"},
    };
    // The cases share one page, so each starts from the boxes the case before left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        setBoxes(page, c.unreviewed, c.passed, c.refused);
        EXPECT_TRUE(page.currentSql().endsWith(QString::fromLatin1(c.tail)));
        QStringList listed = listedContracts(page);
        // The statement has no order, so the numbers are sorted here; all have four digits, which
        // makes text order the same as number order.
        listed.sort();
        EXPECT_EQ(listed.join(' '), c.listed);
    }
}

TEST_F(ContractCheck, RowColoursAndTheBoxesStored) {
    {
        // The page lives in its own block so that the settings below are read after it is gone,
        // from the store and not from a living page.
        TfrmOtcoptionContractCheck page;
        page.show();
        setBoxes(page, true, true, true);
        // Unreviewed rows have no colour of their own and take the grid's normal text colour, so
        // the palette is asked instead of assuming black.
        const QColor text = page.grid()->palette().color(QPalette::Text);
        EXPECT_EQ(page.rowColour(rowOf(page, 1002)), text);               // unreviewed
        EXPECT_EQ(page.rowColour(rowOf(page, 1004)), QColor(255, 0, 0));  // refused
        EXPECT_EQ(page.rowColour(rowOf(page, 1001)), QColor(0, 128, 0));  // everything else
        EXPECT_EQ(page.grid()->cellText(rowOf(page, 1001), page.grid()->columnByField("c_trigger")),
                  QString::fromUtf8("否"));
        EXPECT_EQ(page.grid()->cellText(rowOf(page, 1001), page.grid()->columnByField("l_end_date")),
                  "2027-03-01");
        // This last combination is the one that must be found in the store: 0, 1, 0.
        setBoxes(page, false, true, false);
    }
    // The fallback ? differs from both 0 and 1, so a setting that was never written can't pass for
    // a stored one.
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Check", "Contract_UnCheck", "?"), "0");
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Check", "Contract_Check_Ok", "?"), "1");
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Check", "Contract_Check_No", "?"), "0");
}

TEST_F(ContractCheck, ColourDialogWithThreeRows) {
    using otc::contracts::TfrmOtcoptionRegChkColorDlg;
    TfrmOtcoptionContractCheck page;
    page.show();
    // All three kinds must be listed, because the colour check at the end needs the row of 1001, a
    // passed contract.
    setBoxes(page, true, true, true);
    // The dialog runs modally inside the press below, so everything done to it has to be
    // registered first.
    modals().on<TfrmOtcoptionRegChkColorDlg>([](TfrmOtcoptionRegChkColorDlg* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("合约复核颜色设置"));
        EXPECT_EQ(d->rowLabel(0)->text(), QString::fromUtf8("未复核"));
        EXPECT_EQ(d->rowLabel(1)->text(), QString::fromUtf8("复核拒绝"));
        EXPECT_EQ(d->rowLabel(2)->text(), QString::fromUtf8("复核通过"));
        // The dialog has more rows than this page uses; those from the fourth on must stay out of
        // sight.
        for (int row = 3; row < d->rowCount(); ++row) EXPECT_FALSE(d->rowButton(row)->isVisible()) << row;
        d->setRowColour(2, QColor(1, 2, 3));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    press(page.button(QString::fromUtf8("颜色设置(&S)")));
    // The new colour of the third row, passed, reaches the list as soon as the dialog closes, with
    // no refresh by the test.
    EXPECT_EQ(page.rowColour(rowOf(page, 1001)), QColor(1, 2, 3));
    // The colour is stored as one number with red in the lowest byte: 3 * 65536 + 2 * 256 + 1 =
    // 197121 for red 1, green 2, blue 3.
    EXPECT_EQ(kwGetOpConfig("OtcRegisterChk_Direct", "QueryNoExerciseColor", "?"),
              QString::number(3 * 65536 + 2 * 256 + 1));
    // The hidden rows are written too.
    EXPECT_NE(kwGetOpConfig("OtcRegisterChk_Direct", "QueryFinishColor", "?"), "?");
}

TEST_F(ContractCheck, BatchOfThreeWithOneNotReviewable) {
    TfrmOtcoptionContractCheck page;
    page.show();
    // Type 5 has to be chosen before the boxes matter, since the contracts of this batch are all
    // of that type.
    clickType(page.typeTree(), 5);
    setBoxes(page, true, true, false);
    // 2005 unreviewed, 1003 v2 passed (status 1), and the demo's 1002 is of another type:
    // make a second unreviewed one of this type.
    db()->execute("update totcoptionregister set c_status = '0' where l_contract_no = 2004");
    // This flow record belongs to operator 1, so the count for operator 2 at the end of the test
    // doesn't take it for a review made by the batch.
    db()->execute(
        "insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_flow_flag, "
        "l_transact_operator) values (2004, 1, 9, 2, 1)");
    // The table was changed behind the page's back; without a refresh the list would still show
    // 2004 with its former status.
    press(page.button(QStringLiteral("刷新(F5)")));
    ASSERT_GE(rowOf(page, 2004), 0);
    clickRow(page.grid(), rowOf(page, 2005));
    // The last argument adds the row to the selection instead of replacing it; the 2 picks the
    // second version of 1003. The order of these clicks also decides the order in the request.
    clickRow(page.grid(), rowOf(page, 1003, 2), true);
    clickRow(page.grid(), rowOf(page, 2004), true);
    ASSERT_EQ(page.grid()->selectedRowCount(), 3);

    // The answers are queued in the order the page asks: first the question for the whole batch,
    // then the result, which counts 1003 as not reviewable and the other two as reviewed.
    prompter().expect(PromptKind::YesNoCancel, QString::fromUtf8("合约批量复核是否通过？"),
                      ScriptedPrompter::button(otc::host::ButtonYes));
    prompter().expectContaining(
        PromptKind::Information,
        QString::fromUtf8(
            "操作结果：不允许复核条数：1条，合约序号为：1003，复核信息：复核条目数：2条，详细信息："));
    page.reviewSelected();
    // Each row is the contract number with its status behind it, so 20041 means 2004 with status
    // 1.
    EXPECT_EQ(
        rows("select l_contract_no || c_status from totcoptionregister where l_contract_no in (2004, 2005) "
             "order by 1")
            .join(' '),
        "20041 20051");
    // Exactly one passing record per contract is expected from the acting operator, which also
    // shows that nothing was sent twice.
    EXPECT_EQ(
        value("select count(*) from totcoptionflow where l_contract_no in (2004, 2005) and l_flow_flag = 2 "
              "and l_transact_operator = 2"),
        "2");
    // The success shows each item's message too.
    const QString result = prompter().prompts().back().text;
    EXPECT_EQ(result.count(u','), 2);
    // The reviewable rows in selection order, then the operator and the empty reason.
    EXPECT_TRUE(logText().contains(QString::fromUtf8(
        "调用服务svc_cwopt_review请求数据:<c_busin_flag>1</c_busin_flag><c_oper_type>1</c_oper_type>"
        "<review_count>2</review_count><l_contract_no_1>2005</l_contract_no_1><l_serial_modify_1>1</"
        "l_serial_modify_1>"
        "<l_contract_no_2>2004</l_contract_no_2><l_serial_modify_2>1</l_serial_modify_2><l_operator_no>2</"
        "l_operator_no>"
        "<vc_reason></vc_reason><vc_ip_address>")));
}

TEST_F(ContractCheck, BatchRefusalCancelAndNothingReviewable) {
    TfrmOtcoptionContractCheck page;
    page.show();
    // All boxes are ticked so that passed and refused contracts can be selected next to an
    // unreviewed one.
    setBoxes(page, true, true, true);
    clickRow(page.grid(), rowOf(page, 1001));
    clickRow(page.grid(), rowOf(page, 1004), true);
    // With no reviewable row in the selection the page gives this notice in place of the pass
    // question; only the notice is expected.
    prompter().expect(PromptKind::Information, QString::fromUtf8("无可复核合约！"));
    page.reviewSelected();

    // A plain click starts a new selection, so each round begins with the same pair: 1002, which
    // can be reviewed, and 1001, which can't.
    clickRow(page.grid(), rowOf(page, 1002));
    clickRow(page.grid(), rowOf(page, 1001), true);
    // Cancel, and a cancelled reason box, send nothing.
    prompter().expect(PromptKind::YesNoCancel, QString::fromUtf8("合约批量复核是否通过？"),
                      ScriptedPrompter::button(otc::host::ButtonCancel));
    page.reviewSelected();
    clickRow(page.grid(), rowOf(page, 1002));
    clickRow(page.grid(), rowOf(page, 1001), true);
    prompter().expect(PromptKind::YesNoCancel, QString::fromUtf8("合约批量复核是否通过？"),
                      ScriptedPrompter::button(otc::host::ButtonNo));
    // The false at the end means the reason box is cancelled, which differs from confirming it
    // empty.
    prompter().expectInput(QString::fromUtf8("请输入拒绝原因"), QString(), false);
    page.reviewSelected();
    // Checked once for both cancelled rounds: had either sent a request, 1002 would no longer be
    // unreviewed.
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 1002"), "0");

    clickRow(page.grid(), rowOf(page, 1002));
    clickRow(page.grid(), rowOf(page, 1001), true);
    prompter().expect(PromptKind::YesNoCancel, QString::fromUtf8("合约批量复核是否通过？"),
                      ScriptedPrompter::button(otc::host::ButtonNo));
    prompter().expectInput(QString::fromUtf8("请输入拒绝原因"), QString::fromUtf8("费率有误"));
    prompter().expectContaining(PromptKind::Information,
                                QString::fromUtf8("操作结果：不允许复核条数：1条，合约序号为：1001，"));
    page.reviewSelected();
    // Only 1002 is refused; 1001 is merely reported. The reason is kept in the flow record of kind
    // 3, not in the contract.
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 1002"), "6");
    EXPECT_EQ(
        value("select vc_refuse_reason from totcoptionflow where l_contract_no = 1002 and l_flow_flag = 3"),
        QString::fromUtf8("费率有误"));
}

TEST_F(ContractCheck, OneSelectedRowOpensTheDialogWhateverItsStatus) {
    TfrmOtcoptionContractCheck page;
    page.show();
    setBoxes(page, true, true, false);
    clickContract(page, 1001);
    // The button is off for a passed contract, yet the direct call below still opens the dialog:
    // the status limits the button, not the method.
    EXPECT_FALSE(page.button(QString::fromUtf8("合约复核(&C)"))->isEnabled());
    QString shown;
    // The dialog exists only while the handler runs, so its text is copied out to be compared
    // afterwards.
    modals().on<TfmOtcoptionCheckDlg>([&](TfmOtcoptionCheckDlg* dialog) {
        shown = dialog->field(QString::fromUtf8("期权编号:"))->text();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    page.reviewSelected();
    EXPECT_EQ(shown, "OTC2026001");

    // A double click on an unreviewed row reviews it in the dialog.
    clickContract(page, 1002);
    EXPECT_TRUE(page.button(QString::fromUtf8("合约复核(&C)"))->isEnabled());
    // This handler serves the second opening and approves, where the first one cancelled.
    modals().on<TfmOtcoptionCheckDlg>(
        [&](TfmOtcoptionCheckDlg* dialog) { QTest::mouseClick(dialog->approveButton(), Qt::LeftButton); });
    // visualRect answers in viewport coordinates, so the double click has to go to the viewport
    // and not to the grid itself.
    const QRect rect = page.grid()->visualRect(page.grid()->model()->index(rowOf(page, 1002), 0));
    QTest::mouseDClick(page.grid()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 1002"), "1");
    // Two dialogs in all: one from the call and one from the double click.
    EXPECT_EQ(modals().shown().size(), 2);
}

class CheckDialog : public TradeTest {};

TEST_F(CheckDialog, ShowsTheContractReadOnly) {
    TfmOtcoptionCheckDlg dialog;
    // Takes contract, version and type; the dialog is filled without Open, so it isn't modal and
    // the test can look at it directly.
    dialog.prepare("2005", "1", "5");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("复核"));
    // Captions and the texts expected beside them: amounts with separators and unit, rates as
    // percent with two places, coded values as words.
    const std::pair<const char*, const char*> fields[] = {
        {"期权编号:", "T2005"},      {"期权名称:", "待复核鲨鱼鳍"}, {"期权类型:", "鲨鱼鳍期权"},
        {"起始日期:", "2026-12-22"}, {"结束日期:", "2027-12-22"},   {"名义本金:", "2,500,000.00元"},
        {"期权费率:", "3.10%"},      {"参与率:", "90.00%"},         {"计息基数:", "365"},
        {"证券代码:", "贵州茅台"},   {"行权监控:", "是"},
    };
    for (const auto& [caption, text] : fields) {
        QLineEdit* f = dialog.field(QString::fromUtf8(caption));
        // Stops the test on an unknown caption, because the next lines use the pointer.
        ASSERT_NE(f, nullptr) << caption;
        EXPECT_EQ(f->text(), QString::fromUtf8(text)) << caption;
        EXPECT_TRUE(f->isReadOnly());
    }
    EXPECT_FALSE(dialog.field(QString::fromUtf8("基金编号:"))->text().isEmpty());
    // The field is filled, as the table above shows, but not displayed, so text and visibility are
    // separate checks.
    EXPECT_FALSE(dialog.field(QString::fromUtf8("行权监控:"))->isVisible());
    // Type 5 has early termination and observation dates.
    EXPECT_TRUE(dialog.earlyEndBox()->isVisible());
    EXPECT_TRUE(dialog.earlyEndBox()->isChecked());
    // The box shows the contract's setting and can't be changed during a review.
    EXPECT_FALSE(dialog.earlyEndBox()->isEnabled());
    // The count is asserted first because item(0) is used right after it.
    ASSERT_EQ(dialog.observeDates()->count(), 2);
    EXPECT_EQ(dialog.observeDates()->item(0)->text(), "2027-03-22");
    EXPECT_EQ(dialog.attachmentNames(), QStringList({QString::fromUtf8("文件名：确认书.pdf"),
                                                     QString::fromUtf8("文件名：询价单.xlsx")}));
    EXPECT_EQ(dialog.summary()->toPlainText(), QString::fromUtf8("待复核的备注"));
    EXPECT_FALSE(dialog.formulaArea()->isEnabled());

    // A section name scrolls its section into view.
    otc::contracts::SectionedForm* form = dialog.form();
    ASSERT_EQ(form->sectionList()->count(), 6);
    EXPECT_EQ(form->sectionList()->item(5)->text(), QString::fromUtf8("    备注"));
    // The dialog is made low so that the form no longer fits; without a scroll range both
    // positions would be 0 and the check would prove nothing.
    dialog.resize(700, 300);
    // Lets the event loop run, so that the layout and the scroll range follow the new size.
    QTest::qWait(1);
    // Index 5 is the last of the six sections, so showing it brings the bar to its end.
    form->showSection(5);
    EXPECT_EQ(form->scrollArea()->verticalScrollBar()->value(),
              form->scrollArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(form->sectionList()->currentRow(), 5);
    form->showSection(0);
    EXPECT_EQ(form->scrollArea()->verticalScrollBar()->value(), 0);
}

TEST_F(CheckDialog, TypeWithoutObservationDatesHidesThem) {
    TfmOtcoptionCheckDlg dialog;
    // Type 3 decides what is shown here: dates, their label and the early termination box all
    // disappear, while the common fields are filled as usual.
    dialog.prepare("1002", "1", "3");
    dialog.show();
    EXPECT_FALSE(dialog.observeDates()->isVisible());
    EXPECT_FALSE(dialog.observeLabel()->isVisible());
    EXPECT_FALSE(dialog.earlyEndBox()->isVisible());
    EXPECT_EQ(dialog.field(QString::fromUtf8("期权编号:"))->text(), "OTC2026002");
}

TEST_F(CheckDialog, RefuseWithAReasonAfterACancelledBox) {
    // The checks sit in the handler, so this flag proves that it ran to its end and they weren't
    // skipped.
    bool opened = false;
    modals().on<TfmOtcoptionCheckDlg>([&](TfmOtcoptionCheckDlg* dialog) {
        prompter().expectInput(QString::fromUtf8("请输入拒绝原因"), QString(), false);
        QTest::mouseClick(dialog->refuseButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());  // nothing sent, still open
        EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2005"), "0");
        // Without the false the box is confirmed, here with an empty text. That counts as a
        // reason, and the refusal goes out.
        prompter().expectInput(QString::fromUtf8("请输入拒绝原因"), QString());
        QTest::mouseClick(dialog->refuseButton(), Qt::LeftButton);
        opened = true;
    });
    // Open answers true for a completed refusal as well: it tells that a review was made, not that
    // the contract passed.
    EXPECT_TRUE(TfmOtcoptionCheckDlg::Open(nullptr, "2005", "1", "5"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2005"), "6");
    // A confirmed empty reason goes out empty.
    EXPECT_EQ(value("select ifnull(vc_refuse_reason, '') from totcoptionflow where l_contract_no = 2005 and "
                    "l_flow_flag = 3"),
              "");
    EXPECT_TRUE(logText().contains("<vc_reason></vc_reason>"));
}

TEST_F(CheckDialog, BackEndRefusalKeepsTheDialogOpen) {
    // Operator 1 entered 2005: the four-eyes rule refuses their own review.
    kwSetOperatorNo(1);
    // The handler must close the dialog itself after the failure; since it stays open, Open would
    // not return otherwise.
    modals().on<TfmOtcoptionCheckDlg>([&](TfmOtcoptionCheckDlg* dialog) {
        prompter().expectContaining(PromptKind::Information,
                                    QString::fromUtf8("操作失败，请稍后重试,失败原因："));
        QTest::mouseClick(dialog->approveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // The false comes from leaving by cancel after the failed attempt, and the status below is
    // untouched.
    EXPECT_FALSE(TfmOtcoptionCheckDlg::Open(nullptr, "2005", "1", "5"));
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2005"), "0");
}

TEST_F(CheckDialog, MissingVersionAnswersBothButtonsWithoutSending) {
    modals().on<TfmOtcoptionCheckDlg>([&](TfmOtcoptionCheckDlg* dialog) {
        EXPECT_EQ(dialog->observeDates()->count(), 0);
        // Each click raises its own notice, so the expectation is given once before each button.
        prompter().expect(PromptKind::Information, QString::fromUtf8("参数异常，请重试"));
        QTest::mouseClick(dialog->approveButton(), Qt::LeftButton);
        prompter().expect(PromptKind::Information, QString::fromUtf8("参数异常，请重试"));
        QTest::mouseClick(dialog->refuseButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // The empty version is what makes the parameters incomplete; contract and type are valid.
    EXPECT_FALSE(TfmOtcoptionCheckDlg::Open(nullptr, "2005", "", "5"));
    EXPECT_TRUE(logText().contains(QString::fromUtf8("参数异常：FContractNo =2005 or sModifyNo = ")));
    // The service name would stand in the log if a request had been made, as the batch test shows,
    // so its absence proves that nothing was sent.
    EXPECT_FALSE(logText().contains("svc_cwopt_review"));
}

}  // namespace
