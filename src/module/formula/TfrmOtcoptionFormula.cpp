/*
 * Shows a row for each kind of formula, fills the rows from the database and keeps the edited
 * texts for the owner to read. Loading has a fixed order: linked formulas, then defaults for the
 * option fee and the return amount, then the type's properties, so a stored text goes before a
 * default. Each row holds an Excel and an Oracle text that change together in setFormula, whether
 * loaded, defaulted or edited. Visibility is separate from content, so hiding a row keeps its
 * texts. setRowShown moves nothing itself; layoutRows has to follow it to close or open the gap.
 */
#include "module/formula/TfrmOtcoptionFormula.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "codes/Codes.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/formula/FormulaSql.h"
#include "module/formula/TfrmOtcoptionPapamset.h"
#include "module/log/Log.h"

namespace otc::formula {

namespace {

// Captions are kept as UTF-8 bytes so that the table can be constexpr; the constructor turns them
// into QString. The kind must lie within 1 to 6, because the constructor dereferences row(kind)
// unchecked.
struct RowText {
    int kind;
    const char* heading;
    const char* label;
};

// In the order of the rows from the top.
constexpr RowText kRowTexts[] = {
    {codes::FormulaOptionFee, "期权费计算公式", "期权费"},
    {codes::FormulaYield, "年化收益率公式", "预期年化收益率"},
    {codes::FormulaYieldSecondStage, "年化收益率2公式", "预期年化收益率2"},
    {codes::FormulaYieldThirdStage, "年化收益率3公式", "预期年化收益率3"},
    {codes::FormulaExerciseMonitoring, "行权监控公式", "行权监控"},
    {codes::FormulaReturnAmount, "期权回款金额计算公式", "回款金额"},
};

// The screen order is not the numeric order of the kinds, so layoutRows walks this list and not
// rows_. A kind left out here gets no place from the loop.
constexpr int kLayoutOrder[] = {codes::FormulaOptionFee, codes::FormulaYield, codes::FormulaYieldSecondStage,
                                codes::FormulaYieldThirdStage,
                                codes::FormulaExerciseMonitoring};  // kind 4 follows and fills the rest

}  // namespace

// Creates the controls of all six rows at once, hidden ones included, so the other methods can use
// a row's pointers without testing them.
TfrmOtcoptionFormula::TfrmOtcoptionFormula(QWidget* parent) : TKWForm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionFormula"));
    setWindowTitle(QStringLiteral("公式编辑"));
    resize(560, 4 * kRowHeight);
    for (const RowText& t : kRowTexts) {
        Row& r = *row(t.kind);
        r.panel = new QWidget(this);
        r.panel->setObjectName(QStringLiteral("pnlFormula%1").arg(t.kind));
        r.heading = new QLabel(QString::fromUtf8(t.heading), r.panel);
        r.heading->setObjectName(QStringLiteral("lblHeading%1").arg(t.kind));
        r.label = new QLabel(QString::fromUtf8(t.label), r.panel);
        r.label->setObjectName(QStringLiteral("lblFormula%1").arg(t.kind));
        r.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.box = new QLineEdit(r.panel);
        r.box->setObjectName(QStringLiteral("edtFormula%1").arg(t.kind));
        r.box->setReadOnly(true);
        r.edit = new QPushButton(QStringLiteral("编辑"), r.panel);
        r.edit->setObjectName(QStringLiteral("btnEdit%1").arg(t.kind));
        // Inside a dialog Qt makes push buttons auto-default, and Enter could then open the editor
        // unasked.
        r.edit->setAutoDefault(false);
        // The lambda takes the kind by value, so each button stays tied to its own row after the
        // loop has moved on.
        const int kind = t.kind;
        connect(r.edit, &QPushButton::clicked, this, [this, kind] { editRow(kind); });
        // The rows visible from the start are the same three that RequiredConfigured insists on;
        // the others wait for a linked formula, a type property or the owner.
        r.shown = kind == codes::FormulaOptionFee || kind == codes::FormulaYield ||
                  kind == codes::FormulaReturnAmount;
        r.panel->setVisible(r.shown);
    }
    // "+" and "-" are children of the yield row's panel, so they move with it; layoutRows puts
    // them behind its heading.
    Row& yield = *row(codes::FormulaYield);
    btnAdd_ = new QToolButton(yield.panel);
    btnAdd_->setObjectName(QStringLiteral("btnAdd"));
    btnAdd_->setText(QStringLiteral("+"));
    btnAdd_->hide();
    connect(btnAdd_, &QToolButton::clicked, this, &TfrmOtcoptionFormula::addSegment);
    btnSub_ = new QToolButton(yield.panel);
    btnSub_->setObjectName(QStringLiteral("btnSub"));
    btnSub_->setText(QStringLiteral("-"));
    btnSub_->hide();
    connect(btnSub_, &QToolButton::clicked, this, &TfrmOtcoptionFormula::removeSegment);
    layoutRows();
}

