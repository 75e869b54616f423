#pragma once
// Every modal form is shown through the modal runner. The application runs the
// dialog's event loop; tests install handlers by form class ("when TfrmX opens,
// fill these fields and press this button"), so a test can drive a page that
// opens a dialog that opens another.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace otc::host {

class ModalRunner {
  public:
    virtual ~ModalRunner() = default;
    // Shows the form modally and returns its result (QDialog::Accepted, Rejected or done(n)).
    virtual int run(QDialog* form) = 0;
};

ModalRunner& modalRunner();
void setModalRunner(ModalRunner* runner);  // not owned; nullptr restores the default

// Convenience: shows a form modally through the current runner.
int showModal(QDialog* form);

}  // namespace otc::host
