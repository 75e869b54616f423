// The attachment list against a real OpenSSH server and on the local folder
// store: add, modify, open, download, delete and invalidate with their rows,
// files and log entries; server failures; the extension limit; temporary
// groups; permission modes; operating states; a hostile row.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "AttachmentsFixture.h"
#include "host/controls/DataGrid.h"
#include "host/core/Prompter.h"
#include "host/db/TKWQuery.h"
#include "module/attachments/AttachmentRules.h"
#include "module/attachments/Tadjuncts.h"

using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;

namespace otc::attachments {
namespace {

// Runs the attachment list through its buttons and compares what each action leaves in the table
// tadjunctlist, in the file store, in the operation log and in the grid. ListFixture adds the list
// helpers to either store fixture, so the same code serves a real SSH server (SftpList) and a
// local folder (StoreList). Adding and modifying open a modal dialog, so its answer is registered
// with answerDialogWith before the click. Rows from other operators or programs are written
// straight into the table, and a list shows them once its group is set afterwards.
const QString kGroup = QStringLiteral("b_20261222_7");

// The list in the state the contract screens use, counting its change notifications.
template <typename Base>
class ListFixture : public Base {
  protected:
    // SetGroup comes last because it loads the rows, which should happen with module and state
    // already in place. The callback captures the fixture, which outlives the lists since they are
    // locals of the test bodies.
    std::unique_ptr<Tadjuncts> makeList(const QString& group, int state = 2) {
        auto list = std::make_unique<Tadjuncts>();
        list->SetModule("1");
        list->SetState(state);
        list->SetChangeNotification([this] { ++notified; });
        list->SetGroup(group);
        return list;
    }
    // The dialog of 添加/修改 picks the file and confirms.
    void answerDialogWith(const QString& file, const QString& name = QString()) {
        // The handler runs later, when the button opens the dialog, so it copies file and name
        // instead of keeping references to the parameters. The word template is needed because
        // Base is a dependent type.
        this->modals().template on<TfrmModifyAdjunct>(
            [file, name](TfrmModifyAdjunct* dialog) {
                // An empty argument leaves that part of the dialog as the list filled it, so a
                // rename passes no file and an upload can keep the name derived from its file.
                if (!name.isEmpty()) dialog->nameEdit()->setText(name);
                if (!file.isEmpty()) dialog->setLocalFile(file);
                dialog->okButton()->click();
            },
            true);
    }
    QString field(const QString& column, const QString& where = QStringLiteral("1=1")) {
        const auto rs = this->db()->query("select " + column + " from tadjunctlist where " + where);
        return rs.rows.empty() ? QStringLiteral("<none>") : rs.rows[0][0].toString();
    }
    // Ordering by rowid keeps the entries in the order they were written, so last() is the entry
    // of the latest action.
    QStringList logDetails() {
        QStringList details;
        const auto rs = this->db()->query(
            "select vc_detail from toperatelog where l_kind = 6 and vc_category = '附件操作' order by rowid");
        for (const auto& row : rs.rows) details << row[0].toString();
        return details;
    }
    // Writes the row only: no file is stored, nothing is logged and an existing list does not
    // notice until SetGroup is called again. The values are bound, so names and groups with an
    // apostrophe can be inserted.
    void insertRow(const QString& folder, const QString& file, const QString& group, int operatorNo,
                   const QString& name = QStringLiteral("文件"),
                   const QString& extension = QStringLiteral(".pdf")) {
        this->db()->execute(
            "insert into tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, "
            "L_MODULE_ID, "
            "L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, "
            "S_FILE_EXT) "
            "values (:p, :f, :o, '2026-12-22 10:00:00', :g, 1, 5, :n, 4, 20261222, 20261222, '1', '  ', :e)",
            {{"p", folder}, {"f", file}, {"o", operatorNo}, {"g", group}, {"n", name}, {"e", extension}});
    }
    int notified = 0;
};

using SftpList = ListFixture<testing::SftpAttachmentsTest>;
using StoreList = ListFixture<testing::AttachmentsTest>;

// Follows one attachment through its whole life; each step works on the row and file the step
// before left behind.
TEST_F(SftpList, AddModifyOpenDownloadAndDeleteOnTheServer) {
    auto list = makeList(kGroup);
    const QByteArray data(70000, 'c');
    // No name is given, so the dialog takes "确认书" from the file name and keeps ".pdf" as the
    // extension.
    answerDialogWith(localFile(QStringLiteral("确认书.pdf"), data));
    list->addButton()->click();

    // Fatal on purpose: the field checks below read this one row and mean nothing without it.
    ASSERT_EQ(count("select count(*) from tadjunctlist"), 1);
    const QString folder = server().storeFolder() + "/1/20261222/1/";
    const QString file = field("S_SVR_FILE");
    EXPECT_EQ(field("S_SVR_PATH"), folder);
    EXPECT_EQ(field("S_FILE_NAME"), QStringLiteral("确认书"));
    EXPECT_EQ(field("S_FILE_EXT"), QStringLiteral(".pdf"));
    EXPECT_EQ(field("L_FILE_TYPE"), QStringLiteral("4"));
    EXPECT_EQ(field("L_FILE_SIZE"), QStringLiteral("70000"));
    EXPECT_EQ(field("S_FILE_CODE"), QStringLiteral("  "));
    EXPECT_EQ(field("C_ENABLE"), QStringLiteral("1"));
    EXPECT_EQ(field("S_GROUP_ID"), kGroup);
    // Both dates are the business date, so joining them gives 20261222 twice.
    EXPECT_EQ(field("L_AVAIL_DATE") + field("L_INVAL_DATE"), QStringLiteral("2026122220261222"));
    EXPECT_EQ(readFile(folder + file), data);
    EXPECT_EQ(notified, 1);
    // The log names the file with its extension, although the table stores name and extension in
    // separate columns.
    EXPECT_EQ(logDetails(), QStringList{operationLogDetail(folder, file, QStringLiteral("确认书.pdf"), kGroup,
                                                           QStringLiteral("新增成功"))});
    otc::controls::DataGrid* grid = list->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("确认书"));
    // Cut, not rounded: 70000 / 1024 = 68.359 shows as 68.35.
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("68.35Kb"));
    // The grid translates stored codes: type 4 appears as 补充协议 and the enabled flag 1 as 有效.
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("补充协议"));
    EXPECT_EQ(grid->cellText(0, 6), QStringLiteral("有效"));
    EXPECT_FALSE(grid->cellIcon(0, 0).isNull());
    EXPECT_TRUE(list->modifyButton()->isEnabled());

    // A new name without a new file must change the row but keep the server file, so the store
    // still holds exactly one.
    answerDialogWith(QString(), QStringLiteral("确认书二"));
    list->modifyButton()->click();
    EXPECT_EQ(field("S_FILE_NAME"), QStringLiteral("确认书二"));
    EXPECT_EQ(field("S_SVR_FILE"), file);
    EXPECT_EQ(server().storeFolder().isEmpty(), false);
    EXPECT_EQ(storedFiles().size(), 1);
    EXPECT_TRUE(logDetails().last().endsWith(QStringLiteral("修改成功")));

    list->openButton()->click();
    // Fatal because the next line indexes the list. The local copy already carries the new name.
    ASSERT_EQ(opened, QStringList{tempFolder() + QStringLiteral("/确认书二.pdf")});
    EXPECT_EQ(readFile(opened[0]), data);

    const QString target = env().dir() + QStringLiteral("/saved/确认书二");
    prompter().expect(PromptKind::SaveFile, QString(), ScriptedPrompter::chosen(target));
    list->downloadButton()->click();
    EXPECT_EQ(readFile(target + ".pdf"), data);

    // Confirming removes row and server file together; Cancel is the preselected button.
    prompter().expect(PromptKind::OkCancel, QStringLiteral("确定要删除当前附件吗?"),
                      ScriptedPrompter::button(otc::host::ButtonOk));
    list->deleteButton()->click();
    EXPECT_EQ(prompter().prompts().last().defaultButton, otc::host::ButtonCancel);
    EXPECT_EQ(prompter().prompts().last().caption, QStringLiteral("提示"));
    EXPECT_EQ(count("select count(*) from tadjunctlist"), 0);
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_TRUE(logDetails().last().endsWith(QStringLiteral("删除成功")));
    EXPECT_EQ(grid->rowCount(), 0);
    // With the last row gone there is nothing to act on, so the button is disabled.
    EXPECT_FALSE(list->deleteButton()->isEnabled());
    // Add, modify and delete each notify once; open and download change nothing and do not notify.
    EXPECT_EQ(notified, 3);
}

