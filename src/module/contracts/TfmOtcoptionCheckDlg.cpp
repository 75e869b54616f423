/*
 * Shows one version of a contract read-only and sends the reviewer's approval or refusal to the
 * service. Open() calls prepare() to store the keys, set up the formula panel and choose the rows
 * the option type needs; showing the dialog then triggers loadContract(), which fills the fields
 * and lists the attachments. prepare() must come first, because the later steps all read
 * contractNo_ and version_. The dialog closes as accepted only after the service took the request,
 * and that is what Open() reports.
 */
#include "module/contracts/TfmOtcoptionCheckDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

#include "codes/Codes.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractElement.h"
#include "module/contracts/ContractListTexts.h"
#include "module/contracts/ContractRequests.h"
#include "module/contracts/ContractStatements.h"
#include "module/contracts/SectionedForm.h"
#include "module/data/Reads.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/frame/EmbedPage.h"
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

// Dictionary numbers with which DictionaryA turns a stored code into the name on display.
constexpr int kOptionTypeDictionary = 61190;
constexpr int kTargetTypeDictionary = 61189;
// The panel's rows that may be hidden.
constexpr int kOptionalFormulaKinds[] = {codes::FormulaYieldSecondStage, codes::FormulaYieldThirdStage,
                                         codes::FormulaExerciseMonitoring};
// Characters searched for in the option type's property text; each one found makes its row of the
// option section visible.
constexpr char kEarlyEndDigit = '8';
constexpr char kObserveDateDigit = '1';

// Surrounding blanks are allowed, so " 12 " gives 12; empty text, text with other characters and
// numbers too large for qint64 give the fallback.
qint64 numberOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

// Text that is empty or not a number reaches GetFormatedDate as 0.
QString dateText(const QString& yyyymmdd) { return GetFormatedDate(yyyymmdd.toInt()); }

// The stored value is a fraction: 0.05 is multiplied to 5 before the percent sign is added. Empty
// text counts as 0.
QString percentText(const QString& value) {
    return FormatFloatEx(QStringLiteral("0.00"), value.toDouble() * 100) + u'%';
}

}  // namespace

TfmOtcoptionCheckDlg::TfmOtcoptionCheckDlg(QWidget* parent) : TKWTopForm(parent) {
    setObjectName(QStringLiteral("fmOtcoptionCheckDlg"));
    setWindowTitle(QStringLiteral("复核"));
    buildUi();
    kwGetComputerInfo(computerInfo_);
}

TfmOtcoptionCheckDlg::~TfmOtcoptionCheckDlg() = default;

// The caption doubles as the key in fields_, so loadContract() must spell it exactly the same,
// colon included.
QLineEdit* TfmOtcoptionCheckDlg::addField(QFormLayout* section, const QString& caption) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    form_->addRow(section, caption, edit);
    fields_.insert(caption, edit);
    return edit;
}

