// The data grid over the query component: large lists from memory, export,
// selection order, footer, keeping the row, sort markers, row painting, print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "common/TestEnv.h"
#include "host/controls/DBGridModel.h"
#include "host/controls/DataGrid.h"
#include "host/controls/GridMenu.h"
#include "host/controls/GridParts.h"
#include "host/controls/GridPrinter.h"
#include "host/db/TKWQuery.h"

using namespace otc::controls;

namespace {

// 100,000 rows made from a table of ten digits.
const char* const kFixture =
    "create table tdigit (n integer);"
    "insert into tdigit values (0);insert into tdigit values (1);insert into tdigit values (2);"
    "insert into tdigit values (3);insert into tdigit values (4);insert into tdigit values (5);"
    "insert into tdigit values (6);insert into tdigit values (7);insert into tdigit values (8);"
    "insert into tdigit values (9);"
    "create table tgridrow (id integer, name text, amount real);"
    "insert into tgridrow select a.n*10000+b.n*1000+c.n*100+d.n*10+e.n, '合约' || "
    "(a.n*10000+b.n*1000+c.n*100+d.n*10+e.n),"
    " (a.n*10000+b.n*1000+c.n*100+d.n*10+e.n) * 1.5 from tdigit a, tdigit b, tdigit c, tdigit d, tdigit e;";

// Common ground for the grid tests: a query over the generated rows and a 500 by 400 grid showing
// three of its columns. The window owns the grid as its child. The query is declared before the
// window and so destroyed after it, which means the grid never outlives its data source.
class GridTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    QString fixture() const override { return kFixture; }

    // The base SetUp() has to come first, because db() reads the environment that it creates. The
    // window is not shown here; tests that click or measure call show() themselves.
    void SetUp() override {
        TestEnv::SetUp();
        query.setConnection(db());
        grid = new DataGrid(&window);
        grid->setColumns(
            {column("id", "序号", 60), column("name", "名称", 120), column("amount", "金额", 90)});
        grid->setDataSource(&query);
        window.resize(500, 400);
        grid->setGeometry(0, 0, 500, 400);
    }

    static GridColumn column(const QString& field, const QString& title, int width) {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        return c;
    }

    // Replaces the statement and runs it again, which is also how the tests simulate a page
    // refreshing its data. With the default order and a filter like "id < n", the row number
    // equals the id, and many expectations below count on that.
    void open(const QString& where = QString(), const QString& order = "order by id") {
        query.close();
        query.setSql("select id, name, amount from tgridrow " + where + " " + order);
        query.open();
    }

    // The centre of the first cell of a row in viewport coordinates. It suits only rows that are
    // scrolled into view, since a click outside the viewport hits no cell.
    QPoint rowPoint(int row) const { return grid->visualRect(grid->model()->index(row, 0)).center(); }

    otc::db::TKWQuery query;
    QWidget window;
    DataGrid* grid = nullptr;
};

// Proves that painting costs what is on screen and not what is in the list. The check counts cell
// reads in the model, because elapsed time varies between machines; the time is only printed.
TEST_F(GridTest, HundredThousandRowsScrollAndRepaintFromMemory) {
    QElapsedTimer timer;
    timer.start();
    open();
    window.show();
    grid->grab();
    // The read counter belongs to DBGridModel, not to the Qt base class, so the cast depends on
    // the grid using that model.
    const auto* model = static_cast<const DBGridModel*>(grid->model());
    ASSERT_EQ(grid->rowCount(), 100000);
    const qint64 readsAtOpen = model->cellReads();
    EXPECT_LT(readsAtOpen, 1000);  // only what is on screen

    // The rows live in memory: with the table gone, scrolling and painting still work.
    db()->execute("drop table tgridrow");
    // Steps 0 to 19 spread the scroll bar evenly from 0 to its maximum, and step 19 lands exactly
    // on the end.
    for (int step = 0; step < 20; ++step) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() * step / 19);
        grid->grab();
    }
    grid->scrollToBottom();
    grid->grab();
    EXPECT_EQ(grid->cellText(99999, 1), "合约99999");
    // The amount is the id times 1.5, so the last row has 99999 * 1.5 = 149998.5.
    EXPECT_EQ(grid->cellText(99999, 2), "149998.5");
    EXPECT_LT(model->cellReads() - readsAtOpen, 20 * 1000);  // about one screen per repaint
    std::printf("open and 20 repaints of 100000 rows: %lld ms\n", static_cast<long long>(timer.elapsed()));
}

