// Attachments of the element editor's strip and of the detail view's 交易附件
// page, on the local folder store of the test's file server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "common/TestEnv.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/attachments/AttachmentRules.h"
#include "module/attachments/Tadjuncts.h"
#include "module/attachments/TfrmModifyAdjunct.h"
#include "module/contracts/ElementAttachmentStrip.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"
#include "module/contracts/TfrmOtcoptionElement.h"

using otc::attachments::TfrmModifyAdjunct;
using otc::contracts::DetailPage;
using otc::contracts::ElementAttachmentStrip;
using otc::contracts::TfrmOtcoptionContractDeatil;
using otc::contracts::TfrmOtcoptionElement;
using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Each test starts with two attachment rows in the database and no files behind them, so
// storedFiles() is empty until a test uploads something. The helpers prepare a local file, push it
// through the strip by a real click, then look at both the store folder and tadjunctlist.
class Attachments : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        // S_GROUP_ID ties a file to its contract: 'b_', the contract's entry date, '_' and its
        // number, so contract 1002 entered on 20261221 owns 'b_20261221_1002'. The name and the
        // extension are separate columns.
        otc::test::TestEnvOptions o;
        // A file of contract 1002 (entered 20261221) and one of 1008 (entered 20260202).
        o.fixtureSql = QStringLiteral(
            "insert into tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, "
            "L_MODULE_ID, "
            "L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, "
            "S_FILE_EXT) "
            "values ('/1/20261221/1/', '0a1b2c3d-0000-4000-8000-000000001002', 1, '2026-12-21 10:00:00', "
            "'b_20261221_1002', 1, 10, '确认书', 4, 20261221, 20261221, '1', '  ', '.pdf');"
            "insert into tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, "
            "L_MODULE_ID, "
            "L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, "
            "S_FILE_EXT) "
            "values ('/1/20260202/2/', '0a1b2c3d-0000-4000-8000-000000001008', 2, '2026-02-02 10:00:00', "
            "'b_20260202_1008', 1, 2048, '交易确认书', 4, 20260202, 20260202, '1', '  ', '.pdf');");
        return o;
    }

    // The file is closed when f goes out of scope, so its bytes are on disk before the caller
    // hands the path on. A second call with the same name replaces the content.
    QString localFile(const QString& name, const QByteArray& data) {
        QDir().mkpath(env().dir() + "/local");
        const QString path = env().dir() + "/local/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

    // Files below the store's folder, relative to it.
    QStringList storedFiles() const {
        // Paths are kept relative to the store's root so that tests can compare them without
        // knowing the temporary folder.
        QStringList found;
        const QString root = const_cast<Attachments*>(this)->env().fileServerDir();
        // A std::function instead of auto, because the lambda has to call itself by name for
        // subfolders.
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            for (const QFileInfo& info :
                 QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (info.isDir())
                    walk(info.filePath());
                else
                    found << QDir(root).relativeFilePath(info.filePath());
            }
        };
        walk(root);
        return found;
    }

    // Returns the first cell as a number, or -1 without rows, which keeps "no such record" apart
    // from a count of 0. It therefore also serves to fetch a single number such as a contract's
    // key.
    qint64 count(const QString& sql) {
        const auto rs = db()->query(sql);
        return rs.rows.empty() ? -1 : rs.rows[0][0].toLongLong();
    }

    // Clicks the upload line and picks the file; the message the strip answers with, if any.
    void uploadThroughTheStrip(ElementAttachmentStrip* strip, const QString& path,
                               const QString& message = {}) {
        // The answers are queued before the click, because the click itself brings up the file
        // prompt and then the message.
        prompter().expect(PromptKind::OpenFile, QString(), ScriptedPrompter::chosen(path));
        if (!message.isEmpty()) prompter().expect(PromptKind::Information, message);
        QTest::mouseClick(strip->uploadLine(), Qt::LeftButton);
        env().verify();
    }
};

