// The attachment dialog on the local folder store: the checks of 确定 in
// their order, the upload folder and name, editing, retrying, the closing
// guard, and open and download with their local files.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "AttachmentsFixture.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/core/Prompter.h"
#include "module/attachments/AttachmentRules.h"

using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;

namespace otc::attachments {
namespace {

// Drives one TfrmModifyAdjunct through its own buttons and setters and checks the user prompts,
// the files in the local folder store and the dialog's fields afterwards. SetUp gives the dialog
// the server settings, operator and business date that decide where an upload lands. Prompts are
// scripted before the action that raises them, because a click on OK runs checks, upload and
// questions before it returns. Tests that need a stored file create it with uploaded() and then
// pass the dialog's server folder and file back to Open, Download or Erase.
class DialogTest : public testing::AttachmentsTest {
  protected:
    // The base SetUp has to run first, since the settings are read from the system parameters of
    // the test environment.
    void SetUp() override {
        AttachmentsTest::SetUp();
        dialog = std::make_unique<TfrmModifyAdjunct>();
        dialog->setServerSettings(FileServerSettings::fromSystemParameters());
        dialog->setOperatorNo(kwGetOperatorNo());
        dialog->setBusinessDate(QString::number(kwGetInitDate()));
    }
    // The dialog is destroyed while the environment still stands; left to the member's own
    // destructor it would outlive the base TearDown.
    void TearDown() override {
        dialog.reset();
        AttachmentsTest::TearDown();
    }
    // Uploads a file as a new attachment and answers its folder + file.
    QString uploaded(const QString& name, const QByteArray& data) {
        // Without Reset the dialog could still hold the server file of an earlier upload and treat
        // this one as its replacement, which erases the old file.
        dialog->Reset();
        dialog->setLocalFile(localFile(name, data));
        dialog->okButton()->click();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        return serverPath(dialog->serverFolder(), dialog->serverFile());
    }
    QString folderOfDay() const { return storeFolder() + "/1/20261222/1/"; }

    std::unique_ptr<TfrmModifyAdjunct> dialog;
};

// The local file is missing until the last steps, so the two name checks are seen to come before
// the file check. A blank name counts as empty, and a colon makes a name forbidden.
TEST_F(DialogTest, ConfirmChecksInOrderThenUploadsUnderANewGuid) {
    prompter().expect(PromptKind::Information, QStringLiteral("附件名称不能为空！"));
    dialog->nameEdit()->setText("   ");
    dialog->okButton()->click();

    prompter().expect(PromptKind::Information, forbiddenNameMessage());
    dialog->nameEdit()->setText("期权:确认书");
    dialog->okButton()->click();

    // With a valid name but no file, OK reports the gap and then offers the file picker itself;
    // cancelling the picker ends the attempt.
    prompter().expect(PromptKind::Information, QStringLiteral("请选择需要添加的附件！"));
    prompter().expect(PromptKind::OpenFile, QString(), ScriptedPrompter::cancelled());
    dialog->nameEdit()->setText("期权 确认书");
    dialog->okButton()->click();

    // A file of zero bytes is turned down like a missing one: message first, then the picker
    // again.
    prompter().expect(
        PromptKind::Information,
        QStringLiteral("您选择的附件为空或已被占用,\r\n请选择非空附件或关闭已打开的附件后再尝试！"));
    prompter().expect(PromptKind::OpenFile, QString(), ScriptedPrompter::cancelled());
    dialog->setLocalFile(localFile("empty.pdf", QByteArray()));
    dialog->okButton()->click();
    // Rejected is also the initial result of a QDialog, so this covers all four clicks: none of
    // them accepted the dialog or stored a file.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(storedFiles().isEmpty());
    // The file picker is left out because it does not share the caption of the messages.
    for (const auto& p : prompter().prompts()) {
        if (p.kind != PromptKind::OpenFile) {
            EXPECT_EQ(p.caption, QStringLiteral("提示"));
        }
    }

    const QByteArray data(3000, 'x');
    dialog->setLocalFile(localFile("confirm.pdf", data));
    // The size is cut to two decimals, not rounded: 3000 / 1024 = 2.9297 shows as 2.92.
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("2.92Kb"));
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->attachmentName(), QStringLiteral("期权 确认书"));  // a typed name stays
    EXPECT_EQ(dialog->serverFolder(), env().fileServerDir() + "/1/20261222/1/");
    // A GUID has 32 hex digits and 4 hyphens, 36 characters without braces. The stored name
    // carries no extension; that is kept apart in extension().
    EXPECT_EQ(dialog->serverFile().size(), 36);
    EXPECT_FALSE(dialog->serverFile().contains('{'));
    EXPECT_EQ(dialog->extension(), QStringLiteral(".pdf"));
    EXPECT_EQ(dialog->fileSize(), 3000);
    EXPECT_EQ(readFile(folderOfDay() + dialog->serverFile()), data);
    EXPECT_TRUE(dialog->progressBar()->isHidden());
    EXPECT_FALSE(dialog->uploading());
}

