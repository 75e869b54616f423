// The layout component (per-operator column layouts) and the layout menu that
// list pages get on their tool panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "common/TestEnv.h"
#include "host/controls/DataGrid.h"
#include "host/controls/GridMenu.h"
#include "host/controls/TLayoutBtn.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "module/frame/LayoutMenu.h"
#include "module/frame/TKWForm.h"

using namespace otc::controls;
using otc::host::PromptKind;

namespace {

void addColumns(DataGrid* grid) {
    grid->addColumn("l_contract_no", "合约序号", 60);
    grid->addColumn("vc_fund_name", "基金名称", 120);
    grid->addColumn("en_balance", "名义本金", 90);
}

struct Shape {
    QList<int> order;
    QList<int> widths;
    QList<bool> visible;
    bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& s, std::ostream* os) {
    auto list = [os](const auto& l) {
        for (const auto& v : l) *os << v << ' ';
        *os << "| ";
    };
    list(s.order);
    list(s.widths);
    list(s.visible);
}

Shape shapeOf(const DataGrid& grid) {
    Shape s{grid.visualOrder(), {}, {}};
    for (int c = 0; c < grid.columnCount(); ++c) {
        s.widths << grid.columnWidth(c);
        s.visible << grid.isColumnVisible(c);
    }
    return s;
}

const Shape kDesign{{0, 1, 2}, {60, 120, 90}, {true, true, true}};
const Shape kChanged{{2, 0, 1}, {150, 120, 90}, {true, false, true}};

void change(DataGrid& grid) {
    grid.setColumnWidth(0, 150);
    grid.setColumnVisible(1, false);
    grid.setVisualOrder({2, 0, 1});
}

class LayoutTest : public otc::test::SchemaOnlyTestEnv {};

// A list page's grid registered with its layout component, as when the page opens.
struct OpenedList {
    DataGrid grid;
    TLayoutBtn layout;
    OpenedList() {
        addColumns(&grid);
        layout.registerGrid(&grid, "OtcTestList", "OtcTestList_Main");
        layout.loadDefaultLayouts();
    }
};

QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction* inner = menuAction(a->menu(), text)) return inner;
    }
    return nullptr;
}

// A column hidden through the grid's context menu is part of the layout the operator saves.
TEST_F(LayoutTest, ColumnHiddenFromTheGridMenuStaysHiddenInTheSavedLayout) {
    {
        OpenedList list;
        std::unique_ptr<QMenu> menu(createGridMenu(&list.grid));
        QAction* fund = menuAction(menu.get(), "基金名称");
        ASSERT_NE(fund, nullptr);
        EXPECT_TRUE(fund->isChecked());
        fund->trigger();
        EXPECT_FALSE(list.grid.isColumnVisible(1));
        prompter().expect(PromptKind::Information, "布局保存成功");
        ASSERT_TRUE(list.layout.saveLayout());
    }
    OpenedList again;
    EXPECT_FALSE(again.grid.isColumnVisible(1));
    EXPECT_TRUE(again.grid.isColumnVisible(0));

    // The last shown column cannot be hidden: a grid without columns offers none to show again.
    again.grid.setColumnVisible(2, false);
    std::unique_ptr<QMenu> menu(createGridMenu(&again.grid));
    EXPECT_FALSE(menuAction(menu.get(), "合约序号")->isEnabled());
    EXPECT_TRUE(menuAction(menu.get(), "名义本金")->isEnabled());
}

TEST_F(LayoutTest, SaveLoadAndResetPerOperator) {
    {
        OpenedList list;
        EXPECT_EQ(shapeOf(list.grid), kDesign);
        change(list.grid);
        prompter().expect(PromptKind::Information, "布局保存成功");
        ASSERT_TRUE(list.layout.saveLayout());
        list.layout.resetLayout();
        EXPECT_EQ(shapeOf(list.grid), kDesign);
        ASSERT_TRUE(list.layout.loadLayout());
        EXPECT_EQ(shapeOf(list.grid), kChanged);
    }
    {  // the next time the page opens, the grid opens with the saved layout
        OpenedList again;
        EXPECT_EQ(shapeOf(again.grid), kChanged);
        again.layout.resetLayout();  // from now on it opens as designed; the saved layout stays loadable
    }
    {
        OpenedList again;
        EXPECT_EQ(shapeOf(again.grid), kDesign);
        EXPECT_TRUE(again.layout.loadLayout());
        EXPECT_EQ(shapeOf(again.grid), kChanged);
    }

    kwSetOperatorNo(2);  // another operator has no layout of his own
    OpenedList theirs;
    EXPECT_EQ(shapeOf(theirs.grid), kDesign);
    prompter().expect(PromptKind::Information, "没有保存的布局");
    EXPECT_FALSE(theirs.layout.loadLayout());
    EXPECT_EQ(shapeOf(theirs.grid), kDesign);
}

TEST(LayoutText, BadTextsChangeNothingAndUnknownColumnsAreSkipped) {
    DataGrid grid;
    addColumns(&grid);
    const QString bad[] = {
        "", "garbage", "l_contract_no,abc,1", "l_contract_no,10,2", "l_contract_no,10", "unknown_field,10,1"};
    for (const QString& text : bad) {
        EXPECT_FALSE(TLayoutBtn::applyLayoutText(&grid, text)) << text.toStdString();
        EXPECT_EQ(shapeOf(grid), kDesign) << text.toStdString();
    }
    // A layout saved before a column was added: the new column keeps its place after the known ones.
    EXPECT_TRUE(TLayoutBtn::applyLayoutText(&grid, "EN_BALANCE,70,1;gone,5,1;l_contract_no,61,0"));
    EXPECT_EQ(shapeOf(grid), (Shape{{2, 0, 1}, {61, 120, 70}, {false, true, true}}));
    EXPECT_EQ(TLayoutBtn::layoutText(&grid).toStdString(),
              "en_balance,70,1;l_contract_no,61,0;vc_fund_name,120,1");
}

