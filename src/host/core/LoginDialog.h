#pragma once
// Operator log-in: the operators of the database, password checked against
// the stored salted hash. Three failed tries end the log-in.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace otc::host {

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxTries = 3;

    explicit LoginDialog(QWidget* parent = nullptr);
    int operatorNo() const { return operatorNo_; }
    // True when the last try used up the allowed attempts.
    bool lockedOut() const { return failures_ >= kMaxTries; }

  private:
    void tryLogin();

    QComboBox* operators_;
    QLineEdit* password_;
    QLabel* message_;
    int operatorNo_ = 0;
    int failures_ = 0;
};

}  // namespace otc::host
