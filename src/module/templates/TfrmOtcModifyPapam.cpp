/*
 * Lets the user choose which parameters a template may use, holding every change back until 确定.
 * load() fills all_ and linked_ from the database, and fillTree() draws the trees from those
 * lists, so a search only redraws. addSelected() and deleteSelected() change the right tree and
 * linked_ together and append the matching SQL to pending_. okClicked() runs pending_ as one
 * batch, while a cancelled dialog writes nothing. setTypeNo() has to come before the dialog is
 * shown, because both the loading and the statements use typeNo_.
 */
#include "module/templates/TfrmOtcModifyPapam.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/data/SqlGateway.h"
#include "module/log/Log.h"
#include "module/templates/TypeSql.h"

namespace otc::templates {

namespace {

// The item data slot of the ParamNodeData record; writers and nodeData() must use the same one.
constexpr int kNodeRole = Qt::UserRole + 1;
const QString kBaseRoot = QStringLiteral("基础参数");
const QString kCustomRoot = QStringLiteral("自定义参数");

// Any type other than "1" counts as custom, an empty one included.
bool isBase(const QString& paramType) { return paramType == QLatin1String("1"); }

QList<ParamNodeData> readParams(const QString& sql) {
    QList<ParamNodeData> out;
    const auto read = otc::data::readRows(
        sql,
        [&out](const otc::db::TKWQuery& q) {
            out << ParamNodeData{q.fieldByName(QStringLiteral("l_param_no")).asString(),
                                 q.fieldByName(QStringLiteral("vc_param_name")).asString(),
                                 q.fieldByName(QStringLiteral("c_param_type")).asString(),
                                 q.fieldByName(QStringLiteral("vc_value")).asString()};
        },
        otc::data::ReadReport::trace(QString(), QStringLiteral("加载参数失败")));
    // A read that breaks off half way may have delivered rows already; they are dropped so that a
    // partial list never looks complete.
    if (read.failed()) out.clear();
    return out;
}

}  // namespace

TfrmOtcModifyPapam::TfrmOtcModifyPapam(QWidget* parent) : TBaseDialogFrm(parent) {
    setObjectName(QStringLiteral("frmOtcModifyPapam"));
    setWindowTitle(QStringLiteral("自定义参数设置"));
    okButton()->setText(QStringLiteral("确定"));
    cancelButton()->setText(QStringLiteral("取消"));
    buildUi();
}

const QColor& TfrmOtcModifyPapam::selectionColour() {
    static const QColor colour(0, 120, 215);
    return colour;
}

void TfrmOtcModifyPapam::buildUi() {
    resize(620, 520);
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(10, 6, 10, 0);
    auto* heading = new QLabel(QStringLiteral("修改可用参数"), body());
    heading->setObjectName(QStringLiteral("lblHead"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    grid->addWidget(heading, 0, 0, 1, 3);

    // Builds one search field with its tree and stores both through the reference parameters, so
    // the two calls must come before the connects below that use tvAll_ and tvLinked_.
    auto makeSide = [this, grid](int column, QLineEdit*& edit, QTreeWidget*& tree, const QString& name) {
        auto* side = new QVBoxLayout;
        auto* caption = new QLabel(QStringLiteral("筛选参数"), body());
        edit = new QLineEdit(body());
        edit->setObjectName(QStringLiteral("edt") + name);
        edit->installEventFilter(this);
        tree = new QTreeWidget(body());
        tree->setObjectName(QStringLiteral("tv") + name);
        tree->setHeaderHidden(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        // A double click moves a parameter to or from the template, so it must not fold or unfold
        // a root as well.
        tree->setExpandsOnDoubleClick(false);
        QPalette pal = tree->palette();
        // All three colour groups are set so that the selection looks the same after the focus has
        // moved away, for instance to 添加>>.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(g, QPalette::Highlight, selectionColour());
            pal.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        tree->setPalette(pal);
        auto* row = new QHBoxLayout;
        row->addWidget(caption);
        row->addWidget(edit, 1);
        side->addLayout(row);
        side->addWidget(tree, 1);
        grid->addLayout(side, 1, column);
    };
    makeSide(0, edtAll_, tvAll_, QStringLiteral("AllParam"));

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    btnAdd_ = new QPushButton(QStringLiteral("添加>>"), body());
    btnAdd_->setObjectName(QStringLiteral("btnAdd"));
    btnDelete_ = new QPushButton(QStringLiteral("<<删除"), body());
    btnDelete_->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton* b : {btnAdd_, btnDelete_}) {
        // Keeps Enter in a search field from pressing one of these buttons.
        b->setAutoDefault(false);
        middle->addWidget(b);
    }
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    makeSide(2, edtLinked_, tvLinked_, QStringLiteral("LinkParam"));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(btnAdd_, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(btnDelete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(tvAll_, &QTreeWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(tvLinked_, &QTreeWidget::itemDoubleClicked, this, [this] { deleteSelected(); });
    // Only one tree has a selected node at a time.
    connect(tvAll_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Clearing the other tree makes it signal in turn, but its selection is then empty, so its
        // handler does nothing and the two do not call each other endlessly.
        if (!tvAll_->selectedItems().isEmpty()) tvLinked_->clearSelection();
    });
    connect(tvLinked_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!tvLinked_->selectedItems().isEmpty()) tvAll_->clearSelection();
    });
}

bool TfrmOtcModifyPapam::Open(QWidget* owner, const QString& typeNo) {
    auto form = std::make_unique<TfrmOtcModifyPapam>(owner);
    // Must precede ShowModal(), as showing the form starts the load.
    form->setTypeNo(typeNo);
    return form->ShowModal() == QDialog::Accepted;
}

std::optional<ParamNodeData> TfrmOtcModifyPapam::nodeData(const QTreeWidgetItem* item) {
    if (!item) return std::nullopt;
    const QVariant v = item->data(0, kNodeRole);
    if (!v.canConvert<ParamNodeData>()) return std::nullopt;
    return v.value<ParamNodeData>();
}

void TfrmOtcModifyPapam::showEvent(QShowEvent* event) {
    TBaseDialogFrm::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window.
    // Loading again would reset linked_ to the stored state while pending_ still held the unsaved
    // moves.
    if (!event->spontaneous() && !loaded_) {
        loaded_ = true;
        load();
    }
}

void TfrmOtcModifyPapam::load() {
    all_ = readParams(parameterChoicesSql());
    const QString sql = linkedParametersSql(typeNo_);
    otc::log::Trace(5, QStringLiteral("修改模板可用参数_加载基础参数,SQL:") + sql);
    // When numberList() finds no usable number in typeNo_, the query is not run and the template
    // starts with no linked parameters.
    linked_ = numberList({typeNo_}).isEmpty() ? QList<ParamNodeData>() : readParams(sql);
    fillTree(tvAll_, all_, QString(), false);
    fillTree(tvLinked_, linked_, QString(), false);
}

// Roots are recognised by their caption, so the captions must stay unique among the top-level
// nodes. With create false a missing root gives nullptr.
QTreeWidgetItem* TfrmOtcModifyPapam::rootFor(QTreeWidget* tree, const QString& paramType, bool create) {
    const QString caption = isBase(paramType) ? kBaseRoot : kCustomRoot;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == caption) return tree->topLevelItem(i);
    if (!create) return nullptr;
    auto* root = new QTreeWidgetItem(tree, QStringList{caption});
    // The type "-1" and the empty number mark a heading; addSelected() and deleteSelected() test
    // that type to refuse it.
    root->setData(0, kNodeRole,
                  QVariant::fromValue(ParamNodeData{QString(), caption, QStringLiteral("-1"), QString()}));
    root->setExpanded(true);
    return root;
}

void TfrmOtcModifyPapam::fillTree(QTreeWidget* tree, const QList<ParamNodeData>& params,
                                  const QString& filter, bool alwaysRoots) {
    // Deletes every item and with it the selection, so after a search a node has to be selected
    // again. Item pointers from before the call are no longer valid.
    tree->clear();
    // load() passes false, so a tree without parameters stays wholly empty and the buttons can
    // report that. search() passes true, which keeps both roots even when nothing matches.
    if (params.isEmpty() && !alwaysRoots) return;  // no rows: no roots either
    QTreeWidgetItem* base = rootFor(tree, QStringLiteral("1"), true);
    QTreeWidgetItem* custom = rootFor(tree, QStringLiteral("2"), true);
    const QString text = filter.trimmed();
    for (const ParamNodeData& p : params) {
        // A parameter stays when its name contains the text as typed, or when its GetSpellStr()
        // form contains the text in upper case. Typing "ab" looks for "ab" in the name and for
        // "AB" in the spelling. Blank text filters nothing.
        if (!text.isEmpty() && !p.name.contains(text) && !GetSpellStr(p.name).contains(text.toUpper()))
            continue;
        auto* item = new QTreeWidgetItem(isBase(p.paramType) ? base : custom, QStringList{p.name});
        item->setData(0, kNodeRole, QVariant::fromValue(p));
    }
    base->setExpanded(true);
    custom->setExpanded(true);
}

QTreeWidgetItem* TfrmOtcModifyPapam::selectedNode(QTreeWidget* tree) const {
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TfrmOtcModifyPapam::addSelected() {
    if (tvAll_->topLevelItemCount() == 0) {
        AppMsgBox(QStringLiteral("没有可添加的参数."));
        return;
    }
    QTreeWidgetItem* item = selectedNode(tvAll_);
    if (!item) {
        AppMsgBox(QStringLiteral("未选中任何参数,无法添加"));
        return;
    }
    // The dereference relies on every item carrying a record: rootFor(), fillTree() and this
    // method each set one on the items they create.
    const ParamNodeData data = *nodeData(item);
    if (data.paramType == QLatin1String("-1")) {
        AppMsgBox(QStringLiteral("请选择具体的参数进行添加操作"));
        return;
    }
    // The list holds every linked parameter, also those a search hides.
    for (const ParamNodeData& p : linked_)
        if (p.paramNo == data.paramNo) {
            AppMsgBox(QStringLiteral("当前参数[") + data.name + QStringLiteral("]已存在,不可重复添加"));
            return;
        }
    // The right tree may have no roots yet. Adding a first custom parameter to an empty tree
    // creates only the 自定义参数 root.
    QTreeWidgetItem* root = rootFor(tvLinked_, data.paramType, true);
    auto* copy = new QTreeWidgetItem(root, QStringList{data.name});
    copy->setData(0, kNodeRole, QVariant::fromValue(data));
    root->setExpanded(true);
    linked_ << data;
    // Statements are kept in click order. Adding a parameter and then removing it leaves an insert
    // followed by its delete, which ends unlinked; reordering them would change the result.
    pending_ += linkParamInsertSql(typeNo_.toLongLong(), data.paramNo.toLongLong());
}

void TfrmOtcModifyPapam::deleteSelected() {
    if (tvLinked_->topLevelItemCount() == 0) {
        AppMsgBox(QStringLiteral("该期权类型没有关联参数,无需删除"));
        return;
    }
    QTreeWidgetItem* item = selectedNode(tvLinked_);
    if (!item) {
        AppMsgBox(QStringLiteral("未选中节点,无法删除"));
        return;
    }
    const ParamNodeData data = *nodeData(item);
    if (data.paramType == QLatin1String("-1")) {
        AppMsgBox(QStringLiteral("请选择具体的参数进行删除操作"));
        return;
    }
    // Deleting the item also takes it out of the tree. data is a copy made beforehand, so it can
    // still be used below.
    delete item;
    // linked_ has to follow the tree, otherwise the next search would bring the parameter back and
    // adding it again would be refused as a duplicate.
    for (qsizetype i = 0; i < linked_.size(); ++i)
        if (linked_.at(i).paramNo == data.paramNo) {
            linked_.removeAt(i);
            break;
        }
    pending_ += linkParamDeleteSql(typeNo_.toLongLong(), data.paramNo.toLongLong());
}

void TfrmOtcModifyPapam::search(QLineEdit* edit) {
    if (edit == edtAll_) {
        fillTree(tvAll_, all_, edit->text(), true);
    } else {
        otc::log::Trace(5, QStringLiteral("节点数量:") + QString::number(linked_.size()) +
                               QStringLiteral("搜索内容:") + edit->text());
        fillTree(tvLinked_, linked_, edit->text(), true);
    }
}

bool TfrmOtcModifyPapam::eventFilter(QObject* watched, QEvent* event) {
    // On key release the field already holds the new text, whereas on key press it would still
    // have the old one. The event is passed on in either case, so normal editing is unaffected.
    if (event->type() == QEvent::KeyRelease && (watched == edtAll_ || watched == edtLinked_))
        search(static_cast<QLineEdit*>(watched));
    return TBaseDialogFrm::eventFilter(watched, event);
}

void TfrmOtcModifyPapam::okClicked() {
    otc::log::Trace(5, QStringLiteral("修改可用参数,SQL:") + pending_);
    // Without any move there is nothing to run and the dialog just closes; Open() answers true
    // then as well.
    if (!pending_.isEmpty()) {
        if (otc::data::ExecuteSql(pending_))
            AppMsgBox(QStringLiteral("保存参数成功"));
        else
            AppMsgBox(QStringLiteral("保存参数失败"));
        pending_.clear();
    }
    accept();
}

}  // namespace otc::templates
