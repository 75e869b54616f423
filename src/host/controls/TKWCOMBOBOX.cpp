/*
 * Holds "code|text" items in a drop-down that cannot be typed into, and reads or chooses them by
 * one of their fields through partOf().
 */
#include "host/controls/TKWCOMBOBOX.h"

namespace otc::controls {

TKWCOMBOBOX::TKWCOMBOBOX(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(12);
}

void TKWCOMBOBOX::setItems(const QStringList& items) {
    clear();
    addItems(items);
    setCurrentIndex(items.isEmpty() ? -1 : 0);
}

QStringList TKWCOMBOBOX::items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

QString TKWCOMBOBOX::partOf(const QString& item, int part) {
    const QStringList parts = item.split(QLatin1Char('|'));
    return part >= 0 && part < parts.size() ? parts.at(part) : QString();
}

QString TKWCOMBOBOX::selectedPart(int part) const {
    return currentIndex() < 0 ? QString() : partOf(currentText(), part);
}

// The match is exact. Since partOf() gives "" for a field an item lacks, looking for "" in part 2
// picks the first item like "1|Buy". Without a match the previous choice is dropped, not kept.
bool TKWCOMBOBOX::selectByPart(int part, const QString& value) {
    for (int i = 0; i < count(); ++i) {
        if (partOf(itemText(i), part) == value) {
            setCurrentIndex(i);
            return true;
        }
    }
    setCurrentIndex(-1);
    return false;
}

void TKWCOMBOBOX::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    emit focusEntered();
}

}  // namespace otc::controls
