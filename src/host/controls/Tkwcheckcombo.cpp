/*
 * Turns a combo box into a tick list whose state lives in the check states of its model, not in
 * the current index. Methods that change ticks take text() first, or go through one that does,
 * then change the check states and hand the old text to notify(), which refreshes the box and
 * emits textChanged on a real difference. Clicks and keys in the open list are caught by
 * eventFilter() before the view sees them and end in toggle(). paintEvent() draws the ticked
 * captions in place of the current item.
 */
#include "host/controls/Tkwcheckcombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace otc::controls {

Tkwcheckcombo::Tkwcheckcombo(QWidget* parent) : QComboBox(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    setMaxVisibleItems(kMaxVisibleRows);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // Mouse events arrive at the viewport and key events at the view, so both are filtered.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
}

void Tkwcheckcombo::setItems(const QStringList& items) {
    const QString before = text();
    model_->clear();
    for (const QString& item : items) {
        auto* row = new QStandardItem(item);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setData(Qt::Unchecked, Qt::CheckStateRole);
        // The display role carries the caption, so the raw text goes to the user role, where
        // itemText() reads it.
        row->setData(captionFor(item), Qt::DisplayRole);
        row->setData(item, Qt::UserRole);
        model_->appendRow(row);
    }
    // QComboBox selects the first row when an empty list is filled; the ticks alone should count
    // here.
    setCurrentIndex(-1);
    notify(before);
    update();
}

void Tkwcheckcombo::addItem(const QString& item) {
    QStringList all = items();
    all << item;
    // Keep the ticks of the items already there.
    const QStringList ticked = tickedItems();
    // setItems() drops the ticks, so they were read first. They return by raw text, which means
    // that with multiSelect on, identical items all come back ticked when one was.
    setItems(all);
    for (int i = 0; i < count(); ++i)
        if (ticked.contains(itemText(i))) setTicked(i, true);
}

void Tkwcheckcombo::clearItems() { setItems({}); }

QStringList Tkwcheckcombo::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

QString Tkwcheckcombo::itemText(int index) const {
    const QStandardItem* row = model_->item(index);
    return row ? row->data(Qt::UserRole).toString() : QString();
}

QString Tkwcheckcombo::itemPart(int index, int part) const {
    const QStringList parts = itemText(index).split(QLatin1Char('|'));
    return part >= 0 && part < parts.size() ? parts.at(part) : QString();
}

QString Tkwcheckcombo::captionFor(const QString& item) const {
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    // Cuts at the first bar only: "7|A|B" shows "A|B", while itemPart() with part 1 gives "A".
    return bar < 0 ? item : item.mid(bar + 1);
}

QString Tkwcheckcombo::itemCaption(int index) const {
    const QStandardItem* row = model_->item(index);
    return row ? row->data(Qt::DisplayRole).toString() : QString();
}

QString Tkwcheckcombo::text() const { return tickedParts(0).join(QLatin1Char(',')); }

// Values are matched whole and with case. Unknown ones are ignored, and an empty text unticks
// everything.
void Tkwcheckcombo::setText(const QString& values) {
    QStringList list;
    for (const QString& v : values.split(QLatin1Char(','), Qt::SkipEmptyParts)) list << v.trimmed();
    setTickedByPart(0, list);
}

bool Tkwcheckcombo::isTicked(int index) const {
    const QStandardItem* row = model_->item(index);
    return row && row->checkState() == Qt::Checked;
}

void Tkwcheckcombo::setTicked(int index, bool ticked) {
    QStandardItem* row = model_->item(index);
    if (!row || isTicked(index) == ticked) return;
    const QString before = text();
    // The others are cleared directly on the model, not through setTicked(), so that the swap
    // gives a single notification.
    if (ticked && !multiSelect_)
        for (int i = 0; i < count(); ++i)
            if (i != index) model_->item(i)->setCheckState(Qt::Unchecked);
    row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    notify(before);
}