// A page as the list pages build it: a left panel, two top panels, grids, and an
// embedded form that has its own tool panel and grid.
struct Page {
    QWidget page;
    TPanel* left;
    TPanel* tools;
    TPanel* secondTop;
    DataGrid* first;
    DataGrid* last;
    Page() {
        page.resize(800, 600);
        left = new TPanel(&page, TPanel::alLeft);
        left->resize(150, 600);
        tools = new TPanel(&page, TPanel::alTop);
        tools->resize(650, 45);
        secondTop = new TPanel(&page, TPanel::alTop);
        first = new DataGrid(&page);
        last = new DataGrid(left);  // created last, although it comes first among the children
        addColumns(last);
        page.children();
        auto* embedded = new otc::frame::TKWForm(&page);
        new TPanel(embedded, TPanel::alTop);
        new DataGrid(embedded);
    }
    QList<QToolButton*> buttons(QWidget* w) const {
        return w->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    }
    QList<QMenu*> menus(QWidget* w) const {
        return w->findChildren<QMenu*>("PMLay", Qt::FindDirectChildrenOnly);
    }
};

TEST_F(LayoutTest, InstallEquipsTheFirstTopPanelOnceWithTheLastGrid) {
    Page p;
    otc::frame::InstallLayoutMenu("OtcoptionContractEntry", &p.page);
    otc::frame::InstallLayoutMenu("OtcoptionContractEntry", &p.page);  // shown again

    ASSERT_EQ(p.menus(p.tools).size(), 1);
    ASSERT_EQ(p.buttons(p.tools).size(), 2);
    EXPECT_TRUE(p.buttons(p.secondTop).isEmpty());
    EXPECT_TRUE(p.menus(p.secondTop).isEmpty());

    const QList<TLayoutBtn*> layouts = p.tools->findChildren<TLayoutBtn*>();
    ASSERT_EQ(layouts.size(), 1);
    TLayoutBtn* layout = layouts.first();
    EXPECT_TRUE(layout->isHidden());
    EXPECT_EQ(layout->activeGrid(), p.last);
    EXPECT_FALSE(layout->isRegistered(p.first));
    EXPECT_EQ(layout->layoutName(p.last), "OtcoptionContractEntry");
    EXPECT_EQ(layout->mainLayoutName(p.last), "OtcoptionContractEntry_Main");

    QToolButton* button = p.buttons(p.tools).at(0);
    QToolButton* arrow = p.buttons(p.tools).at(1);
    EXPECT_EQ(button->text(), "布局设置");
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->geometry(), QRect(p.tools->width() - 100, 10, 71, 25));
    EXPECT_EQ(arrow->geometry(), QRect(button->geometry().right() + 1, 10, 13, 25));
    EXPECT_EQ(arrow->arrowType(), Qt::DownArrow);
    // Anchored right and bottom: a wider and taller panel keeps the distances.
    p.page.show();
    const int fromRight = p.tools->width() - button->x();
    const int fromBottom = p.tools->height() - button->y();
    p.tools->resize(p.tools->width() + 200, p.tools->height() + 20);
    EXPECT_EQ(p.tools->width() - button->x(), fromRight);
    EXPECT_EQ(p.tools->height() - button->y(), fromBottom);
    EXPECT_EQ(arrow->x(), button->geometry().right() + 1);

    QMenu* menu = p.menus(p.tools).first();
    QStringList items;
    for (QAction* a : menu->actions()) items << a->objectName() + "=" + a->text();
    EXPECT_EQ(items, (QStringList{"mnLoad=加载布局", "mnSave=保存布局", "mnDefault=缺省布局"}));

    // The menu's items run the layout component's own items.
    change(*p.last);
    prompter().expect(PromptKind::Information, "布局保存成功");
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(kwGetOpConfig(TLayoutBtn::section(), "OtcoptionContractEntry", QString()).isEmpty());
    menu->actions().at(2)->trigger();
    EXPECT_EQ(shapeOf(*p.last), kDesign);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(shapeOf(*p.last), kChanged);

    QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(LayoutTest, PageWithoutTopPanelGetsNothing) {
    QWidget page;
    auto* bottom = new TPanel(&page, TPanel::alBottom);
    new DataGrid(&page);
    otc::frame::InstallLayoutMenu("OtcoptionReport", &page);
    EXPECT_TRUE(page.findChildren<QToolButton*>().isEmpty());
    EXPECT_TRUE(page.findChildren<TLayoutBtn*>().isEmpty());
    EXPECT_TRUE(bottom->findChildren<QMenu*>().isEmpty());
}

TEST_F(LayoutTest, PageWithoutGridStillGetsTheButton) {
    QWidget page;
    auto* tools = new TPanel(&page, TPanel::alTop);
    otc::frame::InstallLayoutMenu("OtcoptionBasepaset", &page);
    EXPECT_EQ(tools->findChildren<QMenu*>("PMLay").size(), 1);
    ASSERT_EQ(tools->findChildren<TLayoutBtn*>().size(), 1);
    EXPECT_EQ(tools->findChildren<TLayoutBtn*>().first()->activeGrid(), nullptr);
    tools->findChildren<QMenu*>("PMLay").first()->actions().at(1)->trigger();  // nothing to save: no box
}

}  // namespace