// The cases depend on their order, since each undoes the fault of the one before and sets its own.
// Stopping the server comes last because nothing here starts it again.
TEST_F(SftpList, ServerFailuresReachTheUserAndAddNothing) {
    const struct {
        const char* what;
        const char* fragment;
    } cases[] = {{"password", "密码"}, {"hostkey", "未登记"}, {"down", "无法连接"}};
    // Its known_hosts path names a file that does not exist, so the host key counts as not
    // registered.
    QTemporaryDir empty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString what = QString::fromLatin1(c.what);
        if (what == "password") SetSysParameter(60619, QStringLiteral("wrong-secret"));
        if (what == "hostkey") {
            // The right password is restored first; otherwise the login could fail as well and
            // hide which fault is being reported.
            SetSysParameter(60619, otc::test::SshServer::password());
            qputenv("OTC_SSH_KNOWN_HOSTS", (empty.path() + "/known_hosts").toUtf8());
        }
        if (what == "down") {
            qputenv("OTC_SSH_KNOWN_HOSTS", server().knownHostsFile().toUtf8());
            server().stop();
        }
        auto list = makeList(kGroup);
        answerDialogWith(localFile("a.pdf", "abc"));
        prompter().expectContaining(PromptKind::Warning, QStringLiteral("附件保存失败:"));
        prompter().expect(PromptKind::OkCancel, QStringLiteral("附件保存失败,是否重试?"),
                          ScriptedPrompter::button(otc::host::ButtonCancel));
        // Reset for each case, so the count below belongs to this click alone.
        notified = 0;
        list->addButton()->click();
        // The general failure text is the same in all cases; the fragment shows that the actual
        // cause reached the user.
        EXPECT_TRUE(prompter().texts().join('\n').contains(QString::fromUtf8(c.fragment)));
        EXPECT_EQ(count("select count(*) from tadjunctlist"), 0);
        EXPECT_TRUE(storedFiles().isEmpty());
        EXPECT_EQ(notified, 1);  // also after a cancelled dialog
        for (const QString& text : prompter().texts())
            EXPECT_FALSE(text.contains(otc::test::SshServer::password()) || text.contains("wrong-secret"));
        // Emptied so that the next case cannot find its fragment among the texts of this one.
        prompter().clear();
    }
    // Neither password is logged either (the traces of every transfer are in the log folder).
    bool traced = false;
    for (const QString& secret : {otc::test::SshServer::password(), QStringLiteral("wrong-secret")}) {
        for (const QFileInfo& log : QDir(env().logDir()).entryInfoList(QDir::Files)) {
            const QByteArray content = readFile(log.filePath());
            // Remembers that at least one log really holds an upload trace; without it the search
            // for passwords would also pass on an empty log folder.
            traced = traced || content.contains(QStringLiteral("附件上传:").toUtf8());
            EXPECT_FALSE(content.contains(secret.toUtf8())) << log.fileName().toStdString();
        }
    }
    EXPECT_TRUE(traced);
}