void TfmOtcoptionCheckDlg::buildUi() {
    resize(760, 620);
    auto* layout = new QVBoxLayout(this);
    form_ = new SectionedForm(this);
    layout->addWidget(form_, 1);
    // The editor's sections, in its order.
    const QStringList names = sectionNames();
    // The enum value is the index into sectionNames(), so the two must keep the same order; an
    // index outside the list gives an empty heading. Names are trimmed because addSection() puts
    // its own indent before the list entry.
    auto sectionName = [&names](ElementSection s) { return names.value(static_cast<int>(s)).trimmed(); };

    QFormLayout* fund = form_->addSection(sectionName(ElementSection::Fund));
    addField(fund, QStringLiteral("基金编号:"));
    addField(fund, QStringLiteral("组合编号:"));

    QFormLayout* option = optionSection_ = form_->addSection(sectionName(ElementSection::Option));
    for (const char* caption :
         {"期权编号:", "期权名称:", "期权类型:", "行权方式:", "行权监控:", "计息基数:", "起始日期:",
          "结束日期:", "期权费支付日期:", "回款日期:", "名义本金:", "期权费率:", "参与率:", "交易对手:"})
        addField(option, QString::fromUtf8(caption));
    option->setRowVisible(fields_.value(QStringLiteral("行权监控:")), false);
    chkEarlyEnd_ = new QCheckBox(QStringLiteral("提前终止"), this);
    chkEarlyEnd_->setObjectName(QStringLiteral("chkEarlyEnd"));
    chkEarlyEnd_->setEnabled(false);
    form_->addRow(option, QString(), chkEarlyEnd_);
    // Hidden until readProperties() knows whether the option type has this property.
    option->setRowVisible(chkEarlyEnd_, false);
    lstObserve_ = new QListWidget(this);
    lstObserve_->setObjectName(QStringLiteral("lstObserveDates"));
    lstObserve_->setEnabled(false);
    lstObserve_->setFixedHeight(80);
    form_->addRow(option, QStringLiteral("观察日:"), lstObserve_);
    // addRow() creates the caption label itself, so it has to be fetched back from the form
    // layout.
    lblObserve_ = qobject_cast<QLabel*>(option->labelForField(lstObserve_));

    QFormLayout* target = form_->addSection(sectionName(ElementSection::Underlying));
    addField(target, QStringLiteral("标的类型:"));
    addField(target, QStringLiteral("证券代码:"));

    QFormLayout* formulas = form_->addSection(sectionName(ElementSection::Formulas));
    pnlFormula_ = new QWidget(this);
    pnlFormula_->setObjectName(QStringLiteral("pnlFormula"));
    frmFormula_ = new otc::formula::TfrmOtcoptionFormula(pnlFormula_);
    otc::frame::placePage(frmFormula_, pnlFormula_);
    form_->addRow(formulas, QStringLiteral("计算公式编辑器:"), pnlFormula_);

    QFormLayout* attachments = form_->addSection(sectionName(ElementSection::Attachments));
    pnlAttachments_ = new QWidget(this);
    pnlAttachments_->setObjectName(QStringLiteral("pnlAttachments"));
    // Holds nothing but the file labels made by listAttachments(), which empties it completely
    // before filling it again.
    attachmentLayout_ = new QVBoxLayout(pnlAttachments_);
    attachmentLayout_->setContentsMargins(0, 0, 0, 0);
    attachmentLayout_->setSpacing(0);
    form_->addRow(attachments, QStringLiteral("附件上传:"), pnlAttachments_);

    QFormLayout* remark = form_->addSection(sectionName(ElementSection::Summary));
    memSummary_ = new QPlainTextEdit(this);
    memSummary_->setObjectName(QStringLiteral("memSummary"));
    memSummary_->setReadOnly(true);
    memSummary_->setFixedHeight(70);
    form_->addRow(remark, QStringLiteral("备注:"), memSummary_);
    form_->finish();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnApprove_ = new QPushButton(QStringLiteral("复核通过"), this);
    btnApprove_->setObjectName(QStringLiteral("btnCheckOk"));
    btnRefuse_ = new QPushButton(QStringLiteral("复核拒绝"), this);
    btnRefuse_->setObjectName(QStringLiteral("btnCheckNo"));
    btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnApprove_, btnRefuse_, btnCancel_}) {
        // Buttons in a QDialog are auto-default, so Enter in one of the fields could press one.
        // Switched off, a review decision takes a deliberate press of the button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnApprove_, &QPushButton::clicked, this, &TfmOtcoptionCheckDlg::approve);
    connect(btnRefuse_, &QPushButton::clicked, this, &TfmOtcoptionCheckDlg::refuse);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfmOtcoptionCheckDlg::Open(QWidget* owner, const QString& contractNo, const QString& version,
                                const QString& typeNo) {
    // The owner is the parent, but the dialog is destroyed here on return; its destructor takes it
    // off the owner's child list, so it is not deleted a second time.
    auto dialog = std::make_unique<TfmOtcoptionCheckDlg>(owner);
    dialog->prepare(contractNo, version, typeNo);
    return dialog->ShowModal() == QDialog::Accepted;
}

// Fills everything that depends on the keys alone and must run before the dialog is shown. Missing
// keys are only traced here: the dialog still opens, and approve() and refuse() turn the user
// back.
void TfmOtcoptionCheckDlg::prepare(const QString& contractNo, const QString& version, const QString& typeNo) {
    if (contractNo.isEmpty() || version.isEmpty())
        otc::log::Trace(5, QStringLiteral("参数异常：FContractNo =") + contractNo +
                               QStringLiteral(" or sModifyNo = ") + version);
    // Text that is no number becomes -1 for the formula panel, while the members keep the original
    // text for the queries and the request.
    const qint64 type = numberOr(typeNo, -1);
    const qint64 contract = numberOr(contractNo, -1);
    const qint64 serial = numberOr(version, -1);
    frmFormula_->setTypeNo(type);
    frmFormula_->setContractNo(contract);
    frmFormula_->setSerialModify(serial);
    contractNo_ = contractNo;
    version_ = version;
    readProperties(typeNo);
    readObserveDates();
    frmFormula_->GetDefaultFormula(type, contract, serial);
    // Counted after GetDefaultFormula() has run for this contract, as the panel's height depends
    // on how many of the optional rows are not shown.
    int hidden = 0;
    for (int kind : kOptionalFormulaKinds)
        if (!frmFormula_->isRowShown(kind)) ++hidden;
    pnlFormula_->setFixedHeight(formulaAreaHeight(hidden));
    // Disabling the container disables the whole formula editor inside it, so the reviewer can
    // read the formulas but not change them.
    pnlFormula_->setEnabled(false);
}

void TfmOtcoptionCheckDlg::readProperties(const QString& typeNo) {
    const auto digits =
        otc::data::readValue(elementTypeProperties(typeNo), QStringLiteral("VC_PROPERTY_TYPES"),
                             otc::data::ReadReport::trace(QString(), QString()));
    // Without a value the text is empty, no character is found and both rows are hidden.
    const QString text = digits.valueOr(QVariant()).toString();
    // Looks for single characters anywhere in the text: "18" shows both the early-end box and the
    // observation dates, "1" only the dates.
    const bool earlyEnd = text.contains(QLatin1Char(kEarlyEndDigit));
    const bool observe = text.contains(QLatin1Char(kObserveDateDigit));
    optionSection_->setRowVisible(chkEarlyEnd_, earlyEnd);
    optionSection_->setRowVisible(lstObserve_, observe);
}

// Takes its keys from the members, so prepare() sets them before the call. The list is emptied
// first, so preparing again does not double the dates.
void TfmOtcoptionCheckDlg::readObserveDates() {
    lstObserve_->clear();
    (void)otc::data::readRows(
        elementObserveDates(contractNo_, version_),
        [this](const otc::db::TKWQuery& q) {
            lstObserve_->addItem(dateText(q.fieldByName(QStringLiteral("L_OBSERVE_DATE")).asString()));
        },
        otc::data::ReadReport::trace(QString(), QString()));
}

void TfmOtcoptionCheckDlg::showEvent(QShowEvent* event) {
    TKWTopForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; reloading then would only move the reviewer's scroll position and repeat the
    // queries.
    if (event->spontaneous()) return;
    form_->scrollToTop();
    loadContract();
}

// Runs each time the program shows the dialog. A failed read or an empty result returns early and
// leaves the fields as they were.
void TfmOtcoptionCheckDlg::loadContract() {
    // With a key missing the statement is still built, but told that there is no contract, and the
    // missing number goes in as -1.
    const bool withContract = !keyMissing();
    const QString sql =
        contractReviewElements(withContract, numberOr(contractNo_, -1), numberOr(version_, -1));
    otc::log::Trace(5, QStringLiteral("TfmOtcoptionCheckDlg.show_SQL:") + u'\n' + sql + u'\n' +
                           QStringLiteral("FContractNo=") + contractNo_ + u'\n' +
                           QStringLiteral("FModifyNo=") + version_);
    QHash<QString, QString> row;
    const auto read = otc::data::readRows(
        sql,
        [&row](const otc::db::TKWQuery& q) {
            if (!row.isEmpty()) return;  // several flow records: the first row stands
            // Column names are stored in upper case because the lookups below use upper case,
            // whichever way the database reports them.
            for (const QString& name : q.fieldNames())
                row.insert(name.toUpper(), q.fieldByName(name).asString());
        },
        otc::data::ReadReport::silent());
    // The read itself is set to silent, since the message box and the trace entry are made here
    // with the dialog's own wording.
    if (read.failed()) {
        const QString text = QStringLiteral("查询合约明细出错,出错信息:") + read.error();
        AppMsgBox(text);
        otc::log::Trace(5, text);
        return;
    }
    if (row.isEmpty()) return;
    auto value = [&row](const char* column) { return row.value(QString::fromLatin1(column)); };
    // A caption without a field is skipped, and a column absent from the row reads as empty text.
    // In the calls below, any trigger value but "0" shows as 是, an empty one included.
    auto set = [this](const char* caption, const QString& text) {
        if (QLineEdit* f = fields_.value(QString::fromUtf8(caption))) f->setText(text);
    };
    set("基金编号:", value("L_FUND_NAME"));
    set("组合编号:", value("L_COMBI_NAME"));
    set("期权编号:", value("VC_CONTRACT_CODE"));
    set("期权名称:", value("VC_CONTRACT_NAME"));
    set("期权类型:", value("VC_WARRANT_NAME"));
    set("行权方式:", DictionaryA(kOptionTypeDictionary, value("C_OPTION_TYPE")).name);
    set("行权监控:", value("C_TRIGGER") == QLatin1String("0") ? QStringLiteral("否") : QStringLiteral("是"));
    set("计息基数:", value("L_DRAWBENCHMRK"));
    set("起始日期:", dateText(value("L_BEGIN_DATE")));
    set("结束日期:", dateText(value("L_END_DATE")));
    set("期权费支付日期:", dateText(value("L_FEEPAY_DATE")));
    set("回款日期:", dateText(value("L_BACK_DATE")));
    set("名义本金:",
        FormatFloatEx(QStringLiteral("###,##0.00"), value("EN_BALANCE").toDouble()) + QStringLiteral("元"));
    set("期权费率:", percentText(value("EN_FEE_RATE")));
    set("参与率:", percentText(value("EN_PARTICIPATION_RATE")));
    set("交易对手:", value("L_RIVAL_NAME"));
    set("标的类型:", DictionaryA(kTargetTypeDictionary, value("VC_TARGET_TYPE")).name);
    set("证券代码:", value("VC_TARGET_NAME"));
    // Only "1" ticks the box; an empty flag leaves it clear.
    chkEarlyEnd_->setChecked(value("C_ADVANCE_CLOSE_FLAG") == QLatin1String("1"));
    memSummary_->setPlainText(value("VC_SUMMARY"));
    // The contract's attachment group, as the element editor files it: entry date and number.
    listAttachments(QStringLiteral("b_") + value("L_CREATE_DATE") + u'_' + value("L_CONTRACT_NO"));
}

// The group id must match the one the files were stored under, character for character: contract
// number 17 entered on date D gives "b_D_17".
void TfmOtcoptionCheckDlg::listAttachments(const QString& groupId) {
    // takeAt() hands over the layout item but not the widget in it, so both are deleted. Without
    // this, showing the dialog again would list the files twice.
    while (QLayoutItem* item = attachmentLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    (void)otc::data::readRows(
        attachmentsOfGroup(groupId),
        [this](const otc::db::TKWQuery& q) {
            auto* label = new QLabel(QStringLiteral("文件名：") +
                                         q.fieldByName(QStringLiteral("S_FILE_NAME")).asString() +
                                         q.fieldByName(QStringLiteral("S_FILE_EXT")).asString(),
                                     pnlAttachments_);
            QFont font = label->font();
            font.setPointSize(11);
            label->setFont(font);
            label->setFixedHeight(22);
            attachmentLayout_->addWidget(label);
        },
        otc::data::ReadReport::trace(QString(), QString()));
}

// Read back from the labels, so each entry carries the "文件名：" prefix along with name and
// extension.
QStringList TfmOtcoptionCheckDlg::attachmentNames() const {
    QStringList names;
    for (int i = 0; i < attachmentLayout_->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(attachmentLayout_->itemAt(i)->widget()))
            names << label->text();
    return names;
}

// Answers nullptr for a caption that has no field.
QLineEdit* TfmOtcoptionCheckDlg::field(const QString& caption) const { return fields_.value(caption); }

// Tests the texts as they were passed in, so a key that is present but not a number does not count
// as missing.
bool TfmOtcoptionCheckDlg::keyMissing() const { return contractNo_.isEmpty() || version_.isEmpty(); }

// Sends a request for this single contract version. A negative result means failure: the service's
// own message is shown after the given prefix, and false keeps the dialog open so that the
// reviewer can try again.
bool TfmOtcoptionCheckDlg::sendReview(QLatin1String operation, const QString& reason,
                                      const QString& failurePrefix) {
    otc::data::ServiceRequest request(QStringLiteral("svc_cwopt_review"));
    fillReviewRequest(request, operation, {ContractVersion{contractNo_, version_}}, reason, computerInfo_);
    if (request.send(otc::data::ReplyTrace::CallReturned) < 0) {
        AppMsgBox(failurePrefix + request.replyValue(QStringLiteral("RetMsg_1")));
        return false;
    }
    return true;
}

void TfmOtcoptionCheckDlg::approve() {
    if (keyMissing()) {
        AppMsgBox(QStringLiteral("参数异常，请重试"));
        return;
    }
    // Approval carries no reason. accept() runs only on success and makes Open() answer true.
    if (sendReview(codes::ReviewOperation::Approve, QString(),
                   QStringLiteral("操作失败，请稍后重试,失败原因：")))
        accept();
}

void TfmOtcoptionCheckDlg::refuse() {
    if (keyMissing()) {
        AppMsgBox(QStringLiteral("参数异常，请重试"));
        return;
    }
    QString reason;
    // Cancelling the input returns to the dialog with nothing sent.
    if (!kwInputBox(QStringLiteral("拒绝"), QStringLiteral("请输入拒绝原因"), reason)) return;
    if (sendReview(codes::ReviewOperation::Refuse, reason, QStringLiteral("操作失败，失败原因："))) accept();
}

}  // namespace otc::contracts
