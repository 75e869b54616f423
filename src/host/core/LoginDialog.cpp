/*
 * Builds the log-in form and runs each try through one slot. The constructor fills the operator
 * list from loginOperators(), and the login button leads to tryLogin, which asks the injected
 * checker or, without one, the stored hash. The dialog then closes as accepted, shows the reason
 * and waits, or ends once the tries are used up. The operator number is set only on success, so it
 * stays 0 after a rejected log-in.
 */
#include "host/core/LoginDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/core/HostContext.h"
#include "host/core/HostFunctions.h"
#include "host/core/Operators.h"
#include "host/db/Connection.h"

namespace otc::host {

LoginDialog::LoginDialog(QWidget* parent, LoginChecker checker)
    : QDialog(parent), checker_(std::move(checker)) {
    setObjectName(QStringLiteral("TfrmHostLogin"));
    setWindowTitle(applicationTitle() + QStringLiteral(" - 操作员登录"));
    operators_ = new QComboBox(this);
    // The number travels as item data beside the visible text, and tryLogin reads it back from
    // there.
    for (const auto& op : loginOperators())
        operators_->addItem(QStringLiteral("%1 %2").arg(op.operatorNo).arg(op.name), op.operatorNo);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    operators_->setObjectName(QStringLiteral("cbOperator"));
    password_->setObjectName(QStringLiteral("edPassword"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lbMessage"));
    message_->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员:"), operators_);
    form->addRow(QStringLiteral("密码:"), password_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("退出"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnLogin"));
    // Connected to tryLogin instead of accept(), so the login button closes the dialog only after
    // a passed check.
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::tryLogin);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(buttons);
    // With an empty list currentData() would turn into operator 0, so the login button is
    // disabled.
    if (operators_->count() == 0) {
        message_->setText(QStringLiteral("数据库中没有可登录的操作员"));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
    password_->setFocus();
}

void LoginDialog::tryLogin() {
    const int no = operators_->currentData().toInt();
    LoginCheck check;
    try {
        check = checker_ ? checker_(no, password_->text())
                         : LoginCheck{checkOperatorPassword(no, password_->text()), {}};
    } catch (const std::exception& e) {
        // A database that refuses the check is a failed try with its reason, not a crash.
        check = {false, QStringLiteral("无法检查密码(%1)").arg(otc::db::errorMessage(e))};
    }
    if (check.ok) {
        operatorNo_ = no;
        accept();
        return;
    }
    // A refused password and a check that threw both count. With kMaxTries at 3, the first failure
    // leaves 2 tries and the third makes lockedOut() true.
    ++failures_;
    password_->clear();
    if (lockedOut()) {
        // The program ends here: the user reads why before it does.
        AppMsgStop(QStringLiteral("密码错误%1次，程序退出").arg(kMaxTries));
        // Same result as cancelling; lockedOut() lets the caller tell the two apart.
        done(QDialog::Rejected);
        return;
    }
    const QString why = check.message.isEmpty() ? QStringLiteral("密码错误") : check.message;
    message_->setText(QStringLiteral("%1，还可以尝试%2次").arg(why).arg(kMaxTries - failures_));
}

}  // namespace otc::host
