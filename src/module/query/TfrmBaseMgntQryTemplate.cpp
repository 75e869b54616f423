/*
 * Turns a panel of query controls into one condition text and back, inside a modal dialog. The
 * constructor builds the widgets; the page's options and text are stored next, and the first show
 * event fills in defaults, restores that text and loads the operator's saved sets. The mode in
 * options_ decides which panel is read and restored, so it has to be set before showing. OK
 * rebuilds the text into conditionText_, from where the opening function fetches it. Rows of the
 * name box and entries of sets_ share one index, which choosing and deleting a set rely on.
 */
#include "module/query/TfrmBaseMgntQryTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/TPanel.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"

namespace otc::query {

using otc::controls::Tkwcheckcombo;
using otc::controls::TKWDATETIMEPICKER;
using otc::controls::TPanel;

namespace {

const QString kTooLargeMessage = QStringLiteral("查询下拉框的选项超过1000个!请重新选择查询条件");
const QString kShowArea = QStringLiteral("定制>>");
const QString kHideArea = QStringLiteral("定制<<");
const QString kMakeDefault = QStringLiteral("设置默认");
const QString kCancelDefault = QStringLiteral("取消默认");

// The keypad bit is masked out before the comparison, and what remains must equal Ctrl exactly, so
// Ctrl+Shift+Z does not count.
bool isUndoKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Z && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Sets the items at once and registers no filler, so fillIfEmpty() leaves these lists alone even
// when they have no items.
Tkwcheckcombo* checkList(QWidget* parent, const char* name, const QString& key, const QStringList& items) {
    auto* list = new Tkwcheckcombo(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setConditionKey(key);
    list->setItems(items);
    return list;
}

}  // namespace

TfrmBaseMgntQryTemplate::TfrmBaseMgntQryTemplate(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("frmBaseMgntQryTemplate"));
    buildUi();
}

TfrmBaseMgntQryTemplate::~TfrmBaseMgntQryTemplate() = default;

void TfrmBaseMgntQryTemplate::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the dialog follows the areas shown

    auto* title = new TPanel(this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    auto* titleLayout = new QVBoxLayout(title);
    lblTitle_ = new QLabel(QStringLiteral("Title Informations"), title);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle_->font();
    bold.setBold(true);
    lblTitle_->setFont(bold);
    lblDetail_ = new QLabel(QStringLiteral("Detail Description"), title);
    lblDetail_->setObjectName(QStringLiteral("lblDetail"));
    titleLayout->addWidget(lblTitle_);
    titleLayout->addWidget(lblDetail_);
    layout->addWidget(title);

    // The client area: the descendant's conditions, then the review-state area.
    pnlClient_ = new TPanel(this);
    pnlClient_->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient_);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    pnlCondition_ = new TPanel(pnlClient_);
    pnlCondition_->setObjectName(QStringLiteral("pnlCondition"));
    conditionGrid_ = new QGridLayout(pnlCondition_);
    clientLayout->addWidget(pnlCondition_);
    // Must run after pnlClient_ exists, which it uses as parent, and before the next line adds the
    // pnlCheck_ it creates. With both panels inside pnlClient_, mode 3 can hand that one widget to
    // the builder.
    buildCheckArea();
    clientLayout->addWidget(pnlCheck_);
    layout->addWidget(pnlClient_);

    // The saved sets, hidden until 定制>>. Not a panel of conditions: never read as one.
    pnlSaved_ = new QWidget(this);
    pnlSaved_->setObjectName(QStringLiteral("pnlSaved"));
    auto* savedLayout = new QHBoxLayout(pnlSaved_);
    chkSave_ = new QCheckBox(QStringLiteral("同时保存为条件:"), pnlSaved_);
    chkSave_->setObjectName(QStringLiteral("chkSave"));
    cbName_ = new QComboBox(pnlSaved_);
    cbName_->setObjectName(QStringLiteral("cbConfigName"));
    cbName_->setEditable(true);
    // Otherwise Enter would add the typed name as a row of its own, and the rows would no longer
    // match the indexes of sets_.
    cbName_->setInsertPolicy(QComboBox::NoInsert);
    cbName_->setMinimumWidth(160);
    btnDefault_ = new QPushButton(kMakeDefault, pnlSaved_);
    btnDefault_->setObjectName(QStringLiteral("btnDefault"));
    btnDelete_ = new QPushButton(QStringLiteral("删除"), pnlSaved_);
    btnDelete_->setObjectName(QStringLiteral("btnDelete"));
    savedLayout->addWidget(chkSave_);
    savedLayout->addWidget(cbName_, 1);
    savedLayout->addWidget(btnDefault_);
    savedLayout->addWidget(btnDelete_);
    pnlSaved_->setVisible(false);
    layout->addWidget(pnlSaved_);

