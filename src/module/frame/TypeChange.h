#pragma once
// The message the option type workspace sends after it adds, copies or deletes
// a type: delivered synchronously to the module-wide target window (the contract
// page shown last), which reloads its type tree and list.

#include <QEvent>
#include <QtGlobal>

class QWidget;

namespace otc::frame {

inline constexpr int WM_OTC_TYPE_CHANGED = 5698;

// The Qt event standing for the message (both message parameters are 0).
QEvent::Type typeChangedEventType();

class TypeChangedEvent : public QEvent {
  public:
    TypeChangedEvent() : QEvent(typeChangedEventType()) {}
};

// The target's window id; 0 (none) at load. It is not cleared when the page goes away.
quintptr typeChangeTarget();
void setTypeChangeTarget(quintptr windowId);
// Makes the page the target (by the id windowIdOf gives it).
void setTypeChangeTarget(QWidget* page);

// Sends the message to the target window and returns whether a window received it
// (false with no target set or when that window no longer exists).
bool sendTypeChangedMessage();

// The widget whose own window has the id (nullptr when none), without creating
// windows. Qt gives a window a new id when it is made again (a dialog hidden and
// shown, a widget moved to another parent); the ids handed out through
// windowIdOf keep leading to their widget as long as it exists.
QWidget* widgetByWindowId(quintptr windowId);

// The widget's window id, remembered so that widgetByWindowId finds the widget
// by it later. A window (or a widget with a native window already) answers its
// own; any other widget gets an id of the module's own, the same each time.
quintptr windowIdOf(QWidget* widget);

}  // namespace otc::frame
