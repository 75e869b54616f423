// The template parameter dialog: both trees, moves between them, search, and
// the pending statements written on 确定.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "TemplatesFixture.h"
#include "module/templates/TfrmOtcModifyPapam.h"

using otc::host::PromptKind;
using otc::templates::TfrmOtcModifyPapam;
using namespace otc::templates::testing;

namespace {

class ModifyPapam : public TemplatesTest {
  protected:
    // Links of the type that belong to no contract, in numeric order.
    QStringList links(int typeNo) {
        return rows(QStringLiteral("select l_param_no from totcoptionlinkparam where l_contract_no = -1 and "
                                   "l_warrant_type_no = %1 order by 1")
                        .arg(typeNo));
    }
};

// "root: a, b | root: c" for a tree.
QString treeText(QTreeWidget* tree) {
    // A root without children still yields its name, a colon and a space, and a tree without roots
    // yields an empty string. The tests depend on that difference to tell a filtered tree from an
    // empty one.
    QStringList roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = tree->topLevelItem(i);
        QStringList children;
        for (int c = 0; c < root->childCount(); ++c) children << root->child(c)->text(0);
        roots << root->text(0) + ": " + children.join(", ");
    }
    return roots.join(" | ");
}

QTreeWidgetItem* item(QTreeWidget* tree, const QString& name) {
    // The search covers roots and children and needs the whole text to match. It returns null when
    // a filter has taken the item out of the tree, so callers have to check before using it.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// ASSERT needs a void function and ends only this helper, so the calling test goes on after a
// failure here.
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* it) {
    ASSERT_NE(it, nullptr);
    // The rectangle is relative to the visible area. Without scrolling first, an item further down
    // would be clicked outside the viewport.
    tree->scrollToItem(it);
    const QRect r = tree->visualItemRect(it);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

// Chinese text cannot be typed key by key: put it in and release a key.
void typeSearch(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Shift adds no character, so the release reaches the edit without changing the text just set.
    QTest::keyRelease(edit, Qt::Key_Shift);
}

void select(QTreeWidget* tree, const char* name) {
    QTreeWidgetItem* it = item(tree, QString::fromUtf8(name));
    ASSERT_NE(it, nullptr) << name;
    tree->scrollToItem(it);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(it).center());
}

TEST_F(ModifyPapam, LoadsBothTreesWithoutDeletedParameters) {
    // A parameter with status 2 that is also linked to type 51. It must be missing from both
    // trees, so the link alone does not bring it back.
    db()->execute(
        QString::fromUtf8("insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_status) "
                          "values (30, '旧参数', '2', '2')"));
    db()->execute(
        "insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_date, l_param_no) values (51, "
        "-1, 20261201, 30)");
    TfrmOtcModifyPapam form;
    form.setTypeNo("51");
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("自定义参数设置"));
    const QString all = treeText(form.allTree());
    EXPECT_TRUE(all.startsWith(QString::fromUtf8("基础参数: 名义本金, 期初收盘价,"))) << all.toStdString();
    EXPECT_TRUE(all.endsWith(QString::fromUtf8(" | 自定义参数: 涨跌幅, 看涨收益, 看跌收益")))
        << all.toStdString();
    EXPECT_EQ(form.allTree()->topLevelItem(0)->childCount(), 16);
    // The links 1, 11, 16 and 17 shown by name, each under the root of its own group.
    EXPECT_EQ(treeText(form.linkedTree()),
              QString::fromUtf8("基础参数: 名义本金, 参与率, 预期年化收益率 | 自定义参数: 涨跌幅"));
    EXPECT_TRUE(form.allTree()->topLevelItem(0)->isExpanded());
    // A root carries type -1 and an empty number. This is how a group heading differs from a
    // parameter that can be moved.
    const auto root = TfrmOtcModifyPapam::nodeData(form.linkedTree()->topLevelItem(0));
    EXPECT_EQ(root->paramType, "-1");
    EXPECT_TRUE(root->paramNo.isEmpty());
    // The highlight is the same in the active and the inactive state, so the selected node stays
    // visible when the focus moves to a button or to the other tree.
    EXPECT_EQ(form.allTree()->palette().color(QPalette::Active, QPalette::Highlight), QColor(0, 120, 215));
    EXPECT_EQ(form.linkedTree()->palette().color(QPalette::Inactive, QPalette::Highlight),
              QColor(0, 120, 215));

    // One tree has a selected node at a time.
    select(form.allTree(), "期初收盘价");
    // Selecting on the right clears the left tree, and the next step checks the opposite
    // direction.
    select(form.linkedTree(), "参与率");
    EXPECT_TRUE(form.allTree()->selectedItems().isEmpty());
    select(form.allTree(), "涨跌幅");
    EXPECT_TRUE(form.linkedTree()->selectedItems().isEmpty());
}

