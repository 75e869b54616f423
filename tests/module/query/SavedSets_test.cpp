// The operator's named condition sets against the database: the outcomes of a
// save, the default set, deleting, and what survives a new connection.
#include <QVariant>

#include "common/TestEnv.h"
#include "host/core/HostFunctions.h"
#include "module/query/SavedConditionSets.h"

// Lets gtest print a QString as readable text. It stands in the global namespace, where QString
// lives, so that gtest's lookup finds it, and it is inline because another test file may define
// the same function.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace otc::query {
namespace {

using otc::host::PromptKind;
using otc::host::testing::ScriptedPrompter;
using Outcome = SavedConditionSets::SaveOutcome;

// Owner key, key type and operator number. stored() repeats these values in its query, so the two
// must change together.
const SetScope kScope{"frmTestPage", "1", 1};
const QString kX = "a.l_fund_id|IN|1,2";
// Two items, with a doubled quote and "=" operators, so that splitting into rows and joining again
// is put to the test.
const QString kY = "a.vc_contract_code|=|'O''K'^a.L_date>|=|20240131";

class SavedSetsTest : public otc::test::TestEnv {
  protected:
    // "name=value text=default" of the scope's sets in number order, from the tables.
    QStringList stored() {
        // Reads the tables directly rather than through SavedConditionSets, so a mistake in its
        // list in memory cannot hide one in what was written.
        QStringList out;
        const auto sets = db()->query(
            "select l_config_id, vc_config_name, c_default from TTemplateQueryConfig where vc_config_key1 = "
            "'frmTestPage' and vc_config_key2 = '1' and l_operator_no = 1 and c_config_type = '2' order by "
            "l_config_id");
        for (const auto& row : sets.rows) {
            // Each item is one row; l_index restores the order in which the items stood in the
            // text, which matters when they are joined with "^" and compared.
            const auto items = db()->query(
                "select vc_field_name || '|' || vc_config_logic || '|' || vc_config_value from "
                "TTemplateFieldInfo "
                "where l_config_id = :id order by l_index",
                {{"id", row[0]}});
            QStringList texts;
            for (const auto& item : items.rows) texts << item[0].toString();
            // Set A with kX that is not the default gives "A=a.l_fund_id|IN|1,2 2". A set without
            // items leaves the middle empty, as in "P= 1".
            out << row[1].toString() + "=" + texts.join('^') + " " + row[2].toString();
        }
        return out;
    }
};

TEST_F(SavedSetsTest, EverySaveOutcomeWithItsMessage) {
    const QString overwrite = "已存在该条件名称,确定覆盖吗?";
    const QString rename = "已存在对应的条件,确定修改为当前名称吗?";
    struct Step {
        const char* name;
        QString current;
        QString question;  // asked and answered yes (1) or no (2)
        int answer;
        Outcome outcome;
        QString message;
        QStringList stored;  // name=conditions default, in number order
    };
    // The steps build on one another, so their order matters. The same name with other conditions
    // asks to overwrite, and the same conditions under another name ask to rename. In the last
    // step kY belongs to B while the new name C is already in use, so even a yes ends in
    // NameTaken.
    const Step steps[] = {
        {"  ", kX, "", 0, Outcome::EmptyName, "保存条件失败: 名称不能为空", {}},
        {" A ", kX, "", 0, Outcome::Saved, "保存条件成功", {"A=" + kX + " 2"}},
        {"A", kX, "", 0, Outcome::Unchanged, "保存条件失败: 未做修改", {"A=" + kX + " 2"}},
        {"A", kY, overwrite, 2, Outcome::Declined, "", {"A=" + kX + " 2"}},
        {"A", kY, overwrite, 1, Outcome::Saved, "保存条件成功", {"A=" + kY + " 2"}},
        {"B", kY, rename, 2, Outcome::Declined, "", {"A=" + kY + " 2"}},
        {"B", kY, rename, 1, Outcome::Saved, "保存条件成功", {"B=" + kY + " 2"}},
        {"C", kX, "", 0, Outcome::Saved, "保存条件成功", {"B=" + kY + " 2", "C=" + kX + " 2"}},
        {"C",
         kY,
         rename,
         1,
         Outcome::NameTaken,
         "保存条件失败: 名称已被其他条件使用",
         {"B=" + kY + " 2", "C=" + kX + " 2"}},
    };
    SavedConditionSets sets(kScope);
    ASSERT_TRUE(sets.load());
    for (const Step& s : steps) {
        if (s.answer) prompter().expect(PromptKind::YesNo, s.question, ScriptedPrompter::button(s.answer));
        // A declined question ends without a further message, so its empty text queues no
        // expectation.
        if (!s.message.isEmpty())
            prompter().expect(s.outcome == Outcome::Saved ? PromptKind::Information : PromptKind::Warning,
                              s.message);
        EXPECT_EQ(sets.save(s.name, s.current), s.outcome) << s.name;
        env().verify();
        EXPECT_EQ(stored(), s.stored) << s.name;
        QStringList names;
        // Only the part before the first "=" is the name; the conditions contain "=" themselves.
        for (const QString& row : s.stored) names << row.section('=', 0, 0);
        EXPECT_EQ(sets.names(), names) << s.name;  // the list in memory follows the tables
    }
    // The renamed set kept its place but has a new number.
    EXPECT_GT(sets.at(0).id, 0);
    EXPECT_EQ(sets.packedText(0), "<ID>" + QString::number(sets.at(0).id) +
                                      "</ID><Name>B</Name><Default>2</Default><Value>" + kY + "</Value>");
}

TEST_F(SavedSetsTest, OverwritingKeepsTheDefaultAndTheDefaultComesFirstAfterARestart) {
    SavedConditionSets sets(kScope);
    ASSERT_TRUE(sets.load());
    prompter()
        .expect(PromptKind::Information, "保存条件成功")
        .expect(PromptKind::Information, "保存条件成功");
    ASSERT_EQ(sets.save("A", kX), Outcome::Saved);
    ASSERT_EQ(sets.save("B", kY), Outcome::Saved);

    prompter().expect(PromptKind::Information, "设置默认条件成功");
    EXPECT_EQ(sets.toggleDefault("B", kX), SavedConditionSets::DefaultOutcome::Made);
    // B was saved after A but moves to the top as soon as it is the default.
    EXPECT_EQ(sets.names(), QStringList({"B", "A"}));
    prompter().expect(PromptKind::YesNo, "已存在该条件名称,确定覆盖吗?", ScriptedPrompter::button(1));
    prompter().expect(PromptKind::Information, "保存条件成功");
    ASSERT_EQ(sets.save("B", "a.c_status|IN|'1'"), Outcome::Saved);
    EXPECT_TRUE(sets.at(0).isDefault());

    // From here a new object on a reopened connection has only the tables to read, so the order
    // and the flag must have been stored.
    env().reopen();
    SavedConditionSets again(kScope);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.names(), QStringList({"B", "A"}));
    EXPECT_EQ(again.at(0).value, "a.c_status|IN|'1'");
    EXPECT_EQ(again.indexOfValue(kX), 1);

