// The contract report: boxes and history, the status condition, the footer,
// the selection totals and the title sort, driven through the widgets on the
// demo database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/TestEnv.h"
#include "host/controls/DataGrid.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/report/TfrmOtcoptionReportMain.h"
#include "module/report/TfrmOtcoptionReportQuery.h"

using otc::report::TfrmOtcoptionReportMain;

namespace {

class Report : public otc::test::TestEnv {};

QStringList contractNos(const TfrmOtcoptionReportMain& form) {
    QStringList out;
    const otc::db::TKWQuery& q = *form.query();
    const int column = q.fieldIndex("l_contract_no");
    for (int r = 0; q.isActive() && r < q.recordCount(); ++r) out << q.text(r, column);
    return out;
}

QString footer(const TfrmOtcoptionReportMain& form, const char* field) {
    return form.grid()->footerText(form.grid()->columnByField(field));
}

void clickRow(TfrmOtcoptionReportMain& form, int row, Qt::KeyboardModifiers modifiers = {}) {
    otc::controls::DataGrid* grid = form.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

TEST_F(Report, BoxesHistoryAndTheStatusCondition) {
    TfrmOtcoptionReportMain form;
    form.show();
    // At first only 在途: every contract but the finished 1008 (4) and 1009 (5), newest first.
    EXPECT_TRUE(form.inTransitBox()->isChecked());
    EXPECT_FALSE(form.finishedBox()->isChecked());
    EXPECT_EQ(contractNos(form),
              QStringList({"1011", "1010", "1007", "1006", "1005", "1004", "1003", "1003", "1002", "1001"}));
    EXPECT_EQ(footer(form, "l_fund_name"), QString::fromUtf8("共10条记录"));
    EXPECT_EQ(footer(form, "en_balance"), "74,000,000.00");
    EXPECT_EQ(footer(form, "en_back_balance"), "216,547.95");

    QTest::mouseClick(form.finishedBox(), Qt::LeftButton);
    EXPECT_EQ(contractNos(form).size(), 12);
    QTest::mouseClick(form.inTransitBox(), Qt::LeftButton);
    EXPECT_EQ(contractNos(form), QStringList({"1009", "1008"}));
    QTest::mouseClick(form.finishedBox(), Qt::LeftButton);  // neither: the code list is -1
    EXPECT_TRUE(contractNos(form).isEmpty());
    EXPECT_TRUE(form.currentSql().contains("a.c_status in (-1)"));
    EXPECT_EQ(footer(form, "l_fund_name"), QString::fromUtf8("共0条记录"));

    // 历史合约: the history table with the same columns and filters.
    QTest::mouseClick(form.finishedBox(), Qt::LeftButton);
    QTest::mouseClick(form.historyBox(), Qt::LeftButton);
    EXPECT_TRUE(form.currentSql().contains("THISOTCOPTIONREGISTER"));
    EXPECT_EQ(contractNos(form), QStringList({"902", "901"}));
    QTest::mouseClick(form.historyBox(), Qt::LeftButton);

    // A condition on the status replaces the boxes' filter; a click on a box drops it again.
    form.setConditionText("a.c_status|in|'1'");
    form.reload();
    EXPECT_EQ(contractNos(form), QStringList({"1010", "1003", "1001"}));
    QTest::mouseClick(form.inTransitBox(), Qt::LeftButton);
    EXPECT_TRUE(form.conditionText().isEmpty());
    EXPECT_EQ(contractNos(form).size(), 12);
    // 高级查询 with the report query: its condition narrows the list; 取消 keeps it.
    modals().on<otc::report::TfrmOtcoptionReportQuery>([](otc::report::TfrmOtcoptionReportQuery* q) {
        emit q->statusList()->focusEntered();  // the list is filled on its first focus
        q->statusList()->setText("5");
        q->okButton()->click();
    });
    QTest::mouseClick(form.button(QString::fromUtf8("高级查询(&F)")), Qt::LeftButton);
    EXPECT_EQ(contractNos(form), QStringList({"1009"}));
    modals().on<otc::report::TfrmOtcoptionReportQuery>(
        [](otc::report::TfrmOtcoptionReportQuery* q) { q->cancelButton()->click(); });
    QTest::mouseClick(form.button(QString::fromUtf8("高级查询(&F)")), Qt::LeftButton);
    EXPECT_EQ(contractNos(form), QStringList({"1009"}));
}

TEST_F(Report, BoxesAreStoredWhenTheWorkspaceCloses) {
    {
        TfrmOtcoptionReportMain form;
        form.show();
        QTest::mouseClick(form.finishedBox(), Qt::LeftButton);
        QTest::mouseClick(form.inTransitBox(), Qt::LeftButton);
        EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "finished", "unset"), "unset");  // not on a click
    }
    EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "on_line", "unset"), "0");
    EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "finished", "unset"), "1");
    TfrmOtcoptionReportMain again;
    EXPECT_FALSE(again.inTransitBox()->isChecked());
    EXPECT_TRUE(again.finishedBox()->isChecked());
    EXPECT_FALSE(again.historyBox()->isChecked());
}

TEST_F(Report, SelectionTotalsAndTitleSort) {
    TfrmOtcoptionReportMain form;
    form.show();
    EXPECT_EQ(form.totalsLabel()->text(),
              QString::fromUtf8("选中项期权费：0.00元，选中项回款费:0.00元，选中项名义本金0.00元"));
    // 1011, 1010 and 1007, the third one clicked last.
    clickRow(form, 0);
    clickRow(form, 1, Qt::ControlModifier);
    clickRow(form, 2, Qt::ControlModifier);
    EXPECT_EQ(form.totalsLabel()->text(),
              QString::fromUtf8(
                  "选中项期权费：385,000.00元，选中项回款费:216,547.95元，选中项名义本金：14,000,000.00元"));
    EXPECT_EQ(form.query()->currentRow(), 2);

    // Three clicks on one title: descending, ascending, descending.
    const int column = form.grid()->columnByField("en_balance");
    QHeaderView* header = form.grid()->horizontalHeader();
    const QPoint title(header->sectionViewportPosition(column) + 5, header->height() / 2);
    const char* const expected[] = {"en_balance DESC", "en_balance", "en_balance DESC"};
    for (const char* sort : expected) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        EXPECT_EQ(form.sortText(), sort);
        EXPECT_TRUE(form.currentSql().endsWith(QString(" order by ") + sort));
    }
    EXPECT_EQ(contractNos(form).front(), "1005");  // 20,000,000 first
}

}  // namespace
