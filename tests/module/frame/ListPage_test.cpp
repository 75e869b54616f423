// The list page every list screen is built on, with a small table of its own.
#include "module/frame/ListPage.h"

#include <QCheckBox>
#include <QFileInfo>

#include "common/TestEnv.h"
#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"

namespace {

using otc::frame::ListPage;
using otc::frame::StatusBox;

// The page stores its boxes and reads its colours under this one section, and the tests write and
// read the same keys through kwSetOpConfig and kwGetOpConfig.
const QString kSection = QStringLiteral("TestListPage");

// A screen as the screens to come state one: statement, columns, boxes, colours.
class TestPage : public ListPage {
  public:
    explicit TestPage(BoxStoring storing = BoxStoring::OnClick) {
        setBaseStatement(QStringLiteral("select a.l_no, a.c_status, a.vc_name from tlp a where 1=1"));
        setListTag(QStringLiteral("[测试_列表]查询SQL语句:"));
        setKeyFields(QStringLiteral("l_no"));
        setStatusColumn(QStringLiteral("a.c_status"));
        setDefaultOrder(QStringLiteral("a.l_no"));
        // The order fixes the column numbers used below: title click 0 is l_no, and sort marker 2
        // belongs to vc_name.
        grid()->setColumns({column("l_no", "序号"), column("c_status", "状态"), column("vc_name", "名称")});
        setPreferenceSection(kSection, storing);
        setColourSection(kSection);
        // Ticked from the start, so a page that restores nothing lists status '1' only: l_no 1 and
        // 3 of the fixture.
        addStatusBox(
            {.name = "chkValid", .caption = "有效", .code = "1", .ticked = true, .alwaysTicked = true});
        // The default text 16711680 is 0xFF0000 with blue in the high byte, the same colour as
        // Qt::blue.
        addStatusBox({.name = "chkDone",
                      .caption = "已完成",
                      .code = "2",
                      .colour = Qt::blue,
                      .colourKey = "QueryDoneColor",
                      .colourDefault = "16711680"});
    }
    int reads = 0;
    // Counts before handing on to the base, so a read that fails counts too. The base reaches this
    // override on a box click, which lets the tests tell a click from a restore.
    bool reload() override {
        ++reads;
        return ListPage::reload();
    }
    static otc::controls::GridColumn column(const char* field, const char* title) {
        otc::controls::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        return c;
    }
    qint64 currentNo() const { return query()->fieldByName("l_no").asInteger(); }
};

class ListPageTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    // Status '2' sits on the middle l_no, so that row keeps index 1 whether the list is sorted up
    // or down.
    QString fixture() const override {
        return "create table tlp (l_no number(10) primary key, c_status char(1), vc_name varchar2(20));"
               "insert into tlp values (1, '1', 'a');"
               "insert into tlp values (2, '2', 'b');"
               "insert into tlp values (3, '1', 'c');";
    }
};

