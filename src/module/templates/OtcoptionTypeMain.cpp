/*
 * Shows the option types as a two-level tree beside a list and runs the toolbar actions on one
 * target type. The target lives in selTypeNo_, selCode_, selName_ and selParentNo_; clicks, key
 * moves and rows chosen in the list reach it through setTarget. RefreshList turns the target into
 * the numbers to list and takes them from the tree nodes, so after a change to the types the tree
 * is rebuilt first. While rebuilding_ is set, the tree's own signals leave the target alone.
 */
#include "module/templates/OtcoptionTypeMain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "codes/Codes.h"
#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/SqlGateway.h"
#include "module/frame/TypeChange.h"
#include "module/log/Log.h"
#include "module/templates/TfrmOtcModifyPapam.h"
#include "module/templates/TfrmOtcoptionAddTemplate.h"
#include "module/templates/TfrmOtcoptionTypeQuery.h"
#include "module/templates/TypeSql.h"

namespace otc::templates {

namespace {

// The item data slot that holds a node's TypeNodeData; addNode writes it and nodeData reads it.
constexpr int kNodeRole = Qt::UserRole + 1;

// The tree's pictures: a folder for the root and top-level types, a sheet for
// templates; a selected node shows its picture with a marker.
QPixmap folderPicture(bool selected) {
    QPixmap pix(16, 16);
    // A new QPixmap has undefined content, so it is cleared before painting; otherwise the area
    // around the drawing could show garbage.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(176, 124, 20));
    p.setBrush(selected ? QColor(255, 214, 102) : QColor(240, 190, 70));
    p.drawRect(1, 3, 6, 3);
    p.drawRect(1, 5, 14, 9);
    if (selected) {
        p.setPen(QPen(QColor(0, 120, 215), 2));
        // The two strokes meet at (7,12) and form a tick.
        p.drawLine(5, 10, 7, 12);
        p.drawLine(7, 12, 12, 7);
    }
    return pix;
}

QPixmap sheetPicture(bool selected) {
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(70, 110, 160));
    p.setBrush(selected ? QColor(220, 236, 255) : Qt::white);
    p.drawRect(3, 1, 10, 14);
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
    p.drawLine(5, 11, 9, 11);
    if (selected) {
        p.setPen(QPen(QColor(0, 120, 215), 2));
        p.drawLine(6, 10, 8, 12);
        p.drawLine(8, 12, 13, 6);
    }
    return pix;
}

// Item views draw a selected item's icon in the mode QIcon::Selected, so the marked picture
// appears without any code that follows the selection.
QIcon nodeIcon(bool folder) {
    QIcon icon;
    icon.addPixmap(folder ? folderPicture(false) : sheetPicture(false), QIcon::Normal);
    icon.addPixmap(folder ? folderPicture(true) : sheetPicture(true), QIcon::Selected);
    return icon;
}

// Only a number above 0 counts as set. A null or a text that is no number converts to 0 and shows
// ×.
QString propertyText(const otc::db::TKWQuery&, int, const QVariant& value) {
    return value.toString().toLongLong() > 0 ? QStringLiteral("√") : QStringLiteral("×");
}

QString statusText(const otc::db::TKWQuery&, int, const QVariant& value) {
    const QString status = value.toString();
    if (status == QLatin1String("1")) return QStringLiteral("有效");
    if (status == QLatin1String("2")) return QStringLiteral("注销");
    return QStringLiteral("N/A");
}

}  // namespace

// Builds the controls first, as both refreshes use them. The tree is filled before the list,
// because RefreshList collects its numbers from the nodes; with nothing selected it lists all
// types.
TfrmOtcoptionTypeMain::TfrmOtcoptionTypeMain(QWidget* parent) : ListPage(parent) {
    setObjectName(QStringLiteral("frmOtcoptionTypeMain"));
    setWindowTitle(QStringLiteral("期权类型设置"));
    images_[0] = nodeIcon(true);
    images_[1] = nodeIcon(false);
    buildUi();
    RefreshTreeView();
    selTypeNo_.clear();
    selName_.clear();
    selParentNo_ = -1;
    RefreshList();
}

