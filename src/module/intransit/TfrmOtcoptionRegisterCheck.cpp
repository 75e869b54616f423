/*
 * Lists settlements waiting for a second operator and opens the fee or return-of-money review on
 * the current row. The ticked status boxes are collected into ReviewBoxes, from which
 * reviewStatement() builds the query. The flow flag of a row then decides whether it is pending or
 * refused, which drives both its colour and the review buttons. A review receives the whole row as
 * name=value texts, and the list is loaded again only when the review returns 1.
 */
#include "module/intransit/TfrmOtcoptionRegisterCheck.h"

#include <QCheckBox>
#include <QPushButton>

#include "codes/Codes.h"
#include "host/controls/DataGrid.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"
#include "module/intransit/InTransitRules.h"
#include "module/intransit/TfrmOtcoptionCheckOptFee.h"
#include "module/intransit/TfrmOtcoptionCheckRetMoney.h"

namespace otc::intransit {

namespace {

using otc::codes::ContractStatus;
using otc::codes::PayStatus;

const QString kValid = QStringLiteral("chkOptValid");
const QString kOptFee = QStringLiteral("chkCheckOptFee");
const QString kRetMoney = QStringLiteral("chkCheckRetMoney");
const QString kRefused = QStringLiteral("chkCheckRefused");

// Compares as numbers, so "08" or " 8 " equals the code "8". Blank or non-numeric text matches no
// code.
bool isCode(const QString& value, QLatin1String code) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n == QString(code).toInt();
}

}  // namespace

TfrmOtcoptionRegisterCheck::TfrmOtcoptionRegisterCheck(QWidget* parent)
    : InTransitListPage(QStringLiteral("frmOtcoptionRegisterCheck"), QStringLiteral("场外期权复核"),
                        QStringLiteral("OtcRegisterChk_Direct"),
                        QStringLiteral("[场外期权_在途管理]查询SQL语句:"), QStringLiteral("1,2,3,8"),
                        parent) {
    // listStatement() gets its whole text from reviewStatement(), so this page has no fixed
    // statement to extend.
    setBaseStatement(QString());
    // The pointer type also accepts methods inherited from the base page, such as refresh, because
    // a base member pointer converts to the derived class.
    auto add = [this](QPushButton* b, void (TfrmOtcoptionRegisterCheck::*action)()) {
        connect(b, &QPushButton::clicked, this, action);
    };
    add(addToolButton(QStringLiteral("刷新(F5)"), QStringLiteral("btnRefresh")),
        &TfrmOtcoptionRegisterCheck::refresh);
    add(addToolButton(QStringLiteral("查询(&F)"), QStringLiteral("btnSearch")),
        &TfrmOtcoptionRegisterCheck::search);
    add(addToolButton(QStringLiteral("期权费复核"), QStringLiteral("btnCheckOptFee")),
        &TfrmOtcoptionRegisterCheck::reviewFee);
    add(addToolButton(QStringLiteral("回款复核"), QStringLiteral("btnCheckRetMoney")),
        &TfrmOtcoptionRegisterCheck::reviewReturn);
    add(addToolButton(QStringLiteral("打印(&P)"), QStringLiteral("btnPrint"), true),
        &TfrmOtcoptionRegisterCheck::print);
    add(addToolButton(QStringLiteral("导出(&E)"), QStringLiteral("btnExport"), true),
        &TfrmOtcoptionRegisterCheck::exportRows);
    add(addToolButton(QStringLiteral("颜色设置"), QStringLiteral("btnColour"), true),
        &TfrmOtcoptionRegisterCheck::chooseColours);

    // The third value, the status code, stays empty for these boxes: their ticks reach the query
    // through tickedBoxes(), not as a list of codes.
    const QString none;
    addBox({kValid, "显示有效", none, true, QColor(), none, none, {}, true});
    addBox({kOptFee, "显示支付待复核", none, true, QColor(0, 0, 255), "QueryModifyColor", "16711680"});
    addBox({kRetMoney, "显示回款待复核", none, true, QColor(255, 0, 0), "QueryCancelColor", "255"});
    addBox({kRefused, "显示复核拒绝", none, false, QColor(128, 0, 0), "QueryExercisedColor", "8421376"});
}