TEST_F(SftpList, AnElevenCharacterExtensionIsRefusedAfterTheUpload) {
    auto list = makeList(kGroup);
    // The dot counts: ".abcdefghij" is one dot and ten letters, eleven characters.
    answerDialogWith(localFile("scan.abcdefghij", "scan"));
    prompter().expect(PromptKind::Information, QStringLiteral("文件扩展名.abcdefghij超过长度"));
    list->addButton()->click();
    EXPECT_EQ(count("select count(*) from tadjunctlist"), 0);
    EXPECT_EQ(storedFiles().size(), 1);  // the uploaded file stays
    // Unlike a cancelled dialog, which still notifies once, this refusal sends no notification.
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(logDetails().isEmpty());
}

TEST_F(SftpList, DestroyingAListOfATemporaryGroupRemovesItsTemporaryAttachments) {
    {
        // The inner scope destroys this list before the count below, which shows that its group
        // "b_keep" survives the destructor.
        auto saved = makeList(QStringLiteral("b_keep"));
        answerDialogWith(localFile("keep.pdf", "keep"));
        saved->addButton()->click();
    }
    ASSERT_EQ(count("select count(*) from tadjunctlist"), 1);  // a saved group loses nothing

    // The leading 0 marks the group as temporary. The additional group makes the kept attachment
    // appear in the same grid, so the destructor meets rows of both kinds.
    auto list = makeList(QStringLiteral("0_20261222_1"));
    list->SetAdditionalGroups(QStringLiteral("b_keep"));
    for (const char* name : {"t1.pdf", "t2.pdf"}) {
        answerDialogWith(localFile(name, name));
        list->addButton()->click();
    }
    // Two temporary attachments and the kept one.
    ASSERT_EQ(list->grid()->rowCount(), 3);
    ASSERT_EQ(storedFiles().size(), 3);
    // The attachment added last is the current and only highlighted row.
    const int current = list->grid()->currentRow();
    EXPECT_EQ(list->grid()->selectedRows(), QList<int>{current});
    EXPECT_EQ(list->grid()->cellText(current, 0), QStringLiteral("t2"));
    // Taken just before the list is destroyed, so the comparison at the end covers the destructor
    // alone.
    const int logs = static_cast<int>(logDetails().size());
    list.reset();
    EXPECT_EQ(count("select count(*) from tadjunctlist where S_GROUP_ID like '0%'"), 0);
    EXPECT_EQ(count("select count(*) from tadjunctlist where S_GROUP_ID = 'b_keep'"), 1);
    // field() needs no condition here, because the kept row is the only one left to read.
    EXPECT_EQ(storedFiles(), QStringList{"1/20261222/1/" + field("S_SVR_FILE")});
    EXPECT_EQ(logDetails().size(), logs);  // without log entries
}

