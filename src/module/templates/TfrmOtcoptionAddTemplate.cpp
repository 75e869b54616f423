/*
 * Adds, copies or modifies a template type with its code, name, properties and formulas. prepare()
 * fixes the mode and draws a new type's number before the form is shown. The first show fills the
 * fields and, for a new type, already writes copied or default parameters and formulas to the
 * database under that number. confirm() checks the input and writes the rest in one batch. Leaving
 * without confirming goes through removeUnconfirmed(), which deletes what was written early;
 * shown_, confirmed_ and cleaned_ decide whether that runs.
 */
#include "module/templates/TfrmOtcoptionAddTemplate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

#include "codes/Codes.h"
#include "host/controls/TKWEDIT.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/SqlGateway.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/frame/EmbedPage.h"
#include "module/log/Log.h"
#include "module/templates/TfrmOtcModifyPapam.h"
#include "module/templates/TypeSql.h"

namespace otc::templates {

namespace {

// The form's height with all three optional formula rows visible; AdjustHeight() takes
// kOptionalRowHeight off for each hidden one.
constexpr int kFullHeight = 768;
constexpr int kOptionalRowHeight = 60;

using otc::data::ReadReport;

// A drawn sequence number; -1 when the draw failed (its message has been shown).
qint64 drawNumber(const QString& tag, const QString& sql, const QString& field) {
    const auto value =
        otc::data::readValue(sql, field, ReadReport::box(tag, QStringLiteral("获取期权类型序号失败")));
    if (value.failed()) return -1;
    bool ok = false;
    const qint64 number = value.value().toLongLong(&ok);
    // A value that was read but is not a whole number gives -1 too, so one test for a negative
    // newNo_ covers both cases.
    return ok ? number : -1;
}

}  // namespace

TfrmOtcoptionAddTemplate::TfrmOtcoptionAddTemplate(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionAddTemplate"));
    setWindowTitle(QStringLiteral("自定义模板"));
    buildUi();
}

// A dialog that goes away while it runs (its owner closing) cleans up as a cancel does.
TfrmOtcoptionAddTemplate::~TfrmOtcoptionAddTemplate() {
    // The early writes happen in onShown(), so a form that was never shown has nothing to remove.
    // After a confirm or a cancel the flags make removeUnconfirmed() return at once.
    if (shown_) removeUnconfirmed();
}

void TfrmOtcoptionAddTemplate::buildUi() {
    resize(640, kFullHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);

    auto* heading = new QLabel(QStringLiteral("自定义新模板要素选择"), this);
    heading->setObjectName(QStringLiteral("lblHead"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    heading->setFont(f);
    layout->addWidget(heading);

    auto* fields = new QGridLayout;
    edtOptionNo_ = new otc::controls::TKWEDIT(this);
    edtOptionNo_->setObjectName(QStringLiteral("edtOptionNo"));
    edtOptionType_ = new otc::controls::TKWEDIT(this);
    edtOptionType_->setObjectName(QStringLiteral("edtOptionType"));
    fields->addWidget(new QLabel(QStringLiteral("期权编号"), this), 0, 0);
    fields->addWidget(edtOptionNo_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("期权类型名称"), this), 0, 2);
    fields->addWidget(edtOptionType_, 0, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    // The fields' own validation, as the host's edit runs it when the user leaves them.
    connect(edtOptionNo_, &QLineEdit::editingFinished, this, [this] {
        // Only text the user typed is checked, since setText() clears the modified flag. The flag
        // is reset before the check because the message box takes the focus, which could end the
        // editing a second time and repeat the message.
        if (adding() && edtOptionNo_->isModified() && !edtOptionNo_->text().isEmpty()) {
            edtOptionNo_->setModified(false);
            codeIsNew();
        }
    });
    connect(edtOptionType_, &QLineEdit::editingFinished, this, [this] {
        if (adding() && edtOptionType_->isModified() && !edtOptionType_->text().isEmpty()) {
            edtOptionType_->setModified(false);
            nameIsNew();
        }
    });

    auto* info = new QGroupBox(QStringLiteral("期权信息:"), this);
    info->setObjectName(QStringLiteral("gbInfo"));
    auto* boxes = new QGridLayout(info);
    int i = 0;
    for (const codes::TemplateProperty& p : codes::kTemplateProperties) {
        // i counts only the boxes created, so skipped properties leave no gaps in the grid. With
        // four to a row, the sixth box (i = 5) lands in row 1, column 1.
        if (!p.offered()) continue;
        auto* box = new QCheckBox(QString::fromUtf8(p.caption), info);
        box->setObjectName(QString::fromLatin1(p.boxName));
        boxes->addWidget(box, i / 4, i % 4);
        // Boxes are found by their property digit. The exercise monitoring and multi-stage yield
        // boxes are looked up elsewhere without a null check, so both properties must remain
        // offered.
        boxes_.insert(p.digit, box);
        ++i;
    }
    layout->addWidget(info);
    // The formula panel follows the state of the boxes, however it changed: a click, the space
    // key, or an assistive technology's toggle action (which sends no click).
    connect(boxes_.value(codes::kPropertyExerciseMonitoring), &QCheckBox::toggled, this,
            [this] { exerciseWatchClicked(); });
    connect(boxes_.value(codes::kPropertyMultiStageYield), &QCheckBox::toggled, this,
            [this] { multiSegmentClicked(); });

    auto* formulaHead = new QLabel(QStringLiteral("计算公式编辑器:"), this);
    formulaHead->setObjectName(QStringLiteral("lblFormula"));
    layout->addWidget(formulaHead);
    pnlFormula_ = new QWidget(this);
    pnlFormula_->setObjectName(QStringLiteral("pnlFormula"));
    layout->addWidget(pnlFormula_, 1);
    // The panel is created here but loads when it is shown, which leaves prepare() time to give it
    // the type number.
    frmFormula_ = new otc::formula::TfrmOtcoptionFormula(pnlFormula_);
    otc::frame::placePage(frmFormula_, pnlFormula_);
    frmFormula_->setContractNo(-1);
    frmFormula_->setSerialModify(-1);
    frmFormula_->setRowsChangedHandler([this] { AdjustHeight(); });

    auto* buttons = new QHBoxLayout;
    btnParam_ = new QPushButton(QStringLiteral("参数设置"), this);
    btnParam_->setObjectName(QStringLiteral("btnParam"));
    btnOK_ = new QPushButton(QStringLiteral("确认"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnParam_);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    // Keeps Enter in an edit field from pressing one of these buttons.
    for (QPushButton* b : {btnParam_, btnOK_, btnCancel_}) b->setAutoDefault(false);
    layout->addLayout(buttons);

    // The parameter dialog works on the number being saved. For a new type that is the drawn
    // number, whose links already exist before the type is confirmed.
    connect(btnParam_, &QPushButton::clicked, this,
            [this] { TfrmOtcModifyPapam::Open(this, QString::number(savedTypeNo())); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { reject(); });
    setEscapeButton(btnCancel_);
}

bool TfrmOtcoptionAddTemplate::Open(QWidget* owner, qint64 parentNo, const QString& typeNo,
                                    const QString& code, const QString& mode, const QString& name) {
    auto form = std::make_unique<TfrmOtcoptionAddTemplate>(owner);
    // Has to run before ShowModal(), because the first show reads the mode and the numbers set
    // here.
    form->prepare(parentNo, typeNo, code, mode, name);
    return form->ShowModal() == QDialog::Accepted;
}

// Both modes create a type under a drawn number; any other mode counts as modifying an existing
// one.
bool TfrmOtcoptionAddTemplate::adding() const {
    return mode_ == codes::TemplateEditorMode::Add || mode_ == codes::TemplateEditorMode::Copy;
}

// The number everything is stored under: the drawn one when adding or copying, otherwise the given
// one. It is -1 when there is no usable number.
qint64 TfrmOtcoptionAddTemplate::savedTypeNo() const {
    if (adding()) return newNo_;
    bool ok = false;
    const qint64 number = typeNo_.toLongLong(&ok);
    return ok ? number : -1;
}

// A digit without a box gives nullptr.
QCheckBox* TfrmOtcoptionAddTemplate::propertyBox(int digit) const { return boxes_.value(digit); }

void TfrmOtcoptionAddTemplate::prepare(qint64 parentNo, const QString& typeNo, const QString& code,
                                       const QString& mode, const QString& name) {
    parentNo_ = parentNo;
    typeNo_ = typeNo;
    code_ = code;
    mode_ = mode;
    name_ = name;
    // The number is drawn now because the parameter links and formulas are stored under it before
    // the type itself is inserted.
    if (adding())
        newNo_ = drawNumber(QStringLiteral("TfrmOtcoptionAddTemplate_GetWarrantTypeno_sql:"), nextTypeNoSql(),
                            QStringLiteral("warranttypeno"));
    // A copy first shows the formulas of its source, so the panel gets the given number here;
    // onShown() moves it to the copy's own number later.
    if (mode_ == codes::TemplateEditorMode::Add)
        frmFormula_->setTypeNo(newNo_);
    else
        frmFormula_->setTypeNo(typeNo_);
}

void TfrmOtcoptionAddTemplate::showEvent(QShowEvent* event) {
    // The formula panel, a child, has been shown (and has loaded) by now.
    TKWTopForm::showEvent(event);
    if (event->spontaneous()) return;
    // Must come before onShown(), which passes these numbers to the batches for the copied and
    // default formulas.
    drawFormulaNumbers();
    if (shown_) return;
    // Set before onShown() runs, since message boxes in there process events while they are open.
    // From here on the destructor also knows that there may be something to clean up.
    shown_ = true;
    onShown();
}

void TfrmOtcoptionAddTemplate::drawFormulaNumbers() {
    // One number is drawn for each formula kind in formulaDrawOrder(), whether or not that kind is
    // written in the end.
    formulaNos_.clear();
    for (int kind : formulaDrawOrder())
        formulaNos_.insert(kind, drawNumber(QStringLiteral("TfrmOtcoptionAddTemplate_GetFormulaNo_sql:"),
                                            nextFormulaNoSql(), QStringLiteral("formulano")));
}

void TfrmOtcoptionAddTemplate::onShown() {
    // 1. The fields.
    edtOptionNo_->setText(code_);
    edtOptionType_->setText(name_);
    // Adding has two forms. Under a parent the new type starts with the parent's properties,
    // parameters and formulas; with parentNo_ -1 it is a top-level type and starts from the
    // defaults.
    const bool add = mode_ == codes::TemplateEditorMode::Add;
    const qint64 givenNo = typeNo_.toLongLong();

    // 2.-3. The property set and its effect on the panel.
    if (add && parentNo_ != -1)
        readProperties(parentNo_);
    else if (!add)
        readProperties(givenNo);
    // readProperties() sets the boxes silently and a top-level type skips it altogether, so the
    // panel is told the state here in every mode.
    frmFormula_->SetMultiSegment(boxes_.value(codes::kPropertyMultiStageYield)->isChecked());

    // 4. The given type's formulas.
    if (!add) loadFormulas(givenNo);

    // 5. The copy's code and name.
    if (mode_ == codes::TemplateEditorMode::Copy) {
        // Gives the copy a code and name different from its source: "A1" becomes "A1(1)". Whether
        // that is still free is checked in confirm().
        edtOptionNo_->setText(edtOptionNo_->text() + QStringLiteral("(1)"));
        edtOptionType_->setText(edtOptionType_->text() + QStringLiteral("(1)"));
    }

    // 6.-7. The new type's links and formulas.
    if (newNo_ >= 0) {
        // A modified type matches none of these branches, so its stored links and formulas are
        // left alone until confirm().
        if (add && parentNo_ != -1)
            copyFromSource(parentNo_);
        else if (mode_ == codes::TemplateEditorMode::Copy)
            copyFromSource(givenNo);
        else if (add)
            createDefaults();
    }

    // 8. The panel loads the edited type; rows it already shows keep their texts.
    // From here on its 编辑 buttons offer the parameters linked to the edited
    // type: in copy mode the copy's, the same links 参数设置 changes.
    frmFormula_->GetDefaultFormula(savedTypeNo(), -1, -1);
    // That load starts with the optional rows hidden and a new type has no
    // properties stored yet: a ticked 行权监控 keeps its row, as a click gives it.
    if (boxes_.value(codes::kPropertyExerciseMonitoring)->isChecked()) frmFormula_->ShowRow(5);

    // 9.
    AdjustHeight();
}

void TfrmOtcoptionAddTemplate::readProperties(qint64 typeNo) {
    const QString sql = typePropertiesSql(typeNo);
    // A failed read is reported and counts as an empty list, which unticks every box.
    const QString properties =
        otc::data::readValue(
            sql, QStringLiteral("vc_property_types"),
            ReadReport::box(QStringLiteral("TfrmOtcoptionAddTemplate_Get_vc_property_types_sql:"),
                            QStringLiteral("获取期权类型自定义属性失败")))
            .valueOr(QVariant())
            .toString();
    // Loading sets the boxes without their reactions; the rows follow below.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
        const QSignalBlocker quiet(it.value());
        // A box is ticked when its digit occurs in the stored text: "1,3" ticks the boxes with the
        // digits 1 and 3 and unticks the others.
        it.value()->setChecked(properties.contains(QString::number(it.key())));
    }
    // The blocked signal would have shown this row, so it has to be done by hand.
    if (boxes_.value(codes::kPropertyExerciseMonitoring)->isChecked()) frmFormula_->ShowRow(5);
}

void TfrmOtcoptionAddTemplate::loadFormulas(qint64 typeNo) {
    const QString sql = templateFormulasSql(typeNo);
    (void)otc::data::readRows(
        sql,
        [this](const otc::db::TKWQuery& q) {
            const int kind = q.fieldByName(QStringLiteral("c_cal_field_type")).asString().toInt();
            // Only kinds 1 to 6 are passed to the panel. Text that is not a number converts to 0
            // and is skipped here as well.
            if (kind < 1 || kind > 6) return;
            frmFormula_->setFormula(kind, q.fieldByName(QStringLiteral("vc_formula_caption")).asString(),
                                    q.fieldByName(QStringLiteral("vc_formula_oralce")).asString());
        },
        ReadReport::box(QStringLiteral("TfrmOtcoptionAddTemplate_GetFormulaDefault_sql:"),
                        QStringLiteral("获取期权类型默认公式失败")));
}

void TfrmOtcoptionAddTemplate::copyFromSource(qint64 sourceNo) {
    // Written at once rather than on 确认, so that 参数设置 can already work on the new type's own
    // links. reject() or the destructor removes them again if the type is not confirmed.
    const QString batch = copyTemplateBatch(newNo_, sourceNo, formulaNos_);
    otc::log::Trace(5, QStringLiteral("新增/复制,先COPY关联的参数和公式_Sql:") + batch);
    otc::data::ExecuteSql(batch);
}

void TfrmOtcoptionAddTemplate::createDefaults() {
    auto lookUp = [](const QString& name) {
        const QString sql = paramNoByNameSql(name);
        const QVariant v =
            otc::data::readValue(sql, QStringLiteral("l_param_no"),
                                 ReadReport::box(QStringLiteral("TfrmOtcoptionAddTemplate_GetParamNo_sql:"),
                                                 QStringLiteral("获取期权参数序号失败")))
                .valueOr(QVariant());
        // A failed look-up gives empty text instead of "0", so a missing parameter is not mistaken
        // for number 0.
        return v.isValid() ? QString::number(v.toLongLong()) : QString();
    };
    DefaultParamNos params;
    params.principal = lookUp(QStringLiteral("名义本金"));
    params.feeRate = lookUp(QStringLiteral("期权费率"));
    params.annualFactor = lookUp(QStringLiteral("年化系数"));
    params.participation = lookUp(QStringLiteral("参与率"));
    params.expectedYield = lookUp(QStringLiteral("预期年化收益率"));
    // A top-level type starts with formulas of kinds 2 and 4 only, under the numbers drawn for
    // those kinds.
    const QString batch = defaultTemplateBatch(newNo_, formulaNos_.value(2), formulaNos_.value(4), params);
    otc::log::Trace(5, QStringLiteral("新增一级模板,先关联默认参数和公式_Sql:") + batch);
    otc::data::ExecuteSql(batch);
}

void TfrmOtcoptionAddTemplate::AdjustHeight() {
    int height = kFullHeight;
    // These three kinds are the rows that can be hidden. With 6 and 1 hidden the height is 768 - 2
    // * 60 = 648, and with all three hidden it is 588. The width stays as the user left it.
    for (int kind : {6, 5, 1})
        if (!frmFormula_->isRowShown(kind)) height -= kOptionalRowHeight;
    resize(width(), height);
}

void TfrmOtcoptionAddTemplate::exerciseWatchClicked() {
    // Passes kind 5, the exercise monitoring row, when the box is ticked and kind 2 when it is
    // not. The multi-stage state is applied again afterwards, and the height is adjusted last,
    // once the rows are settled.
    frmFormula_->ShowRow(boxes_.value(codes::kPropertyExerciseMonitoring)->isChecked() ? 5 : 2);
    frmFormula_->SetMultiSegment(boxes_.value(codes::kPropertyMultiStageYield)->isChecked());
    AdjustHeight();
}

void TfrmOtcoptionAddTemplate::multiSegmentClicked() {
    frmFormula_->SetMultiSegment(boxes_.value(codes::kPropertyMultiStageYield)->isChecked());
    AdjustHeight();
}

bool TfrmOtcoptionAddTemplate::isNew(const QString& column, const QString& value, const QString& tag,
                                     const QString& exists, const QString& failed, QWidget* field) {
    // Counts the types that have this value in the given column. One match is enough to refuse it,
    // and the focus then returns to the field to be corrected.
    const QString sql = typeCountSql(column, value);
    const auto count = otc::data::readCount(sql, QStringLiteral("optioncount"), ReadReport::box(tag, failed));
    // A failed check has been reported; the value then counts as new.
    if (count.failed() || count.value() <= 0) return true;
    AppMsgBox(exists);
    field->setFocus();
    return false;
}

bool TfrmOtcoptionAddTemplate::filledIn(QLineEdit* field, const QString& message) {
    // Text made up of blanks only counts as empty.
    if (!field->text().trimmed().isEmpty()) return true;
    AppMsgBox(message);
    field->setFocus();
    return false;
}

bool TfrmOtcoptionAddTemplate::codeIsNew() {
    const QString code = edtOptionNo_->text();
    return isNew(QStringLiteral("vc_warrant_code"), code, QStringLiteral("edtOptionNoValidate_sql:"),
                 QStringLiteral("期权编号[") + code + QStringLiteral("]已存在,请重新录入"),
                 QStringLiteral("判断期权编号是否存在失败"), edtOptionNo_);
}

bool TfrmOtcoptionAddTemplate::nameIsNew() {
    const QString name = edtOptionType_->text();
    return isNew(QStringLiteral("vc_warrant_name"), name, QStringLiteral("edtOptionTypeValidate_sql:"),
                 QStringLiteral("期权名称[") + name + QStringLiteral("]已存在,请重新录入"),
                 QStringLiteral("判断期权名称是否存在失败"), edtOptionType_);
}

bool TfrmOtcoptionAddTemplate::readLinkedFormulas(QMap<int, qint64>& linked) {
    const QString sql = linkedTemplateFormulasSql(savedTypeNo());
    // Maps each formula kind to the formula number linked now. If a kind came up in several rows,
    // the last one would win.
    return otc::data::readRows(
               sql,
               [&linked](const otc::db::TKWQuery& q) {
                   linked.insert(q.fieldByName(QStringLiteral("c_cal_field_type")).asString().toInt(),
                                 q.fieldByName(QStringLiteral("l_formula_no")).asInteger());
               },
               ReadReport::box(QStringLiteral("btnOKClick_GetFormula_sql:"),
                               QStringLiteral("获取原期权的公式列表失败")))
        .ok();
}

void TfrmOtcoptionAddTemplate::confirm() {
    // 1. The required formulas.
    if (!frmFormula_->RequiredConfigured()) return;
    // 2. A new type needs a code and a name, and ones no other type has.
    const bool add = adding();
    // The && stops at the first empty field, so the user gets one message and the focus goes to
    // that field.
    if (add && !(filledIn(edtOptionNo_, QStringLiteral("期权编号不能为空")) &&
                 filledIn(edtOptionType_, QStringLiteral("期权类型名称不能为空"))))
        return;
    // Checked again here because leaving a field only warns and does not hold the user back. A
    // modified type skips the check, as its own stored row would count as a duplicate.
    if (add && !(codeIsNew() && nameIsNew())) return;
    // Without a drawn number there is no key to save under, so the dialog stays open and nothing
    // is written.
    if (add && newNo_ < 0) {
        AppMsgStop(QStringLiteral("新增期权类型失败!"));
        return;
    }
    const qint64 typeNo = savedTypeNo();

    // 3. The property list.
    QList<int> ticked;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        if (it.value()->isChecked()) ticked << it.key();
    const QString properties = propertyList(ticked);

    // 4. The formulas the type links now.
    QMap<int, qint64> linked;
    // Stops when the read fails, since formulaBatch() would otherwise be given an empty map that
    // looks like a type without linked formulas.
    if (!readLinkedFormulas(linked)) return;

    // 5. The batch.
    QString batch;
    if (add) batch += insertTypeSql(parentNo_, typeNo, edtOptionNo_->text(), edtOptionType_->text());
    const int customCount =
        otc::data::readCount(customPropertiesCountSql(typeNo), QStringLiteral("customcount"),
                             ReadReport::box(QStringLiteral("TfrmOtcoptionAddTemplate_GetOptionCustom_sql:"),
                                             QStringLiteral("获取期权自定义属性失败")))
            .valueOr(0);  // a failed count has been reported; the properties are then inserted
    // A count of 0 inserts the property row, a count of 1 or more updates it. The list is written
    // even when no box is ticked.
    batch +=
        customCount > 0 ? updatePropertiesSql(typeNo, properties) : insertPropertiesSql(typeNo, properties);

    // An optional formula counts as present only with both its Excel and its Oracle text.
    auto both = [this](int kind) {
        return !frmFormula_->excelText(kind).isEmpty() && !frmFormula_->oracleText(kind).isEmpty();
    };
    QList<FormulaWrite> kinds;
    for (int kind : formulaWriteOrder()) {
        FormulaWrite w;
        w.kind = kind;
        w.excel = frmFormula_->excelText(kind);
        w.oracle = frmFormula_->oracleText(kind);
        // The second and third stage yield formulas need a visible row and both texts; exercise
        // monitoring needs its ticked box and both texts. So text left in a row that was hidden
        // again is not marked for writing. The other kinds are marked unconditionally.
        if (kind == codes::FormulaYieldSecondStage || kind == codes::FormulaYieldThirdStage)
            w.write = frmFormula_->isRowShown(kind) && both(kind);
        else if (kind == codes::FormulaExerciseMonitoring)
            w.write = boxes_.value(codes::kPropertyExerciseMonitoring)->isChecked() && both(kind);
        else
            w.write = true;
        // Kinds not marked for writing are added as well, so formulaBatch() sees each kind of
        // formulaWriteOrder() together with its flag.
        kinds << w;
    }
    batch += formulaBatch(typeNo, kinds, linked, formulaNos_);

    // 6. Run it; a failure keeps the dialog open with everything entered.
    if (add) {
        otc::log::Trace(5, QStringLiteral("新增期权类型SQL:") + batch);
        if (!otc::data::ExecuteSql(batch)) {
            AppMsgStop(QStringLiteral("新增期权类型失败!"));
            return;
        }
        AppMsgBox(QStringLiteral("新增期权类型成功"));
    } else {
        otc::log::Trace(5, QStringLiteral("修改期权类型SQL:") + batch);
        if (!otc::data::ExecuteSql(batch)) {
            AppMsgBox(QStringLiteral("修改期权类型失败"));
            return;
        }
        AppMsgBox(QStringLiteral("修改期权类型成功"));
    }
    // Has to be set before the form is destroyed: the destructor calls removeUnconfirmed(), which
    // would otherwise delete the type just added.
    confirmed_ = true;
    accept();
}

// Every way of ending the dialog without confirming (取消, Esc, the window's
// close button) comes here, so a new type leaves nothing behind.
void TfrmOtcoptionAddTemplate::reject() {
    // Runs before the base class ends the dialog, while the mode and the drawn number are still at
    // hand.
    removeUnconfirmed();
    TKWTopForm::reject();
}

void TfrmOtcoptionAddTemplate::removeUnconfirmed() {
    if (confirmed_ || cleaned_) return;
    // Set before the batch runs, so that a cancel followed by the destructor deletes only once.
    cleaned_ = true;
    if (!adding()) {
        otc::log::Trace(5, QStringLiteral("修改期权类型,无需删除参数"));
        return;
    }
    // With no number drawn, onShown() wrote nothing for the new type, so there is nothing to
    // delete.
    if (newNo_ < 0) return;
    const QString batch = cancelNewTypeBatch(newNo_);
    otc::log::Trace(5, QStringLiteral("取消新增和复制,删除SQL:") + batch);
    otc::data::ExecuteSql(batch);
}

}  // namespace otc::templates