ReviewBoxes TfrmOtcoptionRegisterCheck::tickedBoxes() const {
    ReviewBoxes boxes;
    boxes.valid = statusBox(kValid)->isChecked();
    boxes.optFee = statusBox(kOptFee)->isChecked();
    boxes.retMoney = statusBox(kRetMoney)->isChecked();
    boxes.refused = statusBox(kRefused)->isChecked();
    return boxes;
}

QString TfrmOtcoptionRegisterCheck::listStatement() const {
    return reviewStatement(tickedBoxes(), conditionText(), conditionSql());
}

// Returns 0 when the column is absent, the row is out of range or the text is not a number.
// Callers read 0 as "not refused", so such rows count as pending.
int TfrmOtcoptionRegisterCheck::flowKind(int row) const {
    const int column = query()->fieldIndex(QStringLiteral("l_flow_flag"));
    if (column < 0 || row < 0 || row >= query()->recordCount()) return 0;
    bool ok = false;
    const int kind = query()->text(row, column).trimmed().toInt(&ok);
    return ok ? kind : 0;
}

QColor TfrmOtcoptionRegisterCheck::rowColour(int row) const {
    const QColor text = grid()->palette().color(QPalette::Text);
    if (row < 0 || row >= query()->recordCount()) return text;
    auto field = [&](const char* name) {
        const int column = query()->fieldIndex(QString::fromLatin1(name));
        return column < 0 ? QString() : query()->text(row, column);
    };
    // The order decides when several conditions hold. A refused row whose status is
    // ReturnUnreviewed takes the refused colour while that box is ticked, and the return-of-money
    // colour once it is unticked.
    const int kind = flowKind(row);
    if (statusBox(kRefused)->isChecked() &&
        (kind == otc::codes::FlowFeeReviewRefused || kind == otc::codes::FlowReturnReviewRefused))
        return boxColour(statusBox(kRefused));
    if (isCode(field("c_status"), ContractStatus::ReturnUnreviewed)) return boxColour(statusBox(kRetMoney));
    if (field("c_pay_status") == PayStatus::PaidUnreviewed) return boxColour(statusBox(kOptFee));
    return text;
}

// Enables a review only for a pending row in the matching state. The buttons are looked up by
// caption, so a caption changed in the constructor must change here as well.
void TfrmOtcoptionRegisterCheck::updateActions() {
    const bool pending = flowKind(query()->currentRow()) == 0;  // refused rows are only listed
    button(QStringLiteral("期权费复核"))
        ->setEnabled(pending && isCode(rowText(QStringLiteral("c_pay_status")), PayStatus::PaidUnreviewed));
    button(QStringLiteral("回款复核"))
        ->setEnabled(pending &&
                     isCode(rowText(QStringLiteral("c_status")), ContractStatus::ReturnUnreviewed));
}

// Pairs names and values by column index, so the list follows the order of the query's fields. It
// is empty when there are no rows.
QStringList TfrmOtcoptionRegisterCheck::rowParameters() const {
    QStringList items;
    if (!hasRows()) return items;
    const int row = query()->currentRow();
    const QStringList names = query()->fieldNames();
    for (int i = 0; i < names.size(); ++i) items << names.at(i) + u'=' + query()->text(row, i);
    return items;
}

// The dialog gets a copy of the current row's texts, taken before it opens. Any result other than
// 1 leaves the list and its position as they are.
void TfrmOtcoptionRegisterCheck::reviewFee() {
    if (!hasRows()) return;
    TfrmOtcoptionCheckOptFee dialog(this);
    if (dialog.Open(rowParameters()) == 1) reload();
}

void TfrmOtcoptionRegisterCheck::reviewReturn() {
    if (!hasRows()) return;
    TfrmOtcoptionCheckRetMoney dialog(this);
    if (dialog.Open(rowParameters()) == 1) reload();
}

otc::query::StatusColourDialog* TfrmOtcoptionRegisterCheck::createColourDialog() {
    return new otc::contracts::TfrmOtcoptionRegChkColorDlg(this);
}

void TfrmOtcoptionRegisterCheck::print() { printList(QStringLiteral("期权报表信息"), keyFields()); }

}  // namespace otc::intransit
