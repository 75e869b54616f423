/*
 * Runs the modal editor in which a contract is entered, modified or copied, and sends the result
 * to the entry service. ShowOtcoptionElement creates the dialog, prepare fills it from the option
 * type and, when both keys are given, from the stored contract, and confirm gathers the fields and
 * closes the dialog only after the service has accepted them. A copy is an add that has loaded a
 * contract, so modeFlag_ and the kept keys must be read together. Attachments hang on group_,
 * which starts as a temporary group and is replaced when a contract is loaded for modifying.
 */
#include "module/contracts/TfrmOtcoptionElement.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "codes/Codes.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractDetail.h"
#include "module/contracts/ContractElement.h"
#include "module/contracts/ContractStatements.h"
#include "module/contracts/ElementAttachmentStrip.h"
#include "module/data/Reads.h"
#include "module/data/ServiceRequest.h"
#include "module/data/SqlGateway.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/frame/EmbedPage.h"
#include "module/frame/Module.h"
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

using otc::controls::TKWDATETIMEPICKER;
using otc::controls::TKWEDIT;

// The column holding the sections has no top margin and no spacing, so with these heights the
// option section starts at 60 pixels, the underlying section at 336 and the formulas at 386.
constexpr int kFundSectionHeight = 60;
constexpr int kOptionSectionHeight = 276;
constexpr int kUnderlyingSectionHeight = 50;
const char* const kElementService = "xvc_cwopt_entr";

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A stored decimal as the user would type it: no exponent, no trailing zeros.
QString storedNumberText(const QVariant& value) {
    // Without this test a null column would show as 0, which the user could not tell from a stored
    // zero.
    if (value.isNull() || value.toString().isEmpty()) return QString();
    // 1250.5 becomes "1250.5000" and then "1250.5"; 100 becomes "100.0000", "100." and at last
    // "100". The fixed decimals guarantee a point, which stops the loop before it can eat zeros of
    // the whole part. Digits after the fourth decimal are rounded.
    QString text = QString::number(value.toDouble(), 'f', 4);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Rates are stored as fractions and edited as percentages: 0.0525 is shown as 5.25. A null or
// empty rate stays empty, so that checkBeforeSending can ask for it.
QString percentText(const QVariant& fraction) {
    if (fraction.isNull() || fraction.toString().isEmpty()) return QString();
    return FormatFloatEx(QStringLiteral("0.00"), fraction.toDouble() * 100);
}

void selectFirst(otc::controls::SelectorCombo* box, int index = 0) {
    // The entries are read before the count is taken. If the list is too short for the index,
    // nothing is ticked.
    box->refresh();
    box->clearTicks();
    if (box->itemCount() > index) box->setTicked(index, true);
}

}  // namespace

bool TfrmOtcoptionElement::ShowOtcoptionElement(QWidget* owner, const QString& typeNo,
                                                const QString& contractNo, const QString& version,
                                                int modeFlag) {
    // The pointer frees the dialog when the function returns, after ShowModal has ended, so
    // nothing may keep a pointer to the form or its fields.
    auto form = std::make_unique<TfrmOtcoptionElement>(owner);
    form->prepare(typeNo, contractNo, version, modeFlag);
    // Only confirm leads to Accepted, and only after a successful save; callers take true as the
    // sign to read their list again.
    return form->ShowModal() == QDialog::Accepted;
}

TfrmOtcoptionElement::TfrmOtcoptionElement(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionElement"));
    // initialValues and prepare work on the widgets, so these have to be built first.
    buildUi();
    initialValues();
    kwGetComputerInfo(computer_);
}

TfrmOtcoptionElement::~TfrmOtcoptionElement() = default;

// ---- building --------------------------------------------------------------------------

