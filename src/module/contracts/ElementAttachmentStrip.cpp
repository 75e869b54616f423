/*
 * Shows the files of one attachment group as rows and handles their upload, opening and deletion.
 * Clicks on plain labels arrive through eventFilter(), which passes a row's index among the files
 * still shown to openFile() or deleteFile(). An upload goes through local checks, transfer,
 * database record, new row and log entry in that order; a deletion removes the server file before
 * its record. Uploads use the strip's own connection, while opening and deleting go through the
 * transfer dialog, set up with the same server settings.
 */
#include "module/contracts/ElementAttachmentStrip.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "host/core/HostFunctions.h"
#include "host/core/Prompter.h"
#include "host/db/TKWQuery.h"
#include "module/attachments/AttachmentRules.h"
#include "module/attachments/TfrmModifyAdjunct.h"
#include "module/contracts/ContractStatements.h"
#include "module/data/Reads.h"
#include "module/data/SqlGateway.h"
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

// Goes both to the transfer dialog and into the upload folder, so the two agree on the module.
const char* const kModuleId = "1";

// The OK/cancel question of the strip, caption "提示"; cancel is the default
// where the question leads to a deletion.
bool askOkCancel(const QString& text, QWidget* owner, int defaultButton) {
    otc::host::Prompt prompt;
    prompt.kind = otc::host::PromptKind::OkCancel;
    prompt.caption = QStringLiteral("提示");
    prompt.text = text;
    prompt.defaultButton = defaultButton;
    // Whatever is answered other than OK counts as a refusal.
    return otc::host::prompter().ask(prompt, owner).button == otc::host::ButtonOk;
}

}  // namespace

ElementAttachmentStrip::ElementAttachmentStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlAttachments"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    column->addWidget(new QLabel(QStringLiteral("附件上传:"), this));
    lblUpload_ = new QLabel(QStringLiteral("点击这里上传文件，仅支持jpg、doc、docx、pdf、xls、xlsx"), this);
    lblUpload_->setObjectName(QStringLiteral("lblUpload"));
    lblUpload_->setCursor(Qt::PointingHandCursor);
    lblUpload_->setFrameShape(QFrame::StyledPanel);
    lblUpload_->setAlignment(Qt::AlignCenter);
    lblUpload_->setMinimumHeight(40);
    // A label takes no keyboard focus by default; without this the Enter and Space handling in
    // eventFilter() would not be reached.
    lblUpload_->setFocusPolicy(Qt::StrongFocus);
    lblUpload_->installEventFilter(this);
    column->addWidget(lblUpload_);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    column->addLayout(rows_);

    const auto settings = otc::attachments::FileServerSettings::fromSystemParameters();
    connection_.setSettings(settings);
    // The strip is the dialog's parent and deletes it, so dialog_ is a plain pointer.
    dialog_ = new otc::attachments::TfrmModifyAdjunct(this);
    dialog_->setServerSettings(settings);
    dialog_->setModuleId(QString::fromLatin1(kModuleId));
    dialog_->setBusinessDate(QString::number(kwGetInitDate()));
    dialog_->setOperatorNo(kwGetOperatorNo());
}

ElementAttachmentStrip::~ElementAttachmentStrip() = default;

// Reads the list again even when the group is the same as before.
void ElementAttachmentStrip::setGroup(const QString& group) {
    group_ = group;
    listGroup();
}

// Deleting a row widget takes its labels with it, so files_ must be emptied in the same step, or
// its pointers would dangle. Rows hidden by deleteFile() are freed here too.
void ElementAttachmentStrip::clearRows() {
    for (File& f : files_) delete f.row;
    files_.clear();
}

