/*
 * Builds the page that lists the contracts of the selected option type and acts on the current
 * one. The base page does the listing; the code here supplies the base statement, the status
 * filter and the toolbar, and decides from the current row's columns which buttons are enabled.
 * Adding, modifying and copying go to the modal element editor, while delete, the roll-backs and
 * the monitoring check send service requests from here. An action that changed a contract ends in
 * loadList, so that the rows are read again. The constructor must build the buttons and boxes
 * before it restores settings or updates the actions.
 */
#include "module/contracts/TfrmOtcoptionContractEntry.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "codes/Codes.h"
#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractElement.h"
#include "module/contracts/ContractStatements.h"
#include "module/contracts/ContractTypeTree.h"
#include "module/contracts/ExerciseDialog.h"
#include "module/contracts/TfmOtcoptionEntryQuery.h"
#include "module/contracts/TfrmOtcoptionElement.h"
#include "module/frame/Settings.h"
#include "module/frame/TypeChange.h"
#include "module/log/Log.h"

namespace otc::contracts {

using codes::ContractStatus;
using codes::PayStatus;

namespace {

// Colours are kept under this section, while the page's preferences go under
// kSectionContractEntry. The two are set side by side in addStatusBoxes and are not
// interchangeable.
const QString kColourSection = QString::fromLatin1(frame::settings::kSectionRegisterCheck);

// The boxes whose statuses follow 有效 in the status list, in the list's order
// (which is not the boxes' order).
struct ListedBox {
    // The key under which statusBox finds the box, so it must match a name given in
    // addStatusBoxes.
    const char* name;
    // The c_status value that enters the list while the box is ticked.
    QLatin1String code;
};
// The names do not describe the codes: Contract_Check_Modify goes with Cancelled and
// Contract_Check_Del with Modified. addStatusBoxes uses the same pairs, so a change to one table
// has to be made in the other, or a box would filter for a different status than its caption says.
constexpr ListedBox kListedAfterValid[] = {
    {"Contract_UnCheck", ContractStatus::Unreviewed},
    {"Contract_Check_Modify", ContractStatus::Cancelled},
    {"Contract_Check_Del", ContractStatus::Modified},
    {"Contract_Check_Unpass", ContractStatus::ReviewRefused},
    {"Contract_Check_Exercise", ContractStatus::AwaitingExercise},
    {"Contract_Check_Exercised", ContractStatus::Exercised},
};

bool isOneOf(const QString& code, std::initializer_list<QLatin1String> codes) {
    for (QLatin1String c : codes)
        if (code == c) return true;
    return false;
}

// The integer a list text holds, written back as text ("" when it is none).
QString integerText(const QString& text) {
    // " 12 " gives "12" and "007" gives "7", but "12.5" and an empty text give "". An empty
    // contract number or version makes the editor open without loading a contract.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

}  // namespace

// The steps run here and not in the base constructor because the overrides of listBase,
// statusCondition and updateActions cannot be reached by virtual call until the base part is
// complete.
TfrmOtcoptionContractEntry::TfrmOtcoptionContractEntry(QWidget* parent)
    : ContractListPage(parent, QStringLiteral("[场外期权_显示合约]查询SQL语句:"),
                       ContractListTexts{TriggerWording::Includes, true}) {
    setObjectName(QStringLiteral("frmOtcoptionContractEntry"));
    setWindowTitle(QStringLiteral("合约录入"));
    buildToolbar();
    grid()->setObjectName(QStringLiteral("dbgContract"));
    // Every title but 期权类型 sorts the list.
    grid()->setColumnTitleButton(grid()->columnByField(QStringLiteral("vc_warrant_name")), false);
    setTitleSort(true);
    // The alias a has to exist in the statement from contractEntryList; statusCondition relies on
    // the same alias.
    setDefaultOrder(QStringLiteral("a.c_status,a.l_contract_no desc"));
    setPrintTitle(QStringLiteral("合约录入信息"));
    setExportTexts(QStringLiteral("导出期权合约录入列表"), QStringLiteral("合约录入查询导出：共导出"));

    setSortText(QString());
    clearCondition();
    // The boxes must exist before their stored ticks are restored, and the ticks must be in place
    // before the types are shown, since statusCondition reads them whenever it builds the filter.
    addStatusBoxes();
    restoreStatusBoxes();
    showTypes();
    readComputerInfo();
    // Leaves the buttons in the state that fits the current row, or all of the row's buttons
    // disabled when there is none.
    updateActions();
}

TfrmOtcoptionContractEntry::~TfrmOtcoptionContractEntry() = default;

// Only the buttons whose state depends on the row, and 新增, are kept in members. The others stay
// usable whatever row is current, so their pointers are not needed after this call.
void TfrmOtcoptionContractEntry::buildToolbar() {
    addToolButton(QStringLiteral("kwbtbtnRefresh"), QStringLiteral("刷新(F5)"), [this] { refresh(); });
    addToolButton(QStringLiteral("kwbtbtnQuery"), QStringLiteral("查询(&F)"), [this] { queryContracts(); });
    btnAdd_ = addToolButton(QStringLiteral("kwbtbtnAddOption"), QStringLiteral("新增(&A)"),
                            [this] { addContract(); });
    btnModify_ = addToolButton(QStringLiteral("kwbtbtnModifyOption"), QStringLiteral("修改(&U)"),
                               [this] { modifyContract(); });
    btnDelete_ = addToolButton(QStringLiteral("kwbtbtnDeleteOption"), QStringLiteral("删除(&D)"),
                               [this] { deleteContract(); });
    btnCopy_ = addToolButton(QStringLiteral("kwbtbtnCopyOption"), QStringLiteral("复制(&C)"),
                             [this] { copyContract(); });

    // 行权监控 and 行权 each carry an arrow that drops down its roll-back
    // under the left edge of the button beside it.
    auto arrowWithMenu = [this](QPushButton* beside, const QString& name, const QString& item, auto action,
                                QMenu*& menu) {
        auto* arrow = new QToolButton(toolPanel());
        arrow->setObjectName(name);
        arrow->setArrowType(Qt::DownArrow);
        arrow->setFixedWidth(16);
        // Assigns the member passed by reference, so that monitorMenu and exerciseMenu can hand
        // the menu out. The page is its parent and deletes it.
        menu = new QMenu(this);
        QAction* a = menu->addAction(item);
        connect(a, &QAction::triggered, this, action);
        // The lambda copies the menu pointer at this moment, so the menu must already have been
        // created above. The position is worked out at each click, because the button may have
        // moved on the screen since.
        connect(arrow, &QToolButton::clicked, this,
                [beside, menu] { menu->popup(beside->mapToGlobal(QPoint(0, beside->height()))); });
        // The arrow is added right after its button has been, which keeps the two side by side on
        // the toolbar; each arrowWithMenu call therefore has to follow the addToolButton call of
        // its button.
        addToolWidget(arrow);
        return arrow;
    };
    btnMonitor_ = addToolButton(QStringLiteral("kwbtbtnExerciseMonitor"), QStringLiteral("行权监控(&W)"),
                                [this] { checkMonitoring(); });
    btnMonitorArrow_ =
        arrowWithMenu(btnMonitor_, QStringLiteral("btnMonitorBack"), QStringLiteral("待行权回溯(&B)"),
                      &TfrmOtcoptionContractEntry::rollBackAwaitingExercise, pmMonitor_);
    btnExercise_ = addToolButton(QStringLiteral("kwbtbtnExercise"), QStringLiteral("行权(&O)"),
                                 [this] { exerciseContract(); });
    btnExerciseArrow_ =
        arrowWithMenu(btnExercise_, QStringLiteral("btnExerciseBack"), QStringLiteral("行权回溯(&B)"),
                      &TfrmOtcoptionContractEntry::rollBackExercise, pmExercise_);
    addToolButton(QStringLiteral("kwbtbtnColor"), QStringLiteral("颜色设置(&S)"), [this] { setColours(); });
    addToolButton(QStringLiteral("kwbtbtnPrint"), QStringLiteral("打印(&P)"), [this] { printContracts(); });
    addToolButton(QStringLiteral("kwbtbtnExport"), QStringLiteral("导出(&E)"), [this] { exportContracts(); });
    addToolStretch();
}

void TfrmOtcoptionContractEntry::addStatusBoxes() {
    using frame::StatusBox;
    // Must name the section before restoreStatusBoxes runs in the constructor.
    setPreferenceSection(QString::fromLatin1(frame::settings::kSectionContractEntry), BoxStoring::OnDestroy);
    setColourSection(kColourSection);
    // 有效 rows keep the window text; its box stores "1" whatever its state.
    StatusBox valid{QStringLiteral("Contract_Good"), QStringLiteral("有效"), QString(ContractStatus::Valid),
                    true};
    valid.alwaysTicked = true;
    addStatusBox(valid);
    // One row for each box that has a colour: what identifies it, the status it stands for, and
    // the key and default of its colour setting.
    struct Coloured {
        const char* name;
        const char* caption;
        QLatin1String code;
        QColor colour;
        const char* colourKey;
        const char* colourDefault;
    };
    const Coloured boxes[] = {
        {"Contract_UnCheck", "未复核", ContractStatus::Unreviewed, QColor(0, 0, 255), "QueryModifyColor",
         "16711680"},
        {"Contract_Check_Del", "已修改", ContractStatus::Modified, QColor(0, 128, 0), "QueryCancelColor",
         "255"},
        {"Contract_Check_Modify", "已注销", ContractStatus::Cancelled, QColor(255, 0, 0),
         "QueryNoExerciseColor", "32768"},
        {"Contract_Check_Unpass", "复核拒绝", ContractStatus::ReviewRefused, QColor(128, 0, 128),
         "QueryExercisedColor", "8421376"},
        {"Contract_Check_Exercise", "待行权", ContractStatus::AwaitingExercise, QColor(128, 128, 0),
         "QueryOptFeePayedColor", "8421376"},
        {"Contract_Check_Exercised", "已行权", ContractStatus::Exercised, QColor(255, 0, 255),
         "QueryFinishColor", "8421376"},
    };
    for (const Coloured& b : boxes) {
        // The captions are Chinese text in narrow literals and need fromUtf8; the names, keys and
        // defaults are plain ASCII, for which fromLatin1 is enough.
        StatusBox box{QString::fromLatin1(b.name), QString::fromUtf8(b.caption), QString(b.code), false,
                      b.colour};
        box.colourKey = QString::fromLatin1(b.colourKey);
        box.colourDefault = QString::fromLatin1(b.colourDefault);
        addStatusBox(box);
    }
}

QString TfrmOtcoptionContractEntry::listBase(const QString& typeList) const {
    return contractEntryList(typeList);
}

QString TfrmOtcoptionContractEntry::statusCondition() const {
    // A condition from the query dialog that names c_status takes over completely, since adding
    // the boxes' list would cut its result down further. The test is a case-sensitive text search,
    // so the condition has to spell the column in lower case.
    if (!conditionText().isEmpty() && conditionText().contains(QLatin1String("c_status"))) return QString();
    // The start value keeps the brackets filled: with no box ticked the result is " and a.c_status
    // in ('-1')", where an empty "in ()" would be a syntax error. With 有效 alone it is " and
    // a.c_status in ('1')".
    QString codes = QStringLiteral("'-1'");
    if (statusBox(QStringLiteral("Contract_Good"))->isChecked()) codes = QStringLiteral("'1'");
    for (const ListedBox& b : kListedAfterValid)
        if (statusBox(QString::fromLatin1(b.name))->isChecked())
            codes += QStringLiteral(",'") + b.code + u'\'';
    return QStringLiteral(" and a.c_status in (") + codes + u')';
}

void TfrmOtcoptionContractEntry::showEvent(QShowEvent* event) {
    ContractListPage::showEvent(event);
    // The page shown last receives the type-change message.
    otc::frame::setTypeChangeTarget(this);
}

// Shared by the 修改 button and the double click, so that both follow one rule: the fee is unpaid
// and the status is one of the four below. Modified, cancelled and exercised contracts are
// refused.
bool TfrmOtcoptionContractEntry::modifiable() const {
    const QString status = currentText(QStringLiteral("c_status"));
    return currentText(QStringLiteral("c_pay_status")) == PayStatus::Unpaid &&
           isOneOf(status, {ContractStatus::Valid, ContractStatus::Unreviewed,
                            ContractStatus::AwaitingExercise, ContractStatus::ReviewRefused});
}

void TfrmOtcoptionContractEntry::updateActions() {
    // Everything is switched off first, so the early return below leaves no button enabled from
    // the row that was current before.
    for (QWidget* w : std::initializer_list<QWidget*>{btnMonitor_, btnExercise_, btnDelete_, btnModify_,
                                                      btnCopy_, btnMonitorArrow_, btnExerciseArrow_})
        w->setEnabled(false);
    // The buttons act on the current row, so only while it is highlighted.
    if (!hasCurrentContract() || !currentRowHighlighted()) return;
    const QString status = currentText(QStringLiteral("c_status"));
    btnModify_->setEnabled(modifiable());
    btnCopy_->setEnabled(true);
    // Stricter than modifying in status but looser in payment: of the pay statuses only
    // PaidUnreviewed blocks a delete.
    btnDelete_->setEnabled(currentText(QStringLiteral("c_pay_status")) != PayStatus::PaidUnreviewed &&
                           isOneOf(status, {ContractStatus::Valid, ContractStatus::Unreviewed}));
    // All three must hold: the contract is monitored, its trigger has not fired yet, and it is
    // valid. After a successful trigger the check is no longer offered.
    btnMonitor_->setEnabled(currentText(QStringLiteral("c_trigger")).toInt() == 1 &&
                            currentText(QStringLiteral("c_trigger_active")) == QLatin1String("0") &&
                            status == ContractStatus::Valid);
    // Early termination allows exercise while awaiting it; otherwise from the end date on.
    bool exercisable = false;
    // Only the pair of flag and AwaitingExercise skips the date test. A contract with the flag
    // that is still valid falls to the branch below and has to reach its end date like the others.
    if (currentText(QStringLiteral("c_advance_close_flag")) == QLatin1String("1") &&
        status == ContractStatus::AwaitingExercise) {
        exercisable = true;
    } else {
        // An empty end date would turn into 0 and make every day count as past it, hence the test
        // for empty. The end date itself already allows exercise.
        const QString endDate = currentText(QStringLiteral("l_end_date")).trimmed();
        exercisable = !endDate.isEmpty() && kwGetDate() >= endDate.toInt() &&
                      isOneOf(status, {ContractStatus::Valid, ContractStatus::AwaitingExercise});
    }
    btnExercise_->setEnabled(exercisable);
    // Each roll-back is offered only in the status that it undoes.
    btnMonitorArrow_->setEnabled(status == ContractStatus::AwaitingExercise);
    btnExerciseArrow_->setEnabled(status == ContractStatus::Exercised);
}

void TfrmOtcoptionContractEntry::rowDoubleClicked() {
    if (modifiable()) modifyContract();
}

void TfrmOtcoptionContractEntry::addContract() {
    const std::optional<ContractTypeNode> node = typeTree()->selectedNode();
    if (!node) return;
    // A node with parent -1 is a top-level one. A contract needs a type below it, so the user is
    // asked to pick a subtype.
    if (node->parentNo == -1) {
        AppMsgBox(QStringLiteral("请选择期权类型的子类型后操作"));
        return;
    }
    // Empty contract number and version tell the editor to start from its initial values. The list
    // is read again only when the dialog was accepted.
    if (TfrmOtcoptionElement::ShowOtcoptionElement(this, QString::number(node->typeNo), QString(), QString(),
                                                   kElementAdd))
        loadList();
}

// Modify and copy differ only in the mode: both pass the keys of the current row, which makes the
// editor load that contract.
void TfrmOtcoptionContractEntry::openEditorOnCurrent(int mode) {
    if (!hasCurrentContract()) return;
    const QString contractNo = integerText(currentText(QStringLiteral("L_CONTRACT_NO")));
    const QString version = integerText(currentText(QStringLiteral("L_SERIAL_MODIFY")));
    const QString typeNo = integerText(currentText(QStringLiteral("l_warrant_type_no")));
    if (mode == kElementModify)
        otc::log::Trace(5, QStringLiteral("kwbtbtnModifyOptionClick_sContractNo:") + contractNo +
                               QStringLiteral(",sModifyNo:") + version + QStringLiteral(",sOptionType:") +
                               typeNo);
    if (TfrmOtcoptionElement::ShowOtcoptionElement(this, typeNo, contractNo, version, mode)) loadList();
}

void TfrmOtcoptionContractEntry::modifyContract() { openEditorOnCurrent(kElementModify); }

// The editor copies a loaded contract into a new one when it adds.
void TfrmOtcoptionContractEntry::copyContract() { openEditorOnCurrent(kElementAdd); }

// The caller chooses the message function, so that a failed delete shows a plain box and a failed
// roll-back a warning. Any non-zero code counts as a failure and is reported here; callers only
// decide whether to read the list again.
bool TfrmOtcoptionContractEntry::withdrawCurrent(QLatin1String operation, void (*report)(const QString&),
                                                 const QString& failurePrefix) {
    otc::data::ServiceRequest request(QStringLiteral("svc_cwopt_withdraw"));
    fillWithdrawRequest(request, operation, currentContract(), computerInfo());
    if (request.send(otc::data::ReplyTrace::CallReturned) != 0) {
        report(failurePrefix + withdrawErrorText(request));
        return false;
    }
    return true;
}

void TfrmOtcoptionContractEntry::deleteContract() {
    if (!hasCurrentContract()) return;
    if (AppMsgYesNoDefaultNo(QStringLiteral("确定删除合约名称为") +
                             currentText(QStringLiteral("Vc_contract_name")) +
                             QStringLiteral("的记录吗？")) != 1)
        return;
    // Both keys are needed to name one version. Without them the request is not sent, even though
    // the user has confirmed.
    const ContractVersion contract = currentContract();
    if (contract.contractNo.isEmpty() || contract.version.isEmpty()) {
        AppMsgBox(QStringLiteral("数据异常，请核对信息"));
        return;
    }
    if (withdrawCurrent(codes::WithdrawOperation::Delete, AppMsgBox, QStringLiteral("删除失败!失败原因:")))
        loadList();
}

// Common path of the two roll-backs, which differ in question and operation code. The empty prefix
// lets the service's error text stand by itself.
void TfrmOtcoptionContractEntry::rollBack(const QString& question, QLatin1String operation) {
    if (!query()->isActive() || query()->isEmpty()) return;
    if (AppMsgYesNoDefaultNo(question) != 1) return;
    if (withdrawCurrent(operation, AppMsgWarn, QString())) loadList();
}

void TfrmOtcoptionContractEntry::rollBackAwaitingExercise() {
    rollBack(QStringLiteral("确定回溯【") + currentText(QStringLiteral("VC_CONTRACT_NAME")) +
                 QStringLiteral("】待行权吗？"),
             codes::WithdrawOperation::AwaitingExercise);
}

void TfrmOtcoptionContractEntry::rollBackExercise() {
    rollBack(QStringLiteral("确定回溯【") + currentText(QStringLiteral("VC_CONTRACT_NAME")) +
                 QStringLiteral("】行权吗？"),
             codes::WithdrawOperation::Exercise);
}

// Works in two steps: the first service evaluates the monitoring formula, and only when it answers
// 1 does the second one register the trigger.
void TfrmOtcoptionContractEntry::checkMonitoring() {
    if (!query()->isActive() || query()->isEmpty()) return;
    const ContractVersion contract = currentContract();
    otc::data::ServiceRequest formula(QStringLiteral("xvc_cwopt_formulacal"));
    fillMonitoringRequest(formula, contract);
    const int code = formula.send(otc::data::ReplyTrace::CallReturned);
    // Starts at a value other than 1, so if the reply leaves it untouched the condition counts as
    // not met.
    int value = -1;
    formula.packet().GetInteger(QStringLiteral("en_value"), value);
    // The return code is tested before the value, since a value from a failed call says nothing
    // about the condition.
    if (code != 0) {
        AppMsgBox(QStringLiteral("合约触发失败:") + formula.errMsg());
    } else if (value != 1) {
        AppMsgBox(QStringLiteral("未触发行权监控条件"));
    } else {
        otc::data::ServiceRequest trigger(QStringLiteral("svc_cwopt_registermgt"));
        fillTriggerRequest(trigger, contract, computerInfo());
        if (trigger.send(otc::data::ReplyTrace::Returned) != 0)
            AppMsgBox(QStringLiteral("当前合约触发了,但触发行权条件失败，失败原因：") + trigger.errMsg());
        else
            AppMsgBox(QStringLiteral("当前合约触发了,并且触发行权条件成功"));
    }
    // Read again after each outcome, including the failures.
    loadList();
}

void TfrmOtcoptionContractEntry::exerciseContract() {
    if (!query()->isActive() || query()->isEmpty()) return;
    // Gives the dialog one text of name=value parts split by bars, such as
    // "l_contract_no=12|c_status=1|l_serial_modify=3". The order and names are part of what the
    // dialog is handed.
    const QString parameters = QStringLiteral("l_contract_no=") +
                               currentText(QStringLiteral("l_contract_no")) + QStringLiteral("|c_status=") +
                               currentText(QStringLiteral("c_status")) + QStringLiteral("|l_serial_modify=") +
                               currentText(QStringLiteral("l_serial_modify"));
    // The dialog's outcome is not passed back, so the list is read again in any case.
    openExerciseDialog(this, parameters);
    loadList();
}

void TfrmOtcoptionContractEntry::queryContracts() {
    if (!actionAllowed()) return;
    // Open works on this copy. When the user cancels, the page keeps the condition it had.
    QString condition = conditionText();
    otc::query::QueryOptions options;
    options.caption = QStringLiteral("合约查询");
    // The object name set in the constructor identifies this page to the query dialog, so renaming
    // the page changes the key as well.
    options.ownerKey = objectName();
    if (TfmOtcoptionEntryQuery::Open(this, condition, options) != 1) return;
    setConditionText(condition);
    loadList();
}

void TfrmOtcoptionContractEntry::setColours() {
    // 有效 is left out because its box has no colour.
    QList<QCheckBox*> boxes;
    for (const char* name : {"Contract_UnCheck", "Contract_Check_Del", "Contract_Check_Modify",
                             "Contract_Check_Unpass", "Contract_Check_Exercise", "Contract_Check_Exercised"})
        boxes << statusBox(QString::fromLatin1(name));
    chooseBoxColours(QStringLiteral("合约录入颜色设置"), boxes);
}

}  // namespace otc::contracts
