#pragma once
// A modal runner for tests: handlers by form class name drive each modal form
// ("when TfrmX opens, fill these fields and press this button"). The form is
// shown (so its show-time set-up runs), the handler runs, and the form's result
// is returned. A form still open after its handler is rejected and closed. A
// form without a handler is reported through the failure handler and rejected.
// Handlers run synchronously, so a handler may press a button that opens a
// nested form, which is dispatched to its own handler.

#include <QHash>
#include <QStringList>

#include "host/core/ModalRunner.h"
#include "host/testing/ScriptedPrompter.h"

namespace otc::host::testing {

class ScriptedModalRunner : public ModalRunner {
  public:
    using Handler = std::function<void(QDialog* form)>;

    ScriptedModalRunner() = default;
    explicit ScriptedModalRunner(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

    // The handler for a form class (QMetaObject class name, else the object name).
    // once = true removes it after its first use.
    ScriptedModalRunner& on(const QString& formClass, Handler handler, bool once = false);
    void remove(const QString& formClass);

    int run(QDialog* form) override;

    const QStringList& shown() const { return shown_; }  // class names, in the order shown
    void clear();
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    static QString formClassOf(const QDialog* form);

  private:
    struct Entry {
        Handler handler;
        bool once = false;
    };
    QHash<QString, Entry> handlers_;
    QStringList shown_;
    FailureHandler onFailure_;
};

}  // namespace otc::host::testing
