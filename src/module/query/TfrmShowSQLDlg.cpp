/*
 * Displays a text read-only in a modal window and copies it to the clipboard on request; the
 * static Show() runs the whole life of the dialog in one blocking call.
 */
#include "module/query/TfrmShowSQLDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace otc::query {

TfrmShowSQLDlg::TfrmShowSQLDlg(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("frmShowSQLDlg"));
    setWindowTitle(QStringLiteral("查看器"));
    resize(560, 380);

    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("mmoSQL"));
    memo_->setReadOnly(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCopy_ = new QPushButton(QStringLiteral("复制到剪贴板"), this);
    btnCopy_->setObjectName(QStringLiteral("btnCopy"));
    btnClose_ = new QPushButton(QStringLiteral("关闭"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnCopy_, btnClose_}) {
        // Keeps Enter from clicking a button while the text is being read.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnCopy_, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(btnClose_);
}

void TfrmShowSQLDlg::setText(const QString& text) { memo_->setPlainText(text); }

QString TfrmShowSQLDlg::text() const { return memo_->toPlainText(); }

void TfrmShowSQLDlg::copyToClipboard() {
    // The selection is for the eye: the next line copies the full text regardless. Focus then
    // returns to the memo, whose own copy key works on that selection.
    memo_->selectAll();
    QGuiApplication::clipboard()->setText(memo_->toPlainText());
    memo_->setFocus();
}

void TfrmShowSQLDlg::Show(QWidget* owner, const QString& text) {
    // Lives on the stack, so it is destroyed on return and owner is left with no child to free.
    TfrmShowSQLDlg dialog(owner);
    dialog.setText(text);
    dialog.ShowModal();
}

}  // namespace otc::query