    auto* buttons = new QHBoxLayout;
    btnCustom_ = new QPushButton(kShowArea, this);
    btnCustom_->setObjectName(QStringLiteral("btnCustom"));
    btnOK_ = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnCustom_);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then click one
    // of them. Enter in the name box is meant to choose the typed set instead.
    for (QPushButton* b : {btnDefault_, btnDelete_, btnCustom_, btnOK_, btnCancel_}) b->setAutoDefault(false);
    layout->addLayout(buttons);

    setEscapeButton(btnCancel_);
    connect(btnCustom_, &QPushButton::clicked, this, [this] { toggleSavedArea(); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDelete_, &QPushButton::clicked, this, [this] { deleteSet(); });
    connect(btnDefault_, &QPushButton::clicked, this, [this] { toggleDefault(); });
    connect(chkSave_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) focusNameBox();
    });
    // activated reports the user's choice, not an index set by code, so refilling the box does not
    // restore a set by itself. Code that selects a row calls chooseSet() as well.
    connect(cbName_, qOverload<int>(&QComboBox::activated), this, [this](int index) { chooseSet(index); });
    connect(cbName_->lineEdit(), &QLineEdit::returnPressed, this, [this] { chooseTypedSet(); });
}

void TfrmBaseMgntQryTemplate::buildCheckArea() {
    pnlCheck_ = new TPanel(pnlClient_);
    pnlCheck_->setObjectName(QStringLiteral("pnlCheck"));
    auto* grid = new QGridLayout(pnlCheck_);
    cbCheckFlag_ = checkList(pnlCheck_, "cbCheckFlag", QStringLiteral("c_check_flag|in|1"),
                             {QStringLiteral("1|未复核"), QStringLiteral("2|复核通过"),
                              QStringLiteral("3|复核拒绝"), QStringLiteral("4|无效")});
    cbInputFlag_ = checkList(pnlCheck_, "cbInputFlag", QStringLiteral("c_input_flag|in|1"),
                             {QStringLiteral("1|增加操作"), QStringLiteral("2|删除操作"),
                              QStringLiteral("3|修改操作"), QStringLiteral("4|注销操作")});
    cbInputOperator_ = checkList(pnlCheck_, "cbInputOperator", QStringLiteral("l_input_operator|in|0"), {});
    cbCheckOperator_ = checkList(pnlCheck_, "cbCheckOperator", QStringLiteral("l_check_operator|in|0"), {});
    // Paired by position with checkLists(); a change of order there needs the same change here.
    const QStringList captions = {QStringLiteral("复核状态:"), QStringLiteral("操作类型:"),
                                  QStringLiteral("录入员工:"), QStringLiteral("复核员工:")};
    const QList<Tkwcheckcombo*> lists = checkLists();
    // Two conditions to a row, each taking two grid columns. For i = 3 the caption goes to row 1,
    // column 2 and its list to row 1, column 3.
    for (int i = 0; i < lists.size(); ++i) {
        grid->addWidget(new QLabel(captions.at(i), pnlCheck_), i / 2, (i % 2) * 2);
        grid->addWidget(lists.at(i), i / 2, (i % 2) * 2 + 1);
    }
}

QList<Tkwcheckcombo*> TfrmBaseMgntQryTemplate::checkLists() const {
    return {cbCheckFlag_, cbInputFlag_, cbInputOperator_, cbCheckOperator_};
}

// Call before the dialog is first shown: prepareShowing() reads both values once, and a later call
// does not restore the new text.
void TfrmBaseMgntQryTemplate::setOpeningValues(const QueryOptions& options, const QString& conditionText) {
    options_ = options;
    conditionText_ = conditionText;
}