// Opens the exported file with a reader that shares no code with the exporter: Python's zipfile
// module, so python3 must be on the path.
TEST_F(GridTest, XlsxExportOfTenThousandRowsIsAValidWorkbook) {
    open("where id < 10000");
    grid->setColumnVisible(2, false);  // hidden columns stay out of the file
    // Takes model column numbers in the order they are to appear: name, id, then the hidden
    // amount.
    grid->setVisualOrder({1, 0, 2});
    const QString path = env().dir() + "/合约列表.xlsx";
    ASSERT_TRUE(grid->saveToFile(path));

    // Checks the archive and its required entries, then prints the row count, the first two texts
    // and whether two given texts occur. Cell texts may be stored in the sheet or in the shared
    // strings table, so both are searched.
    const char* check = R"PY(
import sys, zipfile, re
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
names = set(z.namelist())
for n in ("[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"):
    assert n in names, n
sheet = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
rows = len(re.findall(r"<row ", sheet))
texts = re.findall(r"<t[^>]*>([^<]*)</t>", sheet)
if "xl/sharedStrings.xml" in names:
    texts += re.findall(r"<t[^>]*>([^<]*)</t>", z.read("xl/sharedStrings.xml").decode("utf-8"))
print(rows, texts[0], texts[1], "金额" in texts, "合约9999" in texts)
)PY";
    QProcess python;
    python.start("python3", {"-c", QString::fromUtf8(check), path});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // A failed assert in the script ends Python with a non-zero code, and its message on standard
    // error becomes the test's message.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // 10000 data rows and the title row make 10001. The titles start with name and id as ordered,
    // the hidden amount title is absent, and the last row is there.
    EXPECT_EQ(out, "10001 名称 序号 False True");
}