    prompter().expect(PromptKind::Information, "取消默认条件成功");
    // The same call on a set that already is the default takes the flag away again. The conditions
    // passed along are not B's own, and that does not hinder it.
    EXPECT_EQ(again.toggleDefault("B", kX), SavedConditionSets::DefaultOutcome::Cancelled);
    EXPECT_FALSE(again.at(0).isDefault());
    prompter()
        .expect(PromptKind::Information, "删除条件成功")
        .expect(PromptKind::Information, "删除条件成功");
    EXPECT_TRUE(again.remove(0));
    // Index 0 again, because the remaining set moved up when the first was removed.
    EXPECT_TRUE(again.remove(0));
    EXPECT_EQ(again.count(), 0);
    EXPECT_TRUE(stored().isEmpty());

    // No sets at all: the default button adds the current conditions as the default set.
    prompter().expect(PromptKind::Information, "设置默认条件成功");
    EXPECT_EQ(again.toggleDefault("新条件", kX), SavedConditionSets::DefaultOutcome::Added);
    EXPECT_EQ(stored(), QStringList({"新条件=" + kX + " 1"}));
}

TEST_F(SavedSetsTest, WithSeveralDefaultsMakingOneTheDefaultResetsOnlyTheFirstListed) {
    // Written straight into the table to get two defaults at once. S belongs to another owner key
    // and must not be loaded.
    db()->execute("insert into TTemplateQueryConfig values (11, 'P', 'frmTestPage', '1', '2', '1', 1)");
    db()->execute("insert into TTemplateQueryConfig values (12, 'Q', 'frmTestPage', '1', '2', '1', 1)");
    db()->execute("insert into TTemplateQueryConfig values (13, 'R', 'frmTestPage', '1', '2', '2', 1)");
    db()->execute("insert into TTemplateQueryConfig values (14, 'S', 'frmOther', '1', '2', '2', 1)");
    SavedConditionSets sets(kScope);
    ASSERT_TRUE(sets.load());
    EXPECT_EQ(sets.names(), QStringList({"Q", "P", "R"}));  // the default read last on top
    prompter().expect(PromptKind::Information, "设置默认条件成功");
    EXPECT_EQ(sets.toggleDefault("R", ""), SavedConditionSets::DefaultOutcome::Made);
    // Q stood first in the list, so it alone loses its flag. P keeps its 1 beside the new default
    // R.
    EXPECT_EQ(stored(), QStringList({"P= 1", "Q= 2", "R= 1"}));
    EXPECT_EQ(sets.names(), QStringList({"R", "Q", "P"}));
}

TEST_F(SavedSetsTest, ARefusedBlockLeavesTheListAsItWas) {
    SavedConditionSets sets(kScope);
    ASSERT_TRUE(sets.load());
    prompter().expect(PromptKind::Information, "保存条件成功");
    ASSERT_EQ(sets.save("A", kX), Outcome::Saved);
    // Without the item table a set can no longer be written completely, which makes the next two
    // saves fail in the database.
    db()->execute("drop table TTemplateFieldInfo");
    prompter().expectContaining(PromptKind::Stop, "TTemplateFieldInfo");
    EXPECT_EQ(sets.save("B", kY), Outcome::Failed);
    // B must not appear in the list, since it would then show a set that was never stored.
    EXPECT_EQ(sets.names(), QStringList({"A"}));
    prompter().expectContaining(PromptKind::YesNo, "覆盖", ScriptedPrompter::button(1));
    prompter().expectContaining(PromptKind::Stop, "TTemplateFieldInfo");
    EXPECT_EQ(sets.save("A", kY), Outcome::Failed);
    // The overwrite was confirmed but failed, so the list still has the old conditions, not kY.
    EXPECT_EQ(sets.at(0).value, kX);
    prompter().expectContaining(PromptKind::Stop, "默认条件操作失败:");
    db()->execute("drop table TTemplateQueryConfig");
    EXPECT_EQ(sets.toggleDefault("A", kX), SavedConditionSets::DefaultOutcome::Failed);
    EXPECT_FALSE(sets.at(0).isDefault());
}

}  // namespace
}  // namespace otc::query
