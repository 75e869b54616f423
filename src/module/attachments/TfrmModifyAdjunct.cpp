/*
 * Takes in an attachment's data and moves its file to and from the file server over the single
 * connection_ held by the dialog. OK validates the inputs, uploads under a new server name and
 * then replaces serverFolder_ and serverFile_, which tell an existing attachment from a new one.
 * Download, Open and Erase work without the input flow and take the server path from their caller.
 * The transfers run on the calling thread, so progress callbacks keep the window painted, and
 * uploading_ blocks closing meanwhile. Server operations begin by dropping the connection and
 * connecting again.
 */
#include "module/attachments/TfrmModifyAdjunct.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "host/controls/TKWCOMBOBOX.h"
#include "host/core/HostFunctions.h"
#include "host/core/Prompter.h"
#include "module/attachments/AttachmentRules.h"
#include "module/attachments/LocalFiles.h"
#include "module/log/Log.h"

namespace otc::attachments {

namespace {

using otc::host::PromptKind;

const QString kCaption = QStringLiteral("提示");
// The fixed height with the contract number row showing; applyTypeChange subtracts one row when it
// is hidden.
constexpr int kFullHeight = 224;

// The function-local static is built on first use and shared by all dialogs, so replacing the
// opener through the returned reference affects each instance.
TfrmModifyAdjunct::FileOpener& fileOpener() {
    static TfrmModifyAdjunct::FileOpener opener = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

// The dialog's boxes carry the caption "提示".
otc::host::PromptAnswer tip(PromptKind kind, const QString& text, QWidget* owner,
                            otc::host::PromptIcon icon = otc::host::PromptIcon::Default,
                            int defaultButton = otc::host::ButtonOk) {
    otc::host::Prompt prompt;
    prompt.kind = kind;
    prompt.caption = kCaption;
    prompt.text = text;
    prompt.icon = icon;
    prompt.defaultButton = defaultButton;
    return otc::host::prompter().ask(prompt, owner);
}

}  // namespace

// Reset comes after buildUi because it writes to the widgets that buildUi creates.
TfrmModifyAdjunct::TfrmModifyAdjunct(QWidget* parent) : TBaseDialogFrm(parent) {
    setObjectName(QStringLiteral("frmModifyAdjunct"));
    setWindowTitle(QStringLiteral("附件维护"));
    buildUi();
    Reset();
}

// An empty opener restores the desktop default, so Open can call the stored function without
// testing it.
void TfrmModifyAdjunct::setFileOpener(FileOpener opener) {
    fileOpener() = opener ? std::move(opener) : [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

void TfrmModifyAdjunct::buildUi() {
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(10, 6, 10, 0);
    lblTitle_ = new QLabel(body());
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    column->addWidget(lblTitle_);

    inputs_ = new QWidget(body());
    auto* grid = new QGridLayout(inputs_);
    grid->setContentsMargins(0, 0, 0, 0);
    auto label = [&](const QString& text, int row) {
        auto* l = new QLabel(text, inputs_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        return l;
    };

    label(QStringLiteral("附件名称:"), 0);
    edtName_ = new QLineEdit(inputs_);
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtName_->setMaxLength(150);
    grid->addWidget(edtName_, 0, 1, 1, 2);

    label(QStringLiteral("附件类型:"), 1);
    cbbType_ = new otc::controls::TKWCOMBOBOX(inputs_);
    cbbType_->setObjectName(QStringLiteral("cbbType"));
    grid->addWidget(cbbType_, 1, 1, 1, 2);

    rowCode_ = new QWidget(inputs_);
    rowCode_->setObjectName(QStringLiteral("pnlCode"));
    auto* codeRow = new QHBoxLayout(rowCode_);
    codeRow->setContentsMargins(0, 0, 0, 0);
    auto* codeLabel = new QLabel(QStringLiteral("合同编号:"), rowCode_);
    codeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtCode_ = new QLineEdit(rowCode_);
    edtCode_->setObjectName(QStringLiteral("edtCode"));
    edtCode_->setMaxLength(150);
    codeRow->addWidget(codeLabel);
    codeRow->addWidget(edtCode_, 1);
    grid->addWidget(rowCode_, 2, 0, 1, 3);

    rowPath_ = new QWidget(inputs_);
    auto* pathRow = new QHBoxLayout(rowPath_);
    pathRow->setContentsMargins(0, 0, 0, 0);
    auto* pathLabel = new QLabel(QStringLiteral("附件路径:"), rowPath_);
    pathLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtPath_ = new QLineEdit(rowPath_);
    edtPath_->setObjectName(QStringLiteral("edtPath"));
    edtPath_->setReadOnly(true);
    btnBrowse_ = new QPushButton(QStringLiteral("..."), rowPath_);
    btnBrowse_->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse_->setAutoDefault(false);
    btnBrowse_->setFixedWidth(28);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(edtPath_, 1);
    pathRow->addWidget(btnBrowse_);
    grid->addWidget(rowPath_, 3, 0, 1, 3);
    // The labels of the rows line up with the grid's first column.
    const int labelWidth = codeLabel->fontMetrics().horizontalAdvance(QStringLiteral("附件名称:")) + 4;
    // The contract and path rows are separate widgets with their own layouts, so the grid cannot
    // align their labels; the shared fixed width does.
    for (QLabel* l : {codeLabel, pathLabel}) l->setFixedWidth(labelWidth);
    grid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnStretch(1, 1);
    column->addWidget(inputs_);

    auto* status = new QHBoxLayout;
    lblSize_ = new QLabel(body());
    lblSize_->setObjectName(QStringLiteral("lblSize"));
    lblState_ = new QLabel(body());
    lblState_->setObjectName(QStringLiteral("lblState"));
    lblState_->setToolTip(QStringLiteral("双击后重新连接文件服务器..."));
    // A QLabel has no double-click signal, so the reconnect on double click goes through
    // eventFilter.
    lblState_->installEventFilter(this);
    status->addWidget(lblSize_, 1);
    status->addWidget(lblState_);
    column->addLayout(status);

    progress_ = new QProgressBar(body());
    progress_->setObjectName(QStringLiteral("pbProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(12);
    progress_->hide();
    column->addWidget(progress_);
    column->addStretch(1);

    QStringList types;
    kwGetDictList(QStringLiteral("60113"), types);
    // With no dictionary entries the box still gets type 1, so an attachment can be given a type.
    cbbType_->setItems(types.isEmpty() ? QStringList{QStringLiteral("1|其它类型")} : types);
    setFixedWidth(420);

    connect(btnBrowse_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    // Connected after the items are filled, so filling the box does not call applyTypeChange; the
    // Reset in the constructor sets the first layout.
    connect(cbbType_, &QComboBox::currentIndexChanged, this, [this] { applyTypeChange(); });
}

bool TfrmModifyAdjunct::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblState_ && event->type() == QEvent::MouseButtonDblClick) {
        DisconnectServer();
        ConnectServer();
        // Returning true consumes the double click; other events go on to the base class.
        return true;
    }
    return TBaseDialogFrm::eventFilter(watched, event);
}

void TfrmModifyAdjunct::setServerSettings(const FileServerSettings& settings) {
    connection_.setSettings(settings);
}

void TfrmModifyAdjunct::setAttachmentName(const QString& name) { edtName_->setText(name); }
// Calls applyTypeChange itself because currentIndexChanged is not emitted when the code is already
// the current one.
void TfrmModifyAdjunct::setTypeCode(const QString& code) {
    cbbType_->setValue(code);
    applyTypeChange();
}
void TfrmModifyAdjunct::setContractNo(const QString& number) { edtCode_->setText(number); }
// Trimmed in the same way as in okClicked, so the caller gets the name that was validated.
QString TfrmModifyAdjunct::attachmentName() const { return edtName_->text().trimmed(); }
QString TfrmModifyAdjunct::typeCode() const { return cbbType_->value(); }
QString TfrmModifyAdjunct::contractNo() const { return edtCode_->text(); }
QString TfrmModifyAdjunct::localFile() const { return edtPath_->text(); }

QString TfrmModifyAdjunct::SizeText(qint64 bytes) { return sizeText(bytes); }

// Returns the dialog to the state for a new attachment. Clearing serverFile_ matters most:
// okClicked takes a non-empty value to mean that an attachment exists and then accepts without a
// local file. The connection, its settings, the module, the operator and the business date are
// left as they are.
void TfrmModifyAdjunct::Reset() {
    edtName_->clear();
    if (cbbType_->count() > 0) cbbType_->setCurrentIndex(0);
    edtPath_->clear();
    serverFolder_.clear();
    serverFile_.clear();
    extension_.clear();
    edtCode_->clear();
    lblSize_->setText(QStringLiteral("请选择附件..."));
    lblState_->clear();
    lblTitle_->setText(QStringLiteral("输入相关信息后,选择需要上传的附件,点确定即可"));
    size_ = 0;
    applyTypeChange();
}

// Shows the contract number row for type "3" alone and fits the fixed height to it. The path row's
// size hint stands for the height of the hidden row: with a hint of 24, the dialog is 224 high for
// type 3 and 200 otherwise. The text in edtCode_ is kept when the row is hidden, so contractNo()
// still returns it.
void TfrmModifyAdjunct::applyTypeChange() {
    const bool contract = cbbType_->value() == QLatin1String("3");
    edtCode_->setEnabled(contract);
    rowCode_->setVisible(contract);
    const int rowHeight = rowPath_->sizeHint().height();
    setFixedHeight(contract ? kFullHeight : kFullHeight - rowHeight);
}

bool TfrmModifyAdjunct::ConnectServer() {
    lblState_->setText(QStringLiteral("正在连接文件服务器..."));
    // Paints the label at once, since an update left to the event loop would wait until
    // connectServer returns.
    lblState_->repaint();
    const bool ok = connection_.connectServer();
    lblState_->setText(ok ? QStringLiteral("已连接文件服务器") : QStringLiteral("无法连接文件服务器"));
    return ok;
}

void TfrmModifyAdjunct::ChooseFile() {
    const QString path =
        otc::host::chooseOpenFile(QStringLiteral("选择附件"), QString(), edtPath_->text(), this);
    // A cancelled choice keeps the earlier path, name and size.
    if (path.isEmpty()) return;
    setLocalFile(path);
}

// Fills in a name derived from the path when the name box is blank, so a name already typed or
// loaded is not overwritten. The size shown here is for display; size_ is set in okClicked, when
// the file is about to be sent.
void TfrmModifyAdjunct::setLocalFile(const QString& path) {
    edtPath_->setText(path);
    if (edtName_->text().trimmed().isEmpty()) edtName_->setText(defaultAttachmentName(path));
    if (QFileInfo(path).isFile()) lblSize_->setText(sizeText(QFileInfo(path).size()));
}

// Builds the callback that a transfer calls with the bytes done and the total. The timer is in a
// shared_ptr because a std::function may be copied, and the copies must measure the same interval.
// The callback holds this, so the dialog must outlive the transfer.
FileServerConnection::Progress TfrmModifyAdjunct::progressReporter() {
    // The transfer holds this thread: the bar moves and the window repaints
    // between blocks, without taking the user's input meanwhile.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [this, timer](qint64 done, qint64 total) {
        if (total > 0) {
            progress_->setRange(0, 1000);
            // Progress is in thousandths, multiplied in 64 bits before dividing: 512 of 2048 bytes
            // gives 250. Scaling keeps the value within the bar's int range for large files.
            progress_->setValue(static_cast<int>(done * 1000 / total));
        } else {
            // With no known total, an empty range turns the bar into a busy indicator and avoids
            // dividing by zero.
            progress_->setRange(0, 0);
        }
        // Events are processed at most about every 30 ms so that small blocks do not slow the
        // transfer; the last block gets through regardless, so the full bar is painted.
        if (timer->elapsed() >= 30 || done == total) {
            timer->restart();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
}

// Sends the local file to a folder made from the root, module, business date and operator. On
// success the new location goes into pendingFolder_ and pendingFile_, not into serverFolder_ and
// serverFile_, because okClicked still needs the old location to erase the replaced file. A
// failure is shown here and leaves the pending values alone.
bool TfrmModifyAdjunct::Upload() {
    const QString folder = uploadFolder(connection_.settings().root, moduleId_, businessDate_, operatorNo_);
    DisconnectServer();
    ConnectServer();
    // From here until the transfer ends mayClose refuses, since the callback processes events and
    // a close could arrive in between.
    uploading_ = true;
    // Asked for on each call, so a retry does not reuse the name of the failed attempt.
    const QString serverFile = newServerFileName();
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->show();
    bool ok = false;
    try {
        const auto outcome = connection_.upload(localFile(), folder, serverFile, progressReporter());
        if (outcome.ok()) {
            ok = true;
            pendingFolder_ = folder;
            pendingFile_ = serverFile;
        } else {
            tip(PromptKind::Warning, QStringLiteral("附件保存失败:") + outcome.error, this);
        }
    } catch (const std::exception& e) {
        tip(PromptKind::Warning,
            QStringLiteral("附件保存失败:") + QString::fromUtf8(e.what()) + QStringLiteral("\r\n") +
                QStringLiteral("目标目录：") + folder,
            this);
    }
    uploading_ = false;
    progress_->hide();
    return ok;
}

// Each pass validates the inputs again and tries to save once; the loop repeats only when the user
// agrees to retry. The dialog is accepted in two cases: an existing attachment with no new local
// file, where just its data changes, and a completed upload. The other exits leave it open with
// the inputs kept.
void TfrmModifyAdjunct::okClicked() {
    for (;;) {
        const QString name = edtName_->text().trimmed();
        if (name.isEmpty()) {
            tip(PromptKind::Information, QStringLiteral("附件名称不能为空！"), this);
            edtName_->setFocus();
            return;
        }
        if (nameHasForbiddenCharacter(name)) {
            tip(PromptKind::Information, forbiddenNameMessage(), this);
            edtName_->setFocus();
            return;
        }
        const QString file = localFile();
        const bool fileExists = !file.isEmpty() && QFileInfo(file).isFile();
        if (!serverFile_.isEmpty() && !fileExists) {
            accept();  // only the data of the attachment changes
            return;
        }
        if (!fileExists) {
            tip(PromptKind::Information, QStringLiteral("请选择需要添加的附件！"), this);
            // The choice does not save by itself: the user sees the chosen file and presses OK
            // again.
            ChooseFile();
            return;
        }
        // Measured again on each pass, since the file may have changed or been locked after it was
        // chosen. Zero covers both an empty file and one that cannot be read, hence the double
        // wording of the message.
        size_ = readableFileSize(file);
        lblSize_->setText(sizeText(size_));
        if (size_ == 0) {
            tip(PromptKind::Information,
                QStringLiteral("您选择的附件为空或已被占用,\r\n请选择非空附件或关闭已打开的附件后再尝试！"),
                this);
            ChooseFile();
            return;
        }
        DisconnectServer();
        ConnectServer();
        // Upload is skipped when the connection failed, which leads straight to the retry
        // question.
        if (connected() && Upload()) {
            // The old file goes after the new one has arrived, so a failed upload leaves the
            // existing attachment intact. This must also precede the two assignments below, which
            // overwrite the old location. The result of Erase does not hold back the accept.
            if (!serverFile_.isEmpty()) Erase(serverFolder_, serverFile_);
            serverFolder_ = pendingFolder_;
            serverFile_ = pendingFile_;
            extension_ = fileExtension(file);
            accept();
            return;
        }
        QString question = QStringLiteral("附件保存失败,是否重试?");
        if (!connected()) question += QStringLiteral("\r\n") + QStringLiteral("当前无法连接到文件服务器！");
        // OK starts another pass; any other answer returns to the open dialog.
        if (tip(PromptKind::OkCancel, question, this, otc::host::PromptIcon::Warning).button !=
            otc::host::ButtonOk)
            return;
    }
}

// The common gate for Cancel, reject and the window's close button; it tells the user why when it
// refuses.
bool TfrmModifyAdjunct::mayClose() {
    if (!uploading_) return true;
    tip(PromptKind::Information, QStringLiteral("附件正在保存中,请勿关闭！"), this);
    return false;
}

void TfrmModifyAdjunct::cancelClicked() {
    // Checked before disconnecting, because reject() checks too late to keep a running upload's
    // connection from being cut.
    if (!mayClose()) return;
    DisconnectServer();
    reject();
}

// Qt dialogs also end here on Escape, which does not pass through cancelClicked.
void TfrmModifyAdjunct::reject() {
    if (!mayClose()) return;
    TBaseDialogFrm::reject();
}

void TfrmModifyAdjunct::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        // Ignoring the event keeps the window open; returning alone would leave it accepted and
        // the window would close.
        event->ignore();
        return;
    }
    TBaseDialogFrm::closeEvent(event);
}

// Deletes one file on the server over a fresh connection and returns true when it is gone,
// including when it was already missing. Reported errors go to a message box, while exceptions are
// only traced. okClicked calls this for a replaced file.
bool TfrmModifyAdjunct::Erase(const QString& serverFolder, const QString& serverFile) {
    try {
        DisconnectServer();
        ConnectServer();
        // Tested before the delete is sent, so a path outside the application's own layout is
        // never passed to erase.
        if (!isOwnServerPath(serverFolder, serverFile)) {
            AppMsgBox(QStringLiteral("服务器路径无效:") + serverPath(serverFolder, serverFile));
            return false;
        }
        const auto outcome = connection_.erase(serverPath(serverFolder, serverFile));
        // A file the server no longer has is as erased as it can be.
        if (!outcome.ok() && !outcome.remoteFileMissing()) {
            AppMsgBox(outcome.error);
            return false;
        }
        DisconnectServer();
        return true;
    } catch (const std::exception& e) {
        otc::log::Trace(0, QStringLiteral("删除附件出错:") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Prepares the window for a download: bar at zero, size shown, inputs and OK disabled. Each use
// must end in endTransferView, which enables them again. Calling it twice before that is harmless,
// as Open does.
void TfrmModifyAdjunct::beginTransferView(qint64 size, bool showDialog) {
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->show();
    lblSize_->setText(sizeText(size));
    lblState_->setText(QStringLiteral("正在打开附件..."));
    if (showDialog || isVisible()) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    inputs_->setEnabled(false);
    okButton()->setEnabled(false);
    if (showDialog) {
        // Needed even for a dialog already on screen, because changing a window flag hides the
        // window. The events processed next let it paint before the transfer takes the thread.
        show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Undoes beginTransferView, hides the dialog and drops the connection, so callers need no
// disconnect of their own after a transfer.
void TfrmModifyAdjunct::endTransferView() {
    progress_->hide();
    hide();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    inputs_->setEnabled(true);
    okButton()->setEnabled(true);
    DisconnectServer();
}

// Asks where to save, confirms an overwrite and hands over to DownloadTo, turning its exception
// into a message and false. Cancelling the choice or declining the overwrite also gives false,
// without a message.
bool TfrmModifyAdjunct::Download(const QString& serverFolder, const QString& serverFile, const QString& name,
                                 qint64 size, const QString& extension) {
    const QString ext = safeExtension(extension);
    const QString proposed = safeFileName(name, QString(), serverFile);
    const QString chosen = otc::host::chooseSaveFile(QStringLiteral("下载"), QString(), proposed, this);
    if (chosen.isEmpty()) return false;
    const QString target = targetWithExtension(chosen, ext);
    // Both names are checked because the extension may be added afterwards: for "report" and
    // ".pdf" the file written is "report.pdf", which the save box was not asked about.
    if (QFileInfo::exists(chosen) || QFileInfo::exists(target)) {
        if (AppMsgYesNoDefaultNo(QStringLiteral("文件名重复，是否继续？")) != 1) return false;
    }
    try {
        // Gets the chosen name, not target; DownloadTo adds the extension itself by the same rule.
        DownloadTo(serverFolder, serverFile, chosen, size, ext);
        return true;
    } catch (const std::exception& e) {
        AppMsgStop(QString::fromUtf8(e.what()));
        return false;
    }
}

QString TfrmModifyAdjunct::targetWithExtension(const QString& chosen, const QString& extension) {
    // A chosen name that already ends in the extension does not get it twice.
    if (extension.isEmpty() || chosen.endsWith(extension, Qt::CaseInsensitive)) return chosen;
    return chosen + extension;
}

// Fetches one server file to the given local path, creating the folder if needed. It returns
// nothing and reports failure by throwing std::runtime_error, so callers must catch. Errors after
// the view has opened are collected in reason first, so that endTransferView runs before the
// throw.
void TfrmModifyAdjunct::DownloadTo(const QString& serverFolder, const QString& serverFile,
                                   const QString& targetFile, qint64 size, const QString& extension) {
    DisconnectServer();
    ConnectServer();
    if (!connected()) throw std::runtime_error("无法连接文件服务器");
    const QFileInfo target(targetWithExtension(targetFile, safeExtension(extension)));
    const QString folder = target.absolutePath();
    QString reason;
    // The dialog shows the progress bar while the file comes in.
    beginTransferView(size, true);
    try {
        if (!isOwnServerPath(serverFolder, serverFile))
            reason = QStringLiteral("服务器路径无效");
        else if (!QDir().mkpath(folder))
            reason = QStringLiteral("无法创建目录") + folder;
        else {
            const auto outcome = connection_.download(serverPath(serverFolder, serverFile), folder,
                                                      target.fileName(), progressReporter());
            if (!outcome.ok()) reason = outcome.error;
        }
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    endTransferView();
    // A null reason means success; an empty string that is not null still counts as a failure.
    if (!reason.isNull())
        throw std::runtime_error((QStringLiteral("获取文件失败：") + reason + QStringLiteral("\r\n") +
                                  QStringLiteral("目标目录：") + serverFolder + QStringLiteral("\r\n") +
                                  QStringLiteral("目标文件：") + serverFile)
                                     .toStdString());
}

// Fetches the file into the temporary folder and starts the program for it. Failures are shown to
// the user here and give false; true means the opener accepted the file.
bool TfrmModifyAdjunct::Open(const QString& serverFolder, const QString& serverFile, qint64 size,
                             const QString& name, const QString& extension) {
    const QString ext = safeExtension(extension);
    // The system picks the program by the extension, so without one nothing is fetched.
    if (ext.isEmpty()) {
        tip(PromptKind::Information, QStringLiteral("无扩展名，请下载后选择合适的程序打开！"), this);
        return false;
    }
    const QString temp = tempFolder();
    // Removes files left by earlier openings; one that is still there and in use is dealt with
    // below.
    clearFolderFiles(temp);
    DisconnectServer();
    ConnectServer();
    if (!connected()) {
        tip(PromptKind::Warning, QStringLiteral("无法连接到文件服务器！"), this);
        return false;
    }
    auto failure = [&](const QString& reason) {
        tip(PromptKind::Warning,
            QStringLiteral("打开附件失败！") + reason + QStringLiteral("\r\n") +
                QStringLiteral("目标目录：") + serverFolder + QStringLiteral("\r\n") +
                QStringLiteral("目标文件：") + serverFile,
            this);
    };
    bool ok = false;
    // Sets up the view without showing the window, as a copy already open needs no transfer; the
    // second call shows it once a download is certain.
    beginTransferView(size, false);
    try {
        QDir().mkpath(temp);
        // The name is made safe before it joins the temporary path; serverFile is passed along
        // with it.
        const QString fileName = safeFileName(name, ext, serverFile);
        const QString local = temp + QLatin1Char('/') + fileName;
        bool fetched = true;
        // A copy open in another program is opened again as it is.
        if (!(QFileInfo::exists(local) && isFileInUse(local))) {
            if (!isOwnServerPath(serverFolder, serverFile)) {
                fetched = false;
                failure(QStringLiteral("服务器路径无效"));
            } else {
                beginTransferView(size, true);
                const auto outcome = connection_.download(serverPath(serverFolder, serverFile), temp,
                                                          fileName, progressReporter());
                if (!outcome.ok()) {
                    fetched = false;
                    failure(outcome.error);
                }
            }
        }
        if (fetched) {
            // Runs for a fresh download and for a copy already in use alike; a false result means
            // no program took the file.
            ok = fileOpener()(local);
            if (!ok) failure(QStringLiteral("没有可以打开此类文件的程序"));
        }
    } catch (const std::exception& e) {
        failure(QString::fromUtf8(e.what()));
    }
    // Reached on success, refusal and caught exceptions alike, so the inputs are enabled again and
    // the connection is closed.
    endTransferView();
    return ok;
}

}  // namespace otc::attachments
