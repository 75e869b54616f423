/*
 * Edits one formula in a modal dialog, as a new custom parameter, an existing one or a template's
 * formula. A static entry point creates the form, prepares its mode and runs it; showing it loads
 * the parameters and builds the operator buttons. Text enters the formula box through the tree,
 * the buttons or filtered keys, which together keep a reference such as {name} in one piece.
 * Saving checks the text, translates it with the table filled by LoadBasePapam, and then either
 * keeps both texts for the caller or writes the parameter to the database.
 */
#include "module/formula/TfrmOtcoptionPapamset.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <memory>

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/SqlGateway.h"
#include "module/formula/FormulaCheck.h"
#include "module/formula/FormulaEditorRules.h"
#include "module/formula/FormulaSql.h"
#include "module/formula/OperatorButtonLayout.h"
#include "module/formula/TfrmOtcoptionTrial.h"
#include "module/log/Log.h"

namespace otc::formula {

namespace {

// The editor's reads show the database's own message as a warning.
otc::data::ReadReport errorWarning() {
    return otc::data::ReadReport::box(QString(), QString(), otc::host::PromptKind::Warning);
}

// Pixel geometry of the fixed-size form: the right part spans 228 to 812, leaving 8 at the edge,
// and ends at 508, above the bottom buttons at 520.
constexpr int kFormWidth = 820;
constexpr int kFormHeight = 560;
constexpr int kRightLeft = 228;
constexpr int kRightWidth = 584;
constexpr int kRightHeight = 500;
constexpr int kTopHeight = 60;
constexpr int kTemplateTopHeight = 24;  // the label alone
// This is a lower bound in applyTemplateLayout; the formula area takes more where the operators
// leave room.
constexpr int kFormulaHeight = 85;      // the custom parameter modes
constexpr int kRemarkHeight = 92;

QLabel* label(const QString& text, QWidget* parent, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

}  // namespace

// Builds all that does not depend on the database. The operator buttons and the tree's content
// wait for showEvent, when the mode is known.
TfrmOtcoptionPapamset::TfrmOtcoptionPapamset(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionPapamset"));
    setWindowTitle(QStringLiteral("自定义参数设置"));
    setFixedSize(kFormWidth, kFormHeight);
    buildLayout();
}

void TfrmOtcoptionPapamset::buildLayout() {
    label(QStringLiteral("筛选参数"), this, QRect(8, 8, 210, 16));
    edtSearch_ = new QLineEdit(this);
    edtSearch_->setObjectName(QStringLiteral("edtSearch"));
    edtSearch_->setGeometry(8, 26, 210, 22);
    // The filter sees the key releases that refresh the tree while the user types.
    edtSearch_->installEventFilter(this);

    tvParams_ = new QTreeWidget(this);
    tvParams_->setObjectName(QStringLiteral("tvParams"));
    tvParams_->setGeometry(8, 54, 210, kRightHeight - 46);
    tvParams_->setHeaderHidden(true);
    // A double click inserts the parameter, so it must not open or close a node as well.
    tvParams_->setExpandsOnDoubleClick(false);
    // The selected node keeps its colour when the tree loses the focus.
    tvParams_->setStyleSheet(
        QStringLiteral("QTreeView::item:selected, QTreeView::item:selected:!active { background: "
                       "rgb(0,120,215); color: white; }"));
    tvParams_->installEventFilter(this);
    connect(tvParams_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { paramDoubleClicked(item); });

    // The panels below are children of this one, so their coordinates count from its corner and
    // not from the form's.
    pnlRight_ = new QWidget(this);
    pnlRight_->setObjectName(QStringLiteral("pnlRight"));
    pnlRight_->setGeometry(kRightLeft, 8, kRightWidth, kRightHeight);

    pnlTop_ = new QWidget(pnlRight_);
    pnlTop_->setObjectName(QStringLiteral("pnlTop"));
    lblCaption_ = label(QStringLiteral("自定义参数公式"), pnlTop_, QRect(0, 4, 200, 16));
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    label(QStringLiteral("自定义参数编号："), pnlTop_, QRect(0, 32, 110, 20));
    edtParamNo_ = new QLineEdit(pnlTop_);
    edtParamNo_->setObjectName(QStringLiteral("edtParamNo"));
    edtParamNo_->setGeometry(110, 30, 170, 22);
    label(QStringLiteral("自定义参数名称："), pnlTop_, QRect(300, 32, 110, 20));
    edtParamName_ = new QLineEdit(pnlTop_);
    edtParamName_->setObjectName(QStringLiteral("edtParamName"));
    edtParamName_->setGeometry(410, 30, 170, 22);

    pnlOperators_ = new QWidget(pnlRight_);
    pnlOperators_->setObjectName(QStringLiteral("pnlOperators"));

    pnlFormula_ = new QWidget(pnlRight_);
    pnlFormula_->setObjectName(QStringLiteral("pnlFormula"));
    memFormula_ = new QPlainTextEdit(pnlFormula_);
    memFormula_->setObjectName(QStringLiteral("memFormula"));
    // One line of text, wrapped for reading; nothing but the editor's own
    // insertions and the allowed keys may change it.
    memFormula_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab leaves the box for the next control and never enters a tab character into the formula.
    memFormula_->setTabChangesFocus(true);
    // An undo could bring back a state that the key rules would not have allowed, such as half a
    // reference.
    memFormula_->setUndoRedoEnabled(false);
    memFormula_->setContextMenuPolicy(Qt::NoContextMenu);
    memFormula_->setAcceptDrops(false);
    memFormula_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Key and input method events arrive at the text box itself, mouse events at its viewport, so
    // eventFilter has to be installed on both.
    memFormula_->installEventFilter(this);
    memFormula_->viewport()->installEventFilter(this);

    pnlRemark_ = new QWidget(pnlRight_);
    pnlRemark_->setObjectName(QStringLiteral("pnlRemark"));
    label(QStringLiteral("备注"), pnlRemark_, QRect(0, 4, 100, 16));
    memRemark_ = new QPlainTextEdit(pnlRemark_);
    memRemark_->setObjectName(QStringLiteral("memRemark"));
    memRemark_->setTabChangesFocus(true);
    memRemark_->setGeometry(0, 22, kRightWidth, kRemarkHeight - 22);

    btnSave_ = new QPushButton(QStringLiteral("保存"), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnSave_->setGeometry(kFormWidth - 196, kFormHeight - 40, 88, 27);
    // Without this, Enter in one of the line edits could press the button and save.
    btnSave_->setAutoDefault(false);
    connect(btnSave_, &QPushButton::clicked, this, &TfrmOtcoptionPapamset::save);
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setGeometry(kFormWidth - 100, kFormHeight - 40, 88, 27);
    btnCancel_->setAutoDefault(false);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(btnCancel_);

    pmSumday_ = new QMenu(this);
    pmSumday_->setObjectName(QStringLiteral("pmSumday"));
    for (const QString& text : sumdayTemplates()) {
        QAction* action = pmSumday_->addAction(text);
        // The text is captured by value because the loop's list is gone when the menu is used. The
        // entry goes through the same insertion as an ordinary operator.
        connect(action, &QAction::triggered, this, [this, text] { insertOperatorText(text); });
    }
    // A first placing only: the prepare methods repeat it once the mode is set, and showEvent once
    // the height of the operator area is known.
    applyTemplateLayout();
}

// The four pairings of round and square brackets around an empty first part and ∞, offered as menu
// entries by the Sumday button.
QStringList TfrmOtcoptionPapamset::sumdayTemplates() {
    return {QStringLiteral("Sumday(,∞)"), QStringLiteral("Sumday(,∞]"), QStringLiteral("Sumday[,∞)"),
            QStringLiteral("Sumday[,∞]")};
}

// ---- modes --------------------------------------------------------------------------

bool TfrmOtcoptionPapamset::NewCustomParameter(QWidget* owner) {
    // The unique_ptr destroys the form when the function returns, although it also has an owner;
    // Qt takes a deleted child off its parent's list.
    auto form = std::make_unique<TfrmOtcoptionPapamset>(owner);
    form->prepareNew();
    return form->ShowModal() == QDialog::Accepted;
}

bool TfrmOtcoptionPapamset::ModifyCustomParameter(qint64 paramNo, QWidget* owner) {
    auto form = std::make_unique<TfrmOtcoptionPapamset>(owner);
    // Must come before ShowModal, because showEvent chooses the parameter query by the mode set
    // here.
    form->prepareModify(paramNo);
    return form->ShowModal() == QDialog::Accepted;
}

// excel is both input and output, while oracle is output only: the editor starts from the Excel
// form and translates it anew. Both stay unchanged when the user cancels.
bool TfrmOtcoptionPapamset::EditTemplateFormula(qint64 typeNo, QString& excel, QString& oracle, int kind,
                                                QWidget* owner) {
    auto form = std::make_unique<TfrmOtcoptionPapamset>(owner);
    form->prepareTemplate(typeNo, excel, kind);
    if (form->ShowModal() != QDialog::Accepted) return false;
    excel = form->resultExcel();
    oracle = form->resultOracle();
    return true;
}

void TfrmOtcoptionPapamset::prepareNew() {
    mode_ = Mode::NewParameter;
    applyTemplateLayout();
}

void TfrmOtcoptionPapamset::prepareModify(qint64 paramNo) {
    mode_ = Mode::ModifyParameter;
    paramNo_ = paramNo;
    const QString sql = paramByNoSql(paramNo);
    QStringList fields;
    (void)otc::data::readRows(
        sql,
        [&fields](const otc::db::TKWQuery& query) {
            // Only the first row counts; further ones are skipped.
            if (!fields.isEmpty()) return;
            for (const char* name : {"vc_param_no", "vc_param_name", "vc_value", "vc_describe"})
                fields << query.fieldByName(QString::fromLatin1(name)).asString();
        },
        errorWarning());
    // The four texts are there only if a row was read. After a failed read or an empty result the
    // fields are left as they were.
    if (fields.size() == 4) {
        // Remembered so that checkNumber can tell an unchanged number from one that has to be
        // looked up.
        loadedNumber_ = fields[0];
        edtParamNo_->setText(fields[0]);
        edtParamName_->setText(fields[1]);
        memFormula_->setPlainText(fields[2]);
        memRemark_->setPlainText(fields[3]);
    }
    applyTemplateLayout();
}

void TfrmOtcoptionPapamset::prepareTemplate(qint64 typeNo, const QString& excel, int kind) {
    mode_ = Mode::TemplateFormula;
    typeNo_ = typeNo;
    kind_ = kind;
    QString text = excel;
    // A text handed in by the caller goes before the stored one; the database is asked only when
    // the row was empty.
    if (text.isEmpty()) {
        const QString sql = templateFormulaCaptionSql(typeNo, kind);
        bool first = true;
        (void)otc::data::readRows(
            sql,
            [&text, &first](const otc::db::TKWQuery& query) {
                // Takes the first row only, by the flag and not by testing the text, because that
                // row's caption may itself be empty.
                if (first) text = query.fieldByName(QStringLiteral("VC_FORMULA_CAPTION")).asString();
                first = false;
            },
            errorWarning());
    }
    memFormula_->setPlainText(text);
    applyTemplateLayout();
}

// ---- showing ------------------------------------------------------------------------

void TfrmOtcoptionPapamset::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    // Restoring a minimised window also arrives here as a spontaneous event and must not reload
    // the parameters or rebuild the buttons.
    if (event->spontaneous()) return;
    LoadBasePapam();
    // Has to run before applyTemplateLayout, which places the formula box below the operator area
    // by the height computed here.
    createOperatorButtons();
    edtParamNo_->setFocus();
    applyTemplateLayout();
    // An existing formula is continued at its end. An empty one leaves the focus where it was put
    // above.
    if (!memFormula_->toPlainText().isEmpty()) {
        memFormula_->moveCursor(QTextCursor::End);
        memFormula_->setFocus();
    }
}

// Fills both users of the parameters: the tree the user picks from and the table that save
// translates with. They are replaced together, so a name offered in the tree is also known to the
// translation.
void TfrmOtcoptionPapamset::LoadBasePapam() {
    const QString sql =
        mode_ == Mode::TemplateFormula ? templateParametersSql(typeNo_) : validParametersSql();
    otc::log::Trace(5, QStringLiteral("LoadBasePapam_sql") + sql);
    QList<LoadedParam> params;
    const auto read = otc::data::readRows(
        sql,
        [&params](const otc::db::TKWQuery& q) {
            params.append({q.fieldByName(QStringLiteral("l_param_no")).asInteger(),
                           q.fieldByName(QStringLiteral("vc_param_name")).asString(),
                           q.fieldByName(QStringLiteral("c_param_type")).asString(),
                           q.fieldByName(QStringLiteral("vc_value")).asString(),
                           q.fieldByName(QStringLiteral("vc_formula_oralce")).asString()});
        },
        errorWarning());
    // A failed read keeps the former list, table and tree.
    if (read.failed()) return;
    params_ = params;
    table_ = ParameterTable();
    for (const LoadedParam& p : params_) {
        // Type "1" is entered with its number alone; any other type also carries its own Oracle
        // text for the translation.
        if (p.type == QLatin1String("1"))
            table_.addBase(p.name, p.number);
        else
            table_.addCustom(p.name, p.number, p.oracle);
    }
    // A search text left from before would no longer match the tree, which is filled without a
    // filter next.
    edtSearch_->clear();
    fillParamTree(tvParams_, params_, QString());
}

// Deletes the controls that createOperatorButtons makes. The pointers are set to null because
// operatorClicked and clearFormula test memDescribe_ before they use it.
void TfrmOtcoptionPapamset::clearOperatorButtons() {
    qDeleteAll(operatorButtons_);
    // qDeleteAll destroys the buttons but leaves their pointers in the list.
    operatorButtons_.clear();
    delete btnClear_;
    btnClear_ = nullptr;
    delete btnTrial_;
    btnTrial_ = nullptr;
    delete memDescribe_;
    memDescribe_ = nullptr;
    operators_.clear();
}

// Starts from an empty area, so showing the form again does not double the buttons.
void TfrmOtcoptionPapamset::createOperatorButtons() {
    clearOperatorButtons();
    const QString sql = formulaOperatorsSql();
    QList<Operator> read;
    const auto readOperators = otc::data::readRows(
        sql,
        [&read](const otc::db::TKWQuery& q) {
            read.append({q.fieldByName(QStringLiteral("l_serial_no")).asInteger(),
                         q.fieldByName(QStringLiteral("vc_oper_caption")).asString(),
                         q.fieldByName(QStringLiteral("vc_operator")).asString(),
                         q.fieldByName(QStringLiteral("vc_describe")).asString()});
        },
        errorWarning());
    // After a failed read operators_ stays empty, and then no button, trial button or description
    // box is created.
    if (readOperators.ok()) operators_ = read;

    // A panel that has no width yet is treated as having its final one, so the wrapping comes out
    // the same.
    const int areaWidth = pnlOperators_->width() > 0 ? pnlOperators_->width() : kRightWidth;
    QList<OperatorButtonItem> items;
    for (const Operator& op : operators_) items.append({op.serial, op.caption});
    // places, operators_ and operatorButtons_ share one index, which is also what each button's
    // handler captures.
    const QList<QRect> places = placeOperatorButtons(items, areaWidth);
    for (qsizetype i = 0; i < operators_.size(); ++i) {
        auto* button = new QPushButton(operators_[i].caption, pnlOperators_);
        button->setObjectName(QStringLiteral("btnOperator%1").arg(operators_[i].serial));
        button->setGeometry(places[i]);
        button->setAutoDefault(false);
        // Tab reaches the buttons (Space presses them) while a click leaves the caret in the box.
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(operators_[i].description);
        connect(button, &QPushButton::clicked, this, [this, i] { operatorClicked(int(i)); });
        // Qt does not show a child by itself when it is added to a parent that is already visible.
        button->show();
        operatorButtons_.append(button);
    }
    int contentBottom = 0;
    // The clear button is placed after the last operator, so there must be one; constLast on an
    // empty list is not allowed.
    if (!operators_.isEmpty()) {
        const QRect last = places.constLast();
        const QRect clearPlace = placeOperatorButton(&last, 50, areaWidth);
        btnClear_ = new QPushButton(QStringLiteral("清空"), pnlOperators_);
        btnClear_->setObjectName(QStringLiteral("btnClear"));
        btnClear_->setGeometry(clearPlace);
        btnClear_->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
        btnClear_->setAutoDefault(false);
        // A click leaves the focus where it was, normally in the formula box, and Tab passes the
        // button by.
        btnClear_->setFocusPolicy(Qt::NoFocus);
        connect(btnClear_, &QPushButton::clicked, this, &TfrmOtcoptionPapamset::clearFormula);
        btnClear_->show();

        // Continues from the clear button, as that one continued from the last operator.
        const QRect trialPlace = placeOperatorButton(&clearPlace, 50, areaWidth);
        btnTrial_ = new QPushButton(QStringLiteral("试算"), pnlOperators_);
        btnTrial_->setObjectName(QStringLiteral("btnTrial"));
        btnTrial_->setGeometry(trialPlace);
        btnTrial_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        btnTrial_->setAutoDefault(false);
        btnTrial_->setFocusPolicy(Qt::NoFocus);
        connect(btnTrial_, &QPushButton::clicked, this, &TfrmOtcoptionPapamset::openTrial);
        btnTrial_->show();

        memDescribe_ = new QPlainTextEdit(pnlOperators_);
        memDescribe_->setObjectName(QStringLiteral("memDescribe"));
        memDescribe_->setGeometry(15, clearPlace.top() + 32, 396, 60);
        memDescribe_->setFrameShape(QFrame::NoFrame);
        memDescribe_->setReadOnly(true);
        // Disabled as well as read-only, so it cannot take the focus from the formula.
        memDescribe_->setEnabled(false);
        QPalette tip = memDescribe_->palette();
        const QColor tipBase = QApplication::palette().color(QPalette::ToolTipBase);
        const QColor tipText = QApplication::palette().color(QPalette::ToolTipText);
        // The disabled group needs the tool tip colours too, since the box is always drawn from it
        // while disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            tip.setColor(group, QPalette::Base, tipBase);
            tip.setColor(group, QPalette::Text, tipText);
        }
        memDescribe_->setPalette(tip);
        memDescribe_->show();
        // QRect::bottom() is top + height - 1, hence the 1 added. With the clear button at 40 the
        // box starts at 72 and its bottom() is 131, so the content ends at 132 and the area
        // becomes 140 high.
        contentBottom = memDescribe_->geometry().bottom() + 1;
    }
    operatorsHeight_ = contentBottom > 0 ? contentBottom + 8 : 8;
}

// Stacks caption, operators and formula from the top. With an operator area of 140, a template's
// formula starts at 24 + 140 = 164 and gets the remaining 336. In the parameter modes it starts at
// 200 and ends at 408, where the remark begins.
void TfrmOtcoptionPapamset::applyTemplateLayout() {
    const bool templ = mode_ == Mode::TemplateFormula;
    const int topHeight = templ ? kTemplateTopHeight : kTopHeight;
    pnlTop_->setGeometry(0, 0, kRightWidth, topHeight);
    edtParamNo_->setVisible(!templ);
    edtParamName_->setVisible(!templ);
    int y = topHeight;
    pnlOperators_->setGeometry(0, y, kRightWidth, operatorsHeight_);
    y += operatorsHeight_;
    pnlRemark_->setVisible(!templ);
    if (templ) {
        const int areaHeight = std::max(kRightHeight - y, 40);
        pnlFormula_->setGeometry(0, y, kRightWidth, areaHeight);
        memFormula_->setGeometry(0, 0, kRightWidth, areaHeight - 15);
    } else {
        const int remarkTop = kRightHeight - kRemarkHeight;
        // However many rows the operators need, the formula area keeps at least 85.
        const int areaHeight = std::max(remarkTop - y, kFormulaHeight);
        pnlFormula_->setGeometry(0, y, kRightWidth, areaHeight);
        memFormula_->setGeometry(0, 0, kRightWidth, areaHeight - 15);
        pnlRemark_->setGeometry(0, remarkTop, kRightWidth, kRemarkHeight);
    }
}

// ---- inserting ----------------------------------------------------------------------

bool TfrmOtcoptionPapamset::insertAtCaret(const QString& text) {
    // Refuses to insert when the caret or either end of the selection lies inside a reference,
    // because the insertion would cut its name in two. The caller learns of it by false, and
    // nothing has changed then.
    QTextCursor cursor = memFormula_->textCursor();
    const QString current = memFormula_->toPlainText();
    if (caretInsideReference(current, cursor.position()) ||
        caretInsideReference(current, cursor.selectionStart()) ||
        caretInsideReference(current, cursor.selectionEnd()))
        return false;
    // Taken before the insertion, which replaces the selection and moves the cursor.
    const int at = cursor.selectionStart();
    cursor.insertText(text);
    // The caret ends right behind the new text: three characters inserted at 4 put it at 7.
    cursor.setPosition(at + int(text.size()));
    memFormula_->setTextCursor(cursor);
    return true;
}

void TfrmOtcoptionPapamset::operatorClicked(int index) {
    if (index < 0 || index >= operators_.size()) return;
    const Operator& op = operators_[index];
    if (memDescribe_) memDescribe_->setPlainText(op.description);
    // This operator has several forms, so a menu opens below the button and the chosen entry does
    // the inserting. popup() returns at once, and nothing has been inserted by then.
    if (op.caption.compare(QLatin1String("Sumday"), Qt::CaseInsensitive) == 0) {
        QPushButton* button = operatorButtons_.value(index);
        pmSumday_->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        return;
    }
    insertOperatorText(op.text);
}

void TfrmOtcoptionPapamset::insertOperatorText(const QString& text) {
    // caretAfterInsert needs the place where the text began, and after the insertion the caret
    // already stands behind it.
    const int at = memFormula_->textCursor().selectionStart();
    // A refused insertion leaves caret and focus as they were.
    if (!insertAtCaret(text)) return;
    QTextCursor cursor = memFormula_->textCursor();
    cursor.setPosition(caretAfterInsert(text, at));
    memFormula_->setTextCursor(cursor);
    memFormula_->setFocus();
}

void TfrmOtcoptionPapamset::paramDoubleClicked(QTreeWidgetItem* item) {
    const QString name = paramNameOf(item);
    // Without a name there is nothing to insert, so the formula and the focus stay unchanged.
    if (name.isEmpty()) return;
    // The braces turn the name into a reference, the unit that the insertion and key rules keep
    // whole: a parameter X goes in as {X}.
    if (insertAtCaret(u'{' + name + u'}')) memFormula_->setFocus();
}

// Works from the list already loaded, so typing in the search box causes no database read.
void TfrmOtcoptionPapamset::refilterTree() { fillParamTree(tvParams_, params_, edtSearch_->text()); }

void TfrmOtcoptionPapamset::clearFormula() {
    memFormula_->clear();
    if (memDescribe_) memDescribe_->clear();
}

void TfrmOtcoptionPapamset::openTrial() {
    // The trial gets the text as it stands, before any check or translation, and a blank formula
    // opens nothing.
    const QString formula = memFormula_->toPlainText().trimmed();
    if (formula.isEmpty()) return;
    TfrmOtcoptionTrial trial(this);
    trial.Open(formula);
}

// ---- keyboard -----------------------------------------------------------------------

bool TfrmOtcoptionPapamset::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, false lets the watched control handle it, and whatever
    // is not decided goes to the base class at the end.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc leaves the box to the dialog, which closes as its cancel does.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) return false;
        if (watched == memFormula_) return formulaKeyPress(key);
        // Enter or Space on a parameter of the tree inserts it, as a double click does.
        if (watched == tvParams_ &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            // The key is consumed, so the tree does not act on it as well.
            paramDoubleClicked(tvParams_->currentItem());
            return true;
        }
    }
    // The formula box's viewport: a middle click would paste the selection clipboard.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        watched->parent() == memFormula_ && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
        return true;
    if (watched == memFormula_ && event->type() == QEvent::InputMethod) return true;  // no composition either
    if (watched == memFormula_ && event->type() == QEvent::InputMethodQuery) {
        // The text box itself would tell the input method it is welcome; the
        // attribute alone does not keep a composition out.
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        // One event may ask for several properties, each a bit of its own. Each bit set is
        // answered: the enabled property with false, the others with the box's real value.
        for (int bit = 0; bit < 32; ++bit) {
            const auto property = Qt::InputMethodQuery(int(query->queries() & (1u << bit)));
            if (!property) continue;
            query->setValue(property, property == Qt::ImEnabled ? QVariant(false)
                                                                : memFormula_->inputMethodQuery(property));
        }
        query->accept();
        return true;
    }
    if (watched == memFormula_ && event->type() == QEvent::ShortcutOverride) {
        // Shortcuts of the box (paste, cut, undo) go through the key rules too.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting a ShortcutOverride makes Qt deliver the combination as an ordinary key press
        // instead of running a shortcut, so it reaches formulaKeyPress.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            event->accept();
            return true;
        }
    }
    // Done on release, when the line edit already holds the typed character; on the press the
    // filter would lag one key behind.
    if (watched == edtSearch_ && event->type() == QEvent::KeyRelease) refilterTree();
    return TKWTopForm::eventFilter(watched, event);
}

