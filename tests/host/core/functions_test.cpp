// The function library against a fresh demo database.
#include <gtest/gtest-spi.h>

#include <QDir>
#include <QFile>

#include "common/TestEnv.h"
#include "host/core/HostContext.h"
#include "host/core/HostFunctions.h"
#include "host/core/Prompter.h"

using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;

namespace {

// Runs the host's function library against the database of the shared test environment and fixes
// what callers may rely on: stored preferences, system parameters, lookups, log rows, message
// boxes and terminal text. Many tests call a free function and then check its effect by a second
// route: a direct query through db(), the debug log, or the prompts that prompter() has recorded.
// Dialogs get their answers from a script, which must be queued in the order in which the code
// will ask. A reopen() between writing and reading separates what was stored from what was merely
// held in memory.
class HostFunctions : public otc::test::TestEnv {
  protected:
    // Everything written to the debug log so far.
    QString debugLog() {
        // Joins all files that fit the pattern, since there may be several. A file that cannot be
        // opened is left out, and without files the text is empty, so a contains() check on it
        // fails.
        QString all;
        for (const QString& name : QDir(env().logDir()).entryList({"debug_*.log"}, QDir::Files)) {
            QFile f(env().logDir() + "/" + name);
            if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
        }
        return all;
    }
};

// The defaults passed when reading differ from the stored values ("1" against "0", "9" against
// "12"), so a lost write cannot pass for a successful read.
TEST_F(HostFunctions, PreferencesPersistAcrossAReopenedConnection) {
    EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "on_line", "1"), "1");  // nothing stored yet
    kwSetOpConfig("option_Bool_finish", "on_line", "0", 0);
    kwSetOpConfig("option_Bool_finish", "on_line", "0", 0);  // a second write replaces, not duplicates
    kwSetOpConfig("Entrust_new", "ColFontSize", "12", 0);
    FreeOpConfigure();
    env().reopen();
    EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "on_line", "1"), "0");
    EXPECT_EQ(kwGetOpConfig("Entrust_new", "ColFontSize", "9"), "12");
    // The count takes in the whole section, whatever the key or operator. The same key was written
    // twice, so a single row shows that the second write did not insert.
    EXPECT_EQ(db()->query("select count(*) from topconfig where vc_section = 'option_Bool_finish'")
                  .rows[0][0]
                  .toInt(),
              1);

    // Preferences belong to the operator.
    kwSetOperatorNo(2);
    // Operator 2 has stored nothing and gets the default "1", although operator 1 holds "0".
    // Switching back must find that "0" again.
    EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "on_line", "1"), "1");
    kwSetOperatorNo(1);
    EXPECT_EQ(kwGetOpConfig("option_Bool_finish", "on_line", "1"), "0");
}

TEST_F(HostFunctions, FailedPreferenceWriteIsLoggedAndNotThrown) {
    // Without the table both the write and the read must fail inside. The write keeps the error to
    // itself but logs section and key; the read falls back to the caller's default.
    db()->execute("drop table topconfig");
    EXPECT_NO_THROW(kwSetOpConfig("s", "k", "v", 0));
    EXPECT_EQ(kwGetOpConfig("s", "k", "dflt"), "dflt");
    EXPECT_TRUE(debugLog().contains("保存操作员配置[s/k]出错"));
}

TEST_F(HostFunctions, SystemParametersAndBusinessDate) {
    EXPECT_EQ(GetSysParameter(99991, "dflt").toString(), "dflt");
    SetSysParameter(99991, "abc");
    EXPECT_EQ(GetSysParameter(99991, "dflt").toString(), "abc");
    SetSysParameter(99991, "it's");  // quotes stay data
    EXPECT_EQ(GetSysParameter(99991).toString(), "it's");

    // The fresh demo database starts with this business date, an integer in the form yyyymmdd.
    EXPECT_EQ(kwGetInitDate(), 20261222);
    kwSetInitDate(20270104);
    env().reopen();
    EXPECT_EQ(kwGetInitDate(), 20270104);
    // The number has the right form, but February has no 30th day. The refused call must leave the
    // stored date alone, so the next read still gives 20270104.
    EXPECT_THROW(kwSetInitDate(20270230), otc::db::DbError);
    EXPECT_EQ(kwGetInitDate(), 20270104);
    // With no init_date row left, the business date falls back to what kwGetDate() returns.
    db()->execute("delete from thostsetting where vc_key = 'init_date'");
    EXPECT_EQ(kwGetInitDate(), kwGetDate());
}