// Follows one upload through a new contract: refused files first, then a good one, then the
// confirmation that gives the contract its number and the files their final group.
TEST_F(Attachments, UploadsAreCheckedStoredLoggedAndMovedToTheNewContractsGroup) {
    QString dialogGroup;
    // Registered ahead of ShowOtcoptionElement, which does not return until the dialog is closed;
    // the lambda plays the user while it is open.
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        ElementAttachmentStrip* strip = d->attachmentStrip();
        // Copied to the outer variable because the group is needed for the database check after
        // the dialog has gone.
        dialogGroup = d->attachmentGroup();
        EXPECT_EQ(strip->group(), dialogGroup);
        EXPECT_EQ(strip->fileCount(), 0);

        // A name a file server cannot take, a missing file and an empty one stop before any transfer.
        uploadThroughTheStrip(strip, localFile("a|b.pdf", "x"), otc::attachments::forbiddenNameMessage());
        // This path was not written by localFile, so the file does not exist.
        uploadThroughTheStrip(strip, env().dir() + "/local/none.pdf", u8("请选择需要添加的附件！"));
        uploadThroughTheStrip(
            strip, localFile("empty.pdf", QByteArray()),
            u8("您选择的附件为空或已被占用,\r\n请选择非空附件或关闭已打开的附件后再尝试！"));
        // Checked once for the three refusals together: none of them may leave a file in the
        // store.
        EXPECT_TRUE(storedFiles().isEmpty());

        // The name holds a space and Chinese characters, and the 1500 bytes come back below as
        // L_FILE_SIZE.
        uploadThroughTheStrip(strip, localFile(u8("期权 确认书.pdf"), QByteArray(1500, 'x')));
        ASSERT_EQ(strip->fileCount(), 1);
        EXPECT_EQ(strip->fileName(0), u8("期权 确认书.pdf"));
        EXPECT_EQ(strip->nameLabel(0)->text(), u8("文件名：期权 确认书.pdf"));
        ASSERT_EQ(storedFiles().size(), 1);
        // The same shape as S_SVR_PATH in the fixture rows, here with the test's day 20261222 in
        // the middle.
        EXPECT_TRUE(storedFiles().first().startsWith("1/20261222/1/"));

        d->codeEdit()->setText("ATT-1");
        d->nameEdit()->setText(u8("附件合约"));
        d->balanceEdit()->setPlainText("1000000");
        d->feeRateEdit()->setText("3");
        d->participationEdit()->setText("80");
        d->endPicker()->setDateInt(20271222);
        d->rivalBox()->setSelectedValues("1");
        d->targetBox()->setSelectedValues("600519");
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "5", "", "", 0));
    // The number is given out on saving, so the contract is found again by the code typed into the
    // dialog.
    const qint64 no = count("select l_contract_no from totcoptionregister where vc_contract_code = 'ATT-1'");
    // Stops here when the contract was not saved: with -1 the group name built below would be
    // meaningless.
    ASSERT_GT(no, 0);
    // Zero rows under the dialog's group and one under the contract's group show together that the
    // row was moved, not copied.
    EXPECT_EQ(count("select count(*) from tadjunctlist where S_GROUP_ID = '" + dialogGroup + "'"), 0);
    EXPECT_EQ(
        count("select count(*) from tadjunctlist where S_GROUP_ID = 'b_20261222_" + QString::number(no) +
              "' and L_FILE_SIZE = 1500 and S_FILE_EXT = '.pdf' and L_MODULE_ID = 1 and L_FILE_TYPE = 4"),
        1);
    // One successful upload gives exactly one such entry; the three refused files add none.
    EXPECT_EQ(count(u8("select count(*) from toperatelog where l_kind = 6 and vc_category = '附件操作' and "
                       "vc_detail like '%新增成功'")),
              1);
}

// Before saving there is no contract to own the files, so cancelling has to clear both the store
// and the table.
TEST_F(Attachments, CancellingANewContractRemovesItsUploads) {
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        uploadThroughTheStrip(d->attachmentStrip(), localFile("a.pdf", "abc"));
        EXPECT_EQ(storedFiles().size(), 1);
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "5", "", "", 0));
    EXPECT_TRUE(storedFiles().isEmpty());
    // In LIKE an underscore stands for one arbitrary character and % for any run of them, so this
    // pattern covers a range of days, for example 'b_20261222_4'.
    EXPECT_EQ(count("select count(*) from tadjunctlist where S_GROUP_ID like 'b_2026122%_4'"), 0);
}

