/*
 * Shows the attachments of one module and group as a grid page and carries out the user's actions
 * on them. Module, group and additional groups determine the list statement; a reload refreshes
 * the rows, and applyState then turns state, rows and the right to add into enabled buttons and
 * menu items. An action copies the current row, checks permission where it changes something,
 * leaves file work to the dialog, runs one SQL statement and reloads. The dialog is shared by all
 * actions, so Add and Modify reset it first.
 */
#include "module/attachments/Tadjuncts.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <stdexcept>

#include "host/controls/DataGrid.h"
#include "host/controls/GridMenu.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/core/Prompter.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/attachments/AttachmentRules.h"
#include "module/attachments/AttachmentStatements.h"
#include "module/attachments/TfrmModifyAdjunct.h"
#include "module/log/Log.h"

namespace otc::attachments {

namespace {

const QString kLogCategory = QStringLiteral("附件操作");
constexpr int kLogKind = 6;
const QString kLoadTag = QStringLiteral("Tadjuncts_Load_sql:");

// The OK/cancel question of a change that destroys or withdraws: Enter answers cancel.
bool confirmChange(const QString& text, QWidget* owner) {
    otc::host::Prompt prompt;
    prompt.kind = otc::host::PromptKind::OkCancel;
    prompt.caption = QStringLiteral("提示");
    prompt.text = text;
    // Pressing Enter without reading must not delete or withdraw anything, so agreement needs a
    // deliberate choice of OK.
    prompt.defaultButton = otc::host::ButtonCancel;
    return otc::host::prompter().ask(prompt, owner).button == otc::host::ButtonOk;
}

QIcon iconForExtension(const QString& extension) {
    static QHash<QString, QIcon> icons;
    // Lower case lets ".PDF" and ".pdf" share one cache entry.
    const QString key = extension.toLower();
    auto it = icons.constFind(key);
    if (it != icons.constEnd()) return *it;
    static QFileIconProvider provider;
    // The icon is looked up by name alone; no file called "file.pdf" has to exist.
    QIcon icon = provider.icon(QFileInfo(QStringLiteral("file") + key));
    // Without an icon theme the plain file icon of the style stands in.
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    icons.insert(key, icon);
    return icon;
}

}  // namespace

Tadjuncts::Tadjuncts(QWidget* owner) : ListPage(owner) {
    setObjectName(QStringLiteral("adjuncts"));
    buildUi();
    setUpColumns();
    setListTag(kLoadTag);
    // The same pair of fields that the update, delete and invalidate statements use to find a row.
    setKeyFields(QStringLiteral("S_SVR_PATH;S_SVR_FILE"));
    setListKeys(ReloadKey);

    dialog_ = new TfrmModifyAdjunct(this);
    // Server settings, operator and business date are read once here; later changes to them do not
    // reach this dialog by themselves.
    dialog_->setServerSettings(FileServerSettings::fromSystemParameters());
    dialog_->setOperatorNo(kwGetOperatorNo());
    dialog_->setBusinessDate(QString::number(kwGetInitDate()));
    SetShowClose(false);

    // A reload can change whether there are rows at all, so the enabled actions are worked out
    // again after each one.
    connect(this, &ListPage::listReloaded, this, [this] { applyState(); });
    connect(grid(), &otc::controls::DataGrid::currentRowChanged, this, [this] { followCurrentRow(); });
    // A double click does not pass through the button, which is why OpenCurrent checks for itself
    // whether opening is enabled.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { OpenCurrent(); });
    applyState();
}

Tadjuncts::~Tadjuncts() {
    // Attachments added to a record that was never saved do not stay behind.
    if (!isTemporaryGroup(group_) || query()->recordCount() == 0) return;
    // The rows are copied out before the first deletion, so the loop that deletes does not depend
    // on the query. Each row's group is tested again because the list may also hold additional
    // groups, whose saved attachments must stay.
    QList<Row> temporary;
    for (int i = 0; i < query()->recordCount(); ++i) {
        const Row row = rowAt(i);
        if (isTemporaryGroup(row.group)) temporary << row;
    }
    // No operation log is written, and a failure does not stop the remaining rows.
    for (const Row& row : temporary) removeAttachment(row, false);
}

void Tadjuncts::buildUi() {
    auto* tools = new QHBoxLayout(toolPanel());
    tools->setContentsMargins(4, 2, 4, 2);
    auto button = [&](const QString& name, const QString& text, void (Tadjuncts::*action)()) {
        auto* b = new QPushButton(text, toolPanel());
        b->setObjectName(name);
        // Keeps Enter in a surrounding dialog from pressing one of these buttons.
        b->setAutoDefault(false);
        tools->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    btnAdd_ = button(QStringLiteral("btnAdd"), QStringLiteral("添加"), &Tadjuncts::Add);
    btnModify_ = button(QStringLiteral("btnModify"), QStringLiteral("修改"), &Tadjuncts::Modify);
    btnDelete_ = button(QStringLiteral("btnDelete"), QStringLiteral("删除"), &Tadjuncts::Delete);
    btnDownload_ = button(QStringLiteral("btnDownload"), QStringLiteral("下载"), &Tadjuncts::DownloadCurrent);
    // The fifth button, at layout index 4; SetViewOnly puts it back by that number, so adding or
    // moving buttons before it means changing the number there.
    btnOpen_ = button(QStringLiteral("btnOpen"), QStringLiteral("打开"), &Tadjuncts::OpenCurrent);
    btnInvalidate_ = button(QStringLiteral("btnInvalidate"), QStringLiteral("作废"), &Tadjuncts::Invalidate);
    btnClose_ = button(QStringLiteral("btnClose"), QStringLiteral("关闭"), &Tadjuncts::CloseList);
    // Slots run in the order they were connected, so the list is already closed when
    // closeRequested goes out.
    connect(btnClose_, &QPushButton::clicked, this, &Tadjuncts::closeRequested);
    tools->addStretch(1);

    menu_ = new QMenu(this);
    actAdd_ = menu_->addAction(QStringLiteral("添加..."), this, &Tadjuncts::Add);
    actModify_ = menu_->addAction(QStringLiteral("修改..."), this, &Tadjuncts::Modify);
    actDelete_ = menu_->addAction(QStringLiteral("删除..."), this, &Tadjuncts::Delete);
    menu_->addSeparator();
    actOpen_ = menu_->addAction(QStringLiteral("打开"), this, &Tadjuncts::OpenCurrent);
    actInvalidate_ = menu_->addAction(QStringLiteral("作废"), this, &Tadjuncts::Invalidate);
    actDownload_ = menu_->addAction(QStringLiteral("下载"), this, &Tadjuncts::DownloadCurrent);
    // The row items come first; export, print preview and the columns follow.
    disconnect(grid(), &QWidget::customContextMenuRequested, nullptr, nullptr);
    // The disconnect above removes all receivers of this signal, so it has to stay before this
    // connect; after it, showMenu would be dropped too.
    connect(grid(), &QWidget::customContextMenuRequested, this, &Tadjuncts::showMenu);
}

void Tadjuncts::showMenu(const QPoint& at) {
    // popup() returns at once, so the menu is made on the heap and deletes itself when closed.
    // addActions does not take ownership: the row actions stay with menu_ and keep the enabled
    // state applyState gave them.
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->addActions(menu_->actions());
    popup->addSeparator();
    QMenu* gridMenu = otc::controls::createGridMenu(grid(), popup);
    popup->addActions(gridMenu->actions());
    popup->popup(grid()->viewport()->mapToGlobal(at));
}

void Tadjuncts::setUpColumns() {
    otc::controls::DataGrid* g = grid();
    g->addColumn(QStringLiteral("S_FILE_NAME"), QStringLiteral("附件名称"), 200);
    g->addColumn(QStringLiteral("D_ADDTIME"), QStringLiteral("添加时间"), 140);
    g->addColumn(QStringLiteral("L_FILE_SIZE"), QStringLiteral("文件大小"), 80,
                 Qt::AlignRight | Qt::AlignVCenter);
    g->addColumn(QStringLiteral("L_FILE_TYPE"), QStringLiteral("附件类型"), 90);
    g->addColumn(QStringLiteral("L_OPERATOR_NO"), QStringLiteral("操作员"), 80);
    g->addColumn(QStringLiteral("S_FILE_CODE"), QStringLiteral("合同号"), 120);
    g->addColumn(QStringLiteral("C_ENABLE"), QStringLiteral("是否生效"), 70);
    g->setIconSize(QSize(16, 16));
    g->setCellIcon([this](int row, int column) {
        // The icon belongs to the name column alone, which is column 0 as the first one added
        // above.
        if (column != 0) return QIcon();
        const int ext = query()->fieldIndex(QStringLiteral("S_FILE_EXT"));
        return ext < 0 ? QIcon() : iconForExtension(query()->text(row, ext));
    });

    otc::db::TKWQuery* q = query();
    q->setDisplayHook(QStringLiteral("L_FILE_SIZE"), [](const otc::db::TKWQuery&, int, const QVariant& v) {
        return v.isNull() ? QString() : sizeText(v.toLongLong());
    });
    q->setDisplayHook(QStringLiteral("L_FILE_TYPE"), [](const otc::db::TKWQuery&, int, const QVariant& v) {
        return v.isNull() ? QString() : kwGetDictName(QStringLiteral("60113"), v.toString());
    });
    q->setDisplayHook(QStringLiteral("L_OPERATOR_NO"), [](const otc::db::TKWQuery&, int, const QVariant& v) {
        const OperatorRecord op = OperatorA(v.toInt());
        // An operator number that is not found is shown as the number itself.
        return op.found ? op.name : v.toString();
    });
    q->setDisplayHook(QStringLiteral("C_ENABLE"), [](const otc::db::TKWQuery&, int, const QVariant& v) {
        // Any value other than "1", null included, is shown as not in force.
        return v.toString() == QLatin1String("1") ? QStringLiteral("有效") : QStringLiteral("无效");
    });
}

QString Tadjuncts::listStatement() const { return sql::listStatement(moduleId_, group_, additionalGroups_); }

// Does not reload, whereas SetGroup does. Set the module before the group, or the list is read
// with the old module id.
void Tadjuncts::SetModule(const QString& id) {
    moduleId_ = id;
    dialog_->setModuleId(id);
}

void Tadjuncts::SetGroup(const QString& group) {
    group_ = group;
    reload();
}

// The group is kept, so a later reload can bring the list back. With the query inactive,
// applyState counts no rows and switches the row actions off.
void Tadjuncts::CloseList() {
    query()->close();
    applyState();
}

void Tadjuncts::SetState(int state) {
    state_ = state;
    applyState();
}

void Tadjuncts::SetMayAdd(bool allowed) {
    mayAdd_ = allowed;
    applyState();
}

void Tadjuncts::SetShowClose(bool show) {
    // Remembered because SetViewOnly later decides anew whether the close button is visible.
    showClose_ = show;
    btnClose_->setVisible(show);
}

void Tadjuncts::SetViewOnly(bool viewOnly) {
    viewOnly_ = viewOnly;
    // Outside state 1 the flag is just stored and the buttons stay as they are. SetState does not
    // come back here, so state 1 has to be set before this call for the layout to change.
    if (state_ != 1) return;
    auto* tools = static_cast<QHBoxLayout*>(toolPanel()->layout());
    // The close button needs both: not view-only, and allowed by SetShowClose.
    for (QPushButton* b : {btnAdd_, btnModify_, btnDelete_, btnDownload_, btnInvalidate_, btnClose_})
        b->setVisible(!viewOnly && (b != btnClose_ || showClose_));
    // The open button takes the first button's place.
    tools->removeWidget(btnOpen_);
    // With the open button taken out, the others are numbered add 0, modify 1, delete 2, download
    // 3, invalidate 4, so inserting at 4 puts it between download and invalidate again.
    tools->insertWidget(viewOnly ? 0 : 4, btnOpen_);
}

void Tadjuncts::applyState() {
    const bool rows = query()->isActive() && query()->recordCount() > 0;
    const ListActions a = actionsForState(state_, rows, mayAdd_);
    // Adding has separate flags for button and menu item because state 5 enables the button but
    // not the item. The row actions below share one flag for both.
    btnAdd_->setEnabled(a.addButton);
    actAdd_->setEnabled(a.addMenu);
    for (auto [button, action, on] : {std::tuple{btnModify_, actModify_, a.modify},
                                      {btnDelete_, actDelete_, a.remove},
                                      {btnDownload_, actDownload_, a.download},
                                      {btnOpen_, actOpen_, a.open},
                                      {btnInvalidate_, actInvalidate_, a.invalidate}}) {
        button->setEnabled(on);
        action->setEnabled(on);
    }
    // In state 5 the values just set are provisional; the current row's operator decides. Without
    // rows they are already all off.
    if (state_ == 5 && rows) followCurrentRow();
}

void Tadjuncts::followCurrentRow() {
    if (state_ != 5) return;
    Row row;
    // Without a current row this is false and the row actions go off. Both numbers are trimmed, so
    // padding from the database does not make an operator a stranger to their own row.
    const bool own = currentRow(row) && row.operatorNo.trimmed() == kwGetOperatorNo().trimmed();
    for (auto [button, action] : {std::pair{btnModify_, actModify_},
                                  {btnDelete_, actDelete_},
                                  {btnDownload_, actDownload_},
                                  {btnOpen_, actOpen_},
                                  {btnInvalidate_, actInvalidate_}}) {
        button->setEnabled(own);
        action->setEnabled(own);
    }
}

Tadjuncts::Row Tadjuncts::rowAt(int index) const {
    const otc::db::TKWQuery* q = query();
    auto text = [&](const char* field) {
        const int column = q->fieldIndex(QString::fromLatin1(field));
        // A field missing from the result reads as empty, and a size that is not a number becomes
        // 0, so callers get a complete Row either way.
        return column < 0 ? QString() : q->text(index, column);
    };
    Row row;
    row.folder = text("S_SVR_PATH");
    row.file = text("S_SVR_FILE");
    row.group = text("S_GROUP_ID");
    row.name = text("S_FILE_NAME");
    row.extension = text("S_FILE_EXT");
    row.typeCode = text("L_FILE_TYPE");
    row.contractNo = text("S_FILE_CODE");
    row.enable = text("C_ENABLE");
    row.operatorNo = text("L_OPERATOR_NO");
    row.size = text("L_FILE_SIZE").toLongLong();
    return row;
}

// The row is filled only when the result is true; callers return on false before using it.
bool Tadjuncts::currentRow(Row& row) const {
    const otc::db::TKWQuery* q = query();
    if (!q->isActive() || q->recordCount() == 0 || q->currentRow() < 0) return false;
    row = rowAt(q->currentRow());
    return true;
}

// Tells the user about a refusal itself, so callers simply return on false.
bool Tadjuncts::mayChange(const Row& row) const {
    if (mayChangeRow(permissionMode_, row.group, row.operatorNo, kwGetOperatorNo())) return true;
    AppMsgBox(QStringLiteral("没有操作权限！"));
    return false;
}

// Returns what execSql reports, or -1 after a database error that has already been traced and
// shown. Callers take a result above 0 as success, so a statement that matched no row counts as
// not done, without a message.
int Tadjuncts::run(const QString& operation, const QString& statement) const {
    otc::log::Trace(5, QStringLiteral("Tadjuncts_") + operation + QStringLiteral("_sql:") + statement);
    try {
        otc::db::TKWQuery change(kwGetDbName());
        change.setSql(statement);
        return change.execSql();
    } catch (const otc::db::DbError& e) {
        otc::log::Trace(0, e.message() + QStringLiteral(" The Sql is:") + statement);
        AppMsgStop(e.message());
        return -1;
    }
}

void Tadjuncts::writeLog(const QString& folder, const QString& file, const QString& nameWithExtension,
                         const QString& group, const QString& ending) const {
    WriteOperateLog(kLogKind, kLogCategory,
                    operationLogDetail(folder, file, nameWithExtension, group, ending), QStringLiteral("1"),
                    0, 0, 1);
}

void Tadjuncts::notifyChange() const {
    // The callback is optional; calling an empty one would throw.
    if (notify_) notify_();
}

void Tadjuncts::Add() {
    dialog_->Reset();
    dialog_->setTypeCode(QStringLiteral("4"));
    if (dialog_->ShowModal() == QDialog::Accepted) {
        const QString extension = dialog_->extension();
        if (extension.size() > 10) {
            AppMsgBox(QStringLiteral("文件扩展名") + extension + QStringLiteral("超过长度"));
            return;
        }
        sql::NewAttachment a;
        a.serverFolder = dialog_->serverFolder();
        a.serverFile = dialog_->serverFile();
        a.operatorNo = kwGetOperatorNo();
        a.addTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        a.group = group_;
        a.moduleId = moduleId_;
        a.fileSize = dialog_->fileSize();
        a.name = dialog_->attachmentName();
        a.typeCode = dialog_->typeCode();
        a.businessDate = kwGetInitDate();
        // An empty contract number is stored as two spaces.
        a.contractNo = dialog_->contractNo().isEmpty() ? QStringLiteral("  ") : dialog_->contractNo();
        a.extension = extension;
        if (run(QStringLiteral("Add"), sql::insertStatement(a)) > 0) {
            // The reload has to come before locate, because the query does not hold the new row
            // until then. The server file name identifies it, while the attachment name may occur
            // more than once.
            reload();
            // The new attachment is the row the buttons act on, and the highlight shows it.
            query()->locate(QStringLiteral("S_SVR_FILE"), {a.serverFile});
            grid()->clearRowSelection();
            grid()->selectCurrentRow();
            writeLog(a.serverFolder, a.serverFile, a.name + a.extension, a.group, QStringLiteral("新增成功"));
        }
    }
    // Also reached when the dialog was cancelled or the insert failed, so a receiver must not take
    // the call as proof that something changed.
    notifyChange();
}

void Tadjuncts::Modify() {
    Row row;
    if (!currentRow(row) || !mayChange(row)) return;
    dialog_->Reset();
    dialog_->setAttachmentName(row.name);
    dialog_->setTypeCode(row.typeCode);
    dialog_->setContractNo(row.contractNo);
    // The dialog starts with the row's present server folder and file, so a different file name
    // after it closes shows that a new file was stored.
    dialog_->setServerFolder(row.folder);
    dialog_->setServerFile(row.file);
    if (dialog_->ShowModal() == QDialog::Accepted) {
        // The chosen path must still be an existing file. A change of name, type or contract
        // number alone leaves this false, and size, path and extension stay out of the update.
        const bool localChosen = !dialog_->localFile().isEmpty() && QFileInfo(dialog_->localFile()).isFile();
        sql::AttachmentChange change;
        change.name = dialog_->attachmentName();
        change.typeCode = dialog_->typeCode();
        change.contractNo = dialog_->contractNo();
        change.sizeChanged = localChosen;
        change.fileSize = dialog_->fileSize();
        // A local file stored under the old server name changes the size but not the path columns.
        change.fileChanged = localChosen && dialog_->serverFile() != row.file;
        change.serverFolder = dialog_->serverFolder();
        change.serverFile = dialog_->serverFile();
        change.extension = dialog_->extension();
        // The row is found by the old folder and file, which the update itself may replace.
        if (run(QStringLiteral("Modify"), sql::updateStatement(row.folder, row.file, change)) > 0) reload();
        // Without a new file the row's own extension is the right one for the log; the dialog's
        // value counts only together with a new file.
        const QString extension = change.fileChanged ? change.extension : row.extension;
        writeLog(change.serverFolder, change.serverFile, change.name + extension, row.group,
                 QStringLiteral("修改成功"));
    }
    notifyChange();
}

bool Tadjuncts::removeAttachment(const Row& row, bool withLog) {
    // The row goes only with its file, so no stored file is left without its row.
    if (!dialog_->Erase(row.folder, row.file)) return false;
    if (withLog)
        writeLog(row.folder, row.file, row.name + row.extension, row.group, QStringLiteral("删除成功"));
    return run(QStringLiteral("Delete"), sql::deleteStatement(row.folder, row.file)) > 0;
}

void Tadjuncts::Delete() {
    Row row;
    if (!currentRow(row) || !mayChange(row)) return;
    // The order matters: the question comes first, then file and row go, and the list is read
    // again only if both are gone.
    if (confirmChange(QStringLiteral("确定要删除当前附件吗?"), this) && removeAttachment(row, true)) reload();
    notifyChange();
    // Needed for the ways out that did not reload and so did not recompute the actions.
    applyState();
}

void Tadjuncts::Invalidate() {
    Row row;
    if (!currentRow(row) || !mayChange(row)) return;
    // Already withdrawn, so there is nothing to ask or write.
    if (row.enable == QLatin1String("0")) return;
    if (!confirmChange(QStringLiteral("确定要作废当前附件吗?"), this)) return;
    if (run(QStringLiteral("Invalidate"), sql::invalidateStatement(row.folder, row.file)) > 0) {
        reload();
        // The row is a copy taken before the reload, so the log names the right attachment even if
        // the current row has moved.
        writeLog(row.folder, row.file, row.name + row.extension, row.group, QStringLiteral("作废成功"));
    }
}

void Tadjuncts::OpenCurrent() {
    Row row;
    // The button's state stands for the right to open, so a double click obeys the same rule as
    // the button and the menu item.
    if (!currentRow(row) || !btnOpen_->isEnabled()) return;
    dialog_->Open(row.folder, row.file, row.size, row.name, row.extension);
}

void Tadjuncts::DownloadCurrent() {
    Row row;
    if (!currentRow(row)) return;
    // Download takes the name before the size while Open takes the size before the name; mind the
    // order when changing either call.
    dialog_->Download(row.folder, row.file, row.name, row.size, row.extension);
}

}  // namespace otc::attachments