TEST_F(HostFunctions, DictionariesOperatorsAndCombinations) {
    // Item '1' goes in before item '0', so the order expected below comes from sorting and not
    // from insertion. The delete keeps rows already stored under this number out of the result.
    db()->execute(
        "delete from TDICTIONARY where L_dictionary_no = 99990;"
        "insert into TDICTIONARY (L_dictionary_no, c_lemma_item, vc_item_name) values (99990, '1', '一');"
        "insert into TDICTIONARY (L_dictionary_no, c_lemma_item, vc_item_name) values (99990, '0', '零');");
    // The old entry must be gone afterwards: the list is replaced, not extended. Each new entry is
    // the item code, a bar and the name.
    QStringList items{"stale"};
    kwGetDictList("99990", items);
    EXPECT_EQ(items, QStringList({"0|零", "1|一"}));
    EXPECT_EQ(kwGetDictName("99990", "1"), "一");
    EXPECT_EQ(kwGetDictName("99990", "9"), "");
    const auto item = DictionaryA(99990, "0");
    EXPECT_TRUE(item.found);
    EXPECT_EQ(item.name, "零");
    // DictionaryA reports a miss through found, whereas kwGetDictName can only return an empty
    // text.
    EXPECT_FALSE(DictionaryA(99990, "x").found);
    // The dictionary number arrives as text here. One that is not a number empties the list, so
    // the two entries from above do not linger.
    kwGetDictList("not a number", items);
    EXPECT_TRUE(items.isEmpty());

    // The demo dictionaries the screens show.
    EXPECT_TRUE(DictionaryA(61187, "0").found);
    EXPECT_TRUE(DictionaryA(61188, "a").found);

    // Operator 1 is the current operator without any log-in, so the lookup by number and
    // kwGetOperatorName() must agree.
    const auto op = OperatorA(1);
    EXPECT_TRUE(op.found);
    EXPECT_FALSE(op.name.isEmpty());
    EXPECT_EQ(kwGetOperatorNo(), "1");
    EXPECT_EQ(kwGetOperatorName(), op.name);
    EXPECT_FALSE(OperatorA(987654).found);

    const auto combi = db()->query("select l_combi_id, vc_combi_no from tcombi order by l_combi_id");
    // Stops the test here if there is no combination, because rows[0] is read next. The expected
    // number comes from the table itself, so the check does not depend on particular demo rows.
    ASSERT_FALSE(combi.rows.empty());
    const auto rec = CombiA(combi.rows[0][0].toInt());
    EXPECT_TRUE(rec.found);
    EXPECT_EQ(rec.combiNo, combi.rows[0][1].toString());
    EXPECT_FALSE(CombiA(-1).found);
    // A record that was not found may still be passed on; the answer for it is "0".
    EXPECT_EQ(CheckUseZyt(CombiA(-1)), "0");
}

TEST_F(HostFunctions, OperationLogEntry) {
    // The log may already hold rows, so the test looks for growth by one and not for a fixed
    // count.
    const int before = db()->query("select count(*) from toperatelog").rows[0][0].toInt();
    WriteOperateLog(9, "导出", "合约报表导出到 a.xls", "1", 0, 0, 1);
    const auto rs = db()->query(
        "select l_operator_no, l_date, l_kind, vc_category, vc_detail, vc_flag from toperatelog "
        "order by l_serial_no desc");
    ASSERT_EQ(int(rs.rows.size()), before + 1);
    // Operator and date are not among the arguments. WriteOperateLog adds them itself: the current
    // operator, 1, and the date of kwGetDate().
    EXPECT_EQ(rs.rows[0][0].toInt(), 1);
    EXPECT_EQ(rs.rows[0][1].toInt(), kwGetDate());
    EXPECT_EQ(rs.rows[0][2].toInt(), 9);
    EXPECT_EQ(rs.rows[0][3].toString(), "导出");
    EXPECT_EQ(rs.rows[0][4].toString(), "合约报表导出到 a.xls");
    EXPECT_EQ(rs.rows[0][5].toString(), "1");
}