// The counterpart of the cancelled new contract: here the files belonged to contract 1002 before
// the dialog opened, so cancelling must leave them alone.
TEST_F(Attachments, ModifyingListsTheContractsFilesAndKeepsThemOnCancel) {
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        ElementAttachmentStrip* strip = d->attachmentStrip();
        ASSERT_EQ(strip->fileCount(), 1);
        // Joined from the row's S_FILE_NAME '确认书' and its S_FILE_EXT '.pdf'.
        EXPECT_EQ(strip->fileName(0), u8("确认书.pdf"));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "3", "1002", "1", 1));
    EXPECT_EQ(count("select count(*) from tadjunctlist where S_GROUP_ID = 'b_20261221_1002'"), 1);
}

TEST_F(Attachments, DeletingAFileAsksWithCancelAsTheDefault) {
    // The strip works without the dialog around it, provided it is given a group: the upload is
    // recorded under 'b_test'.
    ElementAttachmentStrip strip;
    strip.setGroup("b_test");
    uploadThroughTheStrip(&strip, localFile("a.pdf", "abc"));
    ASSERT_EQ(strip.fileCount(), 1);

    prompter().expect(PromptKind::OkCancel, u8("确定要删除当前附件吗?"),
                      ScriptedPrompter::button(otc::host::ButtonCancel));
    QTest::mouseClick(strip.deleteLabel(0), Qt::LeftButton);
    env().verify();
    // Read from the recorded prompt, since the scripted answer alone would not show which button
    // Enter would have pressed.
    EXPECT_EQ(prompter().prompts().last().defaultButton, otc::host::ButtonCancel);
    EXPECT_EQ(prompter().prompts().last().caption, u8("提示"));
    // After the refusal the file must still be both in the strip and in the store.
    EXPECT_EQ(strip.fileCount(), 1);
    EXPECT_EQ(storedFiles().size(), 1);

    prompter().expect(PromptKind::OkCancel, u8("确定要删除当前附件吗?"),
                      ScriptedPrompter::button(otc::host::ButtonOk));
    QTest::mouseClick(strip.deleteLabel(0), Qt::LeftButton);
    // Confirmed, the file disappears from three places: the strip, the store folder and
    // tadjunctlist.
    EXPECT_EQ(strip.fileCount(), 0);
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_EQ(count("select count(*) from tadjunctlist where S_GROUP_ID = 'b_test'"), 0);
}

TEST_F(Attachments, DetailViewListsTheContractsGroupWithOpenAndDownloadOnly) {
    TfrmOtcoptionContractDeatil view;
    view.resize(900, 300);
    view.show();
    view.Load("1008", "1");
    EXPECT_EQ(view.attachmentList(), nullptr);  // not read before its page is shown
    view.setActivePage(DetailPage::Attachments);
    otc::attachments::Tadjuncts* list = view.attachmentList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isWindow());  // inside the page, not a window of its own
    EXPECT_TRUE(list->isVisible());
    // Built from the contract's entry date 20260202 and its number, neither of which the
    // attachment list was told directly by the test.
    EXPECT_EQ(list->group(), "b_20260202_1008");
    EXPECT_EQ(list->module(), "1");
    EXPECT_EQ(list->query()->recordCount(), 1);
    // isHidden() asks whether the button itself was hidden, regardless of whether its parents are
    // on screen, which isVisible() would mix in.
    for (QPushButton* hidden : {list->modifyButton(), list->addButton(), list->invalidateButton(),
                                list->closeButton(), list->deleteButton()})
        EXPECT_TRUE(hidden->isHidden()) << hidden->text().toStdString();
    EXPECT_FALSE(list->openButton()->isHidden());
    EXPECT_FALSE(list->downloadButton()->isHidden());
    EXPECT_TRUE(list->openButton()->isEnabled());

    // Loading another contract while the page is open refreshes the same list object, so the
    // pointer taken above stays in use.
    view.Load("1002", "1");
    EXPECT_EQ(list->group(), "b_20261221_1002");
    view.Load("", "");
    // An empty contract number may leave the query closed or open without rows; both count as an
    // empty list.
    EXPECT_EQ(list->query()->isActive() ? list->query()->recordCount() : 0, 0);
}

}  // namespace