TEST_F(StoreList, InvalidatingAskedOnceChangesTheRowOnce) {
    auto list = makeList(kGroup);
    answerDialogWith(localFile("a.pdf", "abc"));
    list->addButton()->click();
    // One confirmation is scripted for two clicks. The second click finds the row already invalid
    // and must neither ask nor log.
    prompter().expect(PromptKind::OkCancel, QStringLiteral("确定要作废当前附件吗?"),
                      ScriptedPrompter::button(otc::host::ButtonOk));
    list->invalidateButton()->click();
    EXPECT_EQ(prompter().prompts().last().defaultButton, otc::host::ButtonCancel);
    EXPECT_EQ(field("C_ENABLE"), QStringLiteral("0"));
    EXPECT_EQ(list->grid()->cellText(0, 6), QStringLiteral("无效"));
    EXPECT_TRUE(logDetails().last().endsWith(QStringLiteral("作废成功")));
    EXPECT_EQ(storedFiles().size(), 1);  // the file stays

    const int logs = static_cast<int>(logDetails().size());
    list->invalidateButton()->click();  // asks nothing
    EXPECT_EQ(logDetails().size(), logs);
}

// Each case deletes a row that another operator added. Mode 1 admits groups starting with 1 and
// mode 2 those starting with 3, while neither admits the other's; mode 3 also admits the ordinary
// group.
TEST_F(StoreList, PermissionModesDecideWhoMayChangeARow) {
    const struct {
        int mode;
        const char* group;
        bool allowed;
    } cases[] = {{1, "b_20261222_7", false}, {1, "1_x", true},  {1, "3_x", false},
                 {2, "3_x", true},           {2, "1_x", false}, {3, "b_20261222_7", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.group);
        db()->execute("delete from tadjunctlist");
        // The only row in the table, so it is the one the delete button acts on.
        insertRow("/1/20261222/2/", "F2", QString::fromLatin1(c.group), 2);  // added by operator 2
        auto list = makeList(QString::fromLatin1(c.group));
        list->SetPermissionMode(c.mode);
        if (c.allowed)
            prompter().expect(PromptKind::OkCancel, QStringLiteral("确定要删除当前附件吗?"),
                              ScriptedPrompter::button(otc::host::ButtonCancel));
        else
            prompter().expect(PromptKind::Information, QStringLiteral("没有操作权限！"));
        list->deleteButton()->click();
        // The row stays in both branches: a refusal stops at the message, and a permitted delete
        // is cancelled at the question. Which prompt appears is what tells them apart.
        EXPECT_EQ(count("select count(*) from tadjunctlist"), 1);
        // Checked inside the loop, so a prompt that never came is reported under the case that
        // expected it.
        prompter().verifyAllAsked();
    }
    // The operator who added a row may always change it.
    db()->execute("delete from tadjunctlist");
    // Added by operator 1 this time; getting the question instead of the refusal is the proof, and
    // Cancel leaves the row alone.
    insertRow("/1/20261222/1/", "F1", kGroup, 1);
    auto own = makeList(kGroup);
    prompter().expect(PromptKind::OkCancel, QStringLiteral("确定要作废当前附件吗?"),
                      ScriptedPrompter::button(otc::host::ButtonCancel));
    own->invalidateButton()->click();
}