TfrmOtcoptionTypeMain::~TfrmOtcoptionTypeMain() = default;

// Creates the tree, the toolbar and the grid and wires their signals. Tree and grid drive each
// other, so the handlers check focus or mouse state to tell a user's move from one made by the
// program.
void TfrmOtcoptionTypeMain::buildUi() {
    resize(1000, 640);
    layout()->setContentsMargins(4, 4, 4, 4);
    columnLayout()->setSpacing(-1);  // the style's spacing between toolbar and list

    tvType_ = new QTreeWidget(this);
    tvType_->setObjectName(QStringLiteral("tvOptionType"));
    tvType_->setHeaderHidden(true);
    tvType_->setSelectionMode(QAbstractItemView::SingleSelection);
    tvType_->setMinimumWidth(200);
    connect(tvType_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeClicked(item); });
    // The buttons act on what is highlighted, however the highlight moved: a click, the arrow
    // keys, the rebuild or the query placing it, or a template row clicked in the list.
    connect(tvType_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (rebuilding_) return;  // the rebuild highlights the target itself (below)
        setTarget(current);
        // Keys move the highlight as a click would, and narrow the list the same way; a click
        // narrows it through nodeClicked, and a highlight placed by the program keeps the list.
        if (tvType_->hasFocus() && QApplication::mouseButtons() == Qt::NoButton) RefreshList();
    });

    QSplitter* splitter = placeBeside(tvType_);

    otc::controls::TPanel* toolbar = toolPanel();
    toolbar->setFrameShape(QFrame::NoFrame);
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(2, 2, 2, 2);
    // Caption and handler of each button. names below runs parallel to this table and is read with
    // i++, so an entry added or moved here needs the same change there.
    const std::pair<const char*, void (TfrmOtcoptionTypeMain::*)()> actions[] = {
        {"新增模板", &TfrmOtcoptionTypeMain::addTemplate},
        {"修改模板参数", &TfrmOtcoptionTypeMain::modifyParameters},
        {"修改模板属性", &TfrmOtcoptionTypeMain::modifyAttributes},
        {"删除模板", &TfrmOtcoptionTypeMain::deleteTemplate},
        {"复制模板", &TfrmOtcoptionTypeMain::copyTemplate},
        {"查询", &TfrmOtcoptionTypeMain::query},
    };
    const char* const names[] = {"kwbtbtnAddTemplate",    "kwbtbtnModifyPapam",  "kwbtbtnModifyParam",
                                 "kwbtbtnDeleteTemplate", "kwbtbtnCopyTemplate", "kwbtbtnQuery"};
    int i = 0;
    for (const auto& [caption, action] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(caption), toolbar);
        b->setObjectName(QString::fromLatin1(names[i++]));
        b->setAutoDefault(false);
        // action is copied into the lambda by an init capture, as structured bindings cannot be
        // captured by plain name before C++20.
        connect(b, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
        tools->addWidget(b);
        buttons_ << b;
    }
    tools->addStretch(1);

    grid()->setObjectName(QStringLiteral("dbgOptionType"));
    QList<otc::controls::GridColumn> columns;
    auto column = [](const QString& field, const QString& title, int width, bool centred, bool visible) {
        otc::controls::GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        c.alignment =
            centred ? Qt::Alignment(Qt::AlignCenter) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        c.visible = visible;
        return c;
    };
    columns << column(QStringLiteral("vc_warrant_code"), QStringLiteral("期权编号"), 110, false, true);
    columns << column(QStringLiteral("vc_warrant_name"), QStringLiteral("期权名称"), 150, false, true);
    // The properties the editor does not offer are read but not shown.
    for (const codes::TemplateProperty& p : codes::kTemplateProperties) {
        columns << column(QString::fromLatin1(p.column), QString::fromUtf8(p.caption), 70, true, p.offered());
        // The hook is set for hidden properties too, so a column made visible later already shows
        // its marks.
        list()->setDisplayHook(QString::fromLatin1(p.column), propertyText);
    }
    columns << column(QStringLiteral("c_status"), QStringLiteral("状态"), 60, true, true);
    list()->setDisplayHook(QStringLiteral("c_status"), statusText);
    grid()->setColumns(columns);
    setKeyFields(QStringLiteral("vc_warrant_code"));
    // Only the user's own moves in the list (a click, or keys in the focused list): a reload keeps
    // its row without changing the target.
    connect(grid(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { listRowChosen(i.row()); });
    connect(grid(), &otc::controls::DataGrid::currentRowChanged, this, [this](int row) {
        // Without the focus test, a reload or a query that sets the row would pull the tree's
        // highlight, and with it the target, to that row.
        if (grid()->hasFocus()) listRowChosen(row);
    });
    // The widths add up to the 1000 pixels given to resize above.
    splitter->setSizes({220, 780});
}

