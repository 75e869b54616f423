#pragma once
// The SQL display dialog ("查看器"): a read-only text with a copy button. The
// list pages show their current statement in it with Ctrl+Alt+P.

#include <QString>

#include "module/frame/TKWForm.h"

class QPlainTextEdit;
class QPushButton;

namespace otc::query {

class TfrmShowSQLDlg : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    explicit TfrmShowSQLDlg(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    // Creates the dialog, shows the text modally and frees it.
    static void Show(QWidget* owner, const QString& text);

    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* copyButton() const { return btnCopy_; }
    QPushButton* closeButton() const { return btnClose_; }

  private:
    void copyToClipboard();

    QPlainTextEdit* memo_ = nullptr;
    QPushButton* btnCopy_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

}  // namespace otc::query
