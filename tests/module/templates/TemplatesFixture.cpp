/*
 * Gives the template tests short database reads, real mouse clicks on tree nodes and a receiver
 * for type-change messages. A test queries through the fixture, drives the tree with the helpers
 * and counts what reaches the probe. The message target is shared state: the probe points it at
 * itself and clears it on destruction, and TearDown clears it again before the base class tears
 * down.
 */
#include "TemplatesFixture.h"

#include <QTest>
#include <QTreeWidget>

#include "module/frame/TypeChange.h"
#include "module/templates/OtcoptionTypeMain.h"

namespace otc::templates::testing {

void TemplatesTest::TearDown() {
    otc::frame::setTypeChangeTarget(quintptr(0));
    TestEnv::TearDown();
}

QVariant TemplatesTest::value(const QString& sql) {
    const otc::db::ResultSet rs = db()->query(sql);
    // count() turns the invalid value into 0.
    return rs.rows.empty() || rs.rows.front().empty() ? QVariant() : rs.rows.front().front();
}

QStringList TemplatesTest::rows(const QString& sql) {
    const otc::db::ResultSet rs = db()->query(sql);
    QStringList out;
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        out << cells.join(u'|');
    }
    return out;
}

QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& code) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (const auto d = TfrmOtcoptionTypeMain::nodeData(*it); d && d->code == code) return *it;
    return nullptr;
}

void clickNode(QTreeWidget* tree, const QString& code) {
    QTreeWidgetItem* item = findNode(tree, code);
    ASSERT_NE(item, nullptr) << code.toStdString();
    // A node under a collapsed parent has no valid rectangle to click, so its parents open first;
    // scrolling then brings it into the viewport.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    ASSERT_TRUE(rect.isValid()) << code.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

TypeChangeProbe::TypeChangeProbe() { otc::frame::setTypeChangeTarget(this); }

TypeChangeProbe::~TypeChangeProbe() { otc::frame::setTypeChangeTarget(quintptr(0)); }

bool TypeChangeProbe::event(QEvent* event) {
    if (event->type() == otc::frame::typeChangedEventType()) {
        ++received;
        return true;
    }
    return QWidget::event(event);
}

}  // namespace otc::templates::testing