// One condition column covers two grid columns: column 1 puts the caption in grid column 2 and the
// control in grid column 3.
void TfrmBaseMgntQryTemplate::addCondition(const QString& caption, QWidget* control, int row, int column) {
    auto* label = new QLabel(caption, pnlCondition_);
    label->setBuddy(control);
    // The control has to sit under pnlCondition_, because that panel or its parent is what the
    // builder is given to read and restore.
    control->setParent(pnlCondition_);
    conditionGrid_->addWidget(label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
    conditionGrid_->addWidget(control, row, column * 2 + 1);
}

// ---- the shared conditions -------------------------------------------------------------------

otc::controls::TFUNDCOMBOX* TfrmBaseMgntQryTemplate::addFundSelector(const QString& key, int row,
                                                                     int column) {
    auto* fund = new otc::controls::TFUNDCOMBOX(pnlCondition_);
    fund->setObjectName(QStringLiteral("cbFund"));
    fund->setMultiSelect(true);
    fund->setConditionKey(key);
    addCondition(QStringLiteral("基金编号:"), fund, row, column);
    return fund;
}

otc::controls::TCOMBICOMBOX* TfrmBaseMgntQryTemplate::addCombiSelector(const QString& key, int row,
                                                                       int column) {
    auto* combi = new otc::controls::TCOMBICOMBOX(pnlCondition_);
    combi->setObjectName(QStringLiteral("cbCombi"));
    combi->setMultiSelect(true);
    combi->setConditionKey(key);
    addCondition(QStringLiteral("组合编号:"), combi, row, column);
    return combi;
}

otc::controls::TKWEDIT* TfrmBaseMgntQryTemplate::addTextCondition(const QString& caption, const QString& key,
                                                                  int row, int column) {
    auto* edit = new otc::controls::TKWEDIT(pnlCondition_);
    edit->setConditionKey(key);
    addCondition(caption, edit, row, column);
    return edit;
}

Tkwcheckcombo* TfrmBaseMgntQryTemplate::addItemList(const QString& caption, const QString& key,
                                                    const QStringList& items, int row, int column) {
    auto* list = new Tkwcheckcombo(pnlCondition_);
    list->setConditionKey(key);
    addCondition(caption, list, row, column);
    // The items are captured by value, so the caller's list may be gone by the time the filler
    // runs.
    fillOnFirstUse(list, [items] { return items; });
    return list;
}

Tkwcheckcombo* TfrmBaseMgntQryTemplate::addDictionaryList(const QString& caption, const QString& key,
                                                          const QString& dictionaryNo,
                                                          std::function<QStringList()> codes, int row,
                                                          int column) {
    // The list starts empty; both the dictionary and codes are asked when it is filled, so codes
    // can answer from the dialog's state at that moment.
    auto* list = new Tkwcheckcombo(pnlCondition_);
    list->setConditionKey(key);
    addCondition(caption, list, row, column);
    fillOnFirstUse(list, [dictionaryNo, codes = std::move(codes)] {
        QStringList all;
        kwGetDictList(dictionaryNo, all);
        // codes may be an empty std::function, and calling that would throw. No function and an
        // empty answer both mean the whole dictionary.
        const QStringList offered = codes ? codes() : QStringList();
        if (offered.isEmpty()) return all;
        QStringList chosen;
        // Matches the part before the first '|' and keeps dictionary order: "1|A", "2|B", "3|C"
        // with codes "3", "1" gives "1|A", "3|C". A code that the dictionary lacks adds nothing.
        for (const QString& item : all)
            if (offered.contains(item.section(u'|', 0, 0))) chosen << item;
        return chosen;
    });
    return list;
}

Tkwcheckcombo* TfrmBaseMgntQryTemplate::addPayStatusList(int row, int column) {
    Tkwcheckcombo* list = addItemList(
        QStringLiteral("支付状态:"), QStringLiteral("a.c_pay_status|IN|1"),
        {QStringLiteral("0|未支付"), QStringLiteral("1|已支付未复核"), QStringLiteral("2|已支付")}, row,
        column);
    list->setObjectName(QStringLiteral("cbPayStatus"));
    return list;
}

std::pair<TKWDATETIMEPICKER*, TKWDATETIMEPICKER*> TfrmBaseMgntQryTemplate::addDateRange(
    const QString& caption, const QString& fromKey, const QString& toKey, int row) {
    auto* from = new TKWDATETIMEPICKER(pnlCondition_);
    auto* to = new TKWDATETIMEPICKER(pnlCondition_);
    for (auto* picker : {from, to}) {
        picker->setShowCheckbox(true);
        // Remembered so that resetDateRanges() reaches the pickers of all ranges made here;
        // pickers a descendant creates itself are not included.
        rangePickers_ << picker;
    }
    from->setConditionKey(fromKey);
    to->setConditionKey(toKey);
    // The range fills condition columns 0 and 1, that is grid columns 0 to 3, so another condition
    // in this row needs column 2 or higher.
    addCondition(caption, from, row, 0);
    addCondition(QStringLiteral("到:"), to, row, 1);
    tieTicks(from, to);
    return {from, to};
}

void TfrmBaseMgntQryTemplate::resetDateRanges() {
    for (TKWDATETIMEPICKER* picker : rangePickers_) {
        picker->setDateInt(kwGetInitDate());
        // Unticked after the date is set, so the picker ends unticked whatever setting the date
        // did to its tick.
        picker->setChecked(false);
    }
}

// ---- building and restoring -------------------------------------------------------------------

ConditionBuilder TfrmBaseMgntQryTemplate::builder() const {
    ConditionBuilder b(options_.columns);
    // Lists filled on first use may still be empty when a text arrives. The hook gives them their
    // items first, so that the restore has something to tick.
    b.setBeforeRestore([this](QWidget* control) { fillIfEmpty(control); });
    return b;
}

QWidget* TfrmBaseMgntQryTemplate::restoreArea() const {
    // Any mode other than 3 leaves the review-state area out of both building and restoring.
    return options_.mode == 3 ? static_cast<QWidget*>(pnlClient_) : static_cast<QWidget*>(pnlCondition_);
}

QString TfrmBaseMgntQryTemplate::buildConditionText() const { return builder().build(restoreArea()); }

void TfrmBaseMgntQryTemplate::restoreConditions(const QString& text) {
    builder().restore(restoreArea(), text);
}

void TfrmBaseMgntQryTemplate::clearConditions() {
    // Restoring an empty text is what empties the controls.
    restoreConditions(QString());
    chkSave_->setChecked(false);
    // Setting the index here does not emit activated, so chooseSet(), which may itself have called
    // this method, is not entered again.
    cbName_->setCurrentIndex(-1);
    cbName_->clearEditText();
}

void TfrmBaseMgntQryTemplate::fillOnFirstUse(Tkwcheckcombo* list, std::function<QStringList()> items) {
    // A second call for the same list replaces its filler.
    fillers_.insert(list, std::move(items));
    connect(list, &Tkwcheckcombo::focusEntered, this, [this, list] { fillIfEmpty(list); });
}

void TfrmBaseMgntQryTemplate::fillIfEmpty(QWidget* control) const {
    auto* list = qobject_cast<Tkwcheckcombo*>(control);
    const auto filler = fillers_.find(control);
    // Other controls, lists without a filler and lists that already have items are left as they
    // are, so existing ticks survive. A filler that returned nothing is asked again at the next
    // focus or restore.
    if (!list || filler == fillers_.end() || list->itemCount() > 0) return;
    list->setItems((*filler)());
}

void TfrmBaseMgntQryTemplate::tieTicks(TKWDATETIMEPICKER* a, TKWDATETIMEPICKER* b) {
    // A click is the user's; a tick set by a restore or a default stays the picker's own.
    QObject::connect(a->checkbox(), &QCheckBox::clicked, b, [b](bool on) { b->setChecked(on); });
    // setChecked() does not emit clicked, so the two connections cannot set each other off in a
    // loop.
    QObject::connect(b->checkbox(), &QCheckBox::clicked, a, [a](bool on) { a->setChecked(on); });
}

// ---- showing ----------------------------------------------------------------------------------

void TfrmBaseMgntQryTemplate::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window
    // returns. Together with prepared_ this keeps a later show from putting defaults over what the
    // user entered. The work waits for showing because setDefaults() is virtual and would not
    // reach the descendant from the base constructor.
    if (!event->spontaneous() && !prepared_) {
        prepared_ = true;
        prepareShowing();
    }
}