void ElementAttachmentStrip::listGroup() {
    clearRows();
    // Records are collected first and turned into rows after the read, so a read that fails
    // halfway shows no partial list.
    QList<File> found;
    const auto read = otc::data::readRows(
        attachmentsOfGroup(group_),
        [&found](const otc::db::TKWQuery& q) {
            File f;
            f.folder = q.fieldByName(QStringLiteral("S_SVR_PATH")).asString();
            f.serverFile = q.fieldByName(QStringLiteral("S_SVR_FILE")).asString();
            f.name = q.fieldByName(QStringLiteral("S_FILE_NAME")).asString();
            f.extension = q.fieldByName(QStringLiteral("S_FILE_EXT")).asString();
            f.size = q.fieldByName(QStringLiteral("L_FILE_SIZE")).asInteger();
            found << f;
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionElement_GetAdjuncts_sql:"), QString()));
    if (read.failed()) return;
    for (const File& f : found) addRow(f);
}

// Works on a copy, because the widget pointers are filled in here; the copy with its pointers is
// what files_ keeps.
void ElementAttachmentStrip::addRow(const File& file) {
    File f = file;
    f.row = new QWidget(this);
    f.row->setFixedHeight(kRowHeight);
    auto* line = new QHBoxLayout(f.row);
    line->setContentsMargins(4, 0, 4, 0);
    f.nameLabel = new QLabel(QStringLiteral("文件名：") + f.name + f.extension, f.row);
    QFont font = f.nameLabel->font();
    font.setPointSize(11);
    f.nameLabel->setFont(font);
    f.nameLabel->setCursor(Qt::PointingHandCursor);
    f.nameLabel->installEventFilter(this);
    f.deleteLabel = new QLabel(QStringLiteral(" ×"), f.row);
    f.deleteLabel->setCursor(Qt::PointingHandCursor);
    f.deleteLabel->setToolTip(QStringLiteral("删除附件"));
    f.deleteLabel->installEventFilter(this);
    line->addWidget(f.nameLabel, 1);
    line->addWidget(f.deleteLabel);
    rows_->addWidget(f.row);
    // Makes the row visible at once when the strip is already on screen.
    f.row->show();
    files_ << f;
}

// The index counts only files not removed: with A, B (removed) and C, index 1 is C. The pointer
// leads into files_ and holds only until that list changes.
const ElementAttachmentStrip::File* ElementAttachmentStrip::visibleFile(int index) const {
    int n = 0;
    for (const File& f : files_) {
        if (f.removed) continue;
        if (n++ == index) return &f;
    }
    return nullptr;
}

int ElementAttachmentStrip::fileCount() const {
    int n = 0;
    for (const File& f : files_)
        if (!f.removed) ++n;
    return n;
}

QString ElementAttachmentStrip::fileName(int index) const {
    const File* f = visibleFile(index);
    return f ? f->name + f->extension : QString();
}

QLabel* ElementAttachmentStrip::nameLabel(int index) const {
    const File* f = visibleFile(index);
    return f ? f->nameLabel : nullptr;
}

QLabel* ElementAttachmentStrip::deleteLabel(int index) const {
    const File* f = visibleFile(index);
    return f ? f->deleteLabel : nullptr;
}

bool ElementAttachmentStrip::eventFilter(QObject* watched, QEvent* event) {
    const bool click = event->type() == QEvent::MouseButtonRelease;
    // Keys count for the upload line alone; the labels in the rows react to the mouse.
    const bool key = event->type() == QEvent::KeyPress && watched == lblUpload_ &&
                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
    if (click || key) {
        if (watched == lblUpload_) {
            upload();
            return true;
        }
        // Returns right after the action, since a deletion shifts the indices of the rows behind
        // it. Returning true keeps the label from handling the event as well.
        for (int i = 0; i < fileCount(); ++i) {
            if (watched == nameLabel(i)) {
                openFile(i);
                return true;
            }
            if (watched == deleteLabel(i)) {
                deleteFile(i);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- upload --------------------------------------------------------------------------------

void ElementAttachmentStrip::upload() {
    // Only a Failed attempt offers a retry, and OK starts over with the file choice. Done and
    // Stopped both end the loop, as a stopped attempt has already shown its message or needs none.
    for (;;) {
        QString failure;
        if (uploadOnce(failure) != Attempt::Failed) return;
        if (!askOkCancel(failure, this, otc::host::ButtonOk)) return;
    }
}

// Stopped covers a cancelled choice and unsuitable files; Failed covers the server and the
// database, where trying again may help. The text in failure is set for Failed only.
ElementAttachmentStrip::Attempt ElementAttachmentStrip::uploadOnce(QString& failure) {
    const QString path = otc::host::chooseOpenFile(
        QString(),
        QStringLiteral("(*.pdf,*.jpg,*.doc,*.docx,*.xls,*.xlsx) (*.pdf *.jpg *.doc *.docx *.xls *.xlsx)"),
        QString(), this);
    const QFileInfo info(path);
    // Cuts at the last dot: "report.v2.pdf" gives "report.v2", while ".pdf" gives an empty name
    // and ends the attempt without a message.
    const QString name = info.completeBaseName().trimmed();
    if (path.isEmpty() || name.isEmpty()) return Attempt::Stopped;
    if (otc::attachments::nameHasForbiddenCharacter(name)) {
        AppMsgBox(otc::attachments::forbiddenNameMessage());
        return Attempt::Stopped;
    }
    if (!info.exists()) {
        AppMsgBox(QStringLiteral("请选择需要添加的附件！"));
        return Attempt::Stopped;
    }
    // Opening the file shows whether it can be read at this moment; it is closed again before the
    // transfer opens it by path.
    QFile probe(path);
    if (info.size() == 0 || !probe.open(QIODevice::ReadOnly)) {
        AppMsgBox(
            QStringLiteral("您选择的附件为空或已被占用,\r\n请选择非空附件或关闭已打开的附件后再尝试！"));
        return Attempt::Stopped;
    }
    probe.close();

    const QString businessDate = QString::number(kwGetInitDate());
    const QString operatorNo = kwGetOperatorNo();
    const QString folder = otc::attachments::uploadFolder(
        connection_.settings().root, QString::fromLatin1(kModuleId), businessDate, operatorNo);
    // The server file gets a generated name; the name the user knows survives only in the database
    // record.
    const QString serverFile = otc::attachments::newServerFileName();
    const QString extension = otc::attachments::fileExtension(path);
    try {
        // Connects only when there is no live connection, so later uploads reuse the first one and
        // a retry after a lost one connects again.
        if (!connection_.connected() && !connection_.connectServer()) {
            failure = QStringLiteral("文件服务器连接失败,请稍后再试!");
            return Attempt::Failed;
        }
        const otc::host::TransferOutcome outcome = connection_.upload(path, folder, serverFile);
        if (!outcome.ok()) {
            otc::log::Trace(5, QStringLiteral("文件上传返回结果：") + QString::number(outcome.result));
            failure = QStringLiteral("文件上传失败,请稍后再试!");
            return Attempt::Failed;
        }
    } catch (const std::exception& e) {
        // An exception becomes an ordinary failure, so the user gets the same retry question, with
        // the target folder added to the text.
        failure = QStringLiteral("附件保存失败:") + QString::fromUtf8(e.what()) + QStringLiteral("\r\n") +
                  QStringLiteral("目标目录：") + folder;
        return Attempt::Failed;
    }

    // The record is written only after the transfer succeeded, so no record is made for a file
    // that did not arrive.
    StripAttachment row;
    row.serverFolder = folder;
    row.serverFile = serverFile;
    row.operatorNo = operatorNo;
    row.addTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row.group = group_;
    row.size = info.size();
    row.name = name;
    row.businessDate = kwGetInitDate();
    row.extension = extension;
    if (!otc::data::ExecuteSql(insertStripAttachment(row) + QLatin1Char(';'))) {
        // Without its row the file could never be listed or removed again: take it back.
        try {
            (void)connection_.erase(otc::attachments::serverPath(folder, serverFile));
        } catch (const std::exception&) {
        }
        // Reached whether or not taking the file back worked; an error there is swallowed so that
        // the user hears about the record, which is the actual failure.
        failure = QStringLiteral("附件保存失败:") + QStringLiteral("附件记录写入失败") +
                  QStringLiteral("\r\n") + QStringLiteral("目标目录：") + folder;
        return Attempt::Failed;
    }
    // The new row is built from the values just stored, without reading the group again, so the
    // existing rows stay as they are.
    File shown;
    shown.folder = folder;
    shown.serverFile = serverFile;
    shown.name = name;
    shown.extension = extension;
    shown.size = row.size;
    addRow(shown);
    WriteOperateLog(6, QStringLiteral("附件操作"),
                    otc::attachments::operationLogDetail(folder, serverFile, name + extension, group_,
                                                         QStringLiteral("新增成功")));
    return Attempt::Done;
}

// ---- open and delete -----------------------------------------------------------------------

void ElementAttachmentStrip::openFile(int index) {
    const File* f = visibleFile(index);
    if (f) dialog_->Open(f->folder, f->serverFile, f->size, f->name, f->extension);
}

// File first, then record, then screen: when a step fails the later ones are skipped, so a file
// that could not be erased keeps its record and stays listed.
void ElementAttachmentStrip::deleteFile(int index) {
    const File* f = visibleFile(index);
    if (!f) return;
    if (!askOkCancel(QStringLiteral("确定要删除当前附件吗?"), this, otc::host::ButtonCancel)) return;
    if (!dialog_->Erase(f->folder, f->serverFile)) return;
    if (!otc::data::ExecuteSql(deleteStripAttachment(group_, f->serverFile) + QLatin1Char(';'))) return;
    // visibleFile() returns a const pointer, so its offset from the start of the list is used to
    // reach the same entry for writing.
    File& gone = files_[f - files_.constData()];
    // The row is hidden, not deleted, because this runs inside the event filter of its own " ×"
    // label; deleting it would destroy the object whose event is still being handled. clearRows()
    // frees it later.
    gone.removed = true;
    gone.row->hide();
}

// Works from the database records, not from the rows on screen, and leaves those rows untouched. A
// failed read answers false before anything is deleted.
bool ElementAttachmentStrip::removeAll() {
    struct Stored {
        QString folder;
        QString file;
    };
    QList<Stored> stored;
    const auto read = otc::data::readRows(
        attachmentsOfGroup(group_),
        [&stored](const otc::db::TKWQuery& q) {
            stored << Stored{q.fieldByName(QStringLiteral("S_SVR_PATH")).asString(),
                             q.fieldByName(QStringLiteral("S_SVR_FILE")).asString()};
        },
        otc::data::ReadReport::box(QStringLiteral("TfrmOtcoptionElement_GetAdjuncts_sql:"), QString()));
    if (read.failed()) return false;
    bool all = true;
    for (const Stored& s : stored) {
        // The record goes only after its file was erased. A failure does not stop the loop: if the
        // second of three files fails, the first and third are still tried and the answer is
        // false.
        if (dialog_->Erase(s.folder, s.file) &&
            otc::data::ExecuteSql(deleteStripAttachment(group_, s.file) + QLatin1Char(';')))
            continue;
        all = false;
    }
    return all;
}

}  // namespace otc::contracts