// The caption must match exactly; an unknown one gives nullptr.
QPushButton* TfrmOtcoptionTypeMain::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

// Gives no value for a null item or one without node data. Several callers dereference the result
// directly, which relies on each node being made by addNode, where the data is stored.
std::optional<TypeNodeData> TfrmOtcoptionTypeMain::nodeData(const QTreeWidgetItem* item) {
    if (!item) return std::nullopt;
    const QVariant v = item->data(0, kNodeRole);
    if (!v.canConvert<TypeNodeData>()) return std::nullopt;
    return v.value<TypeNodeData>();
}

// Walks the tree depth first: the root, then each top-level type followed by its templates. A
// collapsed branch is included as well, since the iterator does not look at expansion.
QList<QTreeWidgetItem*> TfrmOtcoptionTypeMain::nodesInOrder() const {
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(tvType_); *it; ++it) out << *it;
    return out;
}

// Returns the first node with the number, or nullptr. The root answers to 0.
QTreeWidgetItem* TfrmOtcoptionTypeMain::nodeByTypeNo(qint64 typeNo) const {
    for (QTreeWidgetItem* item : nodesInOrder())
        if (nodeData(item)->typeNo == typeNo) return item;
    return nullptr;
}

// A null parent makes a top item of the tree, used for the root. image indexes images_: 0 is the
// folder, 1 the sheet. The tree owns the new item, so clear() deletes it.
QTreeWidgetItem* TfrmOtcoptionTypeMain::addNode(QTreeWidgetItem* parent, const TypeNodeData& data,
                                                int image) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvType_);
    item->setText(0, data.name);
    item->setIcon(0, images_[image]);
    item->setData(0, kNodeRole, QVariant::fromValue(data));
    return item;
}