// The text is trimmed and must then be a whole number: " 12 " gives 12, while "12a" and an empty
// text give -1.
void TfrmOtcoptionFormula::setTypeNo(const QString& typeNo) {
    bool ok = false;
    const qint64 number = typeNo.trimmed().toLongLong(&ok);
    typeNo_ = ok ? number : -1;
}

// Kind 1 is index 0 and kind 6 is index 5; any other kind gives null. Methods that take a kind
// from outside test for null, while calls with a fixed code dereference at once.
TfrmOtcoptionFormula::Row* TfrmOtcoptionFormula::row(int kind) {
    return kind >= 1 && kind <= 6 ? &rows_[std::size_t(kind - 1)] : nullptr;
}

const TfrmOtcoptionFormula::Row* TfrmOtcoptionFormula::row(int kind) const {
    return kind >= 1 && kind <= 6 ? &rows_[std::size_t(kind - 1)] : nullptr;
}

QString TfrmOtcoptionFormula::excelText(int kind) const {
    const Row* r = row(kind);
    return r ? r->excel : QString();
}

QString TfrmOtcoptionFormula::oracleText(int kind) const {
    const Row* r = row(kind);
    return r ? r->oracle : QString();
}

// Tells that setFormula has run for the row, which may have been with empty texts. fillDefaults
// therefore looks at the texts as well as at this flag.
bool TfrmOtcoptionFormula::showsFormula(int kind) const {
    const Row* r = row(kind);
    return r && r->hasFormula;
}

bool TfrmOtcoptionFormula::isRowShown(int kind) const {
    const Row* r = row(kind);
    return r && r->shown;
}

void TfrmOtcoptionFormula::setFormula(int kind, const QString& excel, const QString& oracle) {
    Row* r = row(kind);
    if (!r) return;
    r->excel = excel;
    r->oracle = oracle;
    // Nothing here sets this back to false, so a later load leaves the row's texts alone unless a
    // default has to replace an empty one.
    r->hasFormula = true;
    r->box->setText(excel);
    // setText leaves the cursor at the end; moving it to 0 makes a long formula show its
    // beginning.
    r->box->setCursorPosition(0);
}

QPushButton* TfrmOtcoptionFormula::editButton(int kind) const {
    const Row* r = row(kind);
    return r ? r->edit : nullptr;
}

QLabel* TfrmOtcoptionFormula::rowHeading(int kind) const {
    const Row* r = row(kind);
    return r ? r->heading : nullptr;
}

QLabel* TfrmOtcoptionFormula::rowLabel(int kind) const {
    const Row* r = row(kind);
    return r ? r->label : nullptr;
}

QLineEdit* TfrmOtcoptionFormula::formulaBox(int kind) const {
    const Row* r = row(kind);
    return r ? r->box : nullptr;
}

QWidget* TfrmOtcoptionFormula::rowWidget(int kind) const {
    const Row* r = row(kind);
    return r ? r->panel : nullptr;
}

// ---- rows -----------------------------------------------------------------------------

void TfrmOtcoptionFormula::setRowShown(int kind, bool shown) {
    Row* r = row(kind);
    if (!r) return;
    // The flag is kept apart from the widget because QWidget::isVisible is false while a parent is
    // hidden, and the layout must be right before the panel is first shown.
    r->shown = shown;
    r->panel->setVisible(shown);
}

// Adding 3 to a hiding code gives the code that shows the same row again: 1 hides the third-stage
// row and 4 brings it back. Any other code changes no row, but the layout still runs.
void TfrmOtcoptionFormula::ShowRow(int code) {
    switch (code) {
        case 0:
            setRowShown(codes::FormulaYieldSecondStage, false);
            break;
        case 1:
            setRowShown(codes::FormulaYieldThirdStage, false);
            break;
        case 2:
            setRowShown(codes::FormulaExerciseMonitoring, false);
            break;
        case 3:
            setRowShown(codes::FormulaYieldSecondStage, true);
            break;
        case 4:
            setRowShown(codes::FormulaYieldThirdStage, true);
            break;
        case 5:
            setRowShown(codes::FormulaExerciseMonitoring, true);
            break;
        default:
            break;
    }
    layoutRows();
}