TEST_F(GridTest, CsvExportQuotesAndFollowsTheVisibleOrder) {
    // A value with both a comma and quotes needs the full CSV quoting: the field is enclosed in
    // quotes and each inner quote is doubled, so a,"b" is written as "a,""b""".
    db()->execute("update tgridrow set name = 'a,\"b\"' where id = 0");
    open("where id < 2");
    grid->setVisualOrder({2, 0, 1});
    const QString path = env().dir() + "/list.csv";
    ASSERT_TRUE(grid->saveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so it also fixes the UTF-8 byte order mark at the start,
    // CRLF line ends and the title row in visible order.
    EXPECT_EQ(file.readAll(),
              QByteArray("\xEF\xBB\xBF") +
                  QString("金额,序号,名称\r\n0,0,\"a,\"\"b\"\"\"\r\n1.5,1,合约1\r\n").toUtf8());
}

TEST_F(GridTest, SaveToFileAsksForThePathAndReportsTheOutcome) {
    open("where id < 3");
    using P = otc::host::testing::ScriptedPrompter;
    // Cancelling returns false without a message. No warning is queued here, so one that appeared
    // would fail the test.
    prompter().expect(otc::host::PromptKind::SaveFile, QString(), P::cancelled());
    EXPECT_FALSE(grid->saveToFile());
    // A chosen name without an extension gets .xlsx, as the file check below shows.
    prompter().expect(otc::host::PromptKind::SaveFile, QString(), P::chosen(env().dir() + "/out"));
    EXPECT_TRUE(grid->saveToFile());
    EXPECT_TRUE(QFile::exists(env().dir() + "/out.xlsx"));
    // The folder does not exist, so writing fails; the user must see a warning and the caller must
    // get false.
    prompter().expect(otc::host::PromptKind::SaveFile, QString(),
                      P::chosen(env().dir() + "/no/such/dir/x.csv"));
    prompter().expectContaining(otc::host::PromptKind::Warning, "文件保存失败");
    EXPECT_FALSE(grid->saveToFile());
}

// The context menu's exports write the file of their kind and tell the page, which logs it.
TEST_F(GridTest, ContextMenuExportsWriteTheirKindOfFile) {
    open("where id < 3");
    using P = otc::host::testing::ScriptedPrompter;
    // Counts successful exports only. Of the three triggered below one is cancelled, so two
    // signals are expected.
    QSignalSpy saved(grid, &DataGrid::savedToFile);
    // createGridMenu() hands over a menu that the test deletes, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(createGridMenu(grid));
    const auto action = [&](const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        // The cast gives both returns of the lambda the same type, QAction*, which its deduced
        // return type requires.
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(action("打印预览"), nullptr);
    // The name has no extension, and the action decides it: the CSV entry makes "/menu" into
    // menu.csv.
    prompter().expect(otc::host::PromptKind::SaveFile, QString(), P::chosen(env().dir() + "/menu"));
    action("导出CSV")->trigger();
    prompter().expect(otc::host::PromptKind::SaveFile, QString(), P::chosen(env().dir() + "/menu.xlsx"));
    action("导出Excel")->trigger();
    prompter().expect(otc::host::PromptKind::SaveFile, QString(), P::cancelled());
    action("导出Excel")->trigger();
    ASSERT_EQ(saved.count(), 2);
    EXPECT_EQ(saved[0][0].toString(), env().dir() + "/menu.csv");
    EXPECT_TRUE(QFile::exists(env().dir() + "/menu.csv"));
    EXPECT_TRUE(QFile::exists(env().dir() + "/menu.xlsx"));
}

// The grid uses its width: the last shown column (or the named one) takes what the others leave,
// and keeps its designed width for layouts, print and export.
TEST_F(GridTest, LastOrNamedColumnTakesTheFreeWidth) {
    open("where id < 3");
    window.show();
    QHeaderView* header = grid->horizontalHeader();
    // What columns 0 and 1 leave of the viewport. The viewport is measured, not the 500 pixel
    // grid, because frame and row header take their share.
    const int free = grid->viewport()->width() - header->sectionSize(0) - header->sectionSize(1);
    EXPECT_EQ(header->sectionSize(2), free);
    EXPECT_GT(header->sectionSize(2), 90);
    // Two widths exist side by side: the header's sectionSize() is the stretched one on screen,
    // and the grid's columnWidth() stays at the designed 90.
    EXPECT_EQ(grid->columnWidth(2), 90);
    grid->setColumnVisible(2, false);  // the last shown one stretches
    EXPECT_GT(header->sectionSize(1), 120);
    EXPECT_EQ(grid->columnWidth(1), 120);
    grid->setColumnVisible(2, true);
    // Naming a column moves the stretch to it, and the last column falls back to its designed
    // width.
    grid->setStretchColumn("name");
    EXPECT_GT(header->sectionSize(1), 120);
    EXPECT_EQ(header->sectionSize(2), 90);
}

// The list of selected rows keeps the order of the clicks, not the row order, so 5, 2, 9 stays 5,
// 2, 9. A row selected from code is added at the end in the same way.
TEST_F(GridTest, SelectedRowsComeInSelectionOrder) {
    open("where id < 50");
    grid->setMultiSelect(true);
    window.show();
    auto ctrlClick = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(row));
    };
    ctrlClick(5);
    ctrlClick(2);
    ctrlClick(9);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{5, 2, 9}));
    ctrlClick(2);  // unselecting keeps the order of the others
    EXPECT_EQ(grid->selectedRows(), (QList<int>{5, 9}));
    grid->selectRow(1);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{5, 9, 1}));
    // The click on row 2 unselected it but still made it current, and selectRow(1) did not move
    // the current row. Selection and current row are separate states.
    EXPECT_EQ(query.currentRow(), 2);  // the last click moved the current row

    // Visiting the selected rows through the query leaves the last one current.
    QStringList names;
    // Moving the current row through the query must leave the selection alone, or the loop would
    // lose the rows it has yet to visit.
    for (int row : grid->selectedRows()) {
        query.setCurrentRow(row);
        names << query.fieldByName("name").asString();
    }
    EXPECT_EQ(names, (QStringList{"合约5", "合约9", "合约1"}));
    EXPECT_EQ(grid->currentRow(), 1);

    open("where id < 50");  // a reopen drops the selection
    EXPECT_TRUE(grid->selectedRows().isEmpty());

    // Without multiple selection Ctrl adds nothing: the second click replaces the first, leaving
    // row 4 alone.
    grid->setMultiSelect(false);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(4));
    EXPECT_EQ(grid->selectedRows(), (QList<int>{4}));
}