// Handing an existing server folder and file to a reset dialog makes the next OK an edit instead
// of a new attachment.
TEST_F(DialogTest, EditingChangesTheServerFileOnlyWithANewFile) {
    const QString first = uploaded("a.pdf", "first");
    const QString folder = dialog->serverFolder(), file = dialog->serverFile();

    dialog->Reset();
    dialog->setAttachmentName("renamed");
    dialog->setServerFolder(folder);
    dialog->setServerFile(file);
    // No local file is chosen here, yet OK neither complains nor transfers: the known server file
    // satisfies the file check, and the store still holds one file.
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->serverFile(), file);
    EXPECT_EQ(storedFiles().size(), 1);

    // The dialog still holds the old server file, so this upload replaces it. The result is not
    // checked again because it would still be Accepted from the click before.
    dialog->setLocalFile(localFile("b.docx", "second"));
    dialog->okButton()->click();
    EXPECT_NE(dialog->serverFile(), file);
    EXPECT_EQ(dialog->extension(), QStringLiteral(".docx"));
    EXPECT_EQ(storedFiles(), QStringList{"1/20261222/1/" + dialog->serverFile()});  // the old file is erased
}

TEST_F(DialogTest, FailedUploadsAskToRetryAndConfirmAgain) {
    // A store address the library refuses: each try fails, OK tries again.
    dialog->setServerSettings({QStringLiteral("file://relative/path"), 111, "username", QString(), "/"});
    dialog->setLocalFile(localFile("a.pdf", "abc"));
    const QString retry = QStringLiteral("附件保存失败,是否重试?");
    // One click leads to all four prompts. The first question is answered with OK, which starts a
    // second try with its own warning; Cancel on the second question ends the loop.
    prompter().expectContaining(PromptKind::Warning, QStringLiteral("附件保存失败:文件服务器地址无效"));
    prompter().expect(PromptKind::OkCancel, retry, ScriptedPrompter::button(otc::host::ButtonOk));
    prompter().expectContaining(PromptKind::Warning, QStringLiteral("附件保存失败:"));
    prompter().expect(PromptKind::OkCancel, retry, ScriptedPrompter::button(otc::host::ButtonCancel));
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // Without a user name nothing is transferred: the question says why, and opening refuses.
    dialog->setServerSettings({env().fileServerDir(), 111, QString(), QString(), "/"});
    // This time no warning comes before the question; the reason is appended to it on a second
    // line. The store address itself is valid, so the empty user name alone causes the refusal.
    prompter().expect(PromptKind::OkCancel, retry + "\r\n" + QStringLiteral("当前无法连接到文件服务器！"),
                      ScriptedPrompter::button(otc::host::ButtonCancel));
    dialog->okButton()->click();
    EXPECT_EQ(dialog->stateLabel()->text(), QStringLiteral("无法连接文件服务器"));
    prompter().expect(PromptKind::Warning, QStringLiteral("无法连接到文件服务器！"));
    // Open has its own message for the missing connection and returns false before a file is
    // fetched or handed to the opener.
    EXPECT_FALSE(dialog->Open("/1/", "x", 3, "a", ".pdf"));
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DialogTest, TheDialogStaysOpenWhileUploading) {
    dialog->setLocalFile(localFile("big.bin", QByteArray(2 * 1024 * 1024, 'b')));
    // A close request arriving while the transfer repaints the window.
    QTimer::singleShot(0, dialog.get(), [this] { dialog->reject(); });
    // click() returns after the upload has ended, so the timer is armed beforehand and can fire in
    // time only if the transfer processes events. The refused reject() must not stop the upload or
    // spoil its Accepted result.
    prompter().expect(PromptKind::Information, QStringLiteral("附件正在保存中,请勿关闭！"));
    dialog->okButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(storedFiles().size(), 1);
}

