/*
 * Holds pages in a tab widget and tells a subclass when the active tab changes other than through
 * this class's own methods. Adding, removing or activating a sheet can make Qt emit
 * currentChanged, so those methods raise a counter while they run, and the handler calls
 * tabChanged() only when it is zero.
 */
#include "module/frame/Workspace.h"

#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace otc::frame {

namespace {
// A counter instead of a flag lets guards nest: an inner one ending does not lift the outer one.
struct Quiet {
    explicit Quiet(int& n) : n_(n) { ++n_; }
    ~Quiet() { --n_; }
    int& n_;
};
}  // namespace

Workspace::Workspace(QWidget* parent) : TKWForm(parent) {}

QWidget* Workspace::addTabSheet(const QString& objectName, const QString& caption) {
    Quiet quiet(quiet_);
    if (!pageControl_) {
        pageControl_ = new QTabWidget(this);
        pageControl_->setObjectName(QStringLiteral("pcMain"));
        auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
        if (!layout && !this->layout()) {
            layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        if (layout) layout->addWidget(pageControl_);
        connect(pageControl_, &QTabWidget::currentChanged, this, [this](int index) {
            if (quiet_ == 0 && index >= 0) tabChanged(pageControl_->widget(index));
        });
    }
    auto* sheet = new QWidget;
    sheet->setObjectName(objectName);
    pageControl_->addTab(sheet, caption);
    return sheet;
}

void Workspace::destroyTabSheet(QWidget* sheet) {
    if (!pageControl_ || !sheet) return;
    Quiet quiet(quiet_);
    const int index = pageControl_->indexOf(sheet);
    // removeTab() only takes the page out of the tab widget and does not delete it, hence the
    // delete below.
    if (index >= 0) pageControl_->removeTab(index);
    delete sheet;
}

void Workspace::setActiveTabSheet(QWidget* sheet) {
    if (!pageControl_) return;
    Quiet quiet(quiet_);
    pageControl_->setCurrentWidget(sheet);
}

QWidget* Workspace::activeTabSheet() const { return pageControl_ ? pageControl_->currentWidget() : nullptr; }

void Workspace::showEvent(QShowEvent* event) {
    TKWForm::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and do not count as a new showing.
    if (!event->spontaneous()) installLayoutMenus();
}

}  // namespace otc::frame
