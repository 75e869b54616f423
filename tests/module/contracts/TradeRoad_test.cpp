// A day on the trade workspace with two operators: three contracts entered,
// two reviewed in a batch and one refused with a reason, the refused one
// modified, one monitored, exercised and rolled back, with the register and
// flow rows after each step.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "TradeFixture.h"
#include "host/controls/DataGrid.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractTypeTree.h"
#include "module/contracts/TfmOtcoptionCheckDlg.h"
#include "module/contracts/TfrmOtcoptionContractCheck.h"
#include "module/contracts/TfrmOtcoptionContractEntry.h"
#include "module/contracts/TfrmOtcoptionElement.h"
#include "module/contracts/TfrmOtcoptionTradeMain.h"
#include "module/intransit/TfrmOtcoptionExercise.h"

using otc::contracts::TfmOtcoptionCheckDlg;
using otc::contracts::TfrmOtcoptionElement;
using otc::contracts::TfrmOtcoptionTradeMain;
using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;
using namespace otc::contracts::testing;

namespace {

// The helpers read the register and flow rows straight from the database, so the expectations
// after each step do not depend on what a list page shows at that moment. Only rowOfCode and
// clickCode work on a page, through the query it has loaded.
class TradeRoad : public otc::test::TestEnv {
  protected:
    // Gives the first column of the first row as text. No row at all gives an empty string, the
    // same as an empty value in that row.
    QString value(const QString& sql) {
        const auto rs = db()->query(sql);
        return rs.rows.empty() ? QString() : rs.rows.front().front().toString();
    }
    // "version:status:pay" of every version of the contract, in version order.
    QString versions(const QString& code) {
        // One text per version, joined by a blank below: "1:7:0 2:0:0" means version 1 with status
        // 7 and version 2 with status 0, both with pay status 0. A contract that is not in the
        // register gives an empty string.
        const auto rs = db()->query(
            "select l_serial_modify || ':' || c_status || ':' || c_pay_status from totcoptionregister where "
            "vc_contract_code = '" +
            code + "' order by l_serial_modify");
        QStringList out;
        for (const auto& row : rs.rows) out << row.front().toString();
        return out.join(' ');
    }
    // The flow kinds of the contract, in step order.
    QString flow(const QString& code) {
        // The join takes both the contract number and the version, so the steps of all versions of
        // a contract come back in one list. Time decides the order; version and step number only
        // settle steps with the same time. "1/1 3/2" reads as kind 1 by operator 1, then kind 3 by
        // operator 2.
        const auto rs = db()->query(
            "select f.l_flow_flag || '/' || f.l_transact_operator from totcoptionflow f, totcoptionregister "
            "r where "
            "f.l_contract_no = r.l_contract_no and f.l_serial_modify = r.l_serial_modify and "
            "r.vc_contract_code = '" +
            code + "' order by f.d_datetime, f.l_serial_modify, f.l_serial_no");
        QStringList out;
        for (const auto& row : rs.rows) out << row.front().toString();
        return out.join(' ');
    }
    // Looks in the rows the page has loaded, so a contract left out of the current list gives -1.
    // Code alone is not enough to name a row, because a modified contract has one register row per
    // version under the same code.
    int rowOfCode(const otc::contracts::ContractListPage& page, const QString& code, int version = 1) {
        const auto* q = page.query();
        for (int r = 0; r < q->recordCount(); ++r)
            if (q->text(r, q->fieldIndex("vc_contract_code")) == code &&
                q->text(r, q->fieldIndex("L_SERIAL_MODIFY")).toInt() == version)
                return r;
        return -1;
    }
    void clickCode(otc::contracts::ContractListPage& page, const QString& code, int version = 1,
                   bool ctrl = false) {
        const int row = rowOfCode(page, code, version);
        // The assertion leaves only this helper, not the test that called it: a missing row is
        // recorded as a failure and the test goes on with whatever was selected before.
        ASSERT_GE(row, 0) << code.toStdString();
        clickRow(page.grid(), row, ctrl);
    }
};

TEST_F(TradeRoad, EnterReviewRefuseModifyMonitorExerciseRollBack) {
    TfrmOtcoptionTradeMain workspace;
    workspace.show();
    auto* entry = workspace.entryPage();
    auto* check = workspace.checkPage();
    // Checked before anything else, because the review steps below use the pointer without asking
    // again.
    ASSERT_NE(check, nullptr);

    // Operator 1 enters three snowball contracts started at the beginning of the year.
    clickType(entry->typeTree(), 6);
    for (const char* code : {"ROAD-1", "ROAD-2", "ROAD-3"}) {
        // The handler has to be in place before the button is pressed, since the press brings up
        // the dialog and the code after it already expects the new register row.
        modals().on<TfrmOtcoptionElement>(
            [code](TfrmOtcoptionElement* d) {
                d->codeEdit()->setText(QString::fromLatin1(code));
                d->nameEdit()->setText(QString::fromUtf8("路测雪球"));
                d->balanceEdit()->setPlainText("1000000");
                d->feeRateEdit()->setText("3");
                d->participationEdit()->setText("80");
                d->beginPicker()->setDateInt(20260105);
                d->endPicker()->setDateInt(20271222);
                d->rivalBox()->setSelectedValues("1");
                d->targetBox()->setSelectedValues("300750");
                QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
            },
            true);
        press(entry->button(QStringLiteral("新增(&A)")));
        EXPECT_EQ(versions(QString::fromLatin1(code)), "1:0:0") << code;
    }

    // Operator 2 reviews: two in one batch, the third refused in the dialog.
    kwSetOperatorNo(2);
    // The operator was switched before the review, so the flow steps written from here on carry 2,
    // as in "3/2" for the refusal.
    workspace.pageControl()->setCurrentIndex(1);
    clickType(check->typeTree(), 6);
    clickCode(*check, "ROAD-1");
    // The Ctrl click adds to the selection, so ROAD-1 stays selected and the batch holds two
    // contracts, which is the count the result message must name.
    clickCode(*check, "ROAD-2", 1, true);
    prompter().expect(PromptKind::YesNoCancel, QString::fromUtf8("合约批量复核是否通过？"),
                      ScriptedPrompter::button(otc::host::ButtonYes));
    // Both prompts are announced before the press: one question for the whole batch, then the
    // result.
    prompter().expectContaining(PromptKind::Information,
                                QString::fromUtf8("操作结果：复核信息：复核条目数：2条"));
    press(check->button(QString::fromUtf8("合约复核(&C)")));
    EXPECT_EQ(versions("ROAD-1") + " " + versions("ROAD-2"), "1:1:0 1:1:0");

    // A click without Ctrl leaves ROAD-3 selected alone. With a single contract the same button
    // opens the review dialog instead of asking the batch question.
    clickCode(*check, "ROAD-3");
    modals().on<TfmOtcoptionCheckDlg>(
        [this](TfmOtcoptionCheckDlg* d) {
            // The answer is set up inside the handler, just before the click on the refuse button
            // that asks for the reason.
            prompter().expectInput(QString::fromUtf8("请输入拒绝原因"),
                                   QString::fromUtf8("期权费率与询价不符"));
            QTest::mouseClick(d->refuseButton(), Qt::LeftButton);
        },
        true);
    press(check->button(QString::fromUtf8("合约复核(&C)")));
    // Refusing changes the status from 0 to 6 but opens no new version.
    EXPECT_EQ(versions("ROAD-3"), "1:6:0");
    EXPECT_EQ(flow("ROAD-3"), "1/1 3/2");

    // Operator 1 modifies the refused one: a new version to review, the old one 已修改.
    kwSetOperatorNo(1);
    workspace.pageControl()->setCurrentIndex(0);
    // clickCode can only find a row that the list holds, so the box for refused contracts is
    // clicked before ROAD-3 is looked up.
    QTest::mouseClick(entry->statusBox("Contract_Check_Unpass"), Qt::LeftButton);
    clickCode(*entry, "ROAD-3");
    modals().on<TfrmOtcoptionElement>(
        [](TfrmOtcoptionElement* d) {
            // Only the fee rate is changed; the other fields stay as the dialog filled them.
            d->feeRateEdit()->setText("2.5");
            QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        },
        true);
    press(entry->button(QStringLiteral("修改(&U)")));
    EXPECT_EQ(versions("ROAD-3"), "1:7:0 2:0:0");

    // Monitoring ROAD-1: the underlying fell below 80% of its first close, which meets the condition.
    clickCode(*entry, "ROAD-1");
    prompter().expect(PromptKind::Information, QString::fromUtf8("当前合约触发了,并且触发行权条件成功"));
    press(entry->button(QString::fromUtf8("行权监控(&W)")));
    EXPECT_EQ(versions("ROAD-1"), "1:2:0");

    // Awaiting exercise with early termination: exercised before its end date, then rolled back.
    QTest::mouseClick(entry->statusBox("Contract_Check_Exercise"), Qt::LeftButton);
    // The exercised status is switched on already now, because ROAD-1 moves from status 2 to 3
    // below and must still be in the list when it is clicked again for the rollback.
    QTest::mouseClick(entry->statusBox("Contract_Check_Exercised"), Qt::LeftButton);
    clickCode(*entry, "ROAD-1");
    modals().on<otc::intransit::TfrmOtcoptionExercise>(
        [](otc::intransit::TfrmOtcoptionExercise* d) {
            QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        },
        true);
    press(entry->button(QString::fromUtf8("行权(&O)")));
    EXPECT_EQ(versions("ROAD-1"), "1:3:0");
    clickCode(*entry, "ROAD-1");
    // The question names the contract by its name, which all three share, so it is the selected
    // row and not this text that decides which one is rolled back.
    prompter().expectYes(PromptKind::YesNo, QString::fromUtf8("确定回溯【路测雪球】行权吗？"));
    // The rollback is reached as the first entry of the menu, so putting another action ahead of
    // it would trigger the wrong one here.
    entry->exerciseMenu()->actions().first()->trigger();
    EXPECT_EQ(versions("ROAD-1"), "1:2:0");
    // The rollback returns the status to 2 but erases no history: the exercise step 9 stays and
    // step 16 is added behind it.
    EXPECT_EQ(flow("ROAD-1"), "1/1 2/2 8/1 9/1 16/1");
}

}  // namespace
