// The option type workspace: tree, list, the toolbar's checks and messages, the
// delete batch and the rebuild's expansion state.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "TemplatesFixture.h"
#include "host/controls/DataGrid.h"
#include "host/db/TKWQuery.h"
#include "module/templates/OtcoptionTypeMain.h"
#include "module/templates/TfrmOtcoptionAddTemplate.h"

using otc::host::PromptKind;
using otc::templates::TfrmOtcoptionTypeMain;
using namespace otc::templates::testing;

namespace {

class TypeMain : public TemplatesTest {};

// Reads the codes from the list's records in record order, not from the grid's cells, so comparing
// the result checks the order as well as the content.
QStringList listCodes(const TfrmOtcoptionTypeMain& form) {
    QStringList out;
    for (int r = 0; r < form.list()->recordCount(); ++r)
        out << form.list()->text(r, form.list()->fieldIndex(QStringLiteral("vc_warrant_code")));
    return out;
}

// Clicks the button as a user would. The click is handled before mouseClick returns, so expected
// prompts and dialog steps must be queued before this call. An unknown caption fails the
// assertion, which leaves only this helper; the calling test goes on.
void press(TfrmOtcoptionTypeMain& form, const char* caption) {
    QPushButton* b = form.button(QString::fromUtf8(caption));
    ASSERT_NE(b, nullptr) << caption;
    QTest::mouseClick(b, Qt::LeftButton);
}

// At start the root is highlighted, yet nothing counts as selected: selectedTypeNo() is empty and
// selectedParentNo() is -1, not the root's own -2. The list then holds the valid templates of all
// types.
TEST_F(TypeMain, TreeAndListOfEveryTemplateAtStart) {
    TfrmOtcoptionTypeMain form;
    form.show();
    QTreeWidget* tree = form.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QString::fromUtf8("总览"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree->currentItem(), root);
    const auto rootData = TfrmOtcoptionTypeMain::nodeData(root);
    // -2 sets the root apart from the top-level types, whose parent number is -1.
    EXPECT_EQ(rootData->parentNo, -2);
    EXPECT_EQ(rootData->typeNo, 0);
    EXPECT_EQ(rootData->code, "0");
    // Top-level types in number order, their valid templates below; the cancelled one is not in the tree.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), QString::fromUtf8("香草期权"));
    EXPECT_EQ(root->child(1)->childCount(), 2);
    EXPECT_EQ(findNode(tree, "EXO-OLD"), nullptr);
    EXPECT_FALSE(root->child(0)->isExpanded());

    EXPECT_TRUE(form.selectedTypeNo().isEmpty());
    EXPECT_EQ(form.selectedParentNo(), -1);
    EXPECT_EQ(listCodes(form), QStringList({"VAN-CALL", "VAN-PUT", "EXO-SHARK", "EXO-SNOW", "A01", "A02"}));

    // Display texts of the properties (EXO-SNOW: 1,2,7,8,9) and the status; hidden columns.
    otc::controls::DataGrid* grid = form.grid();
    // EXO-SNOW is the fourth code in the list above, so its row is 3 counted from 0. The five
    // properties it has show as ticks, the two it lacks as crosses, and the status follows as
    // text.
    const QStringList fields{"watch_date",        "exercise_price", "report_price",   "multiple",
                             "mult_profit_ratio", "early_end",      "exercise_watch", "c_status"};
    QStringList shown;
    for (const QString& f : fields) shown << grid->cellText(3, grid->columnByField(f));
    EXPECT_EQ(shown.join(' '), QString::fromUtf8("√ √ × × √ √ √ 有效"));
    // A hidden column still has an index and is merely not visible; -1 means that the grid has no
    // column for the field at all, as with the type number.
    EXPECT_FALSE(grid->isColumnVisible(grid->columnByField("profit_ratio")));
    EXPECT_FALSE(grid->isColumnVisible(grid->columnByField("en_balance")));
    EXPECT_EQ(grid->columnByField("l_warrant_type_no"), -1);
    EXPECT_EQ(grid->column(grid->columnByField("multiple")).alignment, Qt::Alignment(Qt::AlignCenter));
    EXPECT_TRUE(grid->isRowSelected(grid->currentRow()));
    EXPECT_EQ(grid->rowStyle(grid->currentRow(), true).textColor, QColor(Qt::white));
}

// Runs the same checks twice, because having nothing selected and having clicked the root are
// different states (-1 and -2) that must be refused with the same messages. Only adding is
// possible in both.
TEST_F(TypeMain, ButtonsWithNothingOrTheRootSelected) {
    TfrmOtcoptionTypeMain form;
    form.show();
    const char* const buttons[][2] = {
        {"修改模板参数", "未选中期权类型,无法修改模板参数"},
        {"修改模板属性", "未选中期权类型,无法修改"},
        {"删除模板", "未选中期权类型,无法删除"},
        {"复制模板", "未选中期权类型,无法复制"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "nothing selected" : "root clicked");
        if (pass == 1) clickNode(form.tree(), "0");
        EXPECT_EQ(form.selectedParentNo(), pass == 0 ? -1 : -2);
        for (const auto& [caption, message] : buttons) {
            prompter().expect(PromptKind::Information, QString::fromUtf8(message));
            press(form, caption);
        }
        // The four refusals open no dialog. The count is therefore 0 in the first pass and 1 in
        // the second, the one being the editor opened at the end of the first pass.
        EXPECT_EQ(modals().shown().size(), pass);
        // 新增模板 opens the editor for a top-level type.
        qint64 parent = 0;
        // The starting values, an empty mode and parent 0, differ from the expected ones, so the
        // checks below also prove that the editor was opened and the handler ran.
        QString mode;
        modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
            [&](QDialog* d) {
                auto* editor = static_cast<otc::templates::TfrmOtcoptionAddTemplate*>(d);
                mode = editor->mode();
                parent = editor->parentNo();
            },
            true);
        press(form, "新增模板");
        EXPECT_EQ(mode, "0");
        // The new type's parent is -1 in both passes: the root's own -2 must not be handed to the
        // editor, since top-level types are stored under -1.
        EXPECT_EQ(parent, -1);
        EXPECT_EQ(listCodes(form).size(), 6);
    }
}