void TfrmOtcoptionElement::buildUi() {
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* body = new QHBoxLayout;
    lstSections_ = new QListWidget(this);
    lstSections_->setObjectName(QStringLiteral("lstSections"));
    lstSections_->addItems(sectionNames());
    lstSections_->setFixedWidth(120);
    lstSections_->setCurrentRow(0);
    body->addWidget(lstSections_);
    // Uses itemClicked and not a signal for the current row, because wheelScrolled changes the
    // current row itself; reacting to that would make the area jump to the start of the section
    // while the user scrolls.
    connect(lstSections_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { sectionClicked(lstSections_->row(item)); });

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbxElements"));
    scroll_->setWidgetResizable(true);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("pnlElements"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(0);
    // The order of these calls is the order on the screen.
    column->addWidget(buildFundSection());
    column->addWidget(buildOptionSection());
    column->addWidget(buildUnderlyingSection());
    column->addWidget(buildFormulaSection());
    strip_ = new ElementAttachmentStrip(content);
    column->addWidget(strip_);
    column->addWidget(buildSummarySection());
    column->addStretch(1);
    scroll_->setWidget(content);
    // Wheel events reach the scroll area through its viewport, so that is where eventFilter has to
    // listen.
    scroll_->viewport()->installEventFilter(this);
    body->addWidget(scroll_, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    btnOK_ = new QPushButton(QStringLiteral("确认"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a dialog react to Enter by default. Switched off, so that Enter in a field
    // does not save or close the form.
    for (QPushButton* b : {btnOK_, btnCancel_}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);
    connect(btnOK_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { reject(); });
}

QWidget* TfrmOtcoptionElement::buildFundSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("pnlFund"));
    section->setFixedHeight(kFundSectionHeight);
    auto* grid = new QGridLayout(section);
    cbbFund_ = new otc::controls::TFUNDCOMBOX(section);
    cbbFund_->setObjectName(QStringLiteral("cbbFund"));
    cbbFund_->setMarketFilter(QStringLiteral("6"));
    cbbCombi_ = new otc::controls::TCOMBICOMBOX(section);
    cbbCombi_->setObjectName(QStringLiteral("cbbCombi"));
    cbbCombi_->setMarketFilter(QStringLiteral("6"));
    cbbCombi_->setHideExpired(true);
    grid->addWidget(caption(QStringLiteral("基金编号:"), section), 0, 0);
    grid->addWidget(cbbFund_, 0, 1);
    grid->addWidget(caption(QStringLiteral("组合编号："), section), 0, 2);
    grid->addWidget(cbbCombi_, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The portfolio list depends on the fund, so it is filtered anew whenever the fund's text
    // changes, also when the code sets it.
    connect(cbbFund_, &otc::controls::Tkwcheckcombo::textChanged, this, [this] { fundChanged(); });
    return section;
}

QWidget* TfrmOtcoptionElement::buildOptionSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("pnlOption"));
    section->setFixedHeight(kOptionSectionHeight);
    auto* grid = new QGridLayout(section);
    grid->setVerticalSpacing(4);
    // Each pair takes three grid columns: label, field and unit. With col 1 the label lands in
    // column 3, the field in 4 and the unit in 5. The label is returned so that rows can be hidden
    // later.
    auto pair = [&](int row, int col, const QString& text, QWidget* field, QWidget* unit = nullptr) {
        QLabel* label = caption(text, section);
        label->setBuddy(field);
        grid->addWidget(label, row, col * 3);
        grid->addWidget(field, row, col * 3 + 1);
        if (unit) grid->addWidget(unit, row, col * 3 + 2);
        return label;
    };
    auto picker = [&](const char* name) {
        auto* p = new TKWDATETIMEPICKER(section);
        p->setObjectName(QString::fromLatin1(name));
        return p;
    };
    auto edit = [&](const char* name) {
        auto* e = new TKWEDIT(section);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    edtCode_ = edit("edtContractCode");
    edtName_ = edit("edtContractName");
    cbbType_ = new otc::controls::Tkwcheckcombo(section);
    cbbType_->setMultiSelect(false);
    cbbType_->setObjectName(QStringLiteral("cbbOptionType"));
    // The type is fixed by the caller through prepare; the box only shows it.
    cbbType_->setEnabled(false);
    cbbExerciseStyle_ = new otc::controls::TDICTIONARYCOMBOX(section);
    cbbExerciseStyle_->setObjectName(QStringLiteral("cbbExerciseStyle"));
    cbbExerciseStyle_->setDictionaryNo(QStringLiteral("61190"));
    dtpBegin_ = picker("dtpBeginDate");
    dtpEnd_ = picker("dtpEndDate");
    dtpFeePay_ = picker("dtpFeePayDate");
    dtpBack_ = picker("dtpBackDate");
    edtBalance_ = edit("edtBalance");
    edtBalance_->setNumeric(true);
    edtBalance_->setShowThousands(true);
    edtFeeRate_ = edit("edtFeeRate");
    edtParticipation_ = edit("edtParticipationRate");
    cbbDrawBenchmark_ = new otc::controls::TKWCOMBOBOX(section);
    cbbDrawBenchmark_->setObjectName(QStringLiteral("cbbDrawBenchmark"));
    cbbDrawBenchmark_->setItems({QStringLiteral("366"), QStringLiteral("365"), QStringLiteral("360")});
    cbbRival_ = new otc::controls::TTradeRivalCombox(section);
    cbbRival_->setObjectName(QStringLiteral("cbbRival"));
    cbbTrigger_ = new otc::controls::TKWCOMBOBOX(section);
    cbbTrigger_->setObjectName(QStringLiteral("cbbTrigger"));
    cbbTrigger_->setItems({QStringLiteral("0|否"), QStringLiteral("1|是")});
    chkAdvanceClose_ = new QCheckBox(QStringLiteral("提前终止"), section);
    chkAdvanceClose_->setObjectName(QStringLiteral("chkAdvanceClose"));
    dtpObserve_ = picker("dtpObserveDate");
    lstObserve_ = new QListWidget(section);
    lstObserve_->setObjectName(QStringLiteral("lstObserveDates"));
    lstObserve_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstObserve_->setFixedHeight(60);
    // Lets eventFilter catch the Delete key for removing dates.
    lstObserve_->installEventFilter(this);

    pair(0, 0, QStringLiteral("期权编号"), edtCode_);
    pair(0, 1, QStringLiteral("期权名称"), edtName_);
    pair(1, 0, QStringLiteral("期权类型:"), cbbType_);
    pair(1, 1, QStringLiteral("行权方式:"), cbbExerciseStyle_);
    pair(2, 0, QStringLiteral("起始日期:"), dtpBegin_);
    pair(2, 1, QStringLiteral("结束日期:"), dtpEnd_);
    pair(3, 0, QStringLiteral("期权费支付日期:"), dtpFeePay_);
    pair(3, 1, QStringLiteral("回款日期:"), dtpBack_);
    pair(4, 0, QStringLiteral("名义本金:"), edtBalance_, new QLabel(QStringLiteral("元"), section));
    pair(4, 1, QStringLiteral("期权费率:"), edtFeeRate_, new QLabel(QStringLiteral("%"), section));
    pair(5, 0, QStringLiteral("参与率:"), edtParticipation_, new QLabel(QStringLiteral("%"), section));
    pair(5, 1, QStringLiteral("计息基数:"), cbbDrawBenchmark_);
    pair(6, 0, QStringLiteral("交易对手:"), cbbRival_);
    lblTrigger_ = pair(6, 1, QStringLiteral("行权监控："), cbbTrigger_);
    grid->addWidget(chkAdvanceClose_, 7, 1);
    lblObserve_ = pair(8, 0, QStringLiteral("观察日:"), dtpObserve_);
    // Placed by hand in the field and unit columns of the right-hand pair, next to the date picker
    // that fills it.
    grid->addWidget(lstObserve_, 8, 4, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(9, 1);

    // The fee payment and return dates count as unset until a contract gives them.
    for (TKWDATETIMEPICKER* p : {dtpFeePay_, dtpBack_}) {
        p->setShowCheckbox(false);
        p->setChecked(false);
    }
    // Hidden, yet still in use: readTypeProperties and loadContract set the value and confirm
    // sends it.
    lblTrigger_->hide();
    cbbTrigger_->hide();
    // Shown again by readTypeProperties for types that allow early termination.
    chkAdvanceClose_->hide();

    connect(edtCode_, &QLineEdit::editingFinished, this, [this] { leftCode(); });
    for (TKWEDIT* rate : {edtFeeRate_, edtParticipation_})
        connect(rate, &QLineEdit::editingFinished, this, [this, rate] { leftRate(rate); });
    // The start date is the reference for the other three dates, so leaving it has a handler of
    // its own.
    connect(dtpBegin_, &TKWDATETIMEPICKER::editingFinished, this, [this] { leftBegin(); });
    connect(dtpEnd_, &TKWDATETIMEPICKER::editingFinished, this,
            [this] { leftDateNotBeforeBegin(dtpEnd_, QStringLiteral("开始日期不能大于结束日期")); });
    connect(dtpFeePay_, &TKWDATETIMEPICKER::editingFinished, this,
            [this] { leftDateNotBeforeBegin(dtpFeePay_, QStringLiteral("期权费支付日期不能小于开始日期")); });
    connect(dtpBack_, &TKWDATETIMEPICKER::editingFinished, this,
            [this] { leftDateNotBeforeBegin(dtpBack_, QStringLiteral("回款日期不能小于开始日期")); });
    // Qt provides this calendar only for an editor whose calendar popup is on. Dates are taken
    // from the calendar signals, so typing a date into the picker does not add it to the list.
    QCalendarWidget* calendar = dtpObserve_->editor()->calendarWidget();
    connect(calendar, &QCalendarWidget::clicked, this, &TfrmOtcoptionElement::observeDatePicked);
    connect(calendar, &QCalendarWidget::activated, this, &TfrmOtcoptionElement::observeDatePicked);
    return section;
}

QWidget* TfrmOtcoptionElement::buildUnderlyingSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("pnlUnderlying"));
    section->setFixedHeight(kUnderlyingSectionHeight);
    auto* grid = new QGridLayout(section);
    cbbTargetType_ = new otc::controls::TDICTIONARYCOMBOX(section);
    cbbTargetType_->setObjectName(QStringLiteral("cbbTargetType"));
    cbbTargetType_->setDictionaryNo(QStringLiteral("61189"));
    cbbTargetType_->setCodeFilter({QStringLiteral("1"), QStringLiteral("4")});
    cbbTarget_ = new otc::controls::TSTOCKCODECOMBOX(section);
    cbbTarget_->setObjectName(QStringLiteral("cbbTargetCode"));
    grid->addWidget(caption(QStringLiteral("标的类型："), section), 0, 0);
    grid->addWidget(cbbTargetType_, 0, 1);
    grid->addWidget(caption(QStringLiteral("证券代码："), section), 0, 2);
    grid->addWidget(cbbTarget_, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return section;
}

QWidget* TfrmOtcoptionElement::buildFormulaSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("pnlFormulas"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QLabel(QStringLiteral("计算公式编辑器:"), section);
    head->setObjectName(QStringLiteral("lblFormula"));
    column->addWidget(head);
    pnlFormula_ = new QWidget(section);
    pnlFormula_->setObjectName(QStringLiteral("pnlFormula"));
    column->addWidget(pnlFormula_);
    // The formula form is a child of its panel and goes with the dialog, so the handler below,
    // which captures this dialog, does not outlive it.
    frmFormula_ = new otc::formula::TfrmOtcoptionFormula(pnlFormula_);
    otc::frame::placePage(frmFormula_, pnlFormula_);
    // Rows may appear or vanish after the form is filled; the panel has a fixed height and would
    // otherwise cut them off or leave a gap.
    frmFormula_->setRowsChangedHandler([this] { adjustFormulaArea(); });
    return section;
}

QWidget* TfrmOtcoptionElement::buildSummarySection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("pnlSummary"));
    auto* row = new QHBoxLayout(section);
    edtSummary_ = new TKWEDIT(section);
    edtSummary_->setObjectName(QStringLiteral("edtSummary"));
    row->addWidget(caption(QStringLiteral("备注:"), section));
    row->addWidget(edtSummary_, 1);
    return section;
}