TEST_F(DialogTest, TypeThreeShowsTheContractNumber) {
    // isVisible() is true for a child only once its window is shown, so the checks on the contract
    // row need this call.
    dialog->show();
    dialog->typeCombo()->setValue("3");
    EXPECT_TRUE(dialog->contractRow()->isVisible());
    EXPECT_TRUE(dialog->contractEdit()->isEnabled());
    // The window is 224 high with the contract row and shrinks when another type hides it.
    EXPECT_EQ(dialog->height(), 224);
    dialog->typeCombo()->setValue("1");
    EXPECT_FALSE(dialog->contractRow()->isVisible());
    EXPECT_FALSE(dialog->contractEdit()->isEnabled());
    EXPECT_LT(dialog->height(), 224);
    dialog->Reset();
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("请选择附件..."));
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("输入相关信息后,选择需要上传的附件,点确定即可"));
}

TEST_F(DialogTest, OpenFetchesIntoTempAndReopensACopyInUse) {
    const QByteArray data("%PDF-1.4 contract");
    uploaded("c.pdf", data);
    const QString folder = dialog->serverFolder(), file = dialog->serverFile();
    // Temp gets a subfolder and a closed leftover file, to see which of them Open clears away
    // before it fetches.
    QDir().mkpath(tempFolder() + "/keep");
    QFile stale(tempFolder() + "/stale.txt");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(dialog->Open(folder, file, data.size(), QStringLiteral("合同"), ".pdf"));
    // The local copy is named after the attachment and its extension, not after the GUID on the
    // server.
    const QString local = tempFolder() + QStringLiteral("/合同.pdf");
    EXPECT_EQ(opened, QStringList{local});
    EXPECT_EQ(readFile(local), data);
    EXPECT_FALSE(QFile::exists(tempFolder() + "/stale.txt"));
    EXPECT_TRUE(QFileInfo(tempFolder() + "/keep").isDir());
    EXPECT_TRUE(dialog->progressBar()->isHidden());
    EXPECT_FALSE(dialog->isVisible());

    // Open in another program: opened again as it is, without a transfer (the server has lost it).
    ASSERT_TRUE(dialog->Erase(folder, file));
    QFile inUse(local);
    ASSERT_TRUE(inUse.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dialog->Open(folder, file, data.size(), QStringLiteral("合同"), ".pdf"));
    EXPECT_EQ(opened.size(), 2);
    // Once the handle is closed the local copy no longer counts as in use, so Open turns to the
    // server again and reports the missing file.
    inUse.close();

    prompter().expect(PromptKind::Warning, QStringLiteral("打开附件失败！文件服务器上没有文件:") +
                                               serverPath(folder, file) + "\r\n" +
                                               QStringLiteral("目标目录：") + folder + "\r\n" +
                                               QStringLiteral("目标文件：") + file);
    EXPECT_FALSE(dialog->Open(folder, file, data.size(), QStringLiteral("合同"), ".pdf"));
    // The file is still missing on the server, yet the message is about the extension: that check
    // comes before the transfer.
    prompter().expect(PromptKind::Information, QStringLiteral("无扩展名，请下载后选择合适的程序打开！"));
    EXPECT_FALSE(dialog->Open(folder, file, data.size(), QStringLiteral("合同"), ""));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(DialogTest, DownloadAsksBeforeReplacingAFile) {
    const QByteArray data("term sheet");
    uploaded("t.pdf", data);
    const QString folder = dialog->serverFolder(), file = dialog->serverFile();
    const QString target = env().dir() + QStringLiteral("/下载/条款");

    // The chosen name has no extension and its folder is not created by the test; Download adds
    // .pdf and the file arrives there.
    prompter().expect(PromptKind::SaveFile, QString(), ScriptedPrompter::chosen(target));
    ASSERT_TRUE(dialog->Download(folder, file, QStringLiteral("条款"), data.size(), ".pdf"));
    EXPECT_EQ(readFile(target + ".pdf"), data);
    EXPECT_EQ(prompter().prompts().last().caption, QStringLiteral("下载"));

    // A chosen name that already ends in .pdf is kept as it is, so it hits the file just saved.
    // Answering No makes Download return false.
    prompter().expect(PromptKind::SaveFile, QString(), ScriptedPrompter::chosen(target + ".pdf"));
    prompter().expectNo(PromptKind::YesNo, QStringLiteral("文件名重复，是否继续？"));
    EXPECT_FALSE(dialog->Download(folder, file, QStringLiteral("条款"), data.size(), ".pdf"));
    const auto& question = prompter().prompts().last();
    // No is the preselected button, so pressing Enter by habit does not overwrite a file.
    EXPECT_EQ(question.defaultButton, otc::host::ButtonNo);
    EXPECT_FALSE(QFile::exists(target + ".pdf.pdf"));

    prompter().expect(PromptKind::SaveFile, QString(), ScriptedPrompter::chosen(env().dir() + "/other"));
    prompter().expectContaining(PromptKind::Stop, QStringLiteral("获取文件失败：文件服务器上没有文件"));
    EXPECT_FALSE(dialog->Download(folder, "missing", QStringLiteral("条款"), data.size(), ".pdf"));
    // A failed transfer must not leave an empty or partial target file behind.
    EXPECT_FALSE(QFile::exists(env().dir() + "/other.pdf"));
}

TEST_F(DialogTest, NamesAndPathsFromTheDatabaseCannotLeaveTheirFolders) {
    uploaded("h.txt", "hostile");
    const QString folder = dialog->serverFolder(), file = dialog->serverFile();

    // Slashes in the attachment name become underscores, so "../../evil" ends up as the plain file
    // name ".._.._evil.txt" directly in Temp.
    ASSERT_TRUE(dialog->Open(folder, file, 7, QStringLiteral("../../evil"), ".txt"));
    EXPECT_EQ(opened, QStringList{tempFolder() + QStringLiteral("/.._.._evil.txt")});
    prompter().expect(PromptKind::Information, QStringLiteral("无扩展名，请下载后选择合适的程序打开！"));
    // An extension containing path separators is treated like no extension at all.
    EXPECT_FALSE(dialog->Open(folder, file, 7, QStringLiteral("a"), "/../../evil"));

    // A server folder with ".." parts is never handed to the library.
    prompter().expectContaining(PromptKind::Warning, QStringLiteral("打开附件失败！服务器路径无效"));
    EXPECT_FALSE(dialog->Open(folder + "../../", file, 7, QStringLiteral("a"), ".txt"));
    // Erase reports the same kind of refusal as information, where Open gives a warning.
    prompter().expect(PromptKind::Information,
                      QStringLiteral("服务器路径无效:") + folder + "/../" + "/" + file);
    EXPECT_FALSE(dialog->Erase(folder + "/../", file));
    // The refused calls left the uploaded file in place.
    EXPECT_EQ(storedFiles().size(), 1);
}

}  // namespace
}  // namespace otc::attachments
