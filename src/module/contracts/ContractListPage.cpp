/*
 * Combines a tree of option types, a contract list and a detail view into one page, with a row of
 * tool buttons. Choosing a type runs loadList, and reload builds the list's base statement from
 * the tree's types before ListPage loads it. Changes of the current row or of the data end in
 * rowChanged, which loads the detail view and updates the actions. The contract shown or acted on
 * is read from the query's current row, not from the grid's selection. The tool functions need the
 * layout that the constructor puts on the tool panel.
 */
#include "module/contracts/ContractListPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>

#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractTypeTree.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"
#include "module/frame/EmbedPage.h"
#include "module/frame/GridColumns.h"
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

// The list columns of both pages.
const otc::frame::ColumnSpec kColumns[] = {
    {"L_CONTRACT_NO", "合约序号", 60},
    {"l_fund_id", "基金序号", 60},
    {"vc_fund_name", "基金名称", 120},
    {"l_combi_id", "组合编号", 60},
    {"vc_combi_name", "组合名称", 120},
    {"vc_contract_code", "期权编号", 100},
    {"Vc_contract_name", "期权名称", 130},
    {"vc_warrant_name", "期权类型", 100},
    {"en_balance", "名义本金", 110},
    {"en_fee_rate", "期权费率", 70},
    {"en_participation_rate", "参与率", 70},
    {"l_drawbenchmrk", "年度计息基数", 80},
    {"l_begin_date", "起始日期", 80},
    {"l_end_date", "到期日期", 80},
    {"l_feepay_date", "期权费支付日期", 95},
    {"l_back_date", "回款日期", 80},
    {"l_rival_id", "交易对手序号", 80},
    {"vc_name", "交易对手", 120},
    {"l_valid_days", "交易期限", 60},
    {"c_option_type", "行权方式", 70},
    {"vc_target_type", "标的类型", 70},
    {"vc_target_code", "标的代码", 70},
    {"vc_target_name", "标的名称", 90},
    {"en_exercise_price", "行权价", 80},
    {"c_status", "合约状态", 70},
    {"c_pay_status", "期权费支付状态", 95},
    {"c_trigger", "行权监控", 90},
    {"en_year_yield_rate", "预期年化收益率", 95},
    {"en_back_balance", "回款金额", 100},
    {"l_operator_no", "操作员", 50},
    {"l_create_date", "录入日期", 80},
};

// Goes by the name prefix in either case: en_balance is aligned right, while l_begin_date keeps
// its alignment although it holds a number.
bool isNumberColumn(const QString& field) {
    return field.startsWith(QLatin1String("en_"), Qt::CaseInsensitive);
}

}  // namespace

ContractListPage::ContractListPage(QWidget* parent, const QString& listTag, const ContractListTexts& texts)
    : ListPage(parent) {
    resize(1100, 680);
    tree_ = new ContractTypeTree(this);
    QSplitter* splitter = placeBeside(tree_);
    splitter->setSizes({200, 900});
    connect(tree_, &ContractTypeTree::typeChosen, this, [this] { loadList(); });

    // Placed ahead of the connections below because rowChanged uses frmDetail_ as soon as a
    // current contract exists.
    otc::frame::EmbedPage(frmDetail_, detailPanel());

    otc::controls::TPanel* tools = toolPanel();
    tools->setFrameShape(QFrame::NoFrame);
    tools->setMinimumHeight(38);  // room for the layout menu's buttons (top 10, height 25)
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    toolLayout->setSpacing(2);

    QList<otc::controls::GridColumn> columns = otc::frame::gridColumns(kColumns);
    for (otc::controls::GridColumn& column : columns)
        if (isNumberColumn(column.fieldName)) column.alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid()->setColumns(columns);
    grid()->setMultiSelect(true);
    installContractListTexts(*query(), texts);

    setListTag(listTag);
    setKeyFields(QStringLiteral("vc_contract_code"));
    // The status is named in two forms: here with the table alias "a", below as the bare field
    // name that kColumns also uses.
    setStatusColumn(QStringLiteral("a.c_status"));
    setStatusField(QStringLiteral("c_status"));
    setListKeys(AllKeys);

    // Three signals lead to rowChanged, so it may run more than once for a single reload and must
    // stay repeatable. A change of selection alone only updates the actions, as the detail view
    // follows the current row.
    connect(grid(), &otc::controls::DataGrid::currentRowChanged, this, [this] { rowChanged(); });
    connect(query(), &otc::db::TKWQuery::dataChanged, this, [this] { rowChanged(); });
    connect(grid(), &otc::controls::DataGrid::rowSelectionChanged, this, [this] { updateActions(); });
    connect(this, &ListPage::listReloaded, this, [this] { rowChanged(); });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
        // A double click counts only while the query is open and has rows, so rowDoubleClicked
        // need not test for that itself.
        if (query()->isActive() && !query()->isEmpty()) rowDoubleClicked();
    });
}