void Tkwcheckcombo::tickAll(bool ticked) {
    const QString before = text();
    for (int i = 0; i < count(); ++i) {
        // Without multiSelect at most one tick may stand, so only the first item gets it.
        const bool on = ticked && (multiSelect_ || i == 0);
        model_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    notify(before);
}

int Tkwcheckcombo::tickedCount() const {
    int n = 0;
    for (int i = 0; i < count(); ++i) n += isTicked(i) ? 1 : 0;
    return n;
}

QStringList Tkwcheckcombo::tickedItems() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (isTicked(i)) out << itemText(i);
    return out;
}

QStringList Tkwcheckcombo::tickedParts(int part) const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (isTicked(i)) out << itemPart(i, part);
    return out;
}

void Tkwcheckcombo::setTickedByPart(int part, const QStringList& values) {
    const QString before = text();
    bool one = false;
    for (int i = 0; i < count(); ++i) {
        bool on = values.contains(itemPart(i, part));
        // Single choice keeps the first match: values 2 and 3 over items 1, 2, 3 tick only 2.
        if (on && !multiSelect_) {
            on = !one;
            one = true;
        }
        model_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    notify(before);
}

void Tkwcheckcombo::setMultiSelect(bool on) {
    multiSelect_ = on;
    if (!on && tickedCount() > 1) setTickedByPart(0, {tickedParts(0).value(0)});
}

QString Tkwcheckcombo::displayText() const {
    QStringList captions;
    for (int i = 0; i < count(); ++i)
        if (isTicked(i)) captions << itemCaption(i);
    return captions.join(QLatin1Char(','));
}

void Tkwcheckcombo::toggle(int index) {
    // The view reports row -1 when it has no current item.
    if (index < 0 || index >= count()) return;
    setTicked(index, !isTicked(index));
    if (!multiSelect_) hidePopup();
}

void Tkwcheckcombo::notify(const QString& before) {
    const QString now = text();
    setToolTip(displayText());
    update();
    // Moving the tick from "1|A" to "1|B" changes the tool tip and the box but not the text, so no
    // signal goes out.
    if (now != before) emit textChanged(now);
}

void Tkwcheckcombo::showPopup() {
    // As wide as the longest caption needs, never narrower than the box, at most 300 px.
    int wanted = width();
    const QFontMetrics fm(view()->font());
    for (int i = 0; i < count(); ++i) wanted = std::max(wanted, fm.horizontalAdvance(itemCaption(i)) + 48);
    // A 150 px box with a 200 px caption gives 248; a 290 px caption would need 338 and is held at
    // 300.
    popupWidth_ = std::min(wanted, kMaxPopupWidth);
    view()->setMinimumWidth(popupWidth_);
    view()->setMaximumWidth(kMaxPopupWidth);
    pressedInList_ = false;
    QComboBox::showPopup();
}

void Tkwcheckcombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style would otherwise draw the current item's text, which says nothing about the ticks.
    option.currentText = displayText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void Tkwcheckcombo::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    emit focusEntered();
}

void Tkwcheckcombo::keyPressEvent(QKeyEvent* event) {
    // Arrow keys must not pick an item as a plain combo box would: the text is the ticks.
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Alt combinations are left to QComboBox, which opens the list on Alt+Down itself.
            if (event->modifiers() & Qt::AltModifier) break;
            showPopup();
            return;
        default:
            break;
    }
    QComboBox::keyPressEvent(event);
}

bool Tkwcheckcombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Only a click made in the list ticks: the release of the press that opened the
            // list lands on whatever item popped up under the pointer.
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (index.isValid() && pressedInList_) toggle(index.row());
            pressedInList_ = false;
            return true;  // keep the list open for further ticks
        }
        // A quick second click arrives as a double click and has to count as a press, or its
        // release would not tick. Returning true keeps the view from handling the press itself.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            pressedInList_ = true;
            return true;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Handled here so that the key ticks instead of choosing the item and closing the list.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            toggle(view()->currentIndex().row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace otc::controls