void TfrmBaseMgntQryTemplate::prepareShowing() {
    setWindowTitle(QStringLiteral("查询"));
    // Only the initial wording is replaced; a title set earlier by a descendant or by the opening
    // function's prepare step stays. The detail line is treated likewise: caption "支付" gives
    // "设置支付的详细查询条件".
    if (lblTitle_->text() == QLatin1String("Title Informations"))
        lblTitle_->setText(QStringLiteral("设置查询条件"));
    if (lblDetail_->text() == QLatin1String("Detail Description"))
        lblDetail_->setText(QStringLiteral("设置") + options_.caption + QStringLiteral("的详细查询条件"));
    // Defaults come first so that the page's text, restored below, is applied after them. Controls
    // created in this step also get the event filter; controls created in the after-show hooks do
    // not.
    setDefaults();
    pnlSaved_->setVisible(false);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);  // Ctrl+Z from any control

    if (options_.mode == 0) {
        for (Tkwcheckcombo* list : checkLists()) list->setEnabled(false);
        pnlCheck_->setVisible(false);
        pnlCheck_->setEnabled(false);
        // An empty text must be skipped: restoring it would clear the defaults just set.
        if (!conditionText_.isEmpty()) restoreConditions(conditionText_);
        // Runs after the restore because it looks for a saved set equal to the text the controls
        // now give.
        loadSavedSets();
        afterShowPlain();
    } else if (options_.mode == 3) {
        for (Tkwcheckcombo* list : checkLists()) list->setEnabled(true);
        pnlCheck_->setVisible(true);
        pnlCheck_->setEnabled(true);
        // The operator lists have no filler, so they need their items before the restore can tick
        // any.
        loadCheckOperators();
        if (!conditionText_.isEmpty()) restoreConditions(conditionText_);
        loadSavedSets();
        afterShowWithChecks();
    }
}

