/*
 * Builds a colour dialog from a list of row descriptions and saves the chosen colours as
 * preferences. The palettes of the row widgets hold the current colours: presetting, choosing and
 * resetting go through setRowColour, and confirming reads them back from the swatches. Nothing is
 * stored until the dialog is confirmed, so cancelling simply drops the changes. The dialog does
 * not read stored colours itself; the page has to preset them before showing it.
 */
#include "module/query/StatusColourDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "host/core/Prompter.h"
#include "module/frame/Settings.h"

namespace otc::query {

StatusColourDialog::StatusColourDialog(QString section, const QList<ColourRow>& rows, QWidget* parent)
    : TKWTopForm(parent), section_(std::move(section)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // sized by its shown rows
    auto* grid = new QGridLayout;
    // The design colour of every swatch is the system's window-text colour.
    const QColor designColour = palette().color(QPalette::WindowText);
    for (int i = 0; i < rows.size(); ++i) {
        Row row;
        row.setup = rows.at(i);
        // Object names count from 1 while row indexes count from 0, so row 0 owns lblColor1,
        // shpColor1 and btnColor1.
        const QString n = QString::number(i + 1);
        row.label = new QLabel(row.setup.label, this);
        row.label->setObjectName(QStringLiteral("lblColor") + n);
        row.swatch = new QFrame(this);
        row.swatch->setObjectName(QStringLiteral("shpColor") + n);
        row.swatch->setFrameShape(QFrame::Box);
        row.swatch->setFixedSize(60, 18);
        // The swatch shows its colour through the palette's Window role, which a plain child frame
        // does not paint unless its background is filled automatically.
        row.swatch->setAutoFillBackground(true);
        row.button = new QPushButton(QStringLiteral("..."), this);
        row.button->setObjectName(QStringLiteral("btnColor") + n);
        row.button->setFixedWidth(28);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // open a colour chooser.
        row.button->setAutoDefault(false);
        row.label->setBuddy(row.button);
        grid->addWidget(row.label, i, 0);
        grid->addWidget(row.swatch, i, 1);
        grid->addWidget(row.button, i, 2);
        // The row must be in the list before setRowColour is called, since that checks the index
        // against rowCount and would ignore it.
        rows_ << row;
        // This is only a starting value. A row the page does not preset would be saved with this
        // colour on confirm.
        setRowColour(i, designColour);
        // The index is captured by value, so each button keeps its own row after the loop ends.
        connect(row.button, &QPushButton::clicked, this, [this, i] { chooseColour(i); });
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btnReset_ = new QPushButton(QStringLiteral("恢复默认"), this);
    btnReset_->setObjectName(QStringLiteral("btnDefault"));
    btnOK_ = new QPushButton(QStringLiteral("确定"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnReset_);
    buttons->addStretch(1);
    for (QPushButton* b : {btnReset_, btnOK_, btnCancel_}) b->setAutoDefault(false);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    setEscapeButton(btnCancel_);
    connect(btnReset_, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// A row outside the list yields a default Row with null pointers, so the call does nothing.
void StatusColourDialog::setRowText(int row, const QString& text) {
    if (QLabel* label = rowLabel(row)) label->setText(text);
}

// Colours the label's text and the swatch's background together, so the two always agree. A wrong
// row or an invalid colour leaves the row as it was.
void StatusColourDialog::setRowColour(int row, const QColor& colour) {
    if (row < 0 || row >= rowCount() || !colour.isValid()) return;
    const Row& r = rows_.at(row);
    QPalette text = r.label->palette();
    text.setColor(QPalette::WindowText, colour);
    r.label->setPalette(text);
    QPalette swatch = r.swatch->palette();
    swatch.setColor(QPalette::Window, colour);
    r.swatch->setPalette(swatch);
}

void StatusColourDialog::setRowVisible(int row, bool visible) {
    if (row < 0 || row >= rowCount()) return;
    const Row& r = rows_.at(row);
    for (QWidget* w :
         {static_cast<QWidget*>(r.label), static_cast<QWidget*>(r.swatch), static_cast<QWidget*>(r.button)})
        w->setVisible(visible);
}

// Reads the swatch's palette, the one place the current colour is kept; a row outside the list
// gives an invalid colour.
QColor StatusColourDialog::rowColour(int row) const {
    const QFrame* swatch = rowSwatch(row);
    return swatch ? swatch->palette().color(QPalette::Window) : QColor();
}

QColor StatusColourDialog::rowTextColour(int row) const {
    const QLabel* label = rowLabel(row);
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

// The chooser starts from the row's present colour and hands the choice back in the same variable,
// which is applied only when it returns true.
void StatusColourDialog::chooseColour(int row) {
    QColor colour = rowColour(row);
    if (otc::host::chooseColour(colour, QString(), this)) setRowColour(row, colour);
}

// Goes through the preference text form, so reset numbers are read by the same rule as stored
// colours. With red in the low byte, 255 is pure red. Black is the fallback passed along.
QColor StatusColourDialog::colourOf(int bgr) {
    return otc::frame::settings::colorFromText(QString::number(bgr), QColor(Qt::black));
}

// Changes only what the dialog shows, hidden rows included; the reset colours are stored only if
// the user then confirms.
void StatusColourDialog::restoreDefaults() {
    for (int i = 0; i < rowCount(); ++i) setRowColour(i, colourOf(rows_.at(i).setup.reset));
}

void StatusColourDialog::confirm() {
    QList<std::pair<QString, QString>> values;
    // Collects the values in row order before writing, so the whole set goes to the store in a
    // single call.
    for (int i = 0; i < rowCount(); ++i)
        values.append({rows_.at(i).setup.key, otc::frame::settings::colorToText(rowColour(i))});
    otc::frame::settings::writePreferences(section_, values);
    accept();
}

}  // namespace otc::query