// Rebuilds the tree from the database and keeps what the user saw: branches are expanded again by
// type number, and the highlight returns to the selected type. The item pointers do not survive
// the rebuild, which is why the state is kept by number. The list is not touched; callers follow
// with RefreshList.
void TfrmOtcoptionTypeMain::RefreshTreeView() {
    // 1. The expansion state by type number.
    QStringList saved;
    QHash<qint64, bool> expanded;
    for (QTreeWidgetItem* item : nodesInOrder()) {
        const qint64 no = nodeData(item)->typeNo;
        saved << QString::number(no) + (item->isExpanded() ? QStringLiteral("=1") : QStringLiteral("=0"));
        expanded.insert(no, item->isExpanded());
    }
    otc::log::Trace(5, QStringLiteral("保存的展开状态") + saved.join(QStringLiteral("\r\n")));

    // 2.-4. The types under the root.
    rebuilding_ = true;
    tvType_->clear();
    const QString sql = typeTreeSql();
    // The root has type number 0 and parent -2. That parent is neither -1, which marks a top-level
    // type, nor positive, which marks a template, so addTemplate does not take the root for a
    // template.
    QTreeWidgetItem* root =
        addNode(nullptr, TypeNodeData{-2, 0, QStringLiteral("0"), QStringLiteral("总览")}, 0);
    QList<TypeNodeData> rows;
    const auto read = otc::data::readRows(
        sql,
        [&rows](const otc::db::TKWQuery& q) {
            rows << TypeNodeData{q.fieldByName(QStringLiteral("l_warrant_type_parent_no")).asInteger(),
                                 q.fieldByName(QStringLiteral("l_warrant_type_no")).asInteger(),
                                 q.fieldByName(QStringLiteral("vc_warrant_code")).asString(),
                                 q.fieldByName(QStringLiteral("vc_warrant_name")).asString()};
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionTypeMain.RefreshTreeView_sql:"),
                                   QStringLiteral("更新树型视图失败!")));
    // After a failed read the tree holds the root alone.
    if (read.ok()) {
        // Rows are linked by parent number whatever their order. With the pairs type/parent 5/-1,
        // 8/5 and 6/-1, the root gets 5 and 6, and 8 goes under 5. A row whose parent is not a
        // top-level type gets no node, so the tree never grows beyond two levels under the root.
        for (const TypeNodeData& top : rows) {
            if (top.parentNo != -1) continue;
            QTreeWidgetItem* topItem = addNode(root, top, 0);
            for (const TypeNodeData& child : rows)
                if (child.parentNo == top.typeNo) addNode(topItem, child, 1);
        }
    }

    // 5. Expansion and highlight; the current selection values stay as they are.
    root->setExpanded(true);
    QTreeWidgetItem* highlight = nullptr;
    bool ok = false;
    // An empty selection does not convert, ok stays false and no node is looked for; the root is
    // then highlighted.
    const qint64 selected = selTypeNo_.toLongLong(&ok);
    for (QTreeWidgetItem* item : nodesInOrder()) {
        const qint64 no = nodeData(item)->typeNo;
        // Types that were not in the old tree start collapsed. On the first build this applies to
        // the root too, hence the second setExpanded(true) after the loop.
        item->setExpanded(expanded.value(no, false));
        if (ok && !highlight && no == selected) highlight = item;
    }
    tvType_->setCurrentItem(highlight ? highlight : root);
    root->setExpanded(true);
    rebuilding_ = false;
    // A selected type that is gone leaves the root highlighted, and so nothing selected.
    if (!highlight && !selTypeNo_.isEmpty()) {
        selTypeNo_.clear();
        selCode_.clear();
        selName_.clear();
        selParentNo_ = -1;
    }
}

// The target must be set first, because RefreshList builds its statement from it.
void TfrmOtcoptionTypeMain::nodeClicked(QTreeWidgetItem* item) {
    setTarget(item);
    RefreshList();
}

// The one place where a node becomes the target: all four values are copied together, so they
// describe the same type. An item without data leaves the target as it was. The root is stored as
// "0", which rootOrNothingSelected treats like no selection.
void TfrmOtcoptionTypeMain::setTarget(QTreeWidgetItem* item) {
    const std::optional<TypeNodeData> d = nodeData(item);
    if (!d) return;
    selTypeNo_ = QString::number(d->typeNo);
    selCode_ = d->code;
    selName_ = d->name;
    selParentNo_ = d->parentNo;
}

// Finds the node of the row by its type number and highlights it; the current item signal then
// calls setTarget. Rows out of range below, an inactive list, a missing field or a type without a
// node change nothing.
void TfrmOtcoptionTypeMain::listRowChosen(int row) {
    if (row < 0 || !list()->isActive()) return;
    const int column = list()->fieldIndex(QStringLiteral("l_warrant_type_no"));
    if (column < 0) return;
    if (QTreeWidgetItem* node = nodeByTypeNo(list()->value(row, column).toLongLong()))
        tvType_->setCurrentItem(node);  // the tree shows the row's template, and it is the target
}

// Gives the selected number first and then its direct children: for type 5 with templates 8 and 9
// the result is 5, 8, 9. One level is enough, as templates have no nodes below them. names, when
// given, is filled in the same order. Callers make sure beforehand that a real type is selected.
QStringList TfrmOtcoptionTypeMain::selectedWithChildren(QStringList* names) const {
    QStringList numbers{selTypeNo_};
    if (names) *names = QStringList{selName_};
    bool ok = false;
    const qint64 selected = selTypeNo_.toLongLong(&ok);
    if (!ok) return numbers;
    for (QTreeWidgetItem* item : nodesInOrder()) {
        const std::optional<TypeNodeData> d = nodeData(item);
        if (d->parentNo != selected) continue;
        numbers << QString::number(d->typeNo);
        if (names) *names << d->name;
    }
    return numbers;
}