// A click on a top-level type lists its templates, a click on a template lists that one alone.
// Which buttons are then refused depends on the level of the clicked node and on its contracts.
TEST_F(TypeMain, ClicksNarrowTheListAndLimitAdding) {
    TfrmOtcoptionTypeMain form;
    form.show();
    clickNode(form.tree(), "EXOTIC");
    EXPECT_EQ(form.selectedTypeNo(), "4");
    EXPECT_EQ(form.selectedCode(), "EXOTIC");
    EXPECT_EQ(form.selectedParentNo(), -1);
    EXPECT_EQ(listCodes(form), QStringList({"EXO-SHARK", "EXO-SNOW"}));

    clickNode(form.tree(), "EXO-SNOW");
    EXPECT_EQ(form.selectedName(), QString::fromUtf8("雪球期权"));
    EXPECT_EQ(form.selectedParentNo(), 4);
    EXPECT_EQ(listCodes(form), QStringList({"EXO-SNOW"}));
    // EXO-SNOW lies under type 4, so a type added below it would be on a third level, and the
    // editor is not opened.
    prompter().expect(PromptKind::Information, QString::fromUtf8("期权类型最高支持设置两层"));
    press(form, "新增模板");

    // Templates with contracts refuse attribute and parameter changes.
    prompter().expect(PromptKind::Information,
                      QString::fromUtf8("当前选中的期权类型存在有效的在途合约,不允许修改属性"));
    press(form, "修改模板属性");
    prompter().expect(PromptKind::Information,
                      QString::fromUtf8("当前选中的期权类型存在有效的在途合约,不允许修改参数"));
    press(form, "修改模板参数");
    EXPECT_TRUE(modals().shown().isEmpty());

    // A top-level type is not counted: its attributes open although its templates have contracts.
    clickNode(form.tree(), "EXOTIC");
    QString mode;
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
        [&](QDialog* d) { mode = static_cast<otc::templates::TfrmOtcoptionAddTemplate*>(d)->mode(); });
    press(form, "修改模板属性");
    EXPECT_EQ(mode, "2");
}

