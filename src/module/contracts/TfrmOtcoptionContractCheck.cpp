/*
 * Filters the contract list by review state and sends the selected contracts to review. The ticked
 * boxes become a SQL condition in statusCondition, and the refused and passed boxes also give
 * rowColour its colours. reviewSelected branches on the number of selected rows: one goes to the
 * modal review dialog, several go to reviewBatch, which keeps the unreviewed ones and sends them
 * in one request. The list is loaded again afterwards. The boxes are looked up by name, so
 * addStatusBoxes has to run before anything filters or colours.
 */
#include "module/contracts/TfrmOtcoptionContractCheck.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>

#include "codes/Codes.h"
#include "host/controls/DataGrid.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractStatements.h"
#include "module/contracts/TfmOtcoptionCheckDlg.h"
#include "module/frame/Settings.h"

namespace otc::contracts {

using codes::ContractStatus;

namespace {
// These names are the keys for statusBox(), whose result is used without a null check, so each
// must be registered in addStatusBoxes.
const QString kUnreviewedBox = QStringLiteral("Contract_UnCheck");
const QString kPassedBox = QStringLiteral("Contract_Check_Ok");
const QString kRefusedBox = QStringLiteral("Contract_Check_No");
}  // namespace

TfrmOtcoptionContractCheck::TfrmOtcoptionContractCheck(QWidget* parent)
    : ContractListPage(parent, QStringLiteral("[场外期权_显示复核合约]查询SQL语句:"),
                       ContractListTexts{TriggerWording::YesNo, false}) {
    setObjectName(QStringLiteral("frmOtcoptionContractCheck"));
    setWindowTitle(QStringLiteral("合约复核"));
    addToolButton(QStringLiteral("kwbtbtnRefresh"), QStringLiteral("刷新(F5)"), [this] { refresh(); });
    btnReview_ = addToolButton(QStringLiteral("kwbtbtnCheck"), QStringLiteral("合约复核(&C)"),
                               [this] { reviewSelected(); });
    addToolButton(QStringLiteral("kwbtbtnColor"), QStringLiteral("颜色设置(&S)"), [this] { setColours(); });
    addToolButton(QStringLiteral("kwbtbtnPrint"), QStringLiteral("打印(&P)"), [this] { printContracts(); });
    addToolButton(QStringLiteral("kwbtbtnExport"), QStringLiteral("导出(&E)"), [this] { exportContracts(); });
    addToolStretch();
    grid()->setObjectName(QStringLiteral("dbgContractCheck"));
    for (int c = 0; c < grid()->columnCount(); ++c) grid()->setColumnTitleButton(c, false);
    setPrintTitle(QStringLiteral("合约复核信息"));
    setExportTexts(QStringLiteral("导出期权合约复核列表"), QStringLiteral("合约复核查询导出：共导出"));

    // addStatusBoxes also sets the settings section, so it comes before the restore. updateActions
    // uses btnReview_ and therefore needs the tool buttons above to exist.
    addStatusBoxes();
    restoreStatusBoxes();
    readComputerInfo();
    updateActions();
}

TfrmOtcoptionContractCheck::~TfrmOtcoptionContractCheck() = default;

void TfrmOtcoptionContractCheck::addStatusBoxes() {
    using frame::StatusBox;
    setPreferenceSection(QString::fromLatin1(frame::settings::kSectionContractCheck), BoxStoring::OnDestroy);
    // Colours use a different settings section from the other box preferences, so a change to one
    // section name does not move the other.
    setColourSection(QString::fromLatin1(frame::settings::kSectionRegisterCheck));
    StatusBox unreviewed{
        kUnreviewedBox,    QStringLiteral("未复核"),           QString(ContractStatus::Unreviewed), true,
        QColor(Qt::black), QStringLiteral("QueryModifyColor"), QStringLiteral("16711680")};
    // Passed contracts are found by their flow record, not by a status.
    StatusBox passed{kPassedBox,
                     QStringLiteral("复核通过"),
                     QString(),
                     false,
                     QColor(0, 128, 0),
                     QStringLiteral("QueryNoExerciseColor"),
                     QStringLiteral("32768")};
    // The number string packs the colour with red in the lowest byte: 255 is QColor(255, 0, 0),
    // just as 32768 = 128 * 256 is the QColor(0, 128, 0) of the passed box.
    StatusBox refused{kRefusedBox,
                      QStringLiteral("复核拒绝"),
                      QString(ContractStatus::ReviewRefused),
                      false,
                      QColor(255, 0, 0),
                      QStringLiteral("QueryCancelColor"),
                      QStringLiteral("255")};
    addStatusBox(unreviewed);
    addStatusBox(passed);
    addStatusBox(refused);
}

QString TfrmOtcoptionContractCheck::listBase(const QString& typeList) const {
    return contractCheckList(typeList);
}

QString TfrmOtcoptionContractCheck::statusCondition() const {
    QString codes;
    if (statusBox(kUnreviewedBox)->isChecked()) codes = QStringLiteral("'0'");
    if (statusBox(kRefusedBox)->isChecked())
        codes += codes.isEmpty() ? QStringLiteral("'6'") : QStringLiteral(",'6'");
    // SQL does not accept an empty in-list, so -1 fills it when neither status box is ticked, for
    // example when only the passed box is.
    if (codes.isEmpty()) codes = QStringLiteral("-1");
    QString condition = QStringLiteral(" and (a.c_status in (") + codes + u')';
    if (statusBox(kPassedBox)->isChecked()) condition += contractReviewPassedClause();
    return condition + QStringLiteral(" ) ");
}

QColor TfrmOtcoptionContractCheck::rowColour(int row) const {
    const QColor text = grid()->palette().color(QPalette::Text);
    // The grid may ask for a row outside the loaded records; it gets the plain text colour.
    if (row < 0 || row >= query()->recordCount()) return text;
    const QString status = rowText(row, QStringLiteral("c_status"));
    if (status == ContractStatus::Unreviewed) return text;
    return boxColour(statusBox(status == ContractStatus::ReviewRefused ? kRefusedBox : kPassedBox));
}

void TfrmOtcoptionContractCheck::showEvent(QShowEvent* event) {
    ContractListPage::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show made by the program calls showTypes.
    if (!event->spontaneous()) showTypes();
}

QString TfrmOtcoptionContractCheck::rowText(int row, const QString& field) const {
    const int column = query()->fieldIndex(field);
    return column < 0 ? QString() : query()->text(row, column);
}

void TfrmOtcoptionContractCheck::updateActions() {
    // Follows the current row only. A selection of several rows can still hold other states, which
    // reviewBatch sorts out.
    btnReview_->setEnabled(hasCurrentContract() &&
                           currentText(QStringLiteral("c_status")) == ContractStatus::Unreviewed);
}

void TfrmOtcoptionContractCheck::rowDoubleClicked() {
    // reviewSelected works on the selected rows, not on the current row whose status is tested
    // here.
    if (currentText(QStringLiteral("c_status")) == ContractStatus::Unreviewed) reviewSelected();
}

void TfrmOtcoptionContractCheck::reviewSelected() {
    if (!query()->isActive() || query()->isEmpty()) return;
    const QList<int> rows = grid()->selectedRows();
    if (rows.isEmpty()) return;
    if (rows.size() == 1)
        reviewOne(rows.first());
    else
        reviewBatch(rows);
    // Runs even when the dialog or the batch was cancelled. Row numbers taken before this point
    // must not be used after it, since the rows may have changed.
    loadList();
}

void TfrmOtcoptionContractCheck::reviewOne(int row) {
    // Whatever its status: the dialog shows the contract and the back end decides.
    TfmOtcoptionCheckDlg::Open(this, rowText(row, QStringLiteral("l_contract_no")),
                               rowText(row, QStringLiteral("l_serial_modify")),
                               rowText(row, QStringLiteral("l_warrant_type_no")));
}

void TfrmOtcoptionContractCheck::reviewBatch(const QList<int>& rows) {
    QList<ContractVersion> reviewable;
    QStringList refused;
    query()->disableControls();
    for (int row : rows) {
        const QString contractNo = rowText(row, QStringLiteral("L_CONTRACT_NO"));
        // Only unreviewed contracts enter the request. The others are collected by number for the
        // note that goes in front of the result message.
        if (rowText(row, QStringLiteral("c_status")) == ContractStatus::Unreviewed)
            reviewable << ContractVersion{contractNo, rowText(row, QStringLiteral("L_SERIAL_MODIFY"))};
        else
            refused << contractNo;
    }
    query()->enableControls();

    QString note;
    if (!refused.isEmpty()) {
        note = QStringLiteral("不允许复核条数：") + QString::number(refused.size()) +
               QStringLiteral("条，合约序号为：");
        for (const QString& no : refused) note += no + QStringLiteral("，");
    }
    if (reviewable.isEmpty()) {
        AppMsgBox(QStringLiteral("无可复核合约！"));
        return;
    }

    QLatin1String operation = codes::ReviewOperation::Approve;
    QString reason;
    // 1 approves, 2 refuses and needs a reason first, and any other answer leaves without sending.
    // Cancelling the reason box also ends the batch, so no refusal is sent without that step.
    switch (AppMsgYesNoCancel(QStringLiteral("合约批量复核是否通过？"))) {
        case 1:
            break;
        case 2:
            if (!kwInputBox(QStringLiteral("拒绝"), QStringLiteral("请输入拒绝原因"), reason)) return;
            operation = codes::ReviewOperation::Refuse;
            break;
        default:
            return;
    }
    otc::data::ServiceRequest request(QStringLiteral("svc_cwopt_review"));
    fillReviewRequest(request, operation, reviewable, reason, computerInfo());
    if (request.send(otc::data::ReplyTrace::CallReturned) >= 1) return;
    QString result = QStringLiteral("复核信息：") + request.errMsg() + QStringLiteral("复核条目数：") +
                     request.replyValue(QStringLiteral("return_count")) + QStringLiteral("条，详细信息：");
    // Reply messages are numbered from 1 over the contracts sent, not over the selected rows: with
    // five rows selected and two of them reviewable, RetMsg_1 and RetMsg_2 are read.
    for (int i = 1; i <= reviewable.size(); ++i)
        result += request.replyValue(QStringLiteral("RetMsg_") + QString::number(i)) + u',';
    AppMsgBox(QStringLiteral("操作结果：") + note + result);
}

void TfrmOtcoptionContractCheck::setColours() {
    chooseBoxColours(QStringLiteral("合约复核颜色设置"),
                     {statusBox(kUnreviewedBox), statusBox(kRefusedBox), statusBox(kPassedBox)});
}

}  // namespace otc::contracts
