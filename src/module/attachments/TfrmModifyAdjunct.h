#pragma once
// The attachment dialog ("附件维护"): enters an attachment's name, type and
// contract number, picks the local file and uploads it on 确定; and the
// transfers the attachment list and the contract editor use: erase, download
// and open. Transfers run on this thread; the progress bar is repainted while
// they run.

#include <QString>
#include <functional>

#include "module/attachments/FileServer.h"
#include "module/frame/TBaseDialogFrm.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace otc::controls {
class TKWCOMBOBOX;
}

namespace otc::attachments {

class TfrmModifyAdjunct : public otc::frame::TBaseDialogFrm {
    Q_OBJECT

  public:
    explicit TfrmModifyAdjunct(QWidget* parent = nullptr);

    // Opens a downloaded file with the program the system has for it; tests
    // install their own. Returns whether it could be started.
    using FileOpener = std::function<bool(const QString& path)>;
    static void setFileOpener(FileOpener opener);

    // ---- set-up by the owner ----------------------------------------------------------
    void setServerSettings(const FileServerSettings& settings);
    void setModuleId(const QString& id) { moduleId_ = id; }
    void setBusinessDate(const QString& yyyymmdd) { businessDate_ = yyyymmdd; }
    void setOperatorNo(const QString& no) { operatorNo_ = no; }

    // ---- the attachment being edited ------------------------------------------------
    void setAttachmentName(const QString& name);
    void setTypeCode(const QString& code);
    void setContractNo(const QString& number);
    void setServerFolder(const QString& folder) { serverFolder_ = folder; }
    void setServerFile(const QString& file) { serverFile_ = file; }
    QString attachmentName() const;  // trimmed
    QString typeCode() const;
    QString contractNo() const;
    QString localFile() const;
    QString serverFolder() const { return serverFolder_; }
    QString serverFile() const { return serverFile_; }
    QString extension() const { return extension_; }  // of the uploaded file, with its "."
    qint64 fileSize() const { return size_; }
    bool uploading() const { return uploading_; }

    // ---- operations -------------------------------------------------------------------
    // Empties every input and the server data, first type, title text.
    void Reset();
    // Builds the server record (connected when there is a user name) and shows the state.
    bool ConnectServer();
    void DisconnectServer() { connection_.disconnectServer(); }
    bool connected() const { return connection_.connected(); }
    // "...": the file chooser, then path, default name and size text.
    void ChooseFile();
    // Picks the local file as the chooser would.
    void setLocalFile(const QString& path);
    // Uploads the chosen file into this operator's folder of the day under a new name.
    bool Upload();
    // Removes a file from the server (true also when the server no longer has
    // it); a refusal is shown in the information box.
    bool Erase(const QString& serverFolder, const QString& serverFile);
    // 下载: asks where to, then fetches the file there. Failures are shown.
    bool Download(const QString& serverFolder, const QString& serverFile, const QString& name, qint64 size,
                  const QString& extension);
    // Fetches into the chosen file (+ extension); raises std::runtime_error with the message.
    void DownloadTo(const QString& serverFolder, const QString& serverFile, const QString& targetFile,
                    qint64 size, const QString& extension);
    // 打开: fetches the file into "Temp" (unless it is open in another program there) and opens it.
    bool Open(const QString& serverFolder, const QString& serverFile, qint64 size, const QString& name,
              const QString& extension);
    static QString SizeText(qint64 bytes);

    // ---- widgets (tests press them) --------------------------------------------------------
    QLineEdit* nameEdit() const { return edtName_; }
    otc::controls::TKWCOMBOBOX* typeCombo() const { return cbbType_; }
    QLineEdit* contractEdit() const { return edtCode_; }
    QWidget* contractRow() const { return rowCode_; }
    QLineEdit* pathEdit() const { return edtPath_; }
    QPushButton* browseButton() const { return btnBrowse_; }
    QLabel* sizeLabel() const { return lblSize_; }
    QLabel* stateLabel() const { return lblState_; }
    QLabel* titleLabel() const { return lblTitle_; }
    QProgressBar* progressBar() const { return progress_; }

    // Closing with Cancel, refused while an upload runs.
    void reject() override;

  protected:
    void okClicked() override;
    void cancelClicked() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    void applyTypeChange();
    // Refuses to close while an upload runs; true when closing may go on.
    bool mayClose();
    // Inputs off and the dialog on top while a download runs, and back.
    void beginTransferView(qint64 size, bool showDialog);
    void endTransferView();
    FileServerConnection::Progress progressReporter();
    // The local file of a download: the chosen file + extension (once).
    static QString targetWithExtension(const QString& chosen, const QString& extension);

    FileServerConnection connection_;
    QString moduleId_ = QStringLiteral("1");
    QString businessDate_;
    QString operatorNo_;
    QString serverFolder_;
    QString serverFile_;
    QString extension_;
    QString pendingFolder_;  // where the last upload put the file
    QString pendingFile_;
    qint64 size_ = 0;
    bool uploading_ = false;

    QLabel* lblTitle_ = nullptr;
    QLineEdit* edtName_ = nullptr;
    otc::controls::TKWCOMBOBOX* cbbType_ = nullptr;
    QWidget* rowCode_ = nullptr;
    QWidget* rowPath_ = nullptr;
    QLineEdit* edtCode_ = nullptr;
    QLineEdit* edtPath_ = nullptr;
    QPushButton* btnBrowse_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QLabel* lblState_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* inputs_ = nullptr;
};

}  // namespace otc::attachments