// The buttons act on what is highlighted: after arrow keys in the tree, and after a click on a
// template row of the list, which highlights its node.
TEST_F(TypeMain, ButtonsActOnTheHighlightedNode) {
    TfrmOtcoptionTypeMain form;
    form.show();
    clickNode(form.tree(), "EXOTIC");
    form.tree()->setFocus();
    QTest::keyClick(form.tree(), Qt::Key_Up);
    const auto highlighted = TfrmOtcoptionTypeMain::nodeData(form.tree()->currentItem());
    // The key moves to whichever visible node lies above EXOTIC, so the expected code is read from
    // the tree rather than written out here.
    ASSERT_TRUE(highlighted);
    EXPECT_EQ(form.selectedCode(), highlighted->code);
    EXPECT_NE(form.selectedCode(), "EXOTIC");

    clickNode(form.tree(), "EXOTIC");  // the list: EXO-SHARK, EXO-SNOW
    otc::controls::DataGrid* grid = form.grid();
    grid->setFocus();
    // Row 1 is the second record, EXO-SNOW. The click has to move the tree's highlight without
    // acting like a click on the node, which would narrow the list to EXO-SNOW alone.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(form.selectedCode(), "EXO-SNOW");
    EXPECT_EQ(form.tree()->currentItem(), findNode(form.tree(), "EXO-SNOW"));
    EXPECT_EQ(listCodes(form), QStringList({"EXO-SHARK", "EXO-SNOW"}));  // the list stays
    prompter().expect(PromptKind::Information,
                      QString::fromUtf8("当前选中的期权类型存在有效的在途合约,不允许修改属性"));
    press(form, "修改模板属性");  // EXO-SNOW has contracts: its own refusal, not the top type's editor
    EXPECT_TRUE(modals().shown().isEmpty());
}