// Switching on shows no segment row by itself; addSegment or a linked formula does that. Switching
// off hides both segment rows, but their texts can still be read through excelText and oracleText.
void TfrmOtcoptionFormula::SetMultiSegment(bool on) {
    multiSegment_ = on;
    btnAdd_->setVisible(on);
    btnSub_->setVisible(on);
    Row& yield = *row(codes::FormulaYield);
    if (on) {
        yield.heading->setText(QStringLiteral("预期年化收益率1公式"));
        yield.label->setText(QStringLiteral("预期年化收益率1"));
    } else {
        yield.heading->setText(QStringLiteral("预期年化收益率公式"));
        yield.label->setText(QStringLiteral("预期年化收益率"));
        setRowShown(codes::FormulaYieldSecondStage, false);
        setRowShown(codes::FormulaYieldThirdStage, false);
    }
    // Needed even when no row appeared or went, because the buttons stand right behind the
    // heading, whose text has just changed.
    layoutRows();
}

void TfrmOtcoptionFormula::addSegment() {
    // Segments open in order: the first click shows the second stage, the next one the third. A
    // further click changes no row but still notifies the owner.
    if (!isRowShown(codes::FormulaYieldSecondStage))
        setRowShown(codes::FormulaYieldSecondStage, true);
    else
        setRowShown(codes::FormulaYieldThirdStage, true);
    // The owner is told first, so a height its handler sets at once is already in force when
    // layoutRows reads height().
    notifyRowsChanged();
    layoutRows();
}

void TfrmOtcoptionFormula::removeSegment() {
    // Works backwards from addSegment, the third stage before the second, so the third never stays
    // behind alone.
    if (isRowShown(codes::FormulaYieldThirdStage))
        setRowShown(codes::FormulaYieldThirdStage, false);
    else
        setRowShown(codes::FormulaYieldSecondStage, false);
    notifyRowsChanged();
    layoutRows();
}

void TfrmOtcoptionFormula::notifyRowsChanged() {
    // The handler is optional, and calling an empty std::function would throw. It runs before the
    // signal's receivers do.
    if (onRowsChanged_) onRowsChanged_();
    emit rowsChanged();
}

// Places the visible rows from the top without gaps. With only the fee and yield rows shown they
// start at 0 and 60 and the return amount starts at 120; in a panel 240 high it gets the remaining
// 120.
void TfrmOtcoptionFormula::layoutRows() {
    const int w = width();
    auto placeRow = [w, this](Row& r, int top, int height) {
        r.panel->setGeometry(0, top, w, height);
        r.heading->setGeometry(8, 4, 200, 20);
        r.edit->setGeometry(w - 68, 2, 60, 24);
        r.label->setGeometry(8, 32, 96, 22);
        // The box starts at 108 and leaves 8 at the right, so a panel 560 wide gives 444. The
        // lower bound of 40 keeps the width positive in a very narrow panel.
        r.box->setGeometry(108, 32, std::max(w - 116, 40), 22);
        if (&r == row(codes::FormulaYield)) {
            // Right after the heading's text, whose length changes with the mode.
            const int x = 8 + r.heading->fontMetrics().horizontalAdvance(r.heading->text()) + 8;
            btnAdd_->setGeometry(x, 4, 22, 20);
            btnSub_->setGeometry(x + 26, 4, 22, 20);
        }
    };
    int top = 0;
    for (int kind : kLayoutOrder) {
        Row& r = *row(kind);
        if (!r.shown) continue;
        placeRow(r, top, kRowHeight);
        top += kRowHeight;
    }
    Row& last = *row(codes::FormulaReturnAmount);
    // Gets at least one row's height, even where the rows above have used up the panel.
    placeRow(last, top, std::max(height() - top, kRowHeight));
}

// The rows have fixed geometry and no Qt layout, so each change of size has to place them again.
void TfrmOtcoptionFormula::resizeEvent(QResizeEvent* event) {
    TKWForm::resizeEvent(event);
    layoutRows();
}

void TfrmOtcoptionFormula::showEvent(QShowEvent* event) {
    TKWForm::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. loaded_ keeps a later show from loading again.
    if (event->spontaneous() || loaded_) return;
    loaded_ = true;
    GetDefaultFormula(typeNo_, contractNo_, serialModify_);
}