void TfrmBaseMgntQryTemplate::loadCheckOperators() {
    // Replaces the first letter of the table name with "TCHECK": "TORDER" becomes "TCHECKORDER".
    const QString table = QStringLiteral("TCHECK") + options_.firstTable.mid(1);
    const QString org = QString::number(OperatorA(kwGetOperatorNo().toInt()).orgId);
    const QString tag = QStringLiteral("TfrmBaseMgntQryTemplate_LoadOperators_sql:");
    const QString inputSql = checkOperatorsSql(table, QStringLiteral("l_input_operator"), org);
    const QString checkSql = checkOperatorsSql(table, QStringLiteral("l_check_operator"), org);
    // An empty statement means there is nothing to read, and the list is emptied without a query.
    cbInputOperator_->setItems(inputSql.isEmpty() ? QStringList() : readItems(inputSql, tag));
    cbCheckOperator_->setItems(checkSql.isEmpty() ? QStringList() : readItems(checkSql, tag));
}

QStringList TfrmBaseMgntQryTemplate::readItems(const QString& sql, const QString& tag) {
    QStringList items;
    // A failed read is traced and leaves the list empty; the dialog still works without it.
    (void)otc::data::readRows(
        sql,
        [&items](const otc::db::TKWQuery& row) {
            // Joins the two columns in the form the tick lists take: a row with 7 and A becomes
            // "7|A".
            items << row.fieldAt(0).asString() + u'|' + row.fieldAt(1).asString();
        },
        otc::data::ReadReport::trace(tag, QStringLiteral("读取列表失败")));
    return items;
}

// ---- OK and the keys --------------------------------------------------------------------------

bool TfrmBaseMgntQryTemplate::acceptConditions() {
    // Stored before the checks below, so after a refused OK the member already holds the new text.
    // The page's own string stays unchanged, since open() copies the text back only when the
    // dialog was accepted.
    conditionText_ = buildConditionText();
    // The marker may stand anywhere in the text, so one oversized list is enough to refuse the
    // whole query.
    if (conditionText_.contains(QLatin1String(kTooLarge))) {
        AppMsgWarn(kTooLargeMessage);
        return false;
    }
    if (!chkSave_->isChecked()) return true;
    int place = -1;
    const auto outcome = sets_.save(cbName_->currentText(), conditionText_, &place);
    if (outcome == SavedConditionSets::SaveOutcome::Saved) {
        // Refills because the save may have added a name; place is the row that save() reported.
        refillNameBox(place);
        return true;
    }
    // The dialog stays open after any outcome but Saved. After Declined or Failed the focus stays
    // where it is; the others lead back to the name.
    if (outcome != SavedConditionSets::SaveOutcome::Declined &&
        outcome != SavedConditionSets::SaveOutcome::Failed)
        focusNameBox();
    return false;
}

void TfrmBaseMgntQryTemplate::okClicked() {
    if (acceptConditions()) accept();
}

void TfrmBaseMgntQryTemplate::keyPressEvent(QKeyEvent* event) {
    // Serves keys that reach the dialog itself; those aimed at a child control are caught in
    // eventFilter().
    if (isUndoKey(event)) {
        clearConditions();
        return;
    }
    TKWTopForm::keyPressEvent(event);
}

// Ctrl+Z belongs to the dialog, also in an edit that would undo its typing.
bool TfrmBaseMgntQryTemplate::eventFilter(QObject* watched, QEvent* event) {
    // Accepting ShortcutOverride claims the key for the focused control, so Qt sends it on as a
    // KeyPress instead of triggering a shortcut. Clearing waits for that KeyPress, so one stroke
    // clears once, and returning true keeps an edit from running its own undo.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isUndoKey(key)) {
            if (event->type() == QEvent::KeyPress) clearConditions();
            event->accept();
            return true;
        }
    }
    return TKWTopForm::eventFilter(watched, event);
}

