/*
 * Runs a trial of one formula: its terms are scanned, each gets an input field, and the entered
 * texts are put back into the formula, which is then reduced. The lists items_, labels_ and
 * inputs_ run in parallel, so index i means the same term in all three, and buildInputs refills
 * them together. setFormula has to run before there are fields to fill in; Open does that and then
 * shows the dialog modally.
 */
#include "module/formula/TfrmOtcoptionTrial.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>

#include "host/core/HostFunctions.h"
#include "module/frame/HostExport.h"
#include "module/frame/TypeChange.h"

namespace otc::formula {

namespace {

// The boxes start at x 12 and are 495 wide, so 12 + 495 + 12 = 519 leaves equal margins. 关闭 ends
// at 500 + 25 = 525, which leaves 11 below it.
constexpr int kClientWidth = 519;
constexpr int kClientHeight = 536;

QLabel* heading(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 200, 16);
    return label;
}

QPlainTextEdit* readOnlyBox(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setGeometry(geometry);
    // Formulas have no blanks to break at.
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

}  // namespace

TfrmOtcoptionTrial::TfrmOtcoptionTrial(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionTrial"));
    setWindowTitle(QStringLiteral("试算"));
    // Fixed border: the client area does not change.
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    heading(QStringLiteral("计算公式"), this, 12, 8);
    memFormula_ = readOnlyBox(QStringLiteral("memFormula"), this, QRect(12, 26, 495, 56));

    sbParams_ = new QScrollArea(this);
    sbParams_->setObjectName(QStringLiteral("sbParams"));
    sbParams_->setGeometry(12, 90, 495, 220);
    sbParams_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbParams_->setWidgetResizable(true);  // the white area fills the viewport
    paramContent_ = new QWidget;
    paramContent_->setObjectName(QStringLiteral("pnlParams"));
    paramContent_->setAutoFillBackground(true);
    QPalette white = paramContent_->palette();
    white.setColor(QPalette::Window, Qt::white);
    paramContent_->setPalette(white);
    heading(QStringLiteral("参数取值"), paramContent_, 8, 4);
    // paramContent_ was created without a parent; the scroll area takes ownership of it here.
    sbParams_->setWidget(paramContent_);

    heading(QStringLiteral("试算过程"), this, 12, 318);
    memProcess_ = readOnlyBox(QStringLiteral("memProcess"), this, QRect(12, 336, 495, 72));
    heading(QStringLiteral("试算结果"), this, 12, 416);
    memResult_ = readOnlyBox(QStringLiteral("memResult"), this, QRect(12, 434, 495, 56));

    btnClose_ = new QPushButton(QStringLiteral("关闭"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setGeometry(419, 500, 88, 25);
    // QDialog makes its push buttons auto-default, so without this Enter could press 关闭 and end
    // the trial.
    btnClose_->setAutoDefault(false);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(btnClose_);
}

int TfrmOtcoptionTrial::Open(const QString& formula) {
    setFormula(formula);
    return ShowModal();
}

// The box shows the formula as given, while scanning and substitution work on the trimmed copy. A
// further call replaces the fields of the formula before.
void TfrmOtcoptionTrial::setFormula(const QString& formula) {
    formula_ = formula.trimmed();
    memFormula_->setPlainText(formula);
    buildInputs();
}

// The old widgets go first, while the lists still hold their pointers. btnCalc_ is reset because a
// formula without terms creates no new button, and calcButton() would otherwise return a deleted
// one.
void TfrmOtcoptionTrial::buildInputs() {
    qDeleteAll(labels_);
    qDeleteAll(inputs_);
    labels_.clear();
    inputs_.clear();
    delete btnCalc_;
    btnCalc_ = nullptr;

    // A term that occurs several times is listed once: {A}+{A}*2 gives one field, whose value
    // replaces both occurrences.
    items_ = scanTrialItems(formula_);
    // Digits with one "." that is not the first character; the key filter below
    // refuses the rest as it is typed, the validator what is pasted.
    static const QRegularExpression allowed(QStringLiteral("^(\\d+(\\.\\d*)?)?$"));
    // Two terms share a row, the even index on the left. Index 3 gives row 1 on the right: label
    // at 250, 58 and field at 356, 54.
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const int row = int(i) / 2;
        const bool left = i % 2 == 0;
        auto* label = new QLabel(items_[i].key + QStringLiteral(":"), paramContent_);
        label->setObjectName(QStringLiteral("lblParam%1").arg(i + 1));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(left ? 12 : 250, row * 30 + 28, 100, 14);
        label->setToolTip(items_[i].key);
        auto* edit = new QLineEdit(paramContent_);
        edit->setObjectName(QStringLiteral("edtParam%1").arg(i + 1));
        edit->setGeometry(left ? 116 : 356, row * 30 + 24, 120, 21);
        edit->setValidator(new QRegularExpressionValidator(allowed, edit));
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->installEventFilter(this);
        // Children added to a parent that is already visible stay hidden until they are shown
        // explicitly.
        label->show();
        edit->show();
        labels_.append(label);
        inputs_.append(edit);
    }
    int contentHeight = 0;
    if (!items_.isEmpty()) {
        // The button goes below the last row, with the count rounded up: 3 terms take 2 rows, so y
        // is 2 * 30 + 24 = 84 and the content is 84 + 22 + 8 = 114 high.
        const int y = int((items_.size() + 1) / 2) * 30 + 24;
        btnCalc_ = new QPushButton(QStringLiteral("计算"), paramContent_);
        btnCalc_->setObjectName(QStringLiteral("btnCalc"));
        btnCalc_->setGeometry(356, y, 120, 22);
        btnCalc_->setAutoDefault(false);
        btnCalc_->show();
        connect(btnCalc_, &QPushButton::clicked, this, &TfrmOtcoptionTrial::calculate);
        contentHeight = std::max(contentHeight, y + 22 + 8);
    }
    // 476 is the right edge of the right column, 356 + 120. The content follows the viewport size
    // but not below this minimum, so many rows make the area scroll vertically.
    paramContent_->setMinimumSize(476, contentHeight);
    // Tab goes through the value fields first, then 计算 and 关闭; the formula and the results
    // are for reading only.
    QList<QWidget*> order(inputs_.begin(), inputs_.end());
    order << btnCalc_ << btnClose_;
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        // btnCalc_ is null when the formula has no terms.
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    for (QWidget* reading : {static_cast<QWidget*>(memFormula_), static_cast<QWidget*>(memProcess_),
                             static_cast<QWidget*>(memResult_)})
        reading->setFocusPolicy(Qt::ClickFocus);
    if (!inputs_.isEmpty()) inputs_.front()->setFocus();
}

// Looks at the whole field text, not at the caret: "12" accepts a ".", "1.5" and an empty field
// refuse it. A "." typed in front of "12" passes here and is stopped by the validator.
bool TfrmOtcoptionTrial::acceptsKey(const QString& fieldText, int key, const QString& typed) {
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    if (typed.size() != 1) return false;
    const QChar c = typed[0];
    if (c >= u'0' && c <= u'9') return true;
    if (c == u'.') return !fieldText.isEmpty() && !fieldText.contains(QLatin1Char('.'));
    return false;
}

// Returning true swallows the key, returning false lets the field handle it.
bool TfrmOtcoptionTrial::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && inputs_.contains(edit)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Moving the caret and the focus changes nothing and stays possible.
            switch (key->key()) {
                case Qt::Key_Left:
                case Qt::Key_Right:
                case Qt::Key_Home:
                case Qt::Key_End:
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Escape:  // closes the dialog
                    return false;
                default:
                    break;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                calculate();  // Enter in a value field calculates, as 计算 does
                // Swallowed so that Enter does not travel on to the dialog and its default button
                // handling.
                return true;
            }
            if (!acceptsKey(edit->text(), key->key(), key->text())) return true;
            return false;
        }
    }
    return TKWTopForm::eventFilter(watched, event);
}

