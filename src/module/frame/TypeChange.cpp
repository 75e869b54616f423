#include "module/frame/TypeChange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <iterator>

namespace otc::frame {

namespace {
quintptr g_target = 0;

QHash<quintptr, QPointer<QWidget>>& issuedIds() {
    static QHash<quintptr, QPointer<QWidget>> ids;
    return ids;
}

// Ids for widgets inside a window, far above the window system's own ids. Such
// a widget gets no native window: one made for a page in a tab that is not
// shown yet is drawn where the page stood before the tab laid it out.
quintptr nextChildId() {
    static quintptr next = quintptr(1) << 48;
    return ++next;
}
}  // namespace

quintptr windowIdOf(QWidget* widget) {
    if (!widget) return 0;
    auto& ids = issuedIds();
    quintptr id = 0;
    if (widget->isWindow() || widget->internalWinId()) {
        id = static_cast<quintptr>(widget->winId());
    } else {
        id = ids.key(widget, 0);
        if (id == 0) id = nextChildId();
    }
    // Drop the ids of widgets that are gone, so the table stays small.
    for (auto it = ids.begin(); it != ids.end();) it = it.value() ? std::next(it) : ids.erase(it);
    ids.insert(id, widget);
    return id;
}

QEvent::Type typeChangedEventType() { return static_cast<QEvent::Type>(QEvent::User + WM_OTC_TYPE_CHANGED); }

quintptr typeChangeTarget() { return g_target; }

void setTypeChangeTarget(quintptr windowId) { g_target = windowId; }

void setTypeChangeTarget(QWidget* page) {
    if (!page) {
        g_target = 0;
        return;
    }
    g_target = windowIdOf(page);
}

QWidget* widgetByWindowId(quintptr windowId) {
    if (windowId == 0) return nullptr;
    // A widget that went away is reached by neither way.
    if (QWidget* w = QWidget::find(static_cast<WId>(windowId));
        w && w->internalWinId() == static_cast<WId>(windowId))
        return w;
    return issuedIds().value(windowId).data();
}

bool sendTypeChangedMessage() {
    QWidget* target = widgetByWindowId(g_target);
    if (!target) return false;
    TypeChangedEvent event;
    QCoreApplication::sendEvent(target, &event);
    return true;
}

}  // namespace otc::frame
