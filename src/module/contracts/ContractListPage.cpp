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
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

// The list columns of both pages: title, field, width.
struct ListColumn {
    const char* title;
    const char* field;
    int width;
};

constexpr ListColumn kColumns[] = {
    {"合约序号", "L_CONTRACT_NO", 60},
    {"基金序号", "l_fund_id", 60},
    {"基金名称", "vc_fund_name", 120},
    {"组合编号", "l_combi_id", 60},
    {"组合名称", "vc_combi_name", 120},
    {"期权编号", "vc_contract_code", 100},
    {"期权名称", "Vc_contract_name", 130},
    {"期权类型", "vc_warrant_name", 100},
    {"名义本金", "en_balance", 110},
    {"期权费率", "en_fee_rate", 70},
    {"参与率", "en_participation_rate", 70},
    {"年度计息基数", "l_drawbenchmrk", 80},
    {"起始日期", "l_begin_date", 80},
    {"到期日期", "l_end_date", 80},
    {"期权费支付日期", "l_feepay_date", 95},
    {"回款日期", "l_back_date", 80},
    {"交易对手序号", "l_rival_id", 80},
    {"交易对手", "vc_name", 120},
    {"交易期限", "l_valid_days", 60},
    {"行权方式", "c_option_type", 70},
    {"标的类型", "vc_target_type", 70},
    {"标的代码", "vc_target_code", 70},
    {"标的名称", "vc_target_name", 90},
    {"行权价", "en_exercise_price", 80},
    {"合约状态", "c_status", 70},
    {"期权费支付状态", "c_pay_status", 95},
    {"行权监控", "c_trigger", 90},
    {"预期年化收益率", "en_year_yield_rate", 95},
    {"回款金额", "en_back_balance", 100},
    {"操作员", "l_operator_no", 50},
    {"录入日期", "l_create_date", 80},
};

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

    otc::frame::EmbedPage(frmDetail_, detailPanel());

    otc::controls::TPanel* tools = toolPanel();
    tools->setFrameShape(QFrame::NoFrame);
    tools->setMinimumHeight(38);  // room for the layout menu's buttons (top 10, height 25)
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    toolLayout->setSpacing(2);

    QList<otc::controls::GridColumn> columns;
    for (const ListColumn& c : kColumns) {
        otc::controls::GridColumn column;
        column.title = QString::fromUtf8(c.title);
        column.fieldName = QString::fromLatin1(c.field);
        column.width = c.width;
        if (isNumberColumn(column.fieldName)) column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << column;
    }
    grid()->setColumns(columns);
    grid()->setMultiSelect(true);
    installContractListTexts(*query(), texts);

    setListTag(listTag);
    setKeyFields(QStringLiteral("vc_contract_code"));
    setStatusColumn(QStringLiteral("a.c_status"));
    setStatusField(QStringLiteral("c_status"));
    setListKeys(AllKeys);

    connect(grid(), &otc::controls::DataGrid::currentRowChanged, this, [this] { rowChanged(); });
    connect(query(), &otc::db::TKWQuery::dataChanged, this, [this] { rowChanged(); });
    connect(grid(), &otc::controls::DataGrid::rowSelectionChanged, this, [this] { updateActions(); });
    connect(this, &ListPage::listReloaded, this, [this] { rowChanged(); });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
        if (query()->isActive() && !query()->isEmpty()) rowDoubleClicked();
    });
}

QPushButton* ContractListPage::addToolButton(const QString& objectName, const QString& caption,
                                             std::function<void()> action) {
    auto* b = new QPushButton(caption, toolPanel());
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    addToolWidget(b);
    return b;
}

void ContractListPage::addToolWidget(QWidget* widget) {
    toolPanel()->layout()->addWidget(widget);
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) buttons_ << b;
}

void ContractListPage::addToolStretch() { static_cast<QHBoxLayout*>(toolPanel()->layout())->addStretch(1); }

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
    const std::optional<ContractTypeNode> selected = tree_->selectedNode();
    tree_->rebuild();
    if (tree_->topLevelItemCount() == 0) return;
    tree_->selectFirst();
    if (selected) tree_->selectTypeNo(selected->typeNo);
    loadList();
}

bool ContractListPage::loadList() { return reload(); }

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
    return currentText(QStringLiteral("L_CONTRACT_NO")).toLongLong() != 0;
}

bool ContractListPage::currentRowHighlighted() const {
    return query()->currentRow() >= 0 && grid()->isRowSelected(query()->currentRow());
}

QString ContractListPage::currentText(const QString& field) const {
    const int column = query()->fieldIndex(field);
    const int row = query()->currentRow();
    if (column < 0 || row < 0) return QString();
    return query()->text(row, column);
}

ContractVersion ContractListPage::currentContract() const {
    return ContractVersion{currentText(QStringLiteral("L_CONTRACT_NO")),
                           currentText(QStringLiteral("L_SERIAL_MODIFY"))};
}

void ContractListPage::rowChanged() {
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
        const bool used = row < boxes.size();
        dialog.setRowVisible(row, used);
        if (!used) continue;
        dialog.setRowText(row, boxes[row]->text());
        dialog.setRowColour(row, boxColour(boxes[row]));
    }
    dialog.adjustSize();
    if (dialog.ShowModal() != QDialog::Accepted) return;
    readBoxColours();
    loadList();
}

void ContractListPage::printContracts() {
    printList(printTitle_, QStringLiteral("l_contract_no;l_serial_modify"));
}

void ContractListPage::exportContracts() { exportList(exportLogTitle_, exportLogText_); }

}  // namespace otc::contracts