TEST_F(ModifyPapam, MessagesOfTheMovesChangeNothing) {
    TfrmOtcModifyPapam form;
    form.setTypeNo("52");  // no links: the right tree is empty, without roots
    form.show();
    EXPECT_EQ(form.linkedTree()->topLevelItemCount(), 0);
    const struct {
        std::function<void()> step;
        const char* message;
    } cases[] = {
        {[&] { QTest::mouseClick(form.deleteButton(), Qt::LeftButton); }, "该期权类型没有关联参数,无需删除"},
        {[&] { QTest::mouseClick(form.addButton(), Qt::LeftButton); }, "未选中任何参数,无法添加"},
        {[&] { doubleClick(form.allTree(), form.allTree()->topLevelItem(1)); },
         "请选择具体的参数进行添加操作"},
    };
    // The order matters: the add case needs a left tree with nothing selected, and the double
    // click in the last case selects a root there.
    for (const auto& c : cases) {
        prompter().expect(PromptKind::Information, QString::fromUtf8(c.message));
        c.step();
    }
    // The first add creates the root it needs.
    doubleClick(form.allTree(), item(form.allTree(), QString::fromUtf8("涨跌幅")));
    EXPECT_EQ(treeText(form.linkedTree()), QString::fromUtf8("自定义参数: 涨跌幅"));
    // The double click left 涨跌幅 selected on the left, so pressing add tries the same parameter
    // again. The right tree has a node by now but no selection, which is why delete gives another
    // message than in the first case.
    prompter().expect(PromptKind::Information, QString::fromUtf8("当前参数[涨跌幅]已存在,不可重复添加"));
    QTest::mouseClick(form.addButton(), Qt::LeftButton);
    prompter().expect(PromptKind::Information, QString::fromUtf8("未选中节点,无法删除"));
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton);
    prompter().expect(PromptKind::Information, QString::fromUtf8("请选择具体的参数进行删除操作"));
    doubleClick(form.linkedTree(), form.linkedTree()->topLevelItem(0));
    EXPECT_EQ(treeText(form.linkedTree()), QString::fromUtf8("自定义参数: 涨跌幅"));

    // A search that hides the left selection leaves nothing selected; one hiding a
    // linked parameter does not let it be added twice.
    select(form.allTree(), "名义本金");
    typeSearch(form.allSearch(), QString::fromUtf8("收盘"));
    EXPECT_EQ(treeText(form.allTree()),
              QString::fromUtf8("基础参数: 期初收盘价, 期末收盘价, 当日收盘价 | 自定义参数: "));
    prompter().expect(PromptKind::Information, QString::fromUtf8("未选中任何参数,无法添加"));
    QTest::mouseClick(form.addButton(), Qt::LeftButton);
    // X matches nothing and hides the linked parameter while both headings are shown. The
    // duplicate check further down still finds it, so it cannot depend on the visible nodes.
    QTest::keyClicks(form.linkedSearch(), "X");
    EXPECT_EQ(treeText(form.linkedTree()), QString::fromUtf8("基础参数:  | 自定义参数: "));
    // Key clicks append to the present text, so the earlier search has to be emptied first.
    form.allSearch()->clear();
    QTest::keyClicks(form.allSearch(), "zdf");  // pinyin initials of 涨跌幅, typed in lower case
    EXPECT_EQ(treeText(form.allTree()), QString::fromUtf8("基础参数:  | 自定义参数: 涨跌幅"));
    select(form.allTree(), "涨跌幅");
    prompter().expect(PromptKind::Information, QString::fromUtf8("当前参数[涨跌幅]已存在,不可重复添加"));
    QTest::mouseClick(form.addButton(), Qt::LeftButton);

    // 取消 drops the pending insert.
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(links(52).isEmpty());
}