// Sets the state of a new contract. It runs before prepare, so that the type's properties and a
// loaded contract can overwrite these values.
void TfrmOtcoptionElement::initialValues() {
    // The start value is the system's initial date and not the clock of the machine.
    const QDate today = IntToDateTime(kwGetInitDate()).date();
    for (TKWDATETIMEPICKER* p : {dtpBegin_, dtpEnd_, dtpFeePay_, dtpBack_, dtpObserve_}) p->setDate(today);
    selectFirst(cbbFund_);
    // Sets the fund filter before the first portfolio is picked. In the other order the choice
    // would be lost, since fundChanged clears the ticks.
    fundChanged();
    selectFirst(cbbCombi_);
    // Index 1 picks the second entry; with fewer than two entries the box stays without a choice.
    selectFirst(cbbExerciseStyle_, 1);
    selectFirst(cbbTargetType_);
    cbbDrawBenchmark_->setCurrentIndex(0);
    cbbTrigger_->setValue(QStringLiteral("0"));
    QStringList types;
    const auto read = otc::data::readRows(
        elementTypeItems(),
        [&](const otc::db::TKWQuery& q) {
            // Joins code and name as "code|name", the same form as the fixed items of the trigger
            // box.
            types << q.fieldAt(0).asString() + QLatin1Char('|') + q.fieldAt(1).asString();
        },
        otc::data::ReadReport::trace(QStringLiteral("TfrmOtcoptionElement_GetTypes_sql:"), QString()));
    // After a failed read the box keeps its items; the failure is only traced.
    if (read.ok()) cbbType_->setItems(types);
    edtName_->clear();
}

