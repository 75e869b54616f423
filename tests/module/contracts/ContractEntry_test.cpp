// The contract entry page through its widgets, against the demo database and
// the back end: the status list, the actions for the current row, the
// withdrawal and monitoring requests, the display texts and the boxes' storage.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "TradeFixture.h"
#include "host/controls/DataGrid.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractTypeTree.h"
#include "module/contracts/TfmOtcoptionEntryQuery.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"
#include "module/contracts/TfrmOtcoptionContractEntry.h"
#include "module/contracts/TfrmOtcoptionElement.h"
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"
#include "module/frame/TypeChange.h"
#include "module/intransit/TfrmOtcoptionExercise.h"

using otc::contracts::TfrmOtcoptionContractEntry;
using otc::host::PromptKind;
using namespace otc::contracts::testing;

namespace {

class ContractEntry : public TradeTest {};

// The names do not tell which status a box stands for. From the lists expected below,
// Contract_Check_Del adds '7', the status a replaced version gets, and Contract_Check_Modify adds
// '5', the status a withdrawn contract gets.
const char* const kBoxes[] = {"Contract_Good",           "Contract_UnCheck",      "Contract_Check_Del",
                              "Contract_Check_Modify",   "Contract_Check_Unpass", "Contract_Check_Exercise",
                              "Contract_Check_Exercised"};

// Brings the boxes to exactly the given set. A click toggles, so only boxes in the wrong state are
// clicked; and it is a click rather than setChecked(), so that the page reacts as it does to a
// user. Boxes not named are cleared, Contract_Good included.
void setBoxes(TfrmOtcoptionContractEntry& page, const QStringList& ticked) {
    for (const char* name : kBoxes) {
        QCheckBox* box = page.statusBox(QString::fromLatin1(name));
        if (box->isChecked() != ticked.contains(QString::fromLatin1(name)))
            QTest::mouseClick(box, Qt::LeftButton);
    }
}

// Finds the cell by contract number and field name, so the tests do not depend on the order of
// rows or columns. It returns the text as displayed, not the stored value.
QString cell(TfrmOtcoptionContractEntry& page, int contractNo, const char* field) {
    return page.grid()->cellText(rowOf(page, contractNo),
                                 page.grid()->columnByField(QString::fromLatin1(field)));
}

TEST_F(ContractEntry, StatusBoxesMakeTheStatusList) {
    TfrmOtcoptionContractEntry page;
    page.show();
    // A fresh operator: 有效 alone, the first top-level type with its children.
    EXPECT_EQ(page.typeTree()->selectedNode()->typeNo, 1);
    // A top-level type stands for itself and its children, so choosing type 1 also lists the
    // contracts of types 2 and 3.
    EXPECT_TRUE(page.currentSql().contains("a.l_warrant_type_no in (1,2,3)"));
    EXPECT_TRUE(
        page.currentSql().endsWith(" and a.c_status in ('1') order by a.c_status,a.l_contract_no desc"));
    // Both contracts are valid, so the second sort key decides: the higher number comes first.
    EXPECT_EQ(listedContracts(page).join(' '), "1010 1001");

    struct Case {
        QStringList ticked;
        const char* codes;
        const char* listed;
    };
    // Without Contract_Good the list starts with '-1', which matches no contract here, so the
    // brackets are not empty even when nothing is ticked. The rows follow the sorting by status
    // and not the order of the codes: with all boxes ticked, 1002 with '0' comes first and 1004
    // with '6' last.
    const Case cases[] = {
        {{}, "'-1'", ""},
        {{"Contract_UnCheck"}, "'-1','0'", "1002"},
        {{"Contract_Good", "Contract_Check_Del", "Contract_Check_Modify"}, "'1','5','7'", "1010 1001 1009"},
        {{"Contract_Good", "Contract_UnCheck", "Contract_Check_Del", "Contract_Check_Modify",
          "Contract_Check_Unpass", "Contract_Check_Exercise", "Contract_Check_Exercised"},
         "'1','0','5','7','6','2','3'",
         "1002 1010 1001 1011 1006 1009 1004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        setBoxes(page, c.ticked);
        EXPECT_TRUE(page.currentSql().contains(QStringLiteral(" and a.c_status in (") + c.codes + ")"));
        EXPECT_EQ(listedContracts(page).join(' '), c.listed);
    }
}

TEST_F(ContractEntry, ConditionOnTheStatusTurnsTheBoxesOffUntilABoxIsClicked) {
    TfrmOtcoptionContractEntry page;
    page.show();
    // The condition names the status field itself, so the boxes add nothing; otherwise both
    // filters would apply at once and '0' and '6' would be cut down by the ticked '1'.
    page.setConditionText(QStringLiteral("a.c_status|IN|1^'0','6'"));
    EXPECT_EQ(page.statusCondition(), QString());
    // A condition on another field leaves the boxes in force, so both filters apply together.
    page.setConditionText(QStringLiteral("a.l_fund_id^1"));
    EXPECT_EQ(page.statusCondition(), " and a.c_status in ('1')");

    page.setConditionText(QStringLiteral("a.c_status|IN|1^'0'"));
    // The click does two things: it drops the typed condition and ticks the box. Contract_Good was
    // still ticked beneath the condition, so the list becomes '1','0'.
    QTest::mouseClick(page.statusBox("Contract_UnCheck"), Qt::LeftButton);
    EXPECT_TRUE(page.conditionText().isEmpty());
    EXPECT_TRUE(page.currentSql().contains(" and a.c_status in ('1','0')"));
}

TEST_F(ContractEntry, QueryDialogNarrowsTheList) {
    using otc::contracts::TfmOtcoptionEntryQuery;
    TfrmOtcoptionContractEntry page;
    page.show();
    // The callback fills in the query dialog while the press on 查询 below has it open, so it is
    // registered before the press.
    modals().on<TfmOtcoptionEntryQuery>(
        [](TfmOtcoptionEntryQuery* q) {
            EXPECT_EQ(q->detailLabel()->text(), QString::fromUtf8("设置合约查询的详细查询条件"));
            q->codeEdit()->setText("OTC2026001");
            QTest::mouseClick(q->okButton(), Qt::LeftButton);
        },
        true);
    press(page.button(QStringLiteral("查询(&F)")));
    // Of the two contracts listed at the start, 1001 and 1010, only the one with this code is
    // left.
    EXPECT_EQ(listedContracts(page).join(' '), "1001");
    EXPECT_TRUE(page.currentSql().contains(" and a.c_status in ('1')"));  // the boxes still filter

    // Statuses chosen in the dialog replace the boxes until the next click on one.
    modals().on<TfmOtcoptionEntryQuery>(
        [](TfmOtcoptionEntryQuery* q) {
            q->codeEdit()->clear();
            // Setting the text does not give the list the focus, so the signal of entering it is
            // sent by hand first.
            emit q->statusList()->focusEntered();
            q->statusList()->setText("0,6");
            QTest::mouseClick(q->okButton(), Qt::LeftButton);
        },
        true);
    press(page.button(QStringLiteral("查询(&F)")));
    // 1002 has status '0' and 1004 has '6'. Neither box is ticked, so both can only come from the
    // dialog's condition.
    EXPECT_EQ(listedContracts(page).join(' '), "1002 1004");
    // Clicking the box clears the condition as a whole. 1001 and 1010 return through
    // Contract_Good, which stayed ticked, and 1002 through the box just clicked.
    QTest::mouseClick(page.statusBox("Contract_UnCheck"), Qt::LeftButton);
    EXPECT_TRUE(page.conditionText().isEmpty());
    EXPECT_EQ(listedContracts(page).join(' '), "1002 1010 1001");
}

TEST_F(ContractEntry, ColourDialogSetsTheBoxesAndRows) {
    using otc::contracts::TfrmOtcoptionRegChkColorDlg;
    TfrmOtcoptionContractEntry page;
    page.show();
    // Contract 1002 is unreviewed and has to be listed, or there would be no row to check the new
    // colour on.
    setBoxes(page, {"Contract_Good", "Contract_UnCheck"});
    modals().on<TfrmOtcoptionRegChkColorDlg>([](TfrmOtcoptionRegChkColorDlg* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("合约录入颜色设置"));
        QStringList texts;
        for (int row = 0; row < d->rowCount(); ++row) {
            EXPECT_TRUE(d->rowLabel(row)->isVisible()) << row;
            texts << d->rowLabel(row)->text();
        }
        // Six statuses have a colour of their own. 有效 is missing from the dialog, which is why its
        // rows keep the grid's text colour at the end of this test.
        EXPECT_EQ(texts.join(' '), QString::fromUtf8("未复核 已修改 已注销 复核拒绝 待行权 已行权"));
        EXPECT_EQ(d->rowColour(0), QColor(0, 0, 255));
        d->setRowColour(0, QColor(10, 20, 30));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    press(page.button(QString::fromUtf8("颜色设置(&S)")));
    EXPECT_EQ(page.boxColour(page.statusBox("Contract_UnCheck")), QColor(10, 20, 30));
    // The colour takes effect on the box and on the rows already listed as soon as the dialog is
    // confirmed.
    EXPECT_EQ(page.rowColour(rowOf(page, 1002)), QColor(10, 20, 30));
    // The colour is stored as one decimal number with blue highest and red lowest: for 10, 20, 30
    // that is 1966080 + 5120 + 10 = 1971210.
    EXPECT_EQ(kwGetOpConfig("OtcRegisterChk_Direct", "QueryModifyColor", "?"),
              QString::number(30 * 65536 + 20 * 256 + 10));
    // 有效 rows keep the window text.
    EXPECT_EQ(page.rowColour(rowOf(page, 1001)), page.grid()->palette().color(QPalette::Text));
}

TEST_F(ContractEntry, ActionsFollowTheCurrentRow) {
    TfrmOtcoptionContractEntry page;
    page.show();
    setBoxes(page, {"Contract_Good", "Contract_UnCheck", "Contract_Check_Unpass", "Contract_Check_Exercise",
                    "Contract_Check_Exercised"});
    struct Case {
        qint64 type;
        int contract;
        int version;
        // One digit for each action, in the order named here; "0011000" means that only 复制 and
        // 行权监控 can be used. 复制 is enabled in every case, whatever the status.
        const char* enabled;  // 修改 删除 复制 行权监控 行权 待行权回溯 行权回溯
    };
    const Case cases[] = {
        {1, 1002, 1, "1110000"},  // unreviewed, unpaid
        {1, 1001, 1, "0110000"},  // paid: deleted, not modified
        {4, 1003, 2, "0011000"},  // paid, not reviewed: neither (monitored)
        {1, 1004, 1, "1010000"},  // refused: modified only
        {4, 2001, 1, "0010110"},  // awaiting exercise with early termination
        {4, 2002, 1, "0010010"},  // awaiting exercise, before its end date
        {4, 2003, 1, "0111100"},  // valid after its end date, monitored
        {1, 1006, 1, "0010001"},  // exercised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contract);
        // The type comes first because the list holds only contracts of the selected type and its
        // children: 1 for the 10xx contracts except 1003, and 4 for 1003 and the 20xx ones.
        clickType(page.typeTree(), c.type);
        // The version is part of the choice, as a contract may have several rows; 1003 is tested
        // with its second.
        clickContract(page, c.contract, c.version);
        QList<QWidget*> actions;
        for (const char* caption : {"修改(&U)", "删除(&D)", "复制(&C)", "行权监控(&W)", "行权(&O)"})
            actions << page.button(QString::fromUtf8(caption));
        // The two arrows go last, to match the final two digits of the expected text.
        actions << page.monitorArrow() << page.exerciseArrow();
        QString enabled;
        for (QWidget* w : actions) enabled += w->isEnabled() ? u'1' : u'0';
        EXPECT_EQ(enabled, QString::fromLatin1(c.enabled));
    }
}

TEST_F(ContractEntry, AddingNeedsAChildType) {
    TfrmOtcoptionContractEntry page;
    page.show();
    // The page opens on type 1, which is a top-level type, so the request to add is answered with
    // this message and no editor appears.
    prompter().expect(PromptKind::Information, QStringLiteral("请选择期权类型的子类型后操作"));
    press(page.button(QStringLiteral("新增(&A)")));
    EXPECT_TRUE(modals().shown().isEmpty());
}

TEST_F(ContractEntry, EditorForAddModifyAndCopy) {
    using otc::contracts::TfrmOtcoptionElement;
    TfrmOtcoptionContractEntry page;
    page.show();
    // Contract_Check_Del lists status '7', so the replaced version of 1002 can stay in the list
    // beside the new one. That is why the later lookups give the version.
    setBoxes(page, {"Contract_Good", "Contract_UnCheck", "Contract_Check_Del"});
    // Keeps what the editor was opened with. The mode starts at -1, a value the editor is not
    // expected to report, so an editor that never opened is noticed.
    struct Opened {
        QString type, contract, version;
        int mode = -1;
    } opened;
    // Builds the callback for the next editor, ending it with the confirm or the cancel button.
    // The outer parameter is captured by value because the callback runs after this function has
    // returned; opened is captured by reference and outlives it.
    auto record = [&opened](bool confirm) {
        return [&opened, confirm](TfrmOtcoptionElement* editor) {
            opened = {editor->typeNo(), editor->loadedContractNo(), editor->loadedVersion(),
                      editor->modeFlag()};
            QTest::mouseClick(confirm ? editor->confirmButton() : editor->cancelButton(), Qt::LeftButton);
        };
    };

    // A child type: a new contract of it.
    clickType(page.typeTree(), 3);
    modals().on<TfrmOtcoptionElement>(record(false), true);
    press(page.button(QStringLiteral("新增(&A)")));
    EXPECT_EQ(opened.type, "3");
    EXPECT_TRUE(opened.contract.isEmpty());
    EXPECT_EQ(opened.mode, 0);

    // 修改 on the unreviewed one; saved, the list shows its new version.
    clickContract(page, 1002);
    modals().on<TfrmOtcoptionElement>(record(true), true);
    press(page.button(QStringLiteral("修改(&U)")));
    EXPECT_EQ(opened.contract, "1002");
    EXPECT_EQ(opened.version, "1");
    EXPECT_EQ(opened.mode, 1);
    // Version and status are joined into one text: "17" is version 1 with status 7, the replaced
    // one, and "20" is version 2 with status 0, waiting for review.
    EXPECT_EQ(rows("select l_serial_modify || c_status from totcoptionregister where l_contract_no = 1002 "
                   "order by 1")
                  .join(' '),
              "17 20");
    EXPECT_GE(rowOf(page, 1002, 2), 0);
    EXPECT_TRUE(logText().contains(
        QString::fromUtf8("kwbtbtnModifyOptionClick_sContractNo:1002,sModifyNo:1,sOptionType:3")));

    // 复制 hands the version over in add mode.
    clickContract(page, 1002, 2);
    // Cancelled, because only the hand-over matters here. The mode is 0, as for a new contract;
    // the contract number and version are what make it a copy.
    modals().on<TfrmOtcoptionElement>(record(false), true);
    press(page.button(QStringLiteral("复制(&C)")));
    EXPECT_EQ(opened.contract, "1002");
    EXPECT_EQ(opened.version, "2");
    EXPECT_EQ(opened.mode, 0);
}

TEST_F(ContractEntry, DisplayTexts) {
    TfrmOtcoptionContractEntry page;
    page.show();
    clickType(page.typeTree(), 5);
    // Amounts are shown with separators and two decimals, exercise prices with separators and
    // three, and rates as percentages with two.
    EXPECT_EQ(cell(page, 2003, "en_balance"), "1,234,567.89");
    EXPECT_EQ(cell(page, 2003, "en_fee_rate"), "1.25%");
    EXPECT_EQ(cell(page, 2003, "en_participation_rate"), "80.00%");
    // Zero yield, return amount and exercise price are not known yet.
    EXPECT_EQ(cell(page, 2003, "en_year_yield_rate"), "N/A");
    EXPECT_EQ(cell(page, 2003, "en_back_balance"), "N/A");
    EXPECT_EQ(cell(page, 2003, "en_exercise_price"), "N/A");
    // A missing amount and a zero amount give the same display, so the grid does not tell them
    // apart.
    EXPECT_EQ(cell(page, 2004, "en_back_balance"), "N/A");  // no value at all
    EXPECT_EQ(cell(page, 2004, "en_exercise_price"), "1,500.000");
    EXPECT_EQ(cell(page, 2004, "en_year_yield_rate"), "5.00%");
    EXPECT_EQ(cell(page, 2003, "c_status"), QString::fromUtf8("有效"));
    EXPECT_EQ(cell(page, 2003, "c_pay_status"), QString::fromUtf8("已支付"));
    EXPECT_EQ(cell(page, 2004, "c_pay_status"), QString::fromUtf8("未支付"));
    EXPECT_EQ(cell(page, 2003, "c_trigger"), QString::fromUtf8("含行权监控"));
    EXPECT_EQ(cell(page, 2003, "l_end_date"), "2020-01-01");
    EXPECT_EQ(cell(page, 2003, "l_begin_date"), "2019-01-01");
}

TEST_F(ContractEntry, BoxesAreStoredWhenThePageGoesAndValidComesBackTicked) {
    {
        // The inner block matters: the boxes are stored when the page is destroyed at its end, so
        // the settings can be read right after it.
        TfrmOtcoptionContractEntry page;
        page.show();
        // Contract_Good is not in the set and gets unticked here, yet it is stored as "1" and
        // comes back ticked.
        setBoxes(page, {"Contract_Check_Del", "Contract_Check_Exercised"});
    }
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Entry", "Contract_Good", "?"), "1");
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Entry", "Contract_Check_Del", "?"), "1");
    // The last argument is a fallback that is never stored as a state, so a "0" shows that the
    // unticked box was written too and not merely left out.
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Entry", "Contract_Check_Modify", "?"), "0");
    EXPECT_EQ(kwGetOpConfig("Otcoption_Contract_Entry", "Contract_Check_Exercised", "?"), "1");
    // This page is not shown; the stored boxes and the list's SQL are already in place after
    // construction.
    TfrmOtcoptionContractEntry again;
    EXPECT_TRUE(again.statusBox("Contract_Good")->isChecked());
    EXPECT_TRUE(again.statusBox("Contract_Check_Del")->isChecked());
    EXPECT_FALSE(again.statusBox("Contract_Check_Modify")->isChecked());
    // The three ticked boxes give '1', '7' and '3', in that order; '7' comes from
    // Contract_Check_Del.
    EXPECT_TRUE(again.currentSql().contains(" and a.c_status in ('1','7','3')"));
}

TEST_F(ContractEntry, DeleteAsksWithNoAsDefaultAndWithdraws) {
    TfrmOtcoptionContractEntry page;
    page.show();
    setBoxes(page, {"Contract_Good", "Contract_UnCheck"});
    clickContract(page, 1002);
    const QString question = QString::fromUtf8("确定删除合约名称为中证500看跌一号的记录吗？");
    // First the question is declined, to show that nothing is changed, then the same deletion is
    // accepted.
    prompter().expectNo(PromptKind::YesNo, question);
    press(page.button(QStringLiteral("删除(&D)")));
    EXPECT_EQ(prompter().prompts().back().defaultButton, otc::host::ButtonNo);
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 1002"), "0");

    prompter().expectYes(PromptKind::YesNo, question);
    press(page.button(QStringLiteral("删除(&D)")));
    // Deleting keeps the row in the register and sets its status to 5.
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 1002"), "5");
    // The withdrawal also leaves a flow record with flag 13 that names the operator, the same
    // number 2 that ends the request.
    EXPECT_EQ(
        value(
            "select l_transact_operator from totcoptionflow where l_contract_no = 1002 and l_flow_flag = 13"),
        "2");
    // Status 5 belongs to none of the two ticked boxes, so the contract leaves the list when it is
    // read again.
    EXPECT_FALSE(listedContracts(page).contains("1002"));
    // The request has the form of a batch: a count, then number and version with the suffix _1 for
    // the only contract, then the operator.
    EXPECT_TRUE(logText().contains(QString::fromUtf8(
        "调用服务svc_cwopt_withdraw请求数据:<c_oper_type>1</c_oper_type><withdraw_count>1</withdraw_count>"
        "<l_contract_no_1>1002</l_contract_no_1><l_serial_modify_1>1</l_serial_modify_1><l_operator_no>2</"
        "l_operator_no>")));
}

TEST_F(ContractEntry, DeleteRefusedByTheBackEndShowsWhy) {
    TfrmOtcoptionContractEntry page;
    page.show();
    clickType(page.typeTree(), 4);
    setBoxes(page, {"Contract_Good"});
    clickContract(page, 2003);
    // The back end refuses deleting a contract whose fee is paid and under review; here
    // the list is stale: the contract was exercised meanwhile.
    db()->execute("update totcoptionregister set c_status = '3' where l_contract_no = 2003");
    prompter().expectYes(PromptKind::YesNo, QString::fromUtf8("确定删除合约名称为到期有效的记录吗？"));
    // Only the start of the message is compared, since the reason behind it comes from the back
    // end.
    prompter().expectContaining(PromptKind::Information, QString::fromUtf8("删除失败!失败原因:"));
    press(page.button(QStringLiteral("删除(&D)")));
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2003"), "3");
}

TEST_F(ContractEntry, MonitoringAndTheRollBackOfAwaitingExercise) {
    TfrmOtcoptionContractEntry page;
    page.show();
    clickType(page.typeTree(), 5);
    // Monitoring moves 2003 from '1' to '2'. Contract_Check_Exercise is ticked so that the
    // contract stays in the list and can be rolled back from there.
    setBoxes(page, {"Contract_Good", "Contract_Check_Exercise"});

    clickContract(page, 2004);
    // The condition of 2004 is not met. That is reported as information, and the contract stays
    // valid.
    prompter().expect(PromptKind::Information, QString::fromUtf8("未触发行权监控条件"));
    press(page.button(QString::fromUtf8("行权监控(&W)")));
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2004"), "1");

    clickContract(page, 2003);
    prompter().expect(PromptKind::Information, QString::fromUtf8("当前合约触发了,并且触发行权条件成功"));
    press(page.button(QString::fromUtf8("行权监控(&W)")));
    // Status and trigger flag are read as one text: "21" is status 2 with the flag set, and "10"
    // after the roll back is status 1 with the flag cleared.
    EXPECT_EQ(value("select c_status || c_trigger_active from totcoptionregister where l_contract_no = 2003"),
              "21");
    // Exactly one flow record with flag 8 belongs to the contract; the monitoring of 2004 is not
    // counted here.
    EXPECT_EQ(value("select count(*) from totcoptionflow where l_contract_no = 2003 and l_flow_flag = 8"),
              "1");
    const QString log = logText();
    EXPECT_TRUE(
        log.contains(QString::fromUtf8("调用服务xvc_cwopt_formulacal请求数据:<l_contract_no>2003</"
                                       "l_contract_no><l_serial_modify>1</l_serial_modify>"
                                       "<c_cal_field_type>1</c_cal_field_type>\n")));
    EXPECT_TRUE(log.contains(QString::fromUtf8("调用返回<ErrCode>0</ErrCode>")));

    // Now awaiting exercise: its arrow rolls it back, asking with no as the default.
    clickContract(page, 2003);
    ASSERT_TRUE(page.monitorArrow()->isEnabled());
    const QString question = QString::fromUtf8("确定回溯【到期有效】待行权吗？");
    prompter().expectNo(PromptKind::YesNo, question);
    // The menu's first action is triggered directly, without opening the menu, which would wait
    // for a choice.
    page.monitorMenu()->actions().first()->trigger();
    EXPECT_EQ(prompter().prompts().back().defaultButton, otc::host::ButtonNo);
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2003"), "2");
    prompter().expectYes(PromptKind::YesNo, question);
    page.monitorMenu()->actions().first()->trigger();
    EXPECT_EQ(value("select c_status || c_trigger_active from totcoptionregister where l_contract_no = 2003"),
              "10");
}

TEST_F(ContractEntry, RollBackOfExerciseAndItsRefusal) {
    TfrmOtcoptionContractEntry page;
    page.show();
    // Only exercised contracts are listed, which is enough because 1006 stays the current row for
    // both attempts.
    setBoxes(page, {"Contract_Check_Exercised"});
    clickContract(page, 1006);
    const QString question = QString::fromUtf8("确定回溯【上证50看涨】行权吗？");
    EXPECT_EQ(page.exerciseMenu()->actions().first()->text(), QString::fromUtf8("行权回溯(&B)"));
    // Meanwhile another workstation rolled it back already: the back end refuses.
    db()->execute("update totcoptionregister set c_status = '2' where l_contract_no = 1006");
    // The question comes before the back end is asked, so the attempt that will be refused needs a
    // yes as well.
    prompter().expectYes(PromptKind::YesNo, question);
    prompter().expectContaining(PromptKind::Warning, "1006");
    page.exerciseMenu()->actions().first()->trigger();
    // The status is put back behind the page's back, so that the same action, with the same
    // question, succeeds this time.
    db()->execute("update totcoptionregister set c_status = '3' where l_contract_no = 1006");
    prompter().expectYes(PromptKind::YesNo, question);
    page.exerciseMenu()->actions().first()->trigger();
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 1006"), "2");
    // A single record with flag 16 shows that the refused attempt left no trace in the flow.
    EXPECT_EQ(value("select count(*) from totcoptionflow where l_contract_no = 1006 and l_flow_flag = 16"),
              "1");
}

TEST_F(ContractEntry, ExerciseOpensTheExerciseDialogAndReloads) {
    TfrmOtcoptionContractEntry page;
    page.show();
    clickType(page.typeTree(), 5);
    setBoxes(page, {"Contract_Good", "Contract_Check_Exercise"});
    clickContract(page, 2001);
    // The detail view follows the current row.
    EXPECT_EQ(page.detailView()->contractNo(), "2001");
    EXPECT_EQ(page.detailView()->version(), "1");
    QString shown;
    // The exercise dialog belongs to another module; the code it shows is kept to prove that it
    // was opened for the current row.
    modals().on<otc::intransit::TfrmOtcoptionExercise>([&](otc::intransit::TfrmOtcoptionExercise* dialog) {
        shown = dialog->contractCodeEdit()->text();
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    });
    press(page.button(QString::fromUtf8("行权(&O)")));
    EXPECT_EQ(shown, "T2001");
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = 2001"), "3");
    // The list was read again: exercised contracts are not ticked.
    EXPECT_EQ(rowOf(page, 2001), -1);
}

TEST_F(ContractEntry, TypeChangeMessageAndSortingReload) {
    TfrmOtcoptionContractEntry page;
    page.show();
    // The page must be registered as the receiver of the message, or the sending below would not
    // reach it.
    EXPECT_EQ(otc::frame::widgetByWindowId(otc::frame::typeChangeTarget()), &page);
    clickType(page.typeTree(), 4);
    // The type is written straight to the database, so the page can learn of it only through the
    // message.
    db()->execute(
        "insert into totcoptionwarrantype (l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, "
        "vc_warrant_name, c_status) values (4, 60, 'EXO-NEW', '新类型', '1')");
    EXPECT_TRUE(otc::frame::sendTypeChangedMessage());
    // The tree holds the new type and keeps the selected one.
    EXPECT_EQ(page.typeTree()->selectedNode()->typeNo, 4);
    // The new type 60 is a child of the selected type 4, so after the message it belongs to the
    // filter without another click in the tree.
    EXPECT_TRUE(page.currentSql().contains("in (4,5,6,60)"));

    const int column = page.grid()->columnByField("L_CONTRACT_NO");
    // The first click on a title sorts downwards and the next one upwards. The column's order
    // replaces the default one by status and number.
    emit page.grid()->titleClick(column);
    EXPECT_TRUE(page.currentSql().endsWith(" order by L_CONTRACT_NO DESC"));
    emit page.grid()->titleClick(column);
    EXPECT_TRUE(page.currentSql().endsWith(" order by L_CONTRACT_NO"));
    // 期权类型 does not sort.
    emit page.grid()->titleClick(page.grid()->columnByField("vc_warrant_name"));
    EXPECT_TRUE(page.currentSql().endsWith(" order by L_CONTRACT_NO"));
}

}  // namespace