TEST_F(GridTest, ShiftClickCtrlClickAndCtrlASelectRowsPaintedAsSelected) {
    open("where id < 50");
    grid->setMultiSelect(true);
    window.show();
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rowPoint(row));
    };
    // A plain click sets the anchor at row 2, and both Shift clicks below measure their range from
    // it, not from each other.
    click(2, Qt::NoModifier);
    click(6, Qt::ShiftModifier);  // 2 to 6
    EXPECT_EQ(grid->selectedRows(), (QList<int>{2, 3, 4, 5, 6}));
    click(4, Qt::ShiftModifier);  // the range from the anchor shrinks again
    EXPECT_EQ(grid->selectedRows(), (QList<int>{2, 3, 4}));
    click(3, Qt::ControlModifier);  // out of the range
    click(8, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{2, 4, 8}));
    EXPECT_EQ(grid->selectedRowCount(), 3);
    EXPECT_FALSE(grid->isRowSelected(3));

    // The totals of the selection as the pages take them: visiting the rows.
    double total = 0;
    // field(row, column) reads a given row directly, so the total needs no change of the current
    // row. Rows 2, 4 and 8 give 14 * 1.5 = 21.
    for (int row : grid->selectedRows()) total += query.field(row, 2).asFloat();
    EXPECT_DOUBLE_EQ(total, (2 + 4 + 8) * 1.5);

    // Connected only now, so the clicks above do not count and the signal must come from Ctrl+A.
    QSignalSpy changed(grid, &DataGrid::rowSelectionChanged);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRowCount(), 50);
    EXPECT_GE(changed.count(), 1);
    click(7, Qt::NoModifier);  // a plain click keeps only its row
    EXPECT_EQ(grid->selectedRows(), (QList<int>{7}));
    grid->clearRowSelection();
    EXPECT_EQ(grid->selectedRowCount(), 0);
}

TEST_F(GridTest, FooterRowSitsUnderTheRowsAlignedWithTheColumns) {
    open("where id < 100");
    window.show();
    // Taken before the footer exists, as the measure for the space it takes and later gives back.
    const int viewportBefore = grid->viewport()->height();
    grid->setFooterRowCount(1);
    grid->setFooterText(1, "共100条记录", Qt::AlignLeft | Qt::AlignVCenter);
    grid->setFooterText(2, "7,425.00", Qt::AlignRight | Qt::AlignVCenter);
    // Lets pending layout work run, so that the geometry read next is the final one.
    QApplication::processEvents();
    GridFooter* footer = grid->footer();
    ASSERT_TRUE(footer->isVisible());
    EXPECT_EQ(grid->viewport()->height(), viewportBefore - footer->height());
    // QRect::bottom() is the last row of pixels inside the rectangle, so the footer starts one
    // below it with neither gap nor overlap.
    EXPECT_EQ(footer->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    EXPECT_EQ(grid->footerText(1), "共100条记录");
    const QImage image = footer->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // Clearing removes the texts but not the footer row; only a row count of 0 hides it and
    // returns its height to the viewport.
    grid->clearFooter();
    EXPECT_EQ(grid->footerText(2), QString());
    grid->setFooterRowCount(0);
    QApplication::processEvents();
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(grid->viewport()->height(), viewportBefore);
}

TEST_F(GridTest, CurrentRowIsKeptAcrossAReopen) {
    open("where id < 5000");
    // From here on the grid finds its row again after a reopen by the value of id, not by
    // position.
    grid->setKeepRowKeyFields("id");
    grid->setCurrentRow(4242);
    EXPECT_EQ(query.currentRow(), 4242);
    open("where id < 5000", "order by id desc");  // same row, other place
    EXPECT_EQ(query.fieldByName("id").asInteger(), 4242);
    // In descending order the first row is id 4999, so id 4242 sits at 5000 - 1 - 4242 = 757.
    EXPECT_EQ(grid->currentRow(), 5000 - 1 - 4242);

    open("where id < 100", "order by id desc");  // the row is gone: the first row
    EXPECT_EQ(grid->currentRow(), 0);

    grid->setKeepRowKeyFields(QString());  // without keys the row number stays
    grid->setCurrentRow(30);
    open("where id < 100");
    EXPECT_EQ(grid->currentRow(), 30);

    // A page that locates after opening is not overruled.
    grid->setKeepRowKeyFields("id");
    // Holds the grid back until enableControls(), so it sees the reopen and the locate as one
    // change. Before this the current row was id 30; restoring that key afterwards would wrongly
    // undo the move to 77.
    query.disableControls();
    open("where id < 100");
    ASSERT_TRUE(query.locate("id", {77}));
    query.enableControls();
    EXPECT_EQ(grid->currentRow(), 77);
}

TEST_F(GridTest, TitleClicksAndSortMarkersPerColumn) {
    open("where id < 10");
    grid->setColumnTitleButton(2, false);
    window.show();
    QSignalSpy clicks(grid, &DataGrid::titleClick);
    QHeaderView* header = grid->horizontalHeader();
    auto clickTitle = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    };
    // Three titles are clicked but only two signals may come, for columns 0 and 1, as column 2 had
    // its button turned off.
    clickTitle(0);
    clickTitle(2);  // not a sort button
    clickTitle(1);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 1);

    grid->setSortMarker(0, SortMarker::Descending);
    grid->setSortMarker(1, SortMarker::Ascending);
    EXPECT_EQ(grid->sortMarker(0), SortMarker::Descending);  // one column's marker leaves the others
    EXPECT_EQ(grid->sortMarker(1), SortMarker::Ascending);
    EXPECT_EQ(grid->sortMarker(2), SortMarker::None);
    EXPECT_EQ(query.recordCount(), 10);  // the grid never sorts by itself
    EXPECT_EQ(grid->cellText(0, 0), "0");
    // Draws the header once with both markers set, so the marker painting code runs too.
    header->grab();
}