// Turns the key event and the caret into plain values and lets formulaKeyAction decide. The result
// is that of eventFilter: false passes the key on to the text box, true means that it has been
// dealt with here.
bool TfrmOtcoptionPapamset::formulaKeyPress(QKeyEvent* event) {
    const QTextCursor cursor = memFormula_->textCursor();
    const QString text = memFormula_->toPlainText();
    FormulaKeyInput input;
    input.key = event->key();
    input.typed = event->text();
    input.withControl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const FormulaKey action =
        formulaKeyAction(text, cursor.position(), cursor.selectionStart(), cursor.selectionEnd(), input);
    if (action == FormulaKey::Pass) return false;
    if (action == FormulaKey::Drop) return true;
    // A whole reference goes; the caret stays where it began.
    const TextRange range = action == FormulaKey::RemoveBackward
                                ? referenceBeforeCaret(text, cursor.position())
                                : referenceAfterCaret(text, cursor.position());
    // The second setPosition keeps the anchor, so the range becomes the selection to remove. In
    // 2*{X} with the caret at 5, a range from 2 to 5 leaves 2* with the caret at 2.
    QTextCursor c = memFormula_->textCursor();
    c.setPosition(range.from);
    c.setPosition(range.to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    memFormula_->setTextCursor(c);
    return true;
}

// ---- saving -------------------------------------------------------------------------

bool TfrmOtcoptionPapamset::checkNumber() {
    const QString number = edtParamNo_->text().trimmed();
    if (number.isEmpty()) {
        AppMsgBox(QStringLiteral("自定义参数编号不能为空"));
        edtParamNo_->setFocus();
        return false;
    }
    // The parameter's own number, compared without regard to case, would be found by the count and
    // reported as taken.
    if (mode_ == Mode::ModifyParameter && number.compare(loadedNumber_, Qt::CaseInsensitive) == 0)
        return true;
    const QString sql = customParamNumberCountSql(number);
    QVariant count;
    try {
        count = FetchSQL(sql);
    } catch (const std::exception& e) {
        AppMsgWarn(otc::db::errorMessage(e));
        AppMsgDebug(otc::db::errorMessage(e) + QStringLiteral(" The Sql is:") + sql);
        // If the count cannot be read, nobody knows whether the number is free, so the save stops
        // here.
        return false;
    }
    if (count.toLongLong() >= 1) {
        AppMsgBox(QStringLiteral("自定义参数编号已存在，请重新输入"));
        edtParamNo_->setFocus();
        return false;
    }
    return true;
}

void TfrmOtcoptionPapamset::save() {
    // Template mode hides the number field, so there is no number to check. In the other modes a
    // refused number ends the save before the formula is looked at.
    if (mode_ != Mode::TemplateFormula && !checkNumber()) return;
    const QString formula = memFormula_->toPlainText().trimmed();
    const CheckResult check = checkFormula(formula);
    if (!check.ok) {
        AppMsgWarn(check.message);
        memFormula_->setFocus();
        return;
    }
    // Runs only on a text that passed the check. Either failure shows its message, returns the
    // focus to the formula and keeps the dialog open.
    const TranslateResult translated = translateFormula(formula, table_);
    if (!translated.ok) {
        AppMsgWarn(translated.error);
        memFormula_->setFocus();
        return;
    }
    if (mode_ == Mode::TemplateFormula) {
        // Nothing is written to the database in this mode. Both texts must be set before accept(),
        // because EditTemplateFormula reads them as soon as ShowModal returns.
        resultExcel_ = formula;
        resultOracle_ = translated.oracle.trimmed();
        accept();
        return;
    }
    if (!store(memFormula_->toPlainText(), translated.oracle)) {
        AppMsgWarn(QStringLiteral("sql执行出错"));
        // The dialog stays open after a failed write, so the user's input is not lost.
        return;
    }
    accept();
}

// Writes the parameter with the SQL of the current mode and returns whether that worked. The
// update is given the number the form was opened with as well as the typed one, so the number
// itself can be changed.
bool TfrmOtcoptionPapamset::store(const QString& formula, const QString& oracle) {
    const QString number = edtParamNo_->text().trimmed();
    const QString name = edtParamName_->text().trimmed();
    const QString sql = mode_ == Mode::NewParameter
                            ? insertCustomParamSql(number, name, formula, oracle, memRemark_->toPlainText())
                            : updateCustomParamSql(paramNo_, number, name, formula, oracle,
                                                   memRemark_->toPlainText().trimmed());
    return otc::data::ExecuteSql(sql);
}

}  // namespace otc::formula
