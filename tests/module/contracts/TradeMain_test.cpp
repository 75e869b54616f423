// The trade workspace: its tabs by system parameter 63166, the layout menus,
// and the tab changes that move the type-change target and reload.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPrintPreviewDialog>
#include <QTabWidget>

#include "TradeFixture.h"
#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/TfrmOtcoptionContractCheck.h"
#include "module/contracts/TfrmOtcoptionContractEntry.h"
#include "module/contracts/TfrmOtcoptionTradeMain.h"
#include "module/frame/TypeChange.h"

using otc::contracts::TfrmOtcoptionTradeMain;
using namespace otc::contracts::testing;

// Declared by hand with C linkage, because the test calls the exported entry point just as a host
// program would.
extern "C" QWidget* OtcoptionTrade(int, const char*);

namespace {

class TradeMain : public TradeTest {};

// Counts the layout menus in a page's tool panel. -1 means that the panel itself is missing, as
// opposed to a panel with no menu.
int layoutMenus(QWidget* page) {
    auto* tools = page->findChild<otc::controls::TPanel*>("pnlTool");
    return tools ? int(tools->findChildren<QMenu*>("PMLay").size()) : -1;
}

// Tries values that must leave the entry tab alone, then one that adds the review tab.
TEST_F(TradeMain, ReviewTabOnlyWhenTheParameterHoldsOne) {
    for (const char* value : {"", "0", "2"}) {
        SCOPED_TRACE(value);
        // Set before the workspace is constructed, with a fresh workspace for each value.
        SetSysParameter(63166, QString::fromLatin1(value));
        TfrmOtcoptionTradeMain workspace;
        workspace.show();
        EXPECT_EQ(workspace.pageControl()->count(), 1);
        EXPECT_EQ(workspace.checkPage(), nullptr);
        EXPECT_EQ(workspace.pageControl()->tabText(0), QString::fromUtf8("场外期权合约录入"));
        EXPECT_EQ(layoutMenus(workspace.entryPage()), 1);
    }
    // With a leading zero, to show that the value need not be the exact text "1".
    SetSysParameter(63166, "01");
    TfrmOtcoptionTradeMain workspace;
    workspace.show();
    // Hiding and showing again must not add tabs or layout menus a second time; the counts below
    // would then exceed two and one.
    workspace.hide();
    workspace.show();
    ASSERT_EQ(workspace.pageControl()->count(), 2);
    EXPECT_EQ(workspace.pageControl()->tabText(1), QString::fromUtf8("场外期权合约复核"));
    EXPECT_EQ(layoutMenus(workspace.entryPage()), 1);
    EXPECT_EQ(layoutMenus(workspace.checkPage()), 1);
}

TEST_F(TradeMain, TabChangesMoveTheTypeChangeTargetAndReload) {
    // The workspace comes back without a parent, so no other widget would delete it; the
    // unique_ptr does.
    std::unique_ptr<QWidget> opened(OtcoptionTrade(0, ""));
    auto* workspace = qobject_cast<TfrmOtcoptionTradeMain*>(opened.get());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->parent(), nullptr);
    workspace->show();
    // The target is held as a window id and turned back into a widget for the comparison.
    EXPECT_EQ(otc::frame::widgetByWindowId(otc::frame::typeChangeTarget()), workspace->entryPage());

    workspace->pageControl()->setCurrentIndex(1);
    EXPECT_EQ(otc::frame::widgetByWindowId(otc::frame::typeChangeTarget()), workspace->checkPage());
    // Also shows that switching to the tab loads its list without a further click.
    EXPECT_EQ(listedContracts(*workspace->checkPage()).join(' '), "1002");

    // Entered meanwhile: the entry tab shows it when activated again.
    db()->execute("update totcoptionregister set c_status = '1' where l_contract_no = 1002");
    // The status was changed straight in the database, so contract 1002 can appear only if
    // activating the tab reads the list again.
    workspace->pageControl()->setCurrentIndex(0);
    EXPECT_EQ(otc::frame::widgetByWindowId(otc::frame::typeChangeTarget()), workspace->entryPage());
    EXPECT_TRUE(listedContracts(*workspace->entryPage()).contains("1002"));
    // The type-change message reaches the page shown last.
    db()->execute("update totcoptionregister set c_status = '0' where l_contract_no = 1002");
    // No tab is changed this time: the message alone must make the entry page reload and drop
    // 1002, whose status is back at '0'.
    EXPECT_TRUE(otc::frame::sendTypeChangedMessage());
    EXPECT_FALSE(listedContracts(*workspace->entryPage()).contains("1002"));
}

}  // namespace

namespace {

TEST_F(TradeMain, ExportAndPrintOfBothPages) {
    TfrmOtcoptionTradeMain workspace;
    workspace.show();
    // Visits the review tab so that its list is loaded before the export counts its rows.
    workspace.pageControl()->setCurrentIndex(1);
    struct Case {
        otc::contracts::ContractListPage* page;
        const char* title;
        const char* text;
    };
    // The number in each text is the count of exported rows: two for the entry list, one for the
    // review list.
    const Case cases[] = {
        {workspace.entryPage(), "导出期权合约录入列表", "合约录入查询导出：共导出2条。"},
        {workspace.checkPage(), "导出期权合约复核列表", "合约复核查询导出：共导出1条。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Named after the title, so the two exports do not overwrite each other.
        const QString path = env().dir() + "/" + QString::fromUtf8(c.title) + ".csv";
        prompter().expect(otc::host::PromptKind::SaveFile, QString(),
                          otc::host::testing::ScriptedPrompter::chosen(path));
        press(c.page->button(QString::fromUtf8("导出(&E)")));
        // The newest log row comes first and value() takes just that one; category and detail are
        // joined by '|' to be compared in one go.
        EXPECT_EQ(value("select vc_category || '|' || vc_detail from toperatelog where l_kind = 9 order by "
                        "rowid desc"),
                  QString::fromUtf8(c.title) + "|" + QString::fromUtf8(c.text));

        // Printing previews the list and comes back to the row it stood on.
        clickRow(c.page->grid(), c.page->query()->recordCount() - 1);
        const int row = c.page->query()->currentRow();
        // Closes the preview as soon as it opens; otherwise the press below would not return.
        modals().on<QPrintPreviewDialog>([](QPrintPreviewDialog* preview) { preview->reject(); }, true);
        press(c.page->button(QString::fromUtf8("打印(&P)")));
        EXPECT_EQ(c.page->query()->currentRow(), row);
        // The query's cursor and the grid's selection are separate, so both are checked.
        EXPECT_TRUE(c.page->grid()->isRowSelected(row));
    }
}

}  // namespace