TEST_F(GridTest, RowPainterColoursRowsSelectedOrNot) {
    open("where id < 20");
    grid->setMultiSelect(true);
    // Called with the row and a style to change. Returning early leaves the style untouched, so
    // even rows keep the normal background, and style.selected lets the painter give a selected
    // row its own colour.
    grid->setRowPainter([](int row, RowStyle& style) {
        if (row % 2 == 0) return;
        style.textColor = Qt::white;
        style.background = style.selected ? QColor(0, 128, 0) : QColor(255, 0, 0);
    });
    window.show();
    grid->selectRow(3);
    const QImage image = grid->viewport()->grab().toImage();
    // Samples near the right edge of the id cell, at mid height, to hit background and not a
    // digit. The 2 pixels inward keep clear of the cell border.
    auto pixel = [&](int row) {
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        return image.pixelColor(r.right() - 2, r.center().y());
    };
    EXPECT_EQ(pixel(1), QColor(255, 0, 0));
    EXPECT_EQ(pixel(3), QColor(0, 128, 0));
    EXPECT_EQ(pixel(2), grid->palette().color(QPalette::Base));
}

TEST_F(GridTest, PrintsToPdfOnSeveralPortraitPages) {
    open("where id < 300");
    grid->setFooterRowCount(1);
    grid->setFooterText(0, "合计");
    GridPrinter printer(grid);
    printer.setTitle("合约录入信息");
    EXPECT_EQ(printer.orientation(), QPageLayout::Portrait);
    const QString path = env().dir() + "/list.pdf";
    ASSERT_TRUE(printer.printToPdf(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Counts page objects in the raw file. The character after "Page" matters: without it "/Type
    // /Pages", the page tree, would be counted too. 300 rows must need at least two pages.
    EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);

    // The preview goes through the modal runner.
    bool previewed = false;
    // Registered before preview(), since a modal form without a handler fails the test. Rejecting
    // closes the preview without printing, and the flag proves that the handler ran.
    modals().on<QPrintPreviewDialog>([&](QDialog* d) {
        previewed = true;
        d->reject();
    });
    printer.preview();
    EXPECT_TRUE(previewed);
}

}  // namespace