// ---- 编辑 -----------------------------------------------------------------------------

void TfrmOtcoptionFormula::editRow(int kind) {
    Row* r = row(kind);
    if (!r) return;
    // The editor works on copies, so a cancelled edit leaves the row untouched.
    QString excel = r->excel;
    QString oracle = r->oracle;
    if (!TfrmOtcoptionPapamset::EditTemplateFormula(typeNo_, excel, oracle, kind, this)) return;
    // An editor that returns an empty formula leaves the row as it was.
    if (excel.isEmpty() || oracle.isEmpty()) return;
    setFormula(kind, excel, oracle);
}

bool TfrmOtcoptionFormula::RequiredConfigured() {
    const struct {
        int kind;
        const char* message;
    } required[] = {{codes::FormulaOptionFee, "期权费公式未配置"},
                    {codes::FormulaYield, "年化收益率公式未配置"},
                    {codes::FormulaReturnAmount, "回款金额公式未配置"}};
    // Stops at the first gap, so a user with several formulas missing hears of them one at a time.
    // The segment and monitoring rows are not checked, even when they are visible.
    for (const auto& item : required) {
        const Row& r = *row(item.kind);
        if (r.excel.isEmpty() || r.oracle.isEmpty()) {
            AppMsgBox(QString::fromUtf8(item.message));
            return false;
        }
    }
    return true;
}

// ---- loading --------------------------------------------------------------------------

void TfrmOtcoptionFormula::GetDefaultFormula(qint64 typeNo, qint64 contractNo, qint64 serialModify) {
    // Kept for later edits too: editRow passes typeNo_ on to the editor.
    typeNo_ = typeNo;
    contractNo_ = contractNo;
    serialModify_ = serialModify;
    loaded_ = true;  // an owner's own load counts as the first
    // The optional rows start hidden, so a second load for another type does not keep rows that
    // only the former one needed.
    setRowShown(codes::FormulaYieldSecondStage, false);
    setRowShown(codes::FormulaYieldThirdStage, false);
    setRowShown(codes::FormulaExerciseMonitoring, false);
    // The result is not needed here: a failed read has already been reported, and the defaults are
    // filled in all the same.
    loadLinkedFormulas(typeNo, contractNo, serialModify);
    layoutRows();
    fillDefaults();
    applyTypeProperties(typeNo);
    layoutRows();
}

bool TfrmOtcoptionFormula::loadLinkedFormulas(qint64 typeNo, qint64 contractNo, qint64 serialModify) {
    const QString sql = linkedFormulasSql(typeNo, contractNo, serialModify);
    otc::log::Trace(5, QStringLiteral("TfrmOtcoptionFormula_GetDefaultFormula_sql:") + sql);
    struct Loaded {
        QString name, excel, kind, oracle;
    };
    // Rows are collected first and applied after the read has ended, so a failed read changes no
    // row.
    QList<Loaded> loaded;
    const auto read = otc::data::readRows(
        sql,
        [&loaded](const otc::db::TKWQuery& q) {
            loaded.append({q.fieldByName(QStringLiteral("vc_formula_name")).asString(),
                           q.fieldByName(QStringLiteral("vc_formula_excel")).asString(),
                           q.fieldByName(QStringLiteral("c_cal_field_type")).asString(),
                           q.fieldByName(QStringLiteral("vc_formula_oralce")).asString()});
        },
        otc::data::ReadReport::box(QString(), QStringLiteral("获取期权公式失败")));
    if (read.failed()) return false;
    for (const Loaded& f : loaded) {
        otc::log::Trace(5, QStringLiteral("TfrmOtcoptionFormula_GetDefaultFormula_sFormulaName:") + f.name);
        otc::log::Trace(5, QStringLiteral("TfrmOtcoptionFormula_GetDefaultFormula_sCalFieldType:") + f.kind);
        otc::log::Trace(5,
                        QStringLiteral("TfrmOtcoptionFormula_GetDefaultFormula_sFormulaOracle:") + f.oracle);
        otc::log::Trace(5, QStringLiteral("TfrmOtcoptionFormula_GetDefaultFormula_sFormulaExcel:") + f.excel);
        bool ok = false;
        const int kind = f.kind.trimmed().toInt(&ok);
        // A kind that is no number, or lies outside 1 to 6, is passed over without a message.
        Row* r = ok ? row(kind) : nullptr;
        if (!r) continue;
        // The first formula of a kind wins, because setFormula raises hasFormula. It also keeps an
        // edited text when the owner loads again.
        if (!r->hasFormula) setFormula(kind, f.excel, f.oracle);
        if (kind == codes::FormulaExerciseMonitoring) setRowShown(codes::FormulaExerciseMonitoring, true);
        if (kind == codes::FormulaYieldSecondStage) {
            setRowShown(codes::FormulaYieldSecondStage, true);
            SetMultiSegment(true);
        }
        if (kind == codes::FormulaYieldThirdStage) setRowShown(codes::FormulaYieldThirdStage, true);
    }
    return true;
}

