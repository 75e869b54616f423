#pragma once
// The element editor's attachment strip ("附件上传:"): the upload line and one
// row per file of the dialog's attachment group, its name (a click opens it)
// and " ×" (a click deletes it). Uploads go into the operator's folder of the
// day on the file server under a new name, and each gets its tadjunctlist row
// and an operation-log entry. The connection to the file server is made on
// first use and kept while the strip lives.

#include <QList>
#include <QString>
#include <QWidget>

#include "module/attachments/FileServer.h"

class QLabel;
class QVBoxLayout;

namespace otc::attachments {
class TfrmModifyAdjunct;
}

namespace otc::contracts {

class ElementAttachmentStrip : public QWidget {
    Q_OBJECT

  public:
    explicit ElementAttachmentStrip(QWidget* parent = nullptr);
    ~ElementAttachmentStrip() override;

    // The group whose files the strip shows and files new uploads under; lists its files.
    void setGroup(const QString& group);
    const QString& group() const { return group_; }

    // A click on the upload line: choose a file, check it, transfer it, record it.
    void upload();
    // The file rows' clicks.
    void openFile(int index);
    void deleteFile(int index);
    // Deletes every file of the group from the server and, where that worked,
    // its row (a new contract's dialog cancelled). False when one stayed.
    bool removeAll();

    // Files shown, for the dialog and tests.
    int fileCount() const;
    QString fileName(int index) const;  // name + extension
    QLabel* uploadLine() const { return lblUpload_; }
    QLabel* nameLabel(int index) const;
    QLabel* deleteLabel(int index) const;
    otc::attachments::TfrmModifyAdjunct* transferDialog() const { return dialog_; }

    static constexpr int kRowHeight = 22;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct File {
        QString folder;
        QString serverFile;
        QString name;
        QString extension;
        qint64 size = 0;
        QWidget* row = nullptr;
        QLabel* nameLabel = nullptr;
        QLabel* deleteLabel = nullptr;
        bool removed = false;  // deleted: its row stays hidden
    };
    void listGroup();
    void addRow(const File& file);
    void clearRows();
    const File* visibleFile(int index) const;
    // One upload attempt: empty when it worked or stopped without failing, else the failure text.
    enum class Attempt { Done, Stopped, Failed };
    Attempt uploadOnce(QString& failure);

    QString group_;
    otc::attachments::FileServerConnection connection_;
    otc::attachments::TfrmModifyAdjunct* dialog_ = nullptr;
    QLabel* lblUpload_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<File> files_;
};

}  // namespace otc::contracts