// ---- opening ---------------------------------------------------------------------------

void TfrmOtcoptionElement::prepare(const QString& typeNo, const QString& contractNo, const QString& version,
                                   int modeFlag) {
    // The type is kept apart from the box, and confirm sends this value.
    typeNo_ = typeNo;
    modeFlag_ = modeFlag;
    frmFormula_->setTypeNo(typeNo);
    // -1 stands for no contract and stays in place for a new one.
    frmFormula_->setContractNo(-1);
    frmFormula_->setSerialModify(-1);
    // A new contract has no number yet to file attachments under, so the dialog makes a group from
    // date, time and a random part.
    group_ = newDialogGroup(kwGetInitDate(), kwGetTime(), dialogGroupRandom());
    // Comes before loadContract, so that the stored trigger and early-termination flag win over
    // the defaults of the type.
    readTypeProperties();
    // With only one of the two keys no version can be found, and the dialog opens as for a new
    // contract.
    if (!contractNo.isEmpty() && !version.isEmpty()) {
        frmFormula_->setContractNo(contractKeyNumber(contractNo));
        frmFormula_->setSerialModify(contractKeyNumber(version));
        loadContract(contractNo, version);
    }
    // Comes after loadContract, which may have replaced the group; set earlier, the strip would
    // work on the temporary group of a contract that has its own.
    strip_->setGroup(group_);
    otc::log::Trace(5, QStringLiteral("ShowOtcoptionElement_sContractNo:") + contractNo +
                           QStringLiteral(",sModifyNo:") + version + QStringLiteral(",sOptionType:") +
                           typeNo);
    // Needs the type and both numbers set above, and reads them back from the form itself.
    frmFormula_->GetDefaultFormula(frmFormula_->typeNo(), frmFormula_->contractNo(),
                                   frmFormula_->serialModify());
    // The rows shown may differ now, so the height is worked out once more.
    adjustFormulaArea();
}

