/*
 * Stands in for a user at modal dialogs: run looks up the handler for the form's exact class,
 * shows the form, lets the handler act on it and returns the result without a modal loop.
 */
#include "host/testing/ScriptedModalRunner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtDebug>

namespace otc::host::testing {

ScriptedModalRunner& ScriptedModalRunner::on(const QMetaObject* formClass, Handler handler, bool once) {
    // A second registration for a class replaces the first.
    handlers_.insert(formClass, {std::move(handler), once});
    return *this;
}

void ScriptedModalRunner::remove(const QMetaObject* formClass) { handlers_.remove(formClass); }

int ScriptedModalRunner::run(QDialog* form) {
    if (!form) return QDialog::Rejected;
    const QMetaObject* cls = form->metaObject();
    auto it = handlers_.find(cls);
    // Recorded before the lookup result is tested, so unexpected forms are listed too.
    shown_ << cls;
    if (it == handlers_.end()) {
        const QString message = QStringLiteral("Unexpected modal form: %1 \"%2\"")
                                    .arg(QString::fromLatin1(cls->className()), form->windowTitle());
        if (onFailure_)
            onFailure_(message);
        else
            qCritical().noquote() << message;
        return QDialog::Rejected;
    }
    // The handler is copied out because it may open nested forms or change the table while it
    // runs.
    Handler handler = it->handler;
    if (it->once) handlers_.erase(it);

    QPointer<QDialog> guard(form);
    form->setResult(QDialog::Rejected);
    form->show();
    QCoreApplication::processEvents();
    handler(form);
    if (!guard) return QDialog::Rejected;  // the handler deleted the form
    if (form->isVisible()) form->reject();
    return form->result();
}

void ScriptedModalRunner::clear() {
    handlers_.clear();
    shown_.clear();
}

}  // namespace otc::host::testing