TEST_F(ListPageTest, BoxesAreRestoredWithoutReadingAndAClickStoresClearsTheConditionAndReloads) {
    // Both stored values are the opposite of the built state (chkValid ticked, chkDone not), so a
    // restore that did nothing would show.
    kwSetOpConfig(kSection, "chkValid", "0");
    kwSetOpConfig(kSection, "chkDone", "1");
    TestPage page;
    page.restoreStatusBoxes();
    EXPECT_FALSE(page.statusBox("chkValid")->isChecked());
    EXPECT_TRUE(page.statusBox("chkDone")->isChecked());
    EXPECT_EQ(page.reads, 0);  // restoring is no click
    EXPECT_FALSE(page.query()->isActive());

    // A condition is put in place first, so that the click can be seen to clear it.
    page.setConditionText("a.l_no^1");
    page.statusBox("chkDone")->click();  // now unticked
    EXPECT_EQ(kwGetOpConfig(kSection, "chkDone", "?"), "0");
    EXPECT_TRUE(page.conditionText().isEmpty());
    EXPECT_EQ(page.reads, 1);
    // With both boxes unticked the filter becomes 1=2, which no row meets: an empty choice lists
    // nothing rather than everything. The comparison is exact, including the two spaces before
    // "order by".
    EXPECT_TRUE(page.currentSql().endsWith("where 1=1 and 1=2  order by a.l_no"))
        << page.currentSql().toStdString();
    EXPECT_EQ(page.query()->recordCount(), 0);

    page.statusBox("chkValid")->click();  // ticked
    EXPECT_TRUE(page.currentSql().contains(" and a.c_status in ('1') order by a.l_no"));
    EXPECT_EQ(page.query()->recordCount(), 2);
    page.statusBox("chkDone")->click();
    EXPECT_TRUE(page.currentSql().contains(" and a.c_status in ('1','2')"));
    EXPECT_EQ(page.query()->recordCount(), 3);

    // The always-ticked box is stored as "1" even when unticked.
    page.statusBox("chkValid")->click();
    // The tick on screen and the stored value part here, so the setting can't be used to tell how
    // the box stands now.
    EXPECT_FALSE(page.statusBox("chkValid")->isChecked());
    EXPECT_EQ(kwGetOpConfig(kSection, "chkValid", "?"), "1");

    // A condition on the status replaces the boxes' filter.
    page.setConditionText("a.c_status^2");
    // chkDone is still ticked at this point and would otherwise contribute its code '2'.
    EXPECT_TRUE(page.statusCondition().isEmpty());
}

TEST_F(ListPageTest, BoxesStoredOnDestroyAreNotStoredByAClick) {
    {
        // The inner scope matters: the page must be destroyed before the stored values are read
        // below.
        TestPage page(ListPage::BoxStoring::OnDestroy);
        page.restoreStatusBoxes();
        page.statusBox("chkDone")->click();
        // "unset" is what kwGetOpConfig hands back when nothing is stored, which keeps a missing
        // value apart from a stored "0".
        EXPECT_EQ(kwGetOpConfig(kSection, "chkDone", "unset"), "unset");
        // Only the storing is put off; the click still reloads at once.
        EXPECT_EQ(page.reads, 1);
    }
    EXPECT_EQ(kwGetOpConfig(kSection, "chkDone", "unset"), "1");
    // Never clicked, yet written along with the other box when the page goes.
    EXPECT_EQ(kwGetOpConfig(kSection, "chkValid", "unset"), "1");
}

TEST_F(ListPageTest, ReloadKeepsTheCurrentRowAndATitleClickSortsDescendingAscendingDescending) {
    TestPage page;
    // With chkDone added to the built-in tick of chkValid all three rows are listed, and row 1 is
    // l_no 2.
    page.statusBox("chkDone")->setChecked(true);
    ASSERT_TRUE(page.reload());
    page.query()->setCurrentRow(1);
    ASSERT_EQ(page.currentNo(), 2);

    page.setTitleSort(true);
    using otc::controls::SortMarker;
    // The list starts ascending by its default order, so the first click turns it to descending
    // and each further click flips it. The clicked column's field name takes the place of the
    // default a.l_no.
    const struct {
        const char* order;
        SortMarker marker;
    } clicks[] = {{" order by l_no DESC", SortMarker::Descending},
                  {" order by l_no", SortMarker::Ascending},
                  {" order by l_no DESC", SortMarker::Descending}};
    for (const auto& c : clicks) {
        // The signal is emitted directly, so no mouse position or shown window is needed.
        emit page.grid()->titleClick(0);
        EXPECT_TRUE(page.currentSql().endsWith(c.order)) << page.currentSql().toStdString();
        EXPECT_EQ(page.grid()->sortMarker(0), c.marker);
        EXPECT_EQ(page.grid()->sortMarker(2), SortMarker::None);
        EXPECT_EQ(page.currentNo(), 2);  // the same row, wherever the order put it
        EXPECT_TRUE(page.grid()->isRowSelected(page.query()->currentRow()));
    }
    EXPECT_EQ(page.query()->currentRow(), 1);  // l_no 2 sits in the middle both ways

    // A failed read keeps the list and its row.
    page.setBaseStatement("select l_no from no_such_table where 1=1");
    // The prompt has to be announced before the reload that raises it.
    prompter().expectContaining(otc::host::PromptKind::Stop, "no_such_table");
    EXPECT_FALSE(page.reload());
    // The rows of the last good read stay, together with the current row, instead of an empty
    // list.
    EXPECT_EQ(page.query()->recordCount(), 3);
    EXPECT_EQ(page.currentNo(), 2);
}

