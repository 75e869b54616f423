#include "module/frame/TypeChange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace otc::frame {

namespace {
quintptr g_target = 0;
}

QEvent::Type typeChangedEventType() { return static_cast<QEvent::Type>(QEvent::User + WM_OTC_TYPE_CHANGED); }

quintptr typeChangeTarget() { return g_target; }

void setTypeChangeTarget(quintptr windowId) { g_target = windowId; }

void setTypeChangeTarget(QWidget* page) {
    if (!page) {
        g_target = 0;
        return;
    }
    // Only the page itself gets a native window; its tab sheet and workspace stay as they are.
    page->setAttribute(Qt::WA_DontCreateNativeAncestors);
    g_target = static_cast<quintptr>(page->winId());
}

QWidget* widgetByWindowId(quintptr windowId) {
    if (windowId == 0) return nullptr;
    // QWidget::find only knows windows that still exist, so a page that went away is not reached.
    QWidget* w = QWidget::find(static_cast<WId>(windowId));
    return (w && w->internalWinId() == static_cast<WId>(windowId)) ? w : nullptr;
}

bool sendTypeChangedMessage() {
    QWidget* target = widgetByWindowId(g_target);
    if (!target) return false;
    TypeChangedEvent event;
    QCoreApplication::sendEvent(target, &event);
    return true;
}

}  // namespace otc::frame
