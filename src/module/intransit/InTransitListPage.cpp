/*
 * Sets up a contract list page with its tool bar, grid, display texts and detail view, leaving
 * boxes, statement and actions to the derived page. Showing the page restores the status boxes and
 * reads the list; search and chooseColours read it again once confirmed. A finished reload and a
 * change of the current row both lead to currentRowChanged, which loads the detail view and then
 * lets the derived page set its actions. The row is identified throughout by contract number and
 * version together.
 */
#include "module/intransit/InTransitListPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <memory>

#include "codes/Codes.h"
#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"
#include "module/frame/DisplayTexts.h"
#include "module/frame/EmbedPage.h"
#include "module/frame/GridColumns.h"
#include "module/intransit/TfrmOtcoptionRegmgtQuery.h"
#include "module/query/StatusColourDialog.h"

namespace otc::intransit {

namespace {

// The contract columns of both lists, in order.
const otc::frame::ColumnSpec kColumns[] = {
    {"l_contract_no", "合约序号", 70},
    {"l_fund_id", "基金序号", 70},
    {"vc_fund_name", "基金名称", 160},
    {"vc_combi_no", "组合编号", 80},
    {"vc_combi_name", "组合名称", 140},
    {"vc_contract_code", "期权编号", 100},
    {"VC_CONTRACT_NAME", "期权名称", 140},
    {"vc_warrant_name", "期权类型", 100},
    {"en_balance", "名义本金", 110},
    {"en_fee_rate", "期权费率", 70},
    {"en_participation_rate", "参与率", 60},
    {"l_drawbenchmrk", "年度计息基数", 90},
    {"l_begin_date", "起始日期", 85},
    {"l_end_date", "到期日期", 85},
    {"l_feepay_date", "期权费支付日期", 100},
    {"l_back_date", "回款日期", 85},
    {"l_rival_id", "交易对手序号", 90},
    {"vc_name", "交易对手", 120},
    {"l_valid_days", "交易期限", 70},
    {"c_option_type", "行权方式", 80},
    {"vc_target_type", "标的类型", 80},
    {"vc_target_code", "标的代码", 80},
    {"vc_target_name", "标的名称", 100},
    {"en_exercise_price", "行权价", 80},
    {"c_status", "合约状态", 90},
    {"c_pay_status", "期权费支付状态", 100},
    {"c_trigger", "行权监控", 100},
    {"en_year_yield_rate", "预期年化收益率", 100},
    {"en_back_balance", "回款金额", 110},
    {"l_operator_no", "操作员", 60},
    {"c_advance_close_flag", "提前终止", 70},
    {"l_create_date", "录入日期", 85},
};

QString payStatusText(const otc::db::TKWQuery&, int, const QVariant& value) {
    return otc::codes::PayStatus::caption(value.toString());
}

// A code other than 0 or 1 shows as an empty cell rather than as the raw code.
QString triggerText(const otc::db::TKWQuery&, int, const QVariant& value) {
    const QString code = value.toString();
    if (code == QLatin1String("0")) return QStringLiteral("不含行权监控");
    if (code == QLatin1String("1")) return QStringLiteral("含行权监控");
    return QString();
}

}  // namespace

InTransitListPage::InTransitListPage(const QString& objectName, const QString& caption,
                                     const QString& section, const QString& listTag,
                                     const QString& queryStatuses, QWidget* parent)
    : ListPage(parent), queryStatuses_(queryStatuses) {
    setObjectName(objectName);
    setWindowTitle(caption);
    kwGetComputerInfo(computerInfo_);

    toolPanel()->setFixedHeight(44);
    auto* bar = new QHBoxLayout(toolPanel());
    // The layout menu's buttons sit at the right edge of the panel.
    bar->setContentsMargins(6, 8, 110, 8);
    // Two inner layouts with a stretch between them keep the groups at their sides, whatever the
    // order in which a derived page adds its buttons.
    leftButtons_ = new QHBoxLayout;
    rightButtons_ = new QHBoxLayout;
    bar->addLayout(leftButtons_);
    bar->addStretch(1);
    bar->addLayout(rightButtons_);

    grid()->setObjectName(QStringLiteral("dbgList"));
    grid()->setColumns(otc::frame::gridColumns(kColumns));
    query()->setObjectName(QStringLiteral("qryList"));
    query()->setDisplayHook(QStringLiteral("c_status"), otc::frame::dictionaryText(61187));
    query()->setDisplayHook(QStringLiteral("c_option_type"), otc::frame::dictionaryText(61190));
    query()->setDisplayHook(QStringLiteral("vc_target_type"), otc::frame::dictionaryText(61189));
    query()->setDisplayHook(QStringLiteral("c_pay_status"), payStatusText);
    query()->setDisplayHook(QStringLiteral("c_trigger"), triggerText);

    setListTag(listTag);
    // One contract can appear in several versions, so the number alone doesn't identify a row;
    // currentRowChanged hands the same pair to the detail view.
    setKeyFields(QStringLiteral("l_contract_no;L_SERIAL_MODIFY"));
    setPreferenceSection(section);
    setColourSection(section);
    setListKeys(AllKeys);

    QWidget* panel = detailPanel();
    detail_ = new otc::contracts::TfrmOtcoptionContractDeatil(panel);
    otc::frame::placePage(detail_, panel);
    // Both signals are needed: a reload can put other data under a current row whose position
    // hasn't changed.
    connect(query(), &otc::db::TKWQuery::currentRowChanged, this, &InTransitListPage::currentRowChanged);
    connect(this, &ListPage::listReloaded, this, &InTransitListPage::currentRowChanged);
    clearCondition();
}

QPushButton* InTransitListPage::addToolButton(const QString& caption, const QString& objectName, bool right) {
    auto* button = new QPushButton(caption, toolPanel());
    button->setObjectName(objectName);
    // Inside a dialog, Qt lets an auto-default button react to Enter; switching that off keeps
    // Enter from starting an action.
    button->setAutoDefault(false);
    (right ? rightButtons_ : leftButtons_)->addWidget(button);
    return button;
}

// The caption has to match in full, including the "&" of a shortcut, as in "查询(&F)". With equal
// captions the first button found is returned.
QPushButton* InTransitListPage::button(const QString& caption) const {
    for (QPushButton* b : toolPanel()->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

bool InTransitListPage::hasRows() const { return query()->isActive() && !query()->isEmpty(); }

// An unknown field name gives an empty text too, so a misspelt name looks just like an empty
// value.
QString InTransitListPage::rowText(const QString& field) const {
    if (!hasRows()) return QString();
    const int column = query()->fieldIndex(field);
    return column < 0 ? QString() : query()->text(query()->currentRow(), column);
}

void InTransitListPage::currentRowChanged() {
    // The detail view likewise keeps the contract it loaded last.
    if (!hasRows()) return;  // the actions keep their last state
    detail_->Load(rowText(QStringLiteral("l_contract_no")), rowText(QStringLiteral("L_SERIAL_MODIFY")));
    updateActions();
}

QCheckBox* InTransitListPage::addBox(const otc::frame::StatusBox& box) {
    QCheckBox* widget = addStatusBox(box);
    // A box without a colour key is still shown, but chooseColours passes it over. Keys have to
    // differ between boxes, since a second box with the same key would replace the first in the
    // map.
    if (!box.colourKey.isEmpty()) boxByColourKey_.insert(box.colourKey, widget);
    return widget;
}

void InTransitListPage::search() {
    if (!actionAllowed()) return;
    // The dialog works on a local copy, so leaving it with any result but 1 keeps the page's
    // condition and list as they are. The statuses go in as one name=value entry, for example
    // "EntryStatus=1,2,3,8".
    QString text = conditionText();
    const otc::query::QueryOptions options{0, QStringLiteral("在途管理查询"), objectName()};
    if (TfrmOtcoptionRegmgtQuery::Open(this, text, options,
                                       {QStringLiteral("EntryStatus=") + queryStatuses_}) != 1)
        return;
    setConditionText(text);
    reload();
}

void InTransitListPage::chooseColours() {
    std::unique_ptr<otc::query::StatusColourDialog> dialog(createColourDialog());
    // The map gives nullptr for a key without a box, and such a dialog row keeps the colour it
    // came with. The preset has to be done before ShowModal, so that the user starts from the
    // colours now in use.
    for (int row = 0; row < dialog->rowCount(); ++row)
        if (QCheckBox* box = boxByColourKey_.value(dialog->rowKey(row)))
            dialog->setRowColour(row, boxColour(box));
    dialog->adjustSize();
    if (dialog->ShowModal() != 1) return;
    // The boxes have to take the new colours before the reload, because the list is painted in
    // them.
    readBoxColours();
    reload();
}

void InTransitListPage::exportRows() {
    exportList(QStringLiteral("导出合约报表列表"), QStringLiteral("合约报表查询导出：共导出"));
}

void InTransitListPage::showEvent(QShowEvent* event) {
    ListPage::showEvent(event);
    // The boxes come first because the list is read according to them. As restoring them triggers
    // no click action, the reload below is what brings the rows in. Both steps run at each show
    // event, so returning to the page refreshes the list.
    restoreStatusBoxes();  // without their click action
    reload();
}

}  // namespace otc::intransit