void TfrmOtcoptionFormula::fillDefaults() {
    const QString sql = baseParamNumbersSql();
    QHash<QString, QString> numbers;
    const auto read = otc::data::readRows(
        sql,
        [&numbers](const otc::db::TKWQuery& q) {
            const QString name = q.fieldByName(QStringLiteral("vc_param_name")).asString();
            // If a name comes twice, the number read first is kept.
            if (!numbers.contains(name))
                numbers.insert(name, q.fieldByName(QStringLiteral("l_param_no")).asString());
        },
        otc::data::ReadReport::box(QString(), QStringLiteral("获取期权类型序号失败")));
    if (read.failed()) return;
    auto marker = [&numbers](const char* name) {
        return u'@' + numbers.value(QString::fromUtf8(name)) + u'@';
    };
    // Parameters are written as their number between @ signs: if the two were numbered 1 and 2,
    // this would be "@1@*@2@".
    const QString feeOracle = marker("名义本金") + u'*' + marker("期权费率");
    const QString returnOracle = marker("名义本金") + u'*' + marker("年化系数") + u'*' + marker("参与率") +
                                 u'*' + marker("预期年化收益率");
    // One empty text is enough to replace both, so that the Excel and Oracle forms describe the
    // same formula.
    auto needsDefault = [this](int kind) {
        const Row& r = *row(kind);
        return !r.hasFormula || r.excel.isEmpty() || r.oracle.isEmpty();
    };
    if (needsDefault(codes::FormulaOptionFee))
        setFormula(codes::FormulaOptionFee, QStringLiteral("{名义本金}*{期权费率}"), feeOracle);
    if (needsDefault(codes::FormulaReturnAmount))
        setFormula(codes::FormulaReturnAmount,
                   QStringLiteral("{名义本金}*{年化系数}*{参与率}*{预期年化收益率}"), returnOracle);
    otc::log::Trace(5, QStringLiteral("期权费默认公式:") + oracleText(codes::FormulaOptionFee) +
                           QStringLiteral(",回款金额默认公式:") + oracleText(codes::FormulaReturnAmount));
}

void TfrmOtcoptionFormula::applyTypeProperties(qint64 typeNo) {
    constexpr codes::TemplateProperty multiStage = codes::templateProperty(codes::kPropertyMultiStageYield);
    constexpr codes::TemplateProperty watchProperty =
        codes::templateProperty(codes::kPropertyExerciseMonitoring);
    const QString sql = typeFormulaPropertiesSql(typeNo, multiStage, watchProperty);
    otc::log::Trace(5, QStringLiteral("TfrmOtcoptionFormula_GetFormulaNo_warrantypecustom:") + sql);
    bool multi = false;
    bool watch = false;
    const auto read = otc::data::readRows(
        sql,
        [&multi, &watch, multiStage, watchProperty](const otc::db::TKWQuery& q) {
            // Read as text and then converted, so an empty or non-numeric value becomes 0 and
            // counts as off.
            multi = q.fieldByName(QLatin1String(multiStage.column)).asString().toDouble() > 0;
            watch = q.fieldByName(QLatin1String(watchProperty.column)).asString().toDouble() > 0;
        },
        otc::data::ReadReport::box(QString(), QStringLiteral("获取期权类型属性失败")));
    if (read.failed()) return;
    // The property only switches the row on; a row already shown for a linked formula stays when
    // the property is off.
    if (watch) setRowShown(codes::FormulaExerciseMonitoring, true);
    if (multi) {
        // The buttons and captions only: segment rows 2 and 3 wait for "+".
        multiSegment_ = true;
        btnAdd_->setVisible(true);
        btnSub_->setVisible(true);
        // The caller lays the rows out afterwards, which moves the buttons behind the new heading.
        row(codes::FormulaYield)->heading->setText(QStringLiteral("预期年化收益率1公式"));
        row(codes::FormulaYield)->label->setText(QStringLiteral("预期年化收益率1"));
    }
}

}  // namespace otc::formula
