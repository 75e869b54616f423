/*
 * Reads the database and the module log as plain text and drives the contract pages with real
 * mouse clicks. A test typically picks a type in the tree, finds a contract's row through the
 * page's query, clicks it in the grid and presses a button. The click helpers return nothing and
 * stop at a failed ASSERT, but the calling test goes on after them.
 */
#include "TradeFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include "host/controls/DataGrid.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractListPage.h"
#include "module/contracts/ContractTypeTree.h"
#include "module/frame/TypeChange.h"

namespace otc::contracts::testing {

void TradeTest::TearDown() {
    // The target is a window id that could outlast the page it names, so it is cleared before the
    // environment is torn down.
    otc::frame::setTypeChangeTarget(quintptr(0));
    TestEnv::TearDown();
}

QString TradeTest::value(const QString& sql) {
    const otc::db::ResultSet rs = db()->query(sql);
    // A NULL cell also gives an empty string, the same as no row.
    return rs.rows.empty() || rs.rows.front().empty() ? QString() : rs.rows.front().front().toString();
}

QStringList TradeTest::rows(const QString& sql) {
    const otc::db::ResultSet rs = db()->query(sql);
    QStringList out;
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        // One string per row, such as "2001|1" for two columns.
        out << cells.join(u'|');
    }
    return out;
}

QString TradeTest::logText() {
    QString text;
    QDir dir(env().logDir());
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
    }
    return text;
}

void clickType(QTreeWidget* tree, qint64 typeNo) {
    QTreeWidgetItem* found = nullptr;
    // Runs through the whole tree, so the last node with this type number is taken.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (ContractTypeTree::nodeData(*it)->typeNo == typeNo) found = *it;
    ASSERT_NE(found, nullptr) << typeNo;
    // An item below a collapsed parent has no rectangle to click, so its parents are opened first.
    for (QTreeWidgetItem* p = found->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->scrollToItem(found);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found).center());
}

int rowOf(const ContractListPage& page, int contractNo, int version) {
    const otc::db::TKWQuery* q = page.query();
    const int no = q->fieldIndex(QStringLiteral("L_CONTRACT_NO"));
    const int ver = q->fieldIndex(QStringLiteral("L_SERIAL_MODIFY"));
    // Number and version are compared together, since a contract can be listed in more than one
    // version.
    for (int r = 0; r < q->recordCount(); ++r)
        if (q->text(r, no).toInt() == contractNo && q->text(r, ver).toInt() == version) return r;
    return -1;
}

void clickRow(otc::controls::DataGrid* grid, int row, bool control) {
    // Scrolling comes first because visualRect() is relative to the viewport's current position.
    grid->scrollTo(grid->model()->index(row, 0));
    const QRect rect = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier,
                      rect.center());
}

void clickContract(ContractListPage& page, int contractNo, int version) {
    const int row = rowOf(page, contractNo, version);
    ASSERT_GE(row, 0) << contractNo;
    clickRow(page.grid(), row);
    // Makes sure the query's cursor followed the click in the grid.
    ASSERT_EQ(page.query()->currentRow(), row);
}

void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    // Qt ignores clicks on a disabled button; failing here names the button instead.
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList listedContracts(const ContractListPage& page) {
    QStringList out;
    const otc::db::TKWQuery* q = page.query();
    const int no = q->fieldIndex(QStringLiteral("L_CONTRACT_NO"));
    for (int r = 0; r < q->recordCount(); ++r) out << q->text(r, no);
    return out;
}

}  // namespace otc::contracts::testing
