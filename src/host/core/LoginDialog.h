#pragma once
// Operator log-in: the operators of the database, the password checked
// against the stored hash, or by the back-end server when the host works with
// one. Three failed tries end the log-in.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace otc::host {

// The answer to one try: empty message when the operator is logged in,
// otherwise what to tell the user.
struct LoginCheck {
    bool ok = false;
    QString message;
};
using LoginChecker = std::function<LoginCheck(int operatorNo, const QString& password)>;

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxTries = 3;

    // Without a checker the password is checked against the default connection.
    explicit LoginDialog(QWidget* parent = nullptr, LoginChecker checker = {});
    int operatorNo() const { return operatorNo_; }
    // True when the last try used up the allowed attempts.
    bool lockedOut() const { return failures_ >= kMaxTries; }

  private:
    void tryLogin();

    QComboBox* operators_;
    QLineEdit* password_;
    QLabel* message_;
    LoginChecker checker_;
    int operatorNo_ = 0;
    int failures_ = 0;
};

}  // namespace otc::host
