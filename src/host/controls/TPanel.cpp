/*
 * Docks panels to the edges of a parent that has no layout. Setting an alignment installs an event
 * filter on the current parent and places the docked panels at once; later resizes of that parent
 * come in through eventFilter() and run realign() again. Each edge panel cuts its strip off the
 * free rectangle, so creation order decides who gets the corners.
 */
#include "host/controls/TPanel.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>
#include <atomic>
#include <vector>

namespace otc::controls {

namespace {
std::atomic<quint64> nextSerial{1};
}

TPanel::TPanel(QWidget* parent, Align align) : QFrame(parent), serial_(nextSerial++) {
    setFrameShape(QFrame::StyledPanel);
    setAlign(align);
}

void TPanel::setAlign(Align align) {
    align_ = align;
    watchParent();
    realign(parentWidget());
}

void TPanel::watchParent() {
    QWidget* p = parentWidget();
    if (p == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = p;
    if (watched_) watched_->installEventFilter(this);
}

bool TPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::Resize) realign(watched_);
    return QFrame::eventFilter(watched, event);
}

void TPanel::realign(QWidget* parent) {
    if (!parent || parent->layout()) return;
    std::vector<TPanel*> panels;
    for (QObject* child : parent->children()) {
        auto* panel = qobject_cast<TPanel*>(child);
        // isHidden() is false for panels merely waiting for their parent to be shown, so they are
        // placed already.
        if (panel && panel->align_ != alNone && !panel->isHidden()) panels.push_back(panel);
    }
    // children() changes order when a widget is raised or lowered; the serial does not.
    std::sort(panels.begin(), panels.end(),
              [](const TPanel* a, const TPanel* b) { return a->serial_ < b->serial_; });
    QRect free = parent->contentsRect();
    // Edges first in creation order, then the panel that takes what is left.
    for (TPanel* panel : panels) {
        const int h = panel->height();
        const int w = panel->width();
        switch (panel->align_) {
            case alTop:
                panel->setGeometry(free.left(), free.top(), free.width(), h);
                free.setTop(free.top() + h);
                break;
            case alBottom:
                // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 99 free
                // and h = 20 the panel starts at 80 and the free bottom becomes 79.
                panel->setGeometry(free.left(), free.bottom() - h + 1, free.width(), h);
                free.setBottom(free.bottom() - h);
                break;
            case alLeft:
                panel->setGeometry(free.left(), free.top(), w, free.height());
                free.setLeft(free.left() + w);
                break;
            case alRight:
                panel->setGeometry(free.right() - w + 1, free.top(), w, free.height());
                free.setRight(free.right() - w);
                break;
            default:
                break;
        }
    }
    for (TPanel* panel : panels)
        if (panel->align_ == alClient) panel->setGeometry(free);
}

}  // namespace otc::controls