// ---- saved sets -------------------------------------------------------------------------------

void TfrmBaseMgntQryTemplate::loadSavedSets() {
    // The scope must be set before load(). It includes keyType(), so the same page keeps separate
    // sets for mode 0 and mode 3.
    sets_.setScope({options_.ownerKey, keyType(), kwGetOperatorNo().toLongLong()});
    cbName_->clear();
    sets_.load();
    refillNameBox(-1);
    // Preselects the set whose stored text equals the current conditions, which also gives the
    // default button its matching caption. Without a match the name box stays empty.
    const int same = sets_.indexOfValue(buildConditionText());
    if (same >= 0) {
        cbName_->setCurrentIndex(same);
        chooseSet(same);
    }
}

void TfrmBaseMgntQryTemplate::refillNameBox(int chosen) {
    cbName_->clear();
    cbName_->addItems(sets_.names());
    // Adding items to an empty box makes Qt select the first row, so the index is set afterwards,
    // also when it is -1.
    cbName_->setCurrentIndex(chosen);
    if (chosen < 0) cbName_->clearEditText();
}

void TfrmBaseMgntQryTemplate::chooseSet(int index) {
    if (index < 0 || index >= sets_.count()) {
        // An unknown name leaves the controls alone, so a name typed for a new set does not cost
        // the user the conditions. An empty name clears them.
        if (cbName_->currentText().trimmed().isEmpty()) clearConditions();
        return;
    }
    const SavedSet set = sets_.at(index);
    // The caption names what the next click does: flag "2" offers 设置默认, any other value 取消默认.
    btnDefault_->setText(set.defaultFlag != QLatin1String("2") ? kCancelDefault : kMakeDefault);
    restoreConditions(set.value);
}

void TfrmBaseMgntQryTemplate::chooseTypedSet() {
    cbName_->lineEdit()->setCursorPosition(0);
    const int index = sets_.indexOfName(cbName_->currentText());
    if (index >= 0) cbName_->setCurrentIndex(index);
    // Also called with -1, where chooseSet() either keeps the controls or, for an empty name,
    // clears them.
    chooseSet(index);
}

void TfrmBaseMgntQryTemplate::deleteSet() {
    const QString name = cbName_->currentText();
    const int index = name.isEmpty() ? -1 : sets_.indexOfName(name);
    if (index < 0) {
        cbName_->showPopup();
        return;
    }
    // When nothing was removed, the box and the controls stay as they are.
    if (!sets_.remove(index)) return;
    if (sets_.count() > 0) {
        refillNameBox(0);
        // The first remaining set takes over, and its conditions replace those in the controls.
        chooseSet(0);
    } else {
        refillNameBox(-1);
        // The name box is empty by now, so index -1 takes the clearing branch of chooseSet().
        chooseSet(-1);
    }
}

void TfrmBaseMgntQryTemplate::toggleDefault() {
    int chosen = -1;
    using Outcome = SavedConditionSets::DefaultOutcome;
    // The current conditions go along with the name, and chosen receives the row to select
    // afterwards.
    const Outcome outcome = sets_.toggleDefault(cbName_->currentText(), buildConditionText(), &chosen);
    switch (outcome) {
        case Outcome::NotListed:
            cbName_->showPopup();
            break;
        case Outcome::Failed:
            focusNameBox();
            break;
        case Outcome::Made:
        case Outcome::Added:
            refillNameBox(chosen);
            // Restores the stored conditions of that set and updates the button caption from its
            // flag.
            chooseSet(chosen);
            break;
        case Outcome::Cancelled:
            // The selection and the controls stay; the caption alone changes.
            btnDefault_->setText(kMakeDefault);
            break;
    }
}

void TfrmBaseMgntQryTemplate::toggleSavedArea() {
    // isHidden() reads the panel's own state, whether or not the dialog itself is on screen. The
    // fixed-size layout then resizes the dialog to fit.
    const bool show = pnlSaved_->isHidden();
    pnlSaved_->setVisible(show);
    btnCustom_->setText(show ? kHideArea : kShowArea);
}

void TfrmBaseMgntQryTemplate::focusNameBox() {
    // With the area closed the focus stays put, for example when chkSave_ is ticked by code.
    if (pnlSaved_->isVisible()) cbName_->setFocus();
}

}  // namespace otc::query