// Lists the target with its children, or the types of all nodes when the root or nothing is
// selected. In the second case the root's 0 is among the numbers. This also replaces the statement
// set by query(), so a search result lasts until the next call.
void TfrmOtcoptionTypeMain::RefreshList() {
    const QList<QTreeWidgetItem*> nodes = nodesInOrder();
    if (nodes.isEmpty()) {
        otc::log::Trace(5, QStringLiteral("没有期权类型,无法刷新."));
        return;
    }
    QStringList numbers;
    if (!selTypeNo_.isEmpty() && selTypeNo_ != QLatin1String("0")) {
        numbers = selectedWithChildren();
    } else {
        for (QTreeWidgetItem* item : nodes) numbers << QString::number(nodeData(item)->typeNo);
    }
    // The base statement and its tag are set before reload so that the read uses the new
    // selection.
    setBaseStatement(typeListSql(numberList(numbers)));
    setListTag(QStringLiteral("[场外期权_显示期权类型]查询SQL语句:"));
    reload();
}

bool TfrmOtcoptionTypeMain::rootOrNothingSelected() const {
    return selTypeNo_.isEmpty() || selTypeNo_ == QLatin1String("0");
}

bool TfrmOtcoptionTypeMain::hasContracts(const QString& tag, const QString& sql) const {
    const auto count =
        otc::data::readCount(sql, QStringLiteral("optioncount"),
                             otc::data::ReadReport::box(tag, QStringLiteral("获取期权类型序号失败")));
    // A failed count has been reported; the action then goes ahead as if there were no contracts.
    if (count.failed()) return false;
    return count.value() > 0;
}

// Tells whether a change must be refused and, if so, shows the refusal itself, so callers simply
// return. The count takes the selected template alone, unlike the delete, which counts the
// children as well.
bool TfrmOtcoptionTypeMain::templateHasContracts(const QString& refusal) const {
    if (selParentNo_ == -1) return false;  // top-level types are not counted
    if (!hasContracts(QStringLiteral("TfrmOtcoptionTypeMain_kwbtbtnModifyParamClick_sql:"),
                      templateContractCountSql(selTypeNo_)))
        return false;
    AppMsgBox(refusal);
    return true;
}

// Adding passes the parent with empty type number, code and name, because the new type does not
// exist yet. The other modes pass the target's values, so the target must be set when they are
// called.
void TfrmOtcoptionTypeMain::openEditor(const QString& mode, qint64 parentNo) {
    if (mode == codes::TemplateEditorMode::Add)
        TfrmOtcoptionAddTemplate::Open(this, parentNo, QString(), QString(), mode, QString());
    else
        TfrmOtcoptionAddTemplate::Open(this, parentNo, selTypeNo_, selCode_, mode, selName_);
}

void TfrmOtcoptionTypeMain::addTemplate() {
    // A positive parent number means a template is selected, and nothing may be added below it.
    if (selParentNo_ > 0) {
        AppMsgBox(QStringLiteral("期权类型最高支持设置两层"));
        return;
    }
    // With the root or nothing selected the parent is -1, which makes a new top-level type; with
    // top-level type 5 selected it is 5, which makes a template under it.
    const qint64 parentNo = rootOrNothingSelected() ? -1 : selTypeNo_.toLongLong();
    openEditor(codes::TemplateEditorMode::Add, parentNo);
    RefreshTreeView();
    RefreshList();
    otc::frame::sendTypeChangedMessage();
}

// The copy is opened with the parent of the selected type, so it starts on the same level as its
// source.
void TfrmOtcoptionTypeMain::copyTemplate() {
    if (rootOrNothingSelected()) {
        AppMsgBox(QStringLiteral("未选中期权类型,无法复制"));
        return;
    }
    openEditor(codes::TemplateEditorMode::Copy, selParentNo_);
    RefreshTreeView();
    RefreshList();
    otc::frame::sendTypeChangedMessage();
}

