#pragma once
// Base of every workspace, page and embedded form: on showing it takes the
// host's wording and skin, it answers the host's frame checks, and it receives
// the module's window messages.

#include <QEvent>

#include "module/frame/TZoomForm.h"

namespace otc::frame {

// The host's request to make a form visible that does not count as shown.
inline constexpr int WM_OTC_SHOW_IF_HIDDEN = 1524;
QEvent::Type showIfHiddenEventType();

class TKWForm : public TZoomForm {
    Q_OBJECT

  public:
    explicit TKWForm(QWidget* parent = nullptr);

    // Whether this is a stand-alone dialog. A plain form answers no; when the
    // host's "KwGetActiveWindow" answers 0 it is hidden on the way.
    virtual bool isTopForm();

    // Shows the form modally through the host's modal runner. A top form is
    // owned by the window in "G_HANDLE" while it runs, and is itself the owner
    // of the dialogs it opens.
    virtual int ShowModal();

    // The host frame checks: whether the form counts as shown and whether it may
    // take the focus, under the host's application frame or by Qt's own rules.
    bool isShownInHost() const;
    bool canTakeFocus() const;
    // Whether a page may act on a query button or shortcut now. Pages whose
    // refreshes go by the shown check pass useShownCheck.
    bool actionAllowed(bool useShownCheck = false) const;

  protected:
    TKWForm(QWidget* parent, Qt::WindowFlags flags);

    // Called when the type-change message reaches this form's window.
    virtual void typeChanged() {}

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    // Set by isTopForm's side effect; the pending first showing is then dropped.
    bool hiddenByHost_ = false;

  private:
    void prepareWindow();
    bool hostFrameRule() const;

    bool windowPrepared_ = false;
};

class TKWTopForm : public TKWForm {
    Q_OBJECT

  public:
    explicit TKWTopForm(QWidget* parent = nullptr);

    bool isTopForm() override { return true; }
};

}  // namespace otc::frame