void TfrmOtcoptionElement::readTypeProperties() {
    // Cleared first, so that a failed read does not leave the properties of an earlier type.
    properties_.clear();
    if (typeNo_.isEmpty()) return;
    const auto read = otc::data::readValue(
        elementTypeProperties(typeNo_), QStringLiteral("VC_PROPERTY_TYPES"),
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionElement_GetPropertyTypes_sql:"), QString()));
    if (read.failed()) return;
    properties_ = read.value().toString();
    // A property counts as set when its digit occurs anywhere in the text: "13" holds 1 and 3.
    // This works only while the property codes are single digits, as a code of 13 would also be
    // found as 1.
    auto has = [this](int digit) { return properties_.contains(QString::number(digit)); };
    // Only a default; loadContract overwrites it with the stored value.
    if (has(codes::kPropertyExerciseMonitoring)) cbbTrigger_->setValue(QStringLiteral("1"));
    if (has(codes::kPropertyEarlyTermination)) {
        chkAdvanceClose_->show();
        chkAdvanceClose_->setChecked(true);
    }
    // Label, picker and list are switched together. A type without properties hides them too,
    // since an empty text contains no digit.
    const bool observed = has(codes::kPropertyObservationDates);
    lblObserve_->setVisible(observed);
    dtpObserve_->setVisible(observed);
    lstObserve_->setVisible(observed);
}

void TfrmOtcoptionElement::loadContract(const QString& contractNo, const QString& version) {
    if (contractNo.isEmpty() || version.isEmpty()) {
        AppMsgBox(QStringLiteral("操作异常"));
        return;
    }
    // Kept for confirm, which needs both to send a modification, and for the title in showEvent.
    contractNo_ = contractNo;
    version_ = version;
    const QString sql = elementContract();
    otc::log::Trace(5, QStringLiteral("TfrmOtcoptionElement.InitInfo_SQL:\n") + sql +
                           QStringLiteral("\nsContractNo=") + contractNo + QStringLiteral("\nsModifyNo=") +
                           version);
    // The keys are bound by name as numbers, so the names must match the parameters in the
    // statement from elementContract.
    const QVariantMap params{{QStringLiteral("sInsNo"), contractKeyNumber(contractNo)},
                             {QStringLiteral("sModifyNo"), contractKeyNumber(version)}};
    // Filled inside the row handler and needed after it, to find the attachment group.
    QString createDate;
    const auto read = otc::data::readRows(
        sql, params,
        [&](const otc::db::TKWQuery& q) {
            auto v = [&q](const char* column) { return q.fieldByName(QLatin1String(column)).value(); };
            auto s = [&v](const char* column) { return v(column).toString(); };
            // The fund must be set before the portfolio: a change of fund runs fundChanged, which
            // clears the portfolio's ticks.
            cbbFund_->setSelectedValues(s("L_FUND_ID"));
            cbbCombi_->setSelectedValues(s("L_COMBI_ID"));
            edtCode_->setText(s("Vc_contract_code"));
            cbbType_->setText(s("L_WARRANT_TYPE_NO"));
            edtName_->setText(s("vc_contract_name"));
            dtpBegin_->setDateInt(static_cast<int>(v("L_BEGIN_DATE").toLongLong()));
            dtpEnd_->setDateInt(static_cast<int>(v("L_END_DATE").toLongLong()));
            // A stored base other than 366, 365 or 360 is not found, and the index -1 leaves the
            // box without a choice.
            cbbDrawBenchmark_->setCurrentIndex(cbbDrawBenchmark_->findText(s("L_DRAWBENCHMRK")));
            cbbExerciseStyle_->setSelectedValues(s("C_OPTION_TYPE"));
            // Both dates are optional. An empty column leaves the picker unticked with its present
            // date, so an unset date stays distinct from a real one.
            for (auto [picker, column] :
                 {std::pair{dtpFeePay_, "L_FEEPAY_DATE"}, std::pair{dtpBack_, "L_BACK_DATE"}}) {
                const QString date = s(column);
                picker->setChecked(!date.isEmpty());
                if (!date.isEmpty()) picker->setDateInt(date.toInt());
            }
            // Goes in without separators, as the field adds the thousands separators itself.
            edtBalance_->setPlainText(storedNumberText(v("EN_BALANCE")));
            edtFeeRate_->setText(percentText(v("EN_FEE_RATE")));
            edtParticipation_->setText(percentText(v("EN_PARTICIPATION_RATE")));
            cbbTarget_->setSelectedValues(s("VC_TARGET_CODE"));
            cbbTrigger_->setValue(s("C_TRIGGER"));
            cbbRival_->setSelectedValues(s("L_RIVAL_ID"));
            cbbTargetType_->setSelectedValues(s("VC_TARGET_TYPE"));
            chkAdvanceClose_->setChecked(s("C_ADVANCE_CLOSE_FLAG") == QLatin1String("1"));
            edtSummary_->setText(s("VC_SUMMARY"));
            createDate = s("L_CREATE_DATE");
        },
        otc::data::ReadReport::box(QString(), QString()));
    if (read.failed() || read.value() == 0) return;  // the fields keep their initial values
    // A modification works on the contract's own attachments. A copy keeps the temporary group, so
    // that adding or removing files in it does not touch the contract it was copied from.
    if (modeFlag_ == kElementModify) group_ = contractAttachmentGroup(createDate, contractNo);
    lstObserve_->clear();
    (void)otc::data::readRows(
        elementObserveDates(contractNo, version),
        [this](const otc::db::TKWQuery& q) {
            const int date = static_cast<int>(q.fieldByName(QStringLiteral("L_OBSERVE_DATE")).asInteger());
            // Kept as text only; observeDates reads the texts back for toggling and for the
            // request, so a change of format here reaches both.
            lstObserve_->addItem(otc::frame::formatDate(IntToDateTime(date).date()));
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionElement_GetObserveDate_sql:"), QString()));
}

void TfrmOtcoptionElement::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    // Showing the form gives a field the focus, which can scroll the area; the user should start
    // at the top.
    scroll_->verticalScrollBar()->setValue(0);
    setWindowTitle(elementCaption(modeFlag_, !contractNo_.isEmpty()));
    // Shows the type that confirm will send, for a new contract as well, where loadContract has
    // not set it.
    cbbType_->setText(typeNo_);
}

// ---- fields --------------------------------------------------------------------------------

void TfrmOtcoptionElement::fundChanged() {
    const QString fund = cbbFund_->selectedValue();
    // With no fund ticked the filter becomes -1 instead of an empty text.
    cbbCombi_->setFundFilter(fund.isEmpty() ? QStringLiteral("-1") : fund);
    cbbCombi_->refresh();
    // The ticked portfolio belonged to the previous fund and must not be sent with the new one.
    cbbCombi_->clearTicks();
}

void TfrmOtcoptionElement::keepFocus(QWidget* widget) {
    // Called while a field is losing the focus. The zero timer waits until that change is over;
    // setting the focus at once would be undone by it. With the widget as context, the call is
    // dropped if the widget is gone by then.
    QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
}

void TfrmOtcoptionElement::leftCode() {
    // An untouched code is not checked, so walking through the fields of a loaded contract gives
    // no message.
    if (checking_ || !edtCode_->isModified()) return;
    if (!optionCodeTooLong(edtCode_->text())) return;
    // The message box takes the focus and can make the field finish editing again; the flag keeps
    // a second box from opening on top of the first.
    checking_ = true;
    AppMsgBox(QStringLiteral("长度不能超过16位"));
    checking_ = false;
    keepFocus(edtCode_);
}

void TfrmOtcoptionElement::leftRate(TKWEDIT* edit) {
    const QString clamped = clampedRate(edit->text());
    // Written only when the value differs, so a rate already within bounds keeps its cursor and
    // its modified state.
    if (clamped != edit->text()) edit->setText(clamped);
}

void TfrmOtcoptionElement::leftBegin() {
    // These dates are checked against the start date, so a new start date calls for entering them
    // again. They are reset each time editing of the start date finishes.
    for (TKWDATETIMEPICKER* p : {dtpEnd_, dtpFeePay_, dtpBack_}) p->reset();
}

void TfrmOtcoptionElement::leftDateNotBeforeBegin(TKWDATETIMEPICKER* picker, const QString& message) {
    // The same day is accepted; only an earlier date is refused.
    if (checking_ || picker->date() >= dtpBegin_->date()) return;
    checking_ = true;
    AppMsgBox(message);
    checking_ = false;
    // The date is left as typed, and the user is led back to correct it. The focus goes to the
    // inner editor, which takes the typing.
    keepFocus(picker->editor());
}

QStringList TfrmOtcoptionElement::observeDates() const {
    QStringList dates;
    for (int i = 0; i < lstObserve_->count(); ++i) dates << lstObserve_->item(i)->text();
    return dates;
}

void TfrmOtcoptionElement::observeDatePicked(const QDate& date) {
    // Works on a copy, so a date outside the term leaves the list as it was. Start and end date
    // are read at the time of the click.
    QStringList dates = observeDates();
    if (toggleObserveDate(dates, date, dtpBegin_->date(), dtpEnd_->date()) ==
        ObserveDateChange::OutsideTerm) {
        AppMsgBox(QStringLiteral("观察日必须在起止日期期间"));
        return;
    }
    lstObserve_->clear();
    lstObserve_->addItems(dates);
}

// ---- sections and scrolling ---------------------------------------------------------

void TfrmOtcoptionElement::sectionClicked(int row) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The row number is cast directly, so sectionNames must list the sections in the order of
    // ElementSection. The maximum is passed because the last sections may not be able to reach the
    // top.
    bar->setValue(sectionPosition(static_cast<ElementSection>(row), bar->maximum()));
}

void TfrmOtcoptionElement::wheelScrolled(int notches) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Turning the wheel away from the user gives positive notches and must move up, hence the
    // minus: at 100 with a step of 20, two notches towards the user (-2) lead to 140.
    bar->setValue(bar->value() - notches * bar->singleStep());
    // Reads the bar again because it limits the value to its range. Setting the row emits no
    // click, so sectionClicked does not run.
    lstSections_->setCurrentRow(static_cast<int>(sectionAtPosition(bar->value())));
}