TEST_F(ModifyPapam, PendingStatementsRunInOneBatchOnOk) {
    // The date comes from the database clock, the same form in which a new link's l_date is
    // compared below.
    const QString today = value("select to_char(sysdate,'YYYYMMDD') from dual").toString();
    TfrmOtcModifyPapam form;
    form.setTypeNo("51");
    form.show();
    // Added and deleted again: an insert followed by a delete.
    doubleClick(form.allTree(), item(form.allTree(), QString::fromUtf8("期末收盘价")));
    doubleClick(form.linkedTree(), item(form.linkedTree(), QString::fromUtf8("期末收盘价")));
    // Deleted and added again: a delete followed by an insert.
    doubleClick(form.linkedTree(), item(form.linkedTree(), QString::fromUtf8("参与率")));
    // The node has to be gone before the parameter is added again, otherwise the add would be
    // refused as a duplicate.
    EXPECT_EQ(item(form.linkedTree(), QString::fromUtf8("参与率")), nullptr);
    doubleClick(form.allTree(), item(form.allTree(), QString::fromUtf8("参与率")));
    // And one plain delete.
    doubleClick(form.linkedTree(), item(form.linkedTree(), QString::fromUtf8("涨跌幅")));
    // Inserts for 期末收盘价 and 参与率, deletes for those two and for 涨跌幅. Opposite moves are not
    // cancelled out, so the statements have to run in the order of the moves: with insert before
    // delete, 参与率 would end up unlinked.
    EXPECT_EQ(form.pendingSql().count("insert into"), 2);
    EXPECT_EQ(form.pendingSql().count("delete from"), 3);
    EXPECT_EQ(links(51), QStringList({"1", "11", "16", "17"}));  // nothing written yet

    prompter().expect(PromptKind::Information, QString::fromUtf8("保存参数成功"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.pendingSql().isEmpty());
    EXPECT_EQ(links(51), QStringList({"1", "11", "16"}));
    // The link that was deleted and added again carries today's date, while the untouched link 1
    // keeps 20261201. Saving therefore does not rewrite the whole set.
    EXPECT_EQ(value("select l_date from totcoptionlinkparam where l_warrant_type_no = 51 and l_param_no = 11")
                  .toString(),
              today);
    EXPECT_EQ(value("select l_date from totcoptionlinkparam where l_warrant_type_no = 51 and l_param_no = 1")
                  .toInt(),
              20261201);
}

TEST_F(ModifyPapam, FailedBatchStillCloses) {
    TfrmOtcModifyPapam form;
    form.setTypeNo("51");
    form.show();
    doubleClick(form.allTree(), item(form.allTree(), QString::fromUtf8("期末收盘价")));
    // Dropped after the trees are loaded and a move is pending, so the failure comes from the
    // batch and not from opening the dialog.
    db()->execute("drop table totcoptionlinkparam");
    prompter().expect(PromptKind::Information, QString::fromUtf8("保存参数失败"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // The failure is told by the message alone: the result is Accepted as after a success, and the
    // pending text is emptied, so the failed statements are not kept for another attempt.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.pendingSql().isEmpty());
}

}  // namespace