TEST_F(StoreList, OperatingStatesAndTheDetailViewForm) {
    // The detail view: state 2 with only open and download shown.
    auto detail = makeList(kGroup);
    for (QPushButton* b : {detail->addButton(), detail->modifyButton(), detail->invalidateButton(),
                           detail->closeButton(), detail->deleteButton()})
        b->hide();
    // The group has no rows yet, so even the permitted actions are disabled.
    EXPECT_FALSE(detail->openButton()->isEnabled());
    EXPECT_FALSE(detail->downloadButton()->isEnabled());
    insertRow("/1/20261222/2/", "F2", kGroup, 2);
    insertRow("/1/20261222/1/", "F1", kGroup, 1);
    // Setting the same group again reloads the rows just inserted behind the list's back.
    detail->SetGroup(kGroup);
    EXPECT_TRUE(detail->openButton()->isEnabled());
    EXPECT_TRUE(detail->downloadButton()->isEnabled());

    // State 5: the row actions follow the operator of the current row.
    auto five = makeList(kGroup, 5);
    EXPECT_TRUE(five->addButton()->isEnabled());
    // In state 5 the add button and the add menu item differ: the button is enabled, the menu item
    // is not.
    EXPECT_FALSE(five->addMenuItem()->isEnabled());
    // locate() moves the query to the row, and the grid is then set to the same position; -1
    // selects nothing if the row is missing. F2 belongs to operator 2, so even opening it is
    // disabled.
    five->grid()->setCurrentRow(five->query()->locate("S_SVR_FILE", {"F2"}) ? five->query()->currentRow()
                                                                            : -1);
    EXPECT_FALSE(five->modifyButton()->isEnabled());
    EXPECT_FALSE(five->openButton()->isEnabled());
    // F1 was added by operator 1, the one running the test, so the same buttons become available.
    five->grid()->setCurrentRow(five->query()->locate("S_SVR_FILE", {"F1"}) ? five->query()->currentRow()
                                                                            : -1);
    EXPECT_TRUE(five->modifyButton()->isEnabled());
    EXPECT_TRUE(five->invalidateButton()->isEnabled());

    // State 1, view only: the open button alone, in the first place.
    auto view = makeList(kGroup, 1);
    view->SetViewOnly(true);
    // Visibility and button positions can be checked only once the list is shown.
    view->show();
    EXPECT_TRUE(view->openButton()->isEnabled());
    EXPECT_FALSE(view->deleteButton()->isEnabled());
    EXPECT_FALSE(view->addButton()->isVisible());
    EXPECT_TRUE(view->openButton()->isVisible());
    // The hidden buttons leave no gap: the open button moves into the left quarter of the list.
    EXPECT_LT(view->openButton()->x(), view->width() / 4);

    // Other states enable nothing; the may-add flag opens adding in states 3 and 4.
    auto three = makeList(kGroup, 3);
    EXPECT_FALSE(three->addButton()->isEnabled());
    // The flag takes effect at once, without setting the state or the group again.
    three->SetMayAdd(true);
    EXPECT_TRUE(three->addButton()->isEnabled());
    EXPECT_TRUE(three->modifyButton()->isEnabled());
    auto none = makeList(kGroup, 0);
    EXPECT_FALSE(none->openButton()->isEnabled());
}