bool TfrmOtcoptionElement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        // The underlying code, an open drop-down and a tick box keep the wheel for themselves.
        QWidget* focus = focusWidget();
        const bool keeps =
            focus &&
            (focus == cbbTarget_ || cbbTarget_->isAncestorOf(focus) || qobject_cast<QCheckBox*>(focus) ||
             (qobject_cast<QComboBox*>(focus) && qobject_cast<QComboBox*>(focus)->view()->isVisible()));
        if (keeps) return false;
        // One notch of an ordinary wheel is 120, so a delta of 240 gives 2 and -120 gives -1.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        if (notches != 0) wheelScrolled(notches);
        // The event is swallowed, because the scroll area would otherwise scroll a second time by
        // its own step.
        return true;
    }
    if (watched == lstObserve_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // A list item removes itself from its list when deleted. selectedItems returns a separate
        // list, so deleting while walking through it is in order.
        qDeleteAll(lstObserve_->selectedItems());
        return true;
    }
    return TKWTopForm::eventFilter(watched, event);
}

void TfrmOtcoptionElement::adjustFormulaArea() {
    // Counts which of the three optional formula rows are hidden, from 0 to 3; formulaAreaHeight
    // turns that into the panel's height.
    int hidden = 0;
    for (int kind :
         {codes::FormulaYieldSecondStage, codes::FormulaYieldThirdStage, codes::FormulaExerciseMonitoring})
        if (!frmFormula_->isRowShown(kind)) ++hidden;
    pnlFormula_->setFixedHeight(formulaAreaHeight(hidden));
}

