/*
 * Keeps one replaceable pointer to the runner that shows modal forms; while it is null, showModal
 * falls back to a static runner that calls the dialog's exec().
 */
#include "host/core/ModalRunner.h"

#include <QDialog>

namespace otc::host {

namespace {

// The application's runner: the dialog's own event loop.
class ExecModalRunner : public ModalRunner {
  public:
    // A null form counts as cancelled.
    int run(QDialog* form) override { return form ? form->exec() : QDialog::Rejected; }
};

ExecModalRunner& execRunner() {
    static ExecModalRunner instance;
    return instance;
}

ModalRunner* current = nullptr;

}  // namespace

ModalRunner& modalRunner() { return current ? *current : execRunner(); }

void setModalRunner(ModalRunner* runner) { current = runner; }

int showModal(QDialog* form) { return modalRunner().run(form); }

}  // namespace otc::host
