/*
 * Provides the frame and building blocks of a contract dialog: a column of groups above a
 * right-aligned row of buttons. A subclass calls addGroup() to get a grid, passes that grid to the
 * field methods, which append one row each, and adds its buttons. Values are not loaded during
 * construction; load() runs at the first showing, when the subclass is fully built.
 */
#include "module/intransit/ContractDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "host/controls/TKWEDIT.h"

namespace otc::intransit {

ContractDialog::ContractDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : TKWTopForm(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    kwGetComputerInfo(computerInfo_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the dialog follows its shown groups
    content_ = new QVBoxLayout;
    content_->setSpacing(8);
    layout->addLayout(content_);
    layout->addSpacing(6);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    layout->addLayout(buttons_);
}

std::optional<qint64> ContractDialog::contractNo() const {
    return params_.integer(QStringLiteral("l_contract_no"));
}

std::optional<qint64> ContractDialog::serial() const {
    return params_.integer(QStringLiteral("L_SERIAL_MODIFY"));
}

// The new grid is handed back through rows, which must not be null. Without a caption the group is
// a plain widget with no margin above or below; the group belongs to the dialog in both cases.
QWidget* ContractDialog::addGroup(const QString& objectName, const QString& caption, QGridLayout** rows) {
    QWidget* group = caption.isEmpty() ? new QWidget(this) : new QGroupBox(caption, this);
    group->setObjectName(objectName);
    auto* grid = new QGridLayout(group);
    if (caption.isEmpty()) grid->setContentsMargins(9, 0, 9, 0);
    grid->setColumnMinimumWidth(1, 260);
    content_->addWidget(group);
    *rows = grid;
    return group;
}

otc::controls::TKWEDIT* ContractDialog::addField(QGridLayout* rows, const QString& caption,
                                                 const QString& objectName, bool editable) {
    // Qt reports a row count of 1 even for an empty grid, so the first field goes to row 1, the
    // next to row 2, and row 0 stays empty.
    const int row = rows->rowCount();
    auto* label = new QLabel(caption, rows->parentWidget());
    auto* edit = new otc::controls::TKWEDIT(rows->parentWidget());
    edit->setObjectName(objectName);
    edit->setReadOnly(!editable);
    // Tab passes over a read-only field, but a click still gives it focus so its text can be
    // selected.
    if (!editable) edit->setFocusPolicy(Qt::ClickFocus);
    label->setBuddy(edit);
    rows->addWidget(label, row, 0);
    rows->addWidget(edit, row, 1);
    return edit;
}

otc::controls::TKWEDIT* ContractDialog::addAmountField(QGridLayout* rows, const QString& caption,
                                                       const QString& objectName) {
    otc::controls::TKWEDIT* edit = addField(rows, caption, objectName, true);
    edit->setNumeric(true);
    edit->setShowThousands(true);
    return edit;
}

QPlainTextEdit* ContractDialog::addFormula(QGridLayout* rows, const QString& caption,
                                           const QString& objectName) {
    const int row = rows->rowCount();
    if (!caption.isEmpty()) rows->addWidget(new QLabel(caption, rows->parentWidget()), row, 0, Qt::AlignTop);
    auto* memo = new QPlainTextEdit(rows->parentWidget());
    memo->setObjectName(objectName);
    memo->setReadOnly(true);
    memo->setFixedHeight(60);
    memo->setFocusPolicy(Qt::ClickFocus);  // Tab goes on to the buttons
    // With no label in column 0, the memo spans both columns.
    if (caption.isEmpty())
        rows->addWidget(memo, row, 0, 1, 2);
    else
        rows->addWidget(memo, row, 1);
    return memo;
}

QPushButton* ContractDialog::addButton(const QString& caption, const QString& objectName) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // In a QDialog, Enter presses an auto-default button; switching this off keeps Enter in a
    // field from triggering one.
    button->setAutoDefault(false);
    buttons_->addWidget(button);
    return button;
}

void ContractDialog::hideAndShrink(QWidget* part) {
    part->hide();
    // A hidden widget takes no room in the layout, and this call gives the dialog its smaller size
    // at once.
    adjustSize();
}

QString ContractDialog::amountText(const QString& value) {
    return FormatFloatEx(QStringLiteral("###,##0.00"), StrToFloatNE(value));
}

QString ContractDialog::codeAndName(const QString& code, const QString& name) { return code + u' ' + name; }

void ContractDialog::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    if (loaded_) return;
    // Set before load() so that a show event arriving while load() runs does not start it again;
    // later showings keep the loaded values.
    loaded_ = true;
    load();
}

}  // namespace otc::intransit