// Deleting a top-level type takes its templates along, so contracts block it here, although they
// do not keep a top-level type's attributes from opening. Seven parameter links remain at the end:
// four of type 51 and three of type 50.
TEST_F(TypeMain, DeleteRefusedWithContractsAndTopLevelDeletedWithItsTemplates) {
    TypeChangeProbe probe;
    TfrmOtcoptionTypeMain form;
    form.show();
    clickNode(form.tree(), "VANILLA");
    prompter().expect(PromptKind::Information,
                      QString::fromUtf8("当前选中的期权类型存在有效的在途合约,无法删除"));
    press(form, "删除模板");
    EXPECT_EQ(count("select count(*) from totcoptionwarrantype where l_warrant_type_no in (1,2,3)"), 3);

    // Declining the question changes nothing.
    clickNode(form.tree(), "TST");
    // The question names the type first and then its templates in number order: 50, 51, 52.
    const QString question = QString::fromUtf8("是否删除名字为:[测试类型,测试模板,测试模板二]的期权模板");
    prompter().expectNo(PromptKind::YesNo, question);
    press(form, "删除模板");
    EXPECT_EQ(count("select count(*) from totcoptionwarrantype where l_warrant_type_no in (50,51,52)"), 3);
    EXPECT_EQ(probe.received, 0);
    EXPECT_EQ(prompter().prompts().back().defaultButton, otc::host::ButtonNo);  // Enter deletes nothing

    // Counted before the delete for the comparison afterwards. The fixture's formulas have numbers
    // from 901 to 923, so those below 900 belong to the demo data.
    const int demoFormulas = count("select count(*) from totcoptionformula where l_formula_no < 900");
    prompter().expectYes(PromptKind::YesNo, question);
    prompter().expect(PromptKind::Information, QString::fromUtf8("期权类型删除成功"));
    press(form, "删除模板");
    const char* const gone[] = {
        "select count(*) from totcoptionwarrantype where l_warrant_type_no in (50,51,52)",
        "select count(*) from totcoptionwarrantypecustom where l_warrant_type_no in (50,51,52)",
        "select count(*) from totcoptionlinkformula where l_warrant_type_no in (50,51,52)",
        "select count(*) from totcoptionformula where l_formula_no between 900 and 930",
    };
    for (const char* sql : gone) EXPECT_EQ(count(sql), 0) << sql;
    // Parameter links stay; the demo's formulas are untouched.
    EXPECT_EQ(count("select count(*) from totcoptionlinkparam where l_warrant_type_no in (50,51)"), 7);
    EXPECT_EQ(count("select count(*) from totcoptionformula where l_formula_no < 900"), demoFormulas);
    // One message for the whole delete, although three types went; the declined question sent
    // none.
    EXPECT_EQ(probe.received, 1);
    // After the delete the form is back in its starting state: the root is highlighted but nothing
    // is selected, so the list shows the templates of all remaining types.
    EXPECT_TRUE(form.selectedTypeNo().isEmpty());
    EXPECT_EQ(form.selectedParentNo(), -1);
    EXPECT_EQ(findNode(form.tree(), "TST"), nullptr);
    EXPECT_EQ(form.tree()->currentItem(), form.tree()->topLevelItem(0));
    EXPECT_EQ(listCodes(form), QStringList({"VAN-CALL", "VAN-PUT", "EXO-SHARK", "EXO-SNOW"}));
}

// The rebuild must carry over which nodes were open and which one was highlighted, while rows
// added in the meantime appear in the tree.
TEST_F(TypeMain, RebuildKeepsExpansionAndHighlight) {
    TfrmOtcoptionTypeMain form;
    form.show();
    clickNode(form.tree(), "EXO-SHARK");  // expands EXOTIC on the way
    // Opened and closed again, so TST has to come back closed: what counts is its state at the
    // rebuild, not that it was once open.
    findNode(form.tree(), "TST")->setExpanded(true);
    findNode(form.tree(), "TST")->setExpanded(false);
    db()->execute("insert into totcoptionwarrantype values (4, 60, 'EXO-NEW', '新模板', '1')");
    db()->execute("insert into totcoptionwarrantype values (-1, 61, 'TOP-NEW', '新类型', '1')");
    db()->execute("insert into totcoptionwarrantype values (61, 62, 'TOP-NEW-1', '新类型模板', '1')");
    form.RefreshTreeView();
    EXPECT_TRUE(findNode(form.tree(), "EXOTIC")->isExpanded());
    EXPECT_FALSE(findNode(form.tree(), "TST")->isExpanded());
    EXPECT_FALSE(findNode(form.tree(), "VANILLA")->isExpanded());
    EXPECT_FALSE(findNode(form.tree(), "TOP-NEW")->isExpanded());
    EXPECT_TRUE(form.tree()->topLevelItem(0)->isExpanded());
    // The node is looked up again after the rebuild instead of keeping an item pointer from before
    // it, which might no longer be valid.
    EXPECT_EQ(form.tree()->currentItem(), findNode(form.tree(), "EXO-SHARK"));
    EXPECT_EQ(form.selectedCode(), "EXO-SHARK");
    // Rows whose parent is not a top-level type in the tree are left out.
    db()->execute("insert into totcoptionwarrantype values (5, 63, 'DEEP', '第三层', '1')");
    form.RefreshTreeView();
    EXPECT_EQ(findNode(form.tree(), "DEEP"), nullptr);
}

}  // namespace