// ---- confirm and cancel ---------------------------------------------------------------

bool TfrmOtcoptionElement::checkBeforeSending() {
    // Shows the message and gives false, so the first check that fails ends the method and the
    // user sees one message at a time.
    auto refuse = [](const QString& message) {
        AppMsgBox(message);
        return false;
    };
    if (edtCode_->text().trimmed().isEmpty()) return refuse(QStringLiteral("请输入期权编号"));
    // Checked again, because leftCode only reports a long code and leaves it in the field.
    if (optionCodeTooLong(edtCode_->text())) return refuse(QStringLiteral("长度不能超过16位"));
    if (edtName_->text().trimmed().isEmpty()) return refuse(QStringLiteral("请输入期权名称"));
    if (edtFeeRate_->text().trimmed().isEmpty()) return refuse(QStringLiteral("请输入期权费率"));
    if (edtParticipation_->text().trimmed().isEmpty()) return refuse(QStringLiteral("请输入参与率"));
    return true;
}

QString TfrmOtcoptionElement::route() const {
    const QString combi = cbbCombi_->selectedValue();
    bool ok = false;
    // An empty or non-numeric portfolio gives -1, so the route is still worked out when nothing is
    // chosen.
    const int number = combi.toInt(&ok);
    return CheckUseZyt(CombiA(ok ? number : -1));
}