TEST_F(ListPageTest, RowsTakeTheColourOfTheirStatusBox) {
    TestPage page;
    page.statusBox("chkDone")->setChecked(true);
    ASSERT_TRUE(page.reload());
    const QColor text = page.grid()->palette().color(QPalette::Text);
    // Row 0 is l_no 1. A status whose box has no colour falls back to the grid's own text colour.
    EXPECT_EQ(page.rowColour(0), text);  // status 1: its box has no colour of its own
    EXPECT_EQ(page.rowColour(1), QColor(Qt::blue));

    kwSetOpConfig(kSection, "QueryDoneColor", "255");  // 0x0000FF is red
    // The setting was written past the page, so the page is told to read its colours again before
    // red is expected.
    page.readBoxColours();
    EXPECT_EQ(page.rowColour(1), QColor(Qt::red));
    EXPECT_EQ(page.boxColour(page.statusBox("chkDone")), QColor(Qt::red));
    // A selected row of a coloured status is drawn white on its colour.
    const otc::controls::RowStyle style = page.grid()->rowStyle(1, true);
    EXPECT_EQ(style.background, QColor(Qt::red));
    EXPECT_EQ(style.textColor, QColor(Qt::white));
}

TEST_F(ListPageTest, ExportWritesTheOperationLogEntryOnlyWhenSaved) {
    TestPage page;
    ASSERT_TRUE(page.reload());
    auto entries = [this] {
        // Sorted by l_kind, so back() is the entry of the highest kind, not necessarily the latest
        // one.
        return db()->query("select l_kind, vc_category, vc_detail from toperatelog order by l_kind").rows;
    };
    // Only the difference is compared, so entries already in the log don't matter.
    const std::size_t before = entries().size();

    prompter().expect(otc::host::PromptKind::SaveFile, QString(),
                      otc::host::testing::ScriptedPrompter::cancelled());
    // A cancelled file dialog makes the export return false and leaves the log as it was.
    EXPECT_FALSE(page.exportList("导出测试列表", "测试导出：共导出"));
    EXPECT_EQ(entries().size(), before);

    const QString path = env().dir() + "/list.csv";
    prompter().expect(otc::host::PromptKind::SaveFile, QString(),
                      otc::host::testing::ScriptedPrompter::chosen(path));
    EXPECT_TRUE(page.exportList("导出测试列表", "测试导出：共导出"));
    EXPECT_TRUE(QFileInfo::exists(path));
    const auto rows = entries();
    ASSERT_EQ(rows.size(), before + 1);
    EXPECT_EQ(rows.back()[0].toInt(), 9);
    EXPECT_EQ(rows.back()[1].toString(), "导出测试列表");
    // The detail is the text passed in followed by the row count. It is 2 because only chkValid is
    // ticked, which leaves l_no 1 and 3.
    EXPECT_EQ(rows.back()[2].toString(), "测试导出：共导出2条。");
}

TEST_F(ListPageTest, TheListSqlGoesToTheViewerOrElseTheInformationBox) {
    TestPage page;
    ASSERT_TRUE(page.reload());
    // The viewer is set on the class, not on a page, so it is cleared here to reach the
    // information box whatever was set before.
    ListPage::setSqlViewer(nullptr);  // the module installs its display dialog when it loads
    prompter().expect(otc::host::PromptKind::Information, page.currentSql());
    page.showListSql();
    env().verify();

    QString shown;
    ListPage::setSqlViewer([&shown](QWidget*, const QString& sql) { shown = sql; });
    page.showListSql();
    // The lambda holds a reference to the local variable shown; left installed, it would outlive
    // it and be called by a later page.
    ListPage::setSqlViewer(nullptr);
    EXPECT_EQ(shown, page.currentSql());
}

}  // namespace
