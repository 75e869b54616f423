#pragma once
// A modal runner for tests: handlers by form class drive each modal form ("when
// TfrmX opens, fill these fields and press this button"):
//     modals().on<TfrmX>([](TfrmX* form) { ...; form->accept(); });
// The form class is known by its meta-object, so a renamed class fails to
// compile instead of leaving a handler that never runs. A handler is for forms
// of exactly that class. The form is shown (so its show-time set-up runs), the
// handler runs, and the form's result is returned. A form still open after its
// handler is rejected and closed. A form without a handler is reported through
// the failure handler and rejected. Handlers run synchronously, so a handler may
// press a button that opens a nested form, which is dispatched to its own handler.

#include <QDialog>
#include <QHash>
#include <QList>
#include <type_traits>
#include <utility>

#include "host/core/ModalRunner.h"
#include "host/testing/ScriptedPrompter.h"

namespace otc::host::testing {

class ScriptedModalRunner : public ModalRunner {
  public:
    using Handler = std::function<void(QDialog* form)>;

    ScriptedModalRunner() = default;
    explicit ScriptedModalRunner(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

    // The handler for forms of class Form; it is called with the form as a Form*
    // (a handler taking a QDialog* serves as well). once = true removes it after its first use.
    template <class Form, class Call>
    ScriptedModalRunner& on(Call handler, bool once = false) {
        static_assert(std::is_base_of_v<QDialog, Form>, "modal forms are dialogs");
        return on(
            &Form::staticMetaObject,
            [handler = std::move(handler)](QDialog* form) mutable { handler(static_cast<Form*>(form)); },
            once);
    }
    ScriptedModalRunner& on(const QMetaObject* formClass, Handler handler, bool once = false);

    template <class Form>
    void remove() {
        remove(&Form::staticMetaObject);
    }
    void remove(const QMetaObject* formClass);

    int run(QDialog* form) override;

    // The classes of the forms shown, in order.
    const QList<const QMetaObject*>& shown() const { return shown_; }
    void clear();
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

  private:
    struct Entry {
        Handler handler;
        bool once = false;
    };
    QHash<const QMetaObject*, Entry> handlers_;
    QList<const QMetaObject*> shown_;
    FailureHandler onFailure_;
};

}  // namespace otc::host::testing