// Stops at the first empty field, before either output box is changed. The validator cannot take
// over this check, as its pattern also matches an empty text.
void TfrmOtcoptionTrial::calculate() {
    QStringList values;
    for (qsizetype i = 0; i < inputs_.size(); ++i) {
        const QString value = inputs_[i]->text().trimmed();
        if (value.isEmpty()) {
            AppMsgBox(items_[i].key + QStringLiteral(":不能为空，请重新输入！"));
            inputs_[i]->setFocus();
            return;
        }
        values.append(value);
    }
    // With 3 for {A} and 4 for {B}, {A}+{B}*2 becomes 3+4*2. The box is filled before reducing, so
    // the substituted formula can be read even when an error follows.
    memProcess_->setPlainText(substituteTrialValues(formula_, items_, values));
    const ReduceResult reduced = reduceFormula(memProcess_->toPlainText().trimmed());
    if (!reduced.ok) {
        AppMsgWarn(reduced.error);
        return;
    }
    // This need not be a number: a comparison, or a part that cannot be computed, stays as text.
    memResult_->setPlainText(reduced.text);
}

// Positions the dialog on its first show only, so that a later show keeps the place the user moved
// it to.
void TfrmOtcoptionTrial::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    if (centred_) return;
    centred_ = true;
    // Centred on the host's main window, or on the screen without one.
    QWidget* main = otc::frame::widgetByWindowId(otc::frame::hostMainWindowHandle(0));
    // The dialog cannot be centred on itself, so in that case too the parent's window is used.
    if (!main || main == this) main = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (main)
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a window nor a screen the area stays invalid and the position is left alone. A
    // window frame of 1920 by 1080 at 0, 0 has its centre at 959, 539, which puts the dialog at
    // 700, 271.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace otc::formula