QPushButton* ContractListPage::addToolButton(const QString& objectName, const QString& caption,
                                             std::function<void()> action) {
    auto* b = new QPushButton(caption, toolPanel());
    b->setObjectName(objectName);
    // In a dialog, Qt would otherwise let the Enter key press an auto-default button.
    b->setAutoDefault(false);
    // The action is moved into the connection and called on each click, so it must not be empty:
    // calling an empty std::function throws.
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    addToolWidget(b);
    return b;
}

void ContractListPage::addToolWidget(QWidget* widget) {
    toolPanel()->layout()->addWidget(widget);
    // Check boxes are QAbstractButtons as well, so button() finds them by caption too; other
    // widgets are placed in the row but not remembered.
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) buttons_ << b;
}

// The cast relies on the QHBoxLayout the constructor installed; another layout type there would
// make it invalid.
void ContractListPage::addToolStretch() { static_cast<QHBoxLayout*>(toolPanel()->layout())->addStretch(1); }

// Compares the text a button has now, so a changed caption must be asked for by its new text. The
// first one added wins among equal captions, and null means there is none.
QAbstractButton* ContractListPage::button(const QString& caption) const {
    for (QAbstractButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void ContractListPage::showTypes() {
    tree_->rebuild();
    if (tree_->topLevelItemCount() == 0) return;
    tree_->selectFirst();
    loadList();
}

void ContractListPage::refresh() {
    // Taken as a value before the rebuild, so that the type number is still at hand to select the
    // type again afterwards.
    const std::optional<ContractTypeNode> selected = tree_->selectedNode();
    tree_->rebuild();
    if (tree_->topLevelItemCount() == 0) return;
    // Selecting the first type beforehand gives the new tree a selection even when nothing was
    // selected earlier.
    tree_->selectFirst();
    if (selected) tree_->selectTypeNo(selected->typeNo);
    loadList();
}

bool ContractListPage::loadList() { return reload(); }

// Returns false without changing the base statement when the tree has no types or its type list is
// empty; only the first case is traced.
bool ContractListPage::reload() {
    if (tree_->topLevelItemCount() == 0) {
        otc::log::Trace(5, QStringLiteral("没有期权类型,无法刷新."));
        return false;
    }
    const QString types = tree_->typeList();
    if (types.isEmpty()) return false;
    setBaseStatement(listBase(types));
    return ListPage::reload();
}

bool ContractListPage::hasCurrentContract() const {
    if (!query()->isActive() || query()->isEmpty() || query()->currentRow() < 0) return false;
    // An empty or non-numeric text converts to 0, so a row without a usable contract number counts
    // as no contract.
    return currentText(QStringLiteral("L_CONTRACT_NO")).toLongLong() != 0;
}

// With multiple selection the current row need not be selected, for instance after a Ctrl+click
// has deselected it, so both are tested.
bool ContractListPage::currentRowHighlighted() const {
    return query()->currentRow() >= 0 && grid()->isRowSelected(query()->currentRow());
}

QString ContractListPage::currentText(const QString& field) const {
    const int column = query()->fieldIndex(field);
    const int row = query()->currentRow();
    if (column < 0 || row < 0) return QString();
    return query()->text(row, column);
}

// L_SERIAL_MODIFY is not among kColumns and is read from the query, so the list statement must
// select it; otherwise the version comes back empty.
ContractVersion ContractListPage::currentContract() const {
    return ContractVersion{currentText(QStringLiteral("L_CONTRACT_NO")),
                           currentText(QStringLiteral("L_SERIAL_MODIFY"))};
}

void ContractListPage::rowChanged() {
    // Without a current contract the detail view is not loaded anew, but the actions are updated
    // in both cases.
    if (hasCurrentContract()) {
        const ContractVersion contract = currentContract();
        frmDetail_->Load(contract.contractNo, contract.version);
    }
    updateActions();
}

void ContractListPage::setExportTexts(const QString& logTitle, const QString& logText) {
    exportLogTitle_ = logTitle;
    exportLogText_ = logText;
    setExportLog(logTitle, logText);
}

void ContractListPage::chooseBoxColours(const QString& caption, const QList<QCheckBox*>& boxes) {
    TfrmOtcoptionRegChkColorDlg dialog(this);
    dialog.setWindowTitle(caption);
    for (int row = 0; row < dialog.rowCount(); ++row) {
        // Dialog rows and boxes are paired by index. With 3 boxes, rows 0 to 2 are filled and the
        // rest hidden; boxes beyond rowCount() get no row.
        const bool used = row < boxes.size();
        dialog.setRowVisible(row, used);
        if (!used) continue;
        dialog.setRowText(row, boxes[row]->text());
        dialog.setRowColour(row, boxColour(boxes[row]));
    }
    dialog.adjustSize();
    if (dialog.ShowModal() != QDialog::Accepted) return;
    // Reached only when the dialog was accepted: the colours are read again first, and then the
    // list is loaded.
    readBoxColours();
    loadList();
}

void ContractListPage::printContracts() {
    // Passes number and version together, the same pair that currentContract uses to name a
    // contract version.
    printList(printTitle_, QStringLiteral("l_contract_no;l_serial_modify"));
}

void ContractListPage::exportContracts() { exportList(exportLogTitle_, exportLogText_); }

}  // namespace otc::contracts