TEST_F(StoreList, AHostileRowCanNeitherLeaveTempNorReachOtherServerFiles) {
    // A row another program wrote: names, extension and folder that try to climb out.
    QDir().mkpath(env().fileServerDir() + "/1/20261222/1");
    QFile stored(env().fileServerDir() + "/1/20261222/1/H1");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("h");
    stored.close();
    // The apostrophe in group and name would break a statement that pastes them in as text; the
    // list has to find both rows regardless.
    insertRow(env().fileServerDir() + "/1/20261222/1/", "H1", "b_o'x", 1,
              QStringLiteral("../../../tmp/o'evil"), QStringLiteral(".txt"));
    // Three steps up from the folder 1/20261222/1 lead back to the root of the store, outside the
    // folder for attachments of that day and operator.
    insertRow(env().fileServerDir() + "/1/20261222/1/../../../", "secret", "b_o'x", 1, QStringLiteral("s"),
              QStringLiteral(".txt"));
    auto list = makeList(QStringLiteral("b_o'x"));
    ASSERT_EQ(list->grid()->rowCount(), 2);

    // The buttons act on the current row of the query, so locating a row selects the one to open.
    list->query()->locate("S_SVR_FILE", {"H1"});
    list->openButton()->click();
    // Slashes turn into underscores while the apostrophe stays, so the copy lies directly in Temp.
    EXPECT_EQ(opened, QStringList{tempFolder() + QStringLiteral("/.._.._.._tmp_o'evil.txt")});

    list->query()->locate("S_SVR_FILE", {"secret"});
    prompter().expectContaining(PromptKind::Warning, QStringLiteral("打开附件失败！服务器路径无效"));
    list->openButton()->click();
    // The question comes first; the path is refused only when the confirmed delete reaches the
    // server file.
    prompter().expect(PromptKind::OkCancel, QStringLiteral("确定要删除当前附件吗?"),
                      ScriptedPrompter::button(otc::host::ButtonOk));
    prompter().expectContaining(PromptKind::Information, QStringLiteral("服务器路径无效:"));
    list->deleteButton()->click();
    EXPECT_EQ(count("select count(*) from tadjunctlist"), 2);  // its row stays with the refusal
    // Only H1 was handed to the opener; the refused row never got that far.
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace
}  // namespace otc::attachments
