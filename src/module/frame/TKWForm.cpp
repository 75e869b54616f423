#include "module/frame/TKWForm.h"

#include <QApplication>
#include <QShowEvent>

#include "host/core/ModalRunner.h"
#include "module/frame/HostExport.h"
#include "module/frame/Skin.h"
#include "module/frame/TypeChange.h"
#include "module/frame/Wording.h"

namespace otc::frame {

namespace {

// Puts the environment variable back as it was, also when showing fails.
class EnvRestorer {
  public:
    explicit EnvRestorer(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~EnvRestorer() {
        if (wasSet_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }
    const QByteArray& value() const { return value_; }
    bool wasSet() const { return wasSet_; }

  private:
    const char* name_;
    bool wasSet_;
    QByteArray value_;
};

// Gives the form back to its own parent afterwards: the owner only matters while
// the dialog runs, and the screen that opened the dialog still frees it.
class ParentRestorer {
  public:
    explicit ParentRestorer(QWidget* w) : w_(w), parent_(w->parentWidget()), flags_(w->windowFlags()) {}
    ~ParentRestorer() {
        if (changed_ && w_->parentWidget() != parent_) w_->setParent(parent_, flags_);
    }
    void reown(QWidget* owner) {
        w_->setParent(owner, flags_);
        changed_ = true;
    }

  private:
    QWidget* w_;
    QWidget* parent_;
    Qt::WindowFlags flags_;
    bool changed_ = false;
};

}  // namespace

QEvent::Type showIfHiddenEventType() {
    return static_cast<QEvent::Type>(QEvent::User + WM_OTC_SHOW_IF_HIDDEN);
}

TKWForm::TKWForm(QWidget* parent)
    : TKWForm(parent, parent ? Qt::WindowFlags() : Qt::WindowFlags(Qt::Window)) {}

TKWForm::TKWForm(QWidget* parent, Qt::WindowFlags flags) : TZoomForm(parent, flags) {
    refreshSkinFlag();
    // The resolution rate starts at 100 (no change) with automatic resolution off.
    setResolutionRate(100);
    setAutoResolution(false);
}

bool TKWForm::isTopForm() {
    if (hostKwGetActiveWindow(1) == 0) {
        hiddenByHost_ = true;
        if (isVisible()) hide();
    }
    return false;
}

void TKWForm::prepareWindow() {
    // What the host's forms do when their window is made: the owner of a top
    // form is the host's main window, and the skin is applied.
    hiddenByHost_ = false;
    const bool top = isTopForm();
    if (top && isWindow() && !parentWidget()) {
        if (QWidget* main = widgetByWindowId(hostMainWindowHandle(0)); main && main != this)
            setParent(main, windowFlags());
    }
    if (skinFlag()) {
        const bool mdiChild = parentWidget() && parentWidget()->inherits("QMdiSubWindow");
        skinForm(this, !top && mdiChild);
    }
}

void TKWForm::setVisible(bool visible) {
    if (visible && !windowPrepared_) {
        windowPrepared_ = true;
        prepareWindow();
        if (hiddenByHost_) return;
    }
    TZoomForm::setVisible(visible);
}

void TKWForm::showEvent(QShowEvent* event) {
    TZoomForm::showEvent(event);
    if (!event->spontaneous()) applyWording(this, currentWording());
}

bool TKWForm::event(QEvent* event) {
    if (event->type() == typeChangedEventType()) {
        typeChanged();
        return true;
    }
    if (event->type() == showIfHiddenEventType()) {
        if (!isShownInHost()) setVisible(true);
        return true;
    }
    return TZoomForm::event(event);
}

int TKWForm::ShowModal() {
    if (!isTopForm()) return otc::host::showModal(this);

    EnvRestorer handle("G_HANDLE");
    ParentRestorer parent(this);
    if (handle.value() != "0") {
        bool ok = false;
        const qulonglong id = handle.value().toULongLong(&ok);
        QWidget* owner = ok ? widgetByWindowId(static_cast<quintptr>(id)) : nullptr;
        if (owner && owner != this && !isAncestorOf(owner)) parent.reown(owner);
    }
    qputenv("G_HANDLE", QByteArray::number(static_cast<qulonglong>(windowIdOf(this))));
    const int result = otc::host::showModal(this);
    if (QWidget* p = parentWidget()) {
        p->window()->raise();
        p->window()->activateWindow();
    }
    return result;
}

bool TKWForm::hostFrameRule() const {
    const quintptr active = hostActiveFormHandle(0);
    if (active != 0 && internalWinId() == static_cast<WId>(active)) return true;
    QWidget* parent = parentWidget();
    if (!parent) return false;  // also a minimised form without a parent control
    for (QWidget* w = parent->parentWidget(); w; w = w->parentWidget()) {
        if (active != 0 && w->internalWinId() == static_cast<WId>(active)) return true;
        if (qobject_cast<TZoomForm*>(w)) break;  // up to the first enclosing form
    }
    return false;
}

bool TKWForm::isShownInHost() const {
    if (!isVisible()) return false;
    return hostAppFrame(0) == 0 || hostFrameRule();
}

bool TKWForm::canTakeFocus() const {
    if (!isVisible() || !isEnabled()) return false;
    return hostAppFrame(0) == 0 || hostFrameRule();
}

bool TKWForm::actionAllowed(bool useShownCheck) const {
    QWidget* main = widgetByWindowId(hostMainWindowHandle(0));
    if (!main) main = window();  // without the host the form's own window stands for the main form
    QWidget* active = QApplication::activeWindow();
    // With no active window at all (an offscreen run) the main form counts as
    // active unless a modal dialog is open.
    const bool mainActive = active ? active == main : QApplication::activeModalWidget() == nullptr;
    if (!mainActive) return false;
    return useShownCheck ? isShownInHost() : canTakeFocus();
}

TKWTopForm::TKWTopForm(QWidget* parent) : TKWForm(parent, Qt::Dialog) {}

}  // namespace otc::frame