void TfrmOtcoptionElement::confirm() {
    if (!checkBeforeSending()) return;
    ContractElements e;
    // Modifying needs the mode and both keys; a copy also has the keys but is sent as an addition.
    e.modify = modeFlag_ == kElementModify && !contractNo_.isEmpty() && !version_.isEmpty();
    e.contractNo = contractNo_;
    e.version = version_;
    e.operatorNo = kwGetOperatorNo();
    e.fundId = cbbFund_->selectedValue();
    e.combiId = cbbCombi_->selectedValue();
    e.contractCode = edtCode_->text();
    e.contractName = edtName_->text();
    e.warrantType = typeNo_;
    e.optionType = cbbExerciseStyle_->selectedValue();
    // Uses the plain text because the field shows thousands separators.
    e.balance = StrToFloatNE(edtBalance_->plainText());
    // Handed over as a percentage, as typed: 5.25 and not 0.0525.
    e.feeRatePercent = StrToFloatNE(edtFeeRate_->text());
    e.participationPercent = StrToFloatNE(edtParticipation_->text());
    e.drawBenchmark = cbbDrawBenchmark_->currentText();
    e.beginDate = dtpBegin_->dateInt();
    e.endDate = dtpEnd_->dateInt();
    e.rivalId = cbbRival_->selectedValue();
    e.feePayDate = dtpFeePay_->dateInt();
    e.backDate = dtpBack_->dateInt();
    e.targetType = cbbTargetType_->selectedValue();
    e.targetCode = cbbTarget_->selectedCode();
    e.targetName = cbbTarget_->selectedName();
    e.trigger = cbbTrigger_->value();
    e.advanceClose = chkAdvanceClose_->isChecked();
    // The callback supplies both notations of a formula for each kind it is asked for, straight
    // from the formula form.
    e.formulas = requestFormulaValues([this](int kind) {
        return RequestFormula{kind, frmFormula_->excelText(kind), frmFormula_->oracleText(kind)};
    });
    e.observeDates = observeDates();
    e.summary = edtSummary_->text();

    // The route depends on the chosen portfolio, so it is worked out at the moment of sending.
    otc::data::ServiceRequest request(QString::fromLatin1(kElementService), route());
    fillEntryRequest(request.packet(), e, computer_);
    const int code = request.send(otc::data::ReplyTrace::CallReturned);
    // Kept before the code is tested, so the text is available after a refused request too.
    lastRequest_ = request.requestText();
    if (code != 0) {
        AppMsgWarn(QStringLiteral("保存失败,失败原因：") + request.errMsg());
        // The dialog stays open with its fields and attachment group unchanged, so the user can
        // correct and send again.
        return;
    }
    // Only now does the new contract have a number. Its files have to leave the temporary group
    // before the dialog closes, since nothing else refers to that group.
    if (modeFlag_ == kElementAdd) {
        const QString newNo = request.replyValue(QStringLiteral("l_contract_no"));
        if (!newNo.isEmpty()) moveAttachmentsTo(newNo);
    }
    accept();
}

void TfrmOtcoptionElement::moveAttachmentsTo(const QString& contractNo) {
    // loadContract builds the same group from the stored creation date and the number, so the
    // files are found again only if the contract was stored with this initial date.
    const QString target = contractAttachmentGroup(QString::number(kwGetInitDate()), contractNo);
    // Without a valid target, or when the files are already there, nothing is moved.
    if (target.isEmpty() || target == group_) return;
    otc::data::ExecuteSql(moveStripAttachments(target, kwGetOperatorNo(), group_) + QLatin1Char(';'));
}

void TfrmOtcoptionElement::reject() {
    // A new contract's files go with the dialog; a modified contract keeps its own.
    if (modeFlag_ == kElementAdd) strip_->removeAll();
    TKWTopForm::reject();
}

}  // namespace otc::contracts