TEST_F(HostFunctions, BoxesGoThroughThePrompterWithTheHostCaption) {
    otc::host::setApplicationTitle("测试主机");
    // The answers are used up in this order, which is how the same delete question can be answered
    // with yes first and with no the second time.
    prompter()
        .expect(PromptKind::Information, "保存成功")
        .expect(PromptKind::Warning, "注意")
        .expect(PromptKind::Stop, "错误")
        .expectYes(PromptKind::YesNo, "确定删除?")
        .expectNo(PromptKind::YesNo, "确定删除?")
        .expect(PromptKind::YesNoCancel, "保存?", ScriptedPrompter::button(otc::host::ButtonCancel))
        .expect(PromptKind::OkCancel, "继续?", ScriptedPrompter::button(otc::host::ButtonOk))
        .expect(PromptKind::OkCancel, "确定删除?", ScriptedPrompter::button(otc::host::ButtonCancel))
        .expectInput("名称:", "新名称")
        .expectInput("名称:", "ignored", false);
    AppMsgBox("保存成功");
    AppMsgWarn("注意");
    AppMsgStop("错误");
    // The codes are 1 for yes, 2 for no and 3 for cancel. As no is not zero, callers must compare
    // with 1 and not test for truth.
    EXPECT_EQ(AppMsgYesNo("确定删除?"), 1);
    EXPECT_EQ(AppMsgYesNo("确定删除?"), 2);
    EXPECT_EQ(AppMsgYesNoCancel("保存?"), 3);
    EXPECT_TRUE(AppMsgOkCancel("继续?"));
    EXPECT_FALSE(AppMsgOkCancel("确定删除?", "提示", otc::host::PromptIcon::Warning));
    // The variable works both ways: its text is offered as the default, and a confirmed answer
    // overwrites it. Prompt 8 below therefore still shows the old name.
    QString value = "旧名称";
    EXPECT_TRUE(kwInputBox("改名", "名称:", value));
    EXPECT_EQ(value, "新名称");
    EXPECT_FALSE(kwInputBox("改名", "名称:", value));
    EXPECT_EQ(value, "新名称");  // cancelled: the text stays
    // Must hold before the fixed indexes below are used. They count from 0 in the order of asking:
    // 6 and 7 are the two OK/Cancel boxes, 8 is the first input box.
    ASSERT_EQ(prompter().prompts().size(), 10);
    // A box called without a caption takes the application title; prompt 7 shows that a caption
    // given by the caller wins.
    EXPECT_EQ(prompter().prompts()[0].caption, "测试主机");
    EXPECT_EQ(prompter().prompts()[6].icon, otc::host::PromptIcon::Default);
    EXPECT_EQ(prompter().prompts()[7].caption, "提示");
    EXPECT_EQ(prompter().prompts()[7].icon, otc::host::PromptIcon::Warning);
    EXPECT_EQ(prompter().prompts()[8].caption, "改名");
    EXPECT_EQ(prompter().prompts()[8].defaultText, "旧名称");
    // The title outlives this test, so it is emptied again for those that follow in the same
    // process.
    otc::host::setApplicationTitle(QString());
}

TEST_F(HostFunctions, FileAndColourDialogsGoThroughThePrompter) {
    prompter()
        .expect(PromptKind::SaveFile, "Excel (*.xls)", ScriptedPrompter::chosen("/tmp/x.xls"))
        .expect(PromptKind::OpenFile, "", ScriptedPrompter::cancelled())
        .expect(PromptKind::Colour, "", ScriptedPrompter::colour(QColor(1, 2, 3)))
        .expect(PromptKind::Colour, "", ScriptedPrompter::cancelled());
    EXPECT_EQ(otc::host::chooseSaveFile("导出", "Excel (*.xls)", "a.xls"), "/tmp/x.xls");
    EXPECT_EQ(prompter().prompts().back().defaultText, "a.xls");
    // A cancelled file dialog returns an empty path, which callers must treat as no choice.
    EXPECT_EQ(otc::host::chooseOpenFile("附件", "*.*"), "");
    QColor c(Qt::red);
    EXPECT_TRUE(otc::host::chooseColour(c));
    EXPECT_EQ(c, QColor(1, 2, 3));
    EXPECT_FALSE(otc::host::chooseColour(c));
    EXPECT_EQ(c, QColor(1, 2, 3));  // cancelled: unchanged
}

TEST_F(HostFunctions, DebugOutputGoesToTheLogFolder) {
    AppMsgDebug("调试输出 The Sql is: select 1");
    EXPECT_TRUE(debugLog().contains("调试输出 The Sql is: select 1"));
}

TEST_F(HostFunctions, WorkstationAndTerminalInformation) {
    ComputerInfo info;
    kwGetComputerInfo(info);
    // The values differ from machine to machine, so only their order and framing are fixed, with
    // the expected values taken from kwGetComputerInfo().
    const QString terminal = kwGetTerminalInfo();
    EXPECT_TRUE(terminal.startsWith("hostname="));
    EXPECT_TRUE(terminal.contains(";ip=" + info.ipAddress + ";"));
    EXPECT_TRUE(terminal.contains(";mac=" + info.mac + ";"));
    EXPECT_TRUE(terminal.endsWith(";volserial=" + info.volSerialNo + ";"));
    EXPECT_EQ(terminal, kwGetTerminalInfo());  // stable
}

TEST_F(HostFunctions, UnexpectedPromptFailsTheTestWithItsText) {
    // EXPECT_NONFATAL_FAILURE turns the check round: the statement must raise exactly one
    // non-fatal failure whose message contains the given text. This shows that the scripted
    // prompter does notice boxes nobody announced.
    EXPECT_NONFATAL_FAILURE(AppMsgWarn("没人预料的提示"), "没人预料的提示");
    prompter().expect(PromptKind::Information, "甲");
    EXPECT_NONFATAL_FAILURE(AppMsgBox("乙"), "乙");  // wrong text
    prompter().expect(PromptKind::Information, "丙");
    EXPECT_NONFATAL_FAILURE(AppMsgWarn("丙"), "Warning");  // wrong kind
    prompter().expect(PromptKind::Information, "丁");
    // An expectation that was queued but never asked for comes to light only in verify().
    EXPECT_NONFATAL_FAILURE(env().verify(), "丁");  // never shown
    // An unexpected yes/no box answers no, so nothing gets deleted by accident.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(AppMsgYesNo("删除?"), 2), "删除?");
}

}  // namespace