void TfrmOtcoptionTypeMain::modifyAttributes() {
    if (rootOrNothingSelected()) {
        AppMsgBox(QStringLiteral("未选中期权类型,无法修改"));
        return;
    }
    // Checked before the editor opens, so a refused change never gets as far as the dialog.
    if (templateHasContracts(QStringLiteral("当前选中的期权类型存在有效的在途合约,不允许修改属性"))) return;
    openEditor(codes::TemplateEditorMode::Modify, selParentNo_);
    RefreshTreeView();
    RefreshList();
}

void TfrmOtcoptionTypeMain::modifyParameters() {
    if (rootOrNothingSelected()) {
        AppMsgBox(QStringLiteral("未选中期权类型,无法修改模板参数"));
        return;
    }
    if (templateHasContracts(QStringLiteral("当前选中的期权类型存在有效的在途合约,不允许修改参数"))) return;
    TfrmOtcModifyPapam::Open(this, selTypeNo_);
    // Only the list is read again; the tree keeps its nodes and the target stays selected.
    RefreshList();
}

// Deletes the target together with its children. The same number list goes into the contract count
// and the delete batch, so the check covers exactly the types that are removed, and the names in
// the question come from the same walk.
void TfrmOtcoptionTypeMain::deleteTemplate() {
    if (rootOrNothingSelected()) {
        AppMsgBox(QStringLiteral("未选中期权类型,无法删除"));
        return;
    }
    QStringList names;
    const QString numbers = numberList(selectedWithChildren(&names));
    if (hasContracts(QStringLiteral("TfrmOtcoptionTypeMain_Getoptioncount_sql:"),
                     contractCountSql(numbers))) {
        AppMsgBox(QStringLiteral("当前选中的期权类型存在有效的在途合约,无法删除"));
        return;
    }
    // Only the answer 1 goes on; any other result is logged as a cancel and leaves the types, tree
    // and list untouched.
    if (AppMsgYesNoDefaultNo(QStringLiteral("是否删除名字为:[") + names.join(u',') +
                             QStringLiteral("]的期权模板")) != 1) {
        otc::log::Trace(5, QStringLiteral("用户取消删除"));
        return;
    }
    const QString batch = deleteTypesBatch(numbers);
    otc::log::Trace(5, QStringLiteral("TfrmOtcoptionTypeMain_DeleteTemplate_sql:") + batch);
    if (otc::data::ExecuteSql(batch))
        AppMsgBox(QStringLiteral("期权类型删除成功"));
    else
        AppMsgBox(QStringLiteral("期权类型删除失败"));
    // Emptied before the rebuild, so RefreshTreeView highlights the root and RefreshList shows all
    // types. This also happens after a failed delete.
    selTypeNo_.clear();
    selName_.clear();
    selParentNo_ = -1;
    RefreshTreeView();
    RefreshList();
    otc::frame::sendTypeChangedMessage();
}

// Replaces the list with the search result and makes the first hit the target. It does not go
// through RefreshList, whose statement would overwrite the search with the tree's selection.
void TfrmOtcoptionTypeMain::query() {
    QString parentCodes, digits, templateCodes;
    TfrmOtcoptionTypeQuery::Open(this, parentCodes, digits, templateCodes);
    int count = 0;
    const QString sql = typeQuerySql(parentCodes, digits, templateCodes, &count);
    otc::log::Trace(5, QStringLiteral(",sNodeList.Count = ") + QString::number(count));
    setBaseStatement(sql);
    setListTag(QStringLiteral("[场外期权_查询期权类型]查询SQL语句:"));
    reload();
    // With no rows, the tree highlight and the target stay as they were.
    if (!list()->isActive() || list()->isEmpty()) return;
    list()->first();
    // Drops any rows still marked, so that the first hit alone is selected.
    grid()->clearRowSelection();
    grid()->selectCurrentRow();
    const QString code = list()->fieldByName(QStringLiteral("vc_warrant_code")).asString();
    for (QTreeWidgetItem* item : nodesInOrder())
        if (nodeData(item)->code == code) {
            // The node is found by code, and highlighting it calls setTarget through the current
            // item signal, so the buttons then act on the first hit. If no node has that code, the
            // former target remains.
            tvType_->setCurrentItem(item);
            break;
        }
}

}  // namespace otc::templates
