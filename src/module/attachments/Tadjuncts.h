#pragma once
// The attachment list: an embeddable frame listing the attachments of one or
// more attachment groups of a module, with add, modify, delete, invalidate,
// open and download. It owns one attachment dialog for entering data and for
// the transfers. Destroying a list whose group is temporary (it begins with
// "0") removes the temporary attachments, files and rows, it holds.

#include <QString>
#include <functional>

#include "module/frame/ListPage.h"

class QAction;
class QMenu;
class QPushButton;

namespace otc::attachments {

class TfrmModifyAdjunct;

class Tadjuncts : public otc::frame::ListPage {
    Q_OBJECT

  public:
    // Creates the list and its dialog inside the owner (a tab page or panel):
    // the file server settings, the operator and the business date go to the
    // dialog; the close button is hidden.
    explicit Tadjuncts(QWidget* owner = nullptr);
    ~Tadjuncts() override;

    // ---- set-up by the embedding screen ----------------------------------------------
    void SetModule(const QString& id);
    QString module() const { return moduleId_; }
    // Sets the current group and reloads.
    void SetGroup(const QString& group);
    QString group() const { return group_; }
    // Further groups listed with the current one (comma-separated).
    void SetAdditionalGroups(const QString& groups) { additionalGroups_ = groups; }
    // 1 open only; 2 everything; 3 and 4 everything, adding only when allowed;
    // 5 open and adding, the row actions on the current operator's rows.
    void SetState(int state);
    int state() const { return state_; }
    // Who may change rows: 1 and 2 by the group's first character, else everyone.
    void SetPermissionMode(int mode) { permissionMode_ = mode; }
    int permissionMode() const { return permissionMode_; }
    void SetMayAdd(bool allowed);
    void SetShowClose(bool show);
    // In state 1: only the open button, in the first button's place.
    void SetViewOnly(bool viewOnly);
    // Called after add, modify and delete.
    void SetChangeNotification(std::function<void()> notify) { notify_ = std::move(notify); }
    // Empties the list (no group to show).
    void CloseList();

    // ---- actions (the buttons, menu items and a double click) --------------------------
    void Add();
    void Modify();
    void Delete();
    void Invalidate();
    void OpenCurrent();
    void DownloadCurrent();

    TfrmModifyAdjunct* dialog() const { return dialog_; }
    QPushButton* addButton() const { return btnAdd_; }
    QPushButton* modifyButton() const { return btnModify_; }
    QPushButton* deleteButton() const { return btnDelete_; }
    QPushButton* downloadButton() const { return btnDownload_; }
    QPushButton* openButton() const { return btnOpen_; }
    QPushButton* invalidateButton() const { return btnInvalidate_; }
    QPushButton* closeButton() const { return btnClose_; }
    // The row menu (添加..., 修改..., 删除..., 打开, 作废, 下载, then the grid's own items).
    QMenu* rowMenu() const { return menu_; }
    QAction* addMenuItem() const { return actAdd_; }

    QString listStatement() const override;

  signals:
    void closeRequested();

  private:
    struct Row {
        QString folder, file, group, name, extension, typeCode, contractNo, enable, operatorNo;
        qint64 size = 0;
    };
    void buildUi();
    void setUpColumns();
    void applyState();
    void followCurrentRow();
    bool currentRow(Row& row) const;
    Row rowAt(int index) const;
    // The permission to change the row; refuses with the message otherwise.
    bool mayChange(const Row& row) const;
    // Runs a statement of the list (no transaction), traced with the operation's
    // tag; a database error goes to the host's error box. The rows changed, or -1.
    int run(const QString& operation, const QString& statement) const;
    // The operation-log entry of an action on an attachment of the group.
    void writeLog(const QString& folder, const QString& file, const QString& nameWithExtension,
                  const QString& group, const QString& ending) const;
    // Erases the file on the server and then its row.
    bool removeAttachment(const Row& row, bool withLog);
    void notifyChange() const;
    void showMenu(const QPoint& at);

    TfrmModifyAdjunct* dialog_ = nullptr;
    QString moduleId_ = QStringLiteral("1");
    QString group_;
    QString additionalGroups_;
    int permissionMode_ = 1;
    int state_ = 0;
    bool mayAdd_ = false;
    bool showClose_ = false;
    bool viewOnly_ = false;
    std::function<void()> notify_;

    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnModify_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnDownload_ = nullptr;
    QPushButton* btnOpen_ = nullptr;
    QPushButton* btnInvalidate_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* actAdd_ = nullptr;
    QAction* actModify_ = nullptr;
    QAction* actDelete_ = nullptr;
    QAction* actOpen_ = nullptr;
    QAction* actInvalidate_ = nullptr;
    QAction* actDownload_ = nullptr;
};

}  // namespace otc::attachments
