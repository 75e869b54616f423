// The template editor in its three modes, driven from the workspace and
// directly, with the database rows after each step.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "TemplatesFixture.h"
#include "host/controls/TKWEDIT.h"
#include "host/db/TKWQuery.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/templates/OtcoptionTypeMain.h"
#include "module/templates/TfrmOtcModifyPapam.h"
#include "module/templates/TfrmOtcoptionAddTemplate.h"

using otc::host::PromptKind;
using otc::templates::TfrmOtcModifyPapam;
using otc::templates::TfrmOtcoptionAddTemplate;
using otc::templates::TfrmOtcoptionTypeMain;
using namespace otc::templates::testing;

namespace {

// Expected display texts. The stored counterpart replaces each {name} by its parameter number
// between @ signs, so the fee formula becomes @1@*@15@ and the return formula @1@*@9@*@11@*@16@.
const QString kFeeExcel = QString::fromUtf8("{名义本金}*{期权费率}");
const QString kReturnExcel = QString::fromUtf8("{名义本金}*{年化系数}*{参与率}*{预期年化收益率}");

// The helpers read the tables and not the dialog, so a handler can call them while the editor is
// still open and see what it has written up to that moment.
class AddTemplate : public TemplatesTest {
  protected:
    // The type's template formulas as "kind|excel|oracle" lines, by kind.
    QStringList formulas(qint64 typeNo) {
        // The two -1 filters leave out rows that belong to a contract or to a later modification.
        // Sorting by kind makes the positions predictable: with kinds 2, 3 and 4 stored, index 1
        // is kind 3.
        return rows(
            QStringLiteral(
                "select b.c_cal_field_type, a.vc_formula_excel, a.vc_formula_oralce from totcoptionformula "
                "a, "
                "totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and b.l_contract_no = -1 "
                "and b.l_serial_modify = -1 and b.l_warrant_type_no = %1 order by 1")
                .arg(typeNo));
    }
    QStringList links(qint64 typeNo) {
        // The numbers come back in numeric order, so a set is expected as 1, 2, 15, 16 and not in
        // text order, where 15 would come before 2.
        return rows(QStringLiteral("select l_param_no from totcoptionlinkparam where l_contract_no = -1 and "
                                   "l_warrant_type_no = %1 order by 1")
                        .arg(typeNo));
    }
    // Unlike the helpers above, this has no contract filter: zero means that no row of these three
    // tables carries the type number, whatever contract it is for.
    int rowsOf(qint64 typeNo) {
        return count(QStringLiteral("select count(*) from totcoptionlinkparam where l_warrant_type_no = %1")
                         .arg(typeNo)) +
               count(QStringLiteral("select count(*) from totcoptionlinkformula where l_warrant_type_no = %1")
                         .arg(typeNo)) +
               count(QStringLiteral("select count(*) from totcoptionwarrantype where l_warrant_type_no = %1")
                         .arg(typeNo));
    }
};

// The cast is unchecked. It holds because the callers are handlers registered for this dialog
// class, and it must not be used on another dialog.
TfrmOtcoptionAddTemplate* editorOf(QDialog* d) { return static_cast<TfrmOtcoptionAddTemplate*>(d); }

// Sends real mouse events to the middle of the button, where click() would call the button
// directly.
void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
// A tick box takes clicks on its indicator and caption only.
void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

TEST_F(AddTemplate, TopLevelTypeStartsWithDefaultsAndNeedsItsYield) {
    // The probe is created before the form and the add, so the count of one checked at the end
    // covers the whole sequence: the refused confirm adds nothing to it.
    TypeChangeProbe probe;
    TfrmOtcoptionTypeMain form;
    form.show();
    // Filled in by the handler and used after the dialog is gone. An ASSERT inside the lambda
    // leaves just the lambda, so the number is checked again after the press; -1 there means that
    // no number arrived.
    qint64 newNo = -1;
    // The handler has to be registered before the button is pressed, because the press opens the
    // modal editor and does not return until it has closed.
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        EXPECT_EQ(e->windowTitle(), QString::fromUtf8("自定义模板"));
        newNo = e->newTypeNo();
        ASSERT_GT(newNo, 0);
        EXPECT_EQ(e->parentNo(), -1);
        // Six formula numbers, all different.
        EXPECT_EQ(e->formulaNumbers().size(), 6);
        // The sixteen default parameters and the two default formulas are there already.
        EXPECT_EQ(links(newNo).size(), 16);
        EXPECT_EQ(formulas(newNo), QStringList({QStringLiteral("2|") + kFeeExcel + "|@1@*@15@",
                                                QStringLiteral("4|") + kReturnExcel + "|@1@*@9@*@11@*@16@"}));
        EXPECT_EQ(e->formulaPanel()->excelText(2), kFeeExcel);
        EXPECT_EQ(e->formulaPanel()->excelText(4), kReturnExcel);
        // Full height is 768 and each hidden optional row takes away 60. A new top-level type
        // hides three of them, which gives 588.
        EXPECT_EQ(e->height(), 768 - 3 * 60);

        e->codeEdit()->setText("TOP");
        e->nameEdit()->setText(QString::fromUtf8("新类型"));
        // The expected message is announced before the press, since the prompt comes up while the
        // press is being handled. What is missing here is the formula of kind 3, which has no
        // default.
        prompter().expect(PromptKind::Information, QString::fromUtf8("年化收益率公式未配置"));
        press(e->confirmButton());
        EXPECT_TRUE(e->isVisible());
        // The refused confirm leaves no type row, although the links and default formulas under
        // the same number are already in the database.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from totcoptionwarrantype where l_warrant_type_no = %1")
                      .arg(newNo)),
            0);

        // Supplies kind 3 in both forms, display text first and numbered text second. With it the
        // same confirm button now succeeds.
        e->formulaPanel()->setFormula(3, QString::fromUtf8("{预期年化收益率}*0.5"), "@16@*0.5");
        prompter().expect(PromptKind::Information, QString::fromUtf8("新增期权类型成功"));
        press(e->confirmButton());
        EXPECT_EQ(e->result(), QDialog::Accepted);
    });
    press(form.button(QString::fromUtf8("新增模板")));
    ASSERT_GT(newNo, 0);
    EXPECT_EQ(rows(QStringLiteral(
                       "select l_warrant_type_parent_no, vc_warrant_code, vc_warrant_name, c_status from "
                       "totcoptionwarrantype where l_warrant_type_no = %1")
                       .arg(newNo)),
              QStringList({QString::fromUtf8("-1|TOP|新类型|1")}));
    // The two columns are joined by |. The text starts with it because the property list is empty,
    // and (,) is what the stock types column holds when nothing was chosen.
    EXPECT_EQ(
        rows(QStringLiteral("select vc_property_types, vc_stock_types from totcoptionwarrantypecustom where "
                            "l_warrant_type_no = %1")
                 .arg(newNo)),
        QStringList({"|(,)"}));
    const QStringList stored = formulas(newNo);
    // The two defaults plus the formula set in the dialog. The size is asserted first because the
    // next check indexes into the list.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1], QString::fromUtf8("3|{预期年化收益率}*0.5|@16@*0.5"));
    // The formula's name is stored apart from its text, so it needs its own check. The join with
    // the link table limits the count to formulas of the new type.
    EXPECT_EQ(
        count(QStringLiteral(
                  "select count(*) from totcoptionformula a, totcoptionlinkformula b where "
                  "a.l_formula_no = b.l_formula_no and b.l_warrant_type_no = %1 and a.vc_formula_name = '%2'")
                  .arg(newNo)
                  .arg(QString::fromUtf8("年化收益率"))),
        1);
    EXPECT_EQ(probe.received, 1);
    // A top-level type is a node under the root, not a template in the list.
    EXPECT_NE(findNode(form.tree(), "TOP"), nullptr);
    EXPECT_EQ(findNode(form.tree(), "TOP")->parent(), form.tree()->topLevelItem(0));
}

TEST_F(AddTemplate, TemplateUnderATypeStartsWithTheParentsSet) {
    TfrmOtcoptionTypeMain form;
    form.show();
    // The selected node decides the parent. The same button gives parent -1 in the test above,
    // where no node is clicked, and 50 here.
    clickNode(form.tree(), "TST");
    qint64 newNo = -1;
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        newNo = e->newTypeNo();
        EXPECT_EQ(e->parentNo(), 50);
        EXPECT_TRUE(e->codeEdit()->text().isEmpty());
        // The parent's properties (1,2), links and formulas.
        for (int digit : {1, 2, 4, 5, 7, 8, 9})
            EXPECT_EQ(e->propertyBox(digit)->isChecked(), digit <= 2) << digit;
        // Three links taken from the parent, in place of the sixteen defaults that a top-level
        // type gets.
        EXPECT_EQ(links(newNo), QStringList({"1", "15", "16"}));
        EXPECT_EQ(formulas(newNo).size(), 3);
        // The fee and return rows show the defaults, the yield row the parent's formula.
        EXPECT_EQ(e->formulaPanel()->excelText(4), kReturnExcel);
        // Kind 3 has no default, so the parent's formula is what the row can show. It also lets
        // the confirm below pass without a call to setFormula.
        EXPECT_EQ(e->formulaPanel()->excelText(3), QString::fromUtf8("{预期年化收益率}"));
        e->codeEdit()->setText("A03");
        e->nameEdit()->setText(QString::fromUtf8("测试模板三"));
        prompter().expect(PromptKind::Information, QString::fromUtf8("新增期权类型成功"));
        press(e->confirmButton());
    });
    press(form.button(QString::fromUtf8("新增模板")));
    EXPECT_EQ(
        value(QStringLiteral(
                  "select l_warrant_type_parent_no from totcoptionwarrantype where l_warrant_type_no = %1")
                  .arg(newNo))
            .toInt(),
        50);
    EXPECT_EQ(
        value(QStringLiteral(
                  "select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = %1")
                  .arg(newNo))
            .toString(),
        "1,2");
    // The default return formula replaced the parent's text in the copied row.
    const QStringList stored = formulas(newNo);
    ASSERT_EQ(stored.size(), 3);
    // Index 2 is kind 4. The parent holds {名义本金} with @1@ for it, and the confirm stored the text
    // shown in the panel over that, in both the display and the numbered form.
    EXPECT_EQ(stored[2], QStringLiteral("4|") + kReturnExcel + "|@1@*@9@*@11@*@16@");
    EXPECT_EQ(stored[1], QString::fromUtf8("3|{预期年化收益率}|@16@"));
    // The parent's own rows are unchanged.
    EXPECT_EQ(formulas(50)[2], QString::fromUtf8("4|{名义本金}|@1@"));
    EXPECT_TRUE(findNode(form.tree(), "A03") != nullptr);
    // Adding the child rebuilds or extends the tree without moving the selection: the parent stays
    // current, so a further add would again go under it.
    EXPECT_TRUE(form.tree()->currentItem() == findNode(form.tree(), "TST"));
}

TEST_F(AddTemplate, CopyTakesEverythingOfTheSource) {
    TypeChangeProbe probe;
    TfrmOtcoptionTypeMain form;
    form.show();
    clickNode(form.tree(), "A01");
    qint64 newNo = -1;
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        newNo = e->newTypeNo();
        EXPECT_EQ(e->mode(), "1");
        // The suffix makes code and name differ from the source's. Without it the uniqueness check
        // on confirm would refuse the copy, as A01 and 测试模板 are already taken by type 51.
        EXPECT_EQ(e->codeEdit()->text(), "A01(1)");
        EXPECT_EQ(e->nameEdit()->text(), QString::fromUtf8("测试模板(1)"));
        for (int digit : {1, 2, 4, 5, 7, 8, 9})
            EXPECT_EQ(e->propertyBox(digit)->isChecked(),
                      digit == 1 || digit == 2 || digit == 7 || digit == 9)
                << digit;
        // Rows 5 and 6 belong to property 7 and row 1 to property 9. The source has both
        // properties, so no optional row is hidden and the editor has its full height of 768.
        for (int kind : {5, 6, 1}) EXPECT_TRUE(e->formulaPanel()->isRowShown(kind)) << kind;
        EXPECT_EQ(e->height(), 768);
        // The formula editor of the panel lists the links of the copy, which 参数设置 edits.
        EXPECT_EQ(e->formulaPanel()->typeNo(), newNo);
        // Nothing is edited before the confirm: the copied set already contains a formula of kind
        // 3, and the suffixed texts are unique.
        prompter().expect(PromptKind::Information, QString::fromUtf8("新增期权类型成功"));
        press(e->confirmButton());
    });
    press(form.button(QString::fromUtf8("复制模板")));
    // 52 is a type the fixture already has, so a larger number shows that the copy did not reuse
    // an existing one.
    ASSERT_GT(newNo, 52);
    EXPECT_EQ(rows(QStringLiteral("select l_warrant_type_parent_no, vc_warrant_code, vc_warrant_name from "
                                  "totcoptionwarrantype where l_warrant_type_no = %1")
                       .arg(newNo)),
              QStringList({QString::fromUtf8("50|A01(1)|测试模板(1)")}));
    EXPECT_EQ(
        value(QStringLiteral(
                  "select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = %1")
                  .arg(newNo))
            .toString(),
        "1,2,7,9");
    EXPECT_EQ(links(newNo), links(51));
    EXPECT_EQ(formulas(newNo), formulas(51));
    // The equality above would also hold for two empty lists. The size rules that out and shows
    // that the optional kinds were copied too.
    EXPECT_EQ(formulas(newNo).size(), 6);
    // The copy has formula rows of its own.
    EXPECT_EQ(
        count(QStringLiteral(
                  "select count(*) from totcoptionlinkformula a, totcoptionlinkformula b where "
                  "a.l_formula_no = b.l_formula_no and a.l_warrant_type_no = 51 and b.l_warrant_type_no = %1")
                  .arg(newNo)),
        0);
    EXPECT_EQ(probe.received, 1);
    // The list still shows the clicked template only.
    EXPECT_EQ(form.list()->recordCount(), 1);
}

TEST_F(AddTemplate, ModifyKeepsCodeAndNameAndChecksNoUniqueness) {
    bool accepted = false;
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        EXPECT_EQ(e->codeEdit()->text(), "A02");
        // A modify allocates no number and works on the rows of the type passed to Open. The add
        // and copy modes report a fresh number here.
        EXPECT_EQ(e->newTypeNo(), -1);
        e->codeEdit()->setText("A01");  // another type's code: not checked, not written
        e->nameEdit()->setText(QString::fromUtf8("测试模板"));
        // Type 52 starts with property 4, so this tick makes the stored list 4,5.
        tick(e->propertyBox(5));
        e->formulaPanel()->setFormula(4, QString::fromUtf8("{名义本金}*2"), "@1@*2");
        prompter().expect(PromptKind::Information, QString::fromUtf8("修改期权类型成功"));
        press(e->confirmButton());
    });
    // Called directly and not through the workspace: parent 50, type 52, its current code, mode 2
    // for modify, and its current name. The return value tells whether the editor was confirmed.
    accepted = TfrmOtcoptionAddTemplate::Open(nullptr, 50, "52", "A02", "2", QString::fromUtf8("测试模板二"));
    EXPECT_TRUE(accepted);
    // Both typed texts are gone and the old ones remain. A01 and 测试模板 belong to type 51, so this
    // also shows that the confirm did not stop at the duplicates.
    EXPECT_EQ(
        rows(
            "select vc_warrant_code, vc_warrant_name from totcoptionwarrantype where l_warrant_type_no = 52"),
        QStringList({QString::fromUtf8("A02|测试模板二")}));
    EXPECT_EQ(value("select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = 52")
                  .toString(),
              "4,5");
    // Updated in place: same formula numbers.
    EXPECT_EQ(rows("select l_formula_no, vc_formula_caption, vc_formula_excel, vc_formula_oralce from "
                   "totcoptionformula "
                   "where l_formula_no = 923"),
              QStringList({QString::fromUtf8("923|{名义本金}*2|{名义本金}*2|@1@*2")}));
    // Still three links: the changed formula was not added beside the old one.
    EXPECT_EQ(count("select count(*) from totcoptionlinkformula where l_warrant_type_no = 52"), 3);
}

TEST_F(AddTemplate, UntickingOptionalPropertiesDeletesTheirFormulas) {
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        otc::formula::TfrmOtcoptionFormula* panel = e->formulaPanel();
        EXPECT_EQ(e->height(), 768);
        // Property 9 owns one row, so the height drops by 60 from 768 to 708. Property 7 below
        // owns two and takes off 120, which leaves 588.
        tick(e->propertyBox(9));
        EXPECT_FALSE(panel->isRowShown(1));
        EXPECT_EQ(e->height(), 708);
        tick(e->propertyBox(7));
        EXPECT_FALSE(panel->isRowShown(5));
        EXPECT_FALSE(panel->isRowShown(6));
        EXPECT_EQ(e->height(), 588);
        prompter().expect(PromptKind::Information, QString::fromUtf8("修改期权类型成功"));
        press(e->confirmButton());
    });
    EXPECT_TRUE(TfrmOtcoptionAddTemplate::Open(nullptr, 50, "51", "A01", "2", QString::fromUtf8("测试模板")));
    // Kinds 1, 5 and 6 are gone and the three basic kinds keep their texts, though the panel was
    // saved as a whole.
    EXPECT_EQ(formulas(51), QStringList({QString::fromUtf8("2|{名义本金}*0.01|@1@*0.01"),
                                         QString::fromUtf8("3|{预期年化收益率}|@16@"),
                                         QString::fromUtf8("4|{名义本金}*{参与率}|@1@*@11@")}));
    // The formula rows themselves are deleted, not just their links to the type. Checking through
    // formulas() would miss leftovers, because it joins over the link table.
    EXPECT_EQ(count("select count(*) from totcoptionformula where l_formula_no in (904, 905, 906)"), 0);
    EXPECT_EQ(value("select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = 51")
                  .toString(),
              "1,2");
}

TEST_F(AddTemplate, HeightFollowsTheOptionalRows) {
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        otc::formula::TfrmOtcoptionFormula* panel = e->formulaPanel();
        // Type 52 has neither property 7 nor 9, so the editor opens with all three optional rows
        // hidden: 768 - 180.
        EXPECT_EQ(e->height(), 588);
        tick(e->propertyBox(7));
        // Ticking property 7 offers the plus button but shows no row yet, so the height stays at
        // 588. Rows 5 and 6 appear one at a time through that button.
        EXPECT_TRUE(panel->plusButton()->isVisible());
        EXPECT_EQ(e->height(), 588);
        // Heights after each step, starting from 588: the first plus gives 648, the second 708,
        // and the minus takes one row back to 648. The steps build on each other and cannot be
        // reordered.
        const int heights[] = {648, 708, 648};
        QAbstractButton* steps[] = {panel->plusButton(), panel->plusButton(), panel->minusButton()};
        for (int i = 0; i < 3; ++i) {
            press(steps[i]);
            EXPECT_EQ(e->height(), heights[i]) << i;
        }
        // The row of property 9 adds its 60 to whatever the segment rows already take: 648 becomes
        // 708.
        tick(e->propertyBox(9));
        EXPECT_EQ(e->height(), 708);
        // Segment 2 shown but without a formula is not written.
        prompter().expect(PromptKind::Information, QString::fromUtf8("修改期权类型成功"));
        press(e->confirmButton());
    });
    TfrmOtcoptionAddTemplate::Open(nullptr, 50, "52", "A02", "2", QString::fromUtf8("测试模板二"));
    // The row of property 9 was shown empty as well and adds nothing here. The ticks are saved all
    // the same, as the property list below shows.
    EXPECT_EQ(formulas(52).size(), 3);
    EXPECT_EQ(value("select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = 52")
                  .toString(),
              "4,7,9");
}

// A ticked 行权监控 shows its formula row when the dialog opens, in every mode,
// also when the type has no exercise-watch formula yet.
TEST_F(AddTemplate, TickedExerciseWatchShowsItsRowAtOpen) {
    db()->execute(
        "update totcoptionwarrantypecustom set vc_property_types = '4,9' where l_warrant_type_no = 52");
    // An add takes its properties from the parent, while copy and modify read the type itself.
    // Both types therefore need the 9 for the three cases below.
    db()->execute(
        "update totcoptionwarrantypecustom set vc_property_types = '1,9' where l_warrant_type_no = 50");
    const struct {
        qint64 parent;
        const char* typeNo;
        const char* mode;
    } cases[] = {{50, "", "0"}, {50, "52", "1"}, {50, "52", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
            TfrmOtcoptionAddTemplate* e = editorOf(d);
            EXPECT_TRUE(e->propertyBox(9)->isChecked());
            EXPECT_TRUE(e->formulaPanel()->isRowShown(1));
            // One optional row is visible, which gives 648. If the row of property 9 were missed
            // at opening, the height would be 588.
            EXPECT_EQ(e->height(), 768 - 2 * 60);  // segments 2 and 3 hidden
            // Cancelling keeps the cases independent: the add and the copy remove the rows they
            // created, and the modify writes nothing.
            press(e->cancelButton());
        });
        TfrmOtcoptionAddTemplate::Open(nullptr, c.parent, QString::fromLatin1(c.typeNo), "A02", c.mode,
                                       QString::fromUtf8("测试模板二"));
    }
}

// An assistive technology toggles a box without a click: the formula panel follows the state, and
// Esc closes the editor as its cancel does.
TEST_F(AddTemplate, PropertyToggledWithoutAClickUpdatesTheFormulaPanel) {
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        ASSERT_FALSE(e->propertyBox(9)->isChecked());
        EXPECT_FALSE(e->formulaPanel()->isRowShown(1));
        // toggle() emits toggled but not clicked, so a panel connected to clicked alone would keep
        // its old rows.
        e->propertyBox(9)->toggle();  // what the accessibility toggle action does
        EXPECT_TRUE(e->formulaPanel()->isRowShown(1));
        e->propertyBox(9)->toggle();
        EXPECT_FALSE(e->formulaPanel()->isRowShown(1));
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    });
    // The false result shows that Esc counts as a refusal and not as a confirm.
    EXPECT_FALSE(TfrmOtcoptionAddTemplate::Open(nullptr, 50, QString(), QString(), "0", QString()));
}

TEST_F(AddTemplate, DuplicateCodeOrNameKeepsTheDialogOpen) {
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
        TfrmOtcoptionAddTemplate* e = editorOf(d);
        // Both fields are required; blanks do not count.
        const struct {
            const char* code;
            const char* name;
            const char* message;
            QWidget* focus;
        } missing[] = {
            {"", "新名字", "期权编号不能为空", e->codeEdit()},
            {"A09", "  ", "期权类型名称不能为空", e->nameEdit()},
        };
        // Each round leaves one field blank and expects the message for that field, with the focus
        // moved to it. The second round uses two spaces, which count as empty.
        for (const auto& m : missing) {
            e->codeEdit()->setText(QString::fromUtf8(m.code));
            e->nameEdit()->setText(QString::fromUtf8(m.name));
            prompter().expect(PromptKind::Information, QString::fromUtf8(m.message));
            press(e->confirmButton());
            EXPECT_EQ(e->focusWidget(), m.focus) << m.message;
        }
        // One field is a duplicate at a time, so each message can be told apart: first the code
        // A01 with a new name, then the new code A09 with the name of type 51.
        e->codeEdit()->setText("A01");
        e->nameEdit()->setText(QString::fromUtf8("新名字"));
        prompter().expect(PromptKind::Information, QString::fromUtf8("期权编号[A01]已存在,请重新录入"));
        press(e->confirmButton());
        EXPECT_EQ(e->focusWidget(), e->codeEdit());
        e->codeEdit()->setText("A09");
        e->nameEdit()->setText(QString::fromUtf8("测试模板"));
        prompter().expect(PromptKind::Information, QString::fromUtf8("期权名称[测试模板]已存在,请重新录入"));
        press(e->confirmButton());
        EXPECT_EQ(e->focusWidget(), e->nameEdit());
        // After four refused confirms the dialog has no result yet, so it has been neither
        // accepted nor closed with one.
        EXPECT_EQ(e->result(), 0);
        // The field's own check runs when the user leaves an edited field.
        e->codeEdit()->setFocus();
        // Selecting everything first makes the typed A02 replace A09 instead of being appended to
        // it. The name is still a duplicate at this point, but leaving the code field reports the
        // code alone.
        e->codeEdit()->selectAll();
        QTest::keyClicks(e->codeEdit(), "A02");
        prompter().expect(PromptKind::Information, QString::fromUtf8("期权编号[A02]已存在,请重新录入"));
        QTest::keyClick(e->codeEdit(), Qt::Key_Return);
        // A quote in the texts is data, not SQL.
        e->codeEdit()->setText("A'9");
        // Both fields get a quote, so an unescaped value in either statement part would break the
        // insert or the uniqueness query. The check after Open doubles the quotes to find the same
        // texts.
        e->nameEdit()->setText(QString::fromUtf8("引'号"));
        prompter().expect(PromptKind::Information, QString::fromUtf8("新增期权类型成功"));
        press(e->confirmButton());
    });
    EXPECT_TRUE(TfrmOtcoptionAddTemplate::Open(nullptr, 50, "51", "A01", "1", QString::fromUtf8("测试模板")));
    EXPECT_EQ(count(QString::fromUtf8(
                  "select count(*) from totcoptionwarrantype where vc_warrant_code = 'A''9' and "
                  "vc_warrant_name = '引''号'")),
              1);
    // Only the confirmed type was written.
    EXPECT_EQ(count("select count(*) from totcoptionwarrantype where l_warrant_type_parent_no = 50"), 3);
}

TEST_F(AddTemplate, EndingAnAddWithoutConfirmRemovesWhatItCreated) {
    enum class End { Cancel, CloseButton, Untouched };
    // Cancel uses the button, CloseButton calls close(), and Untouched leaves the handler without
    // doing anything to the dialog. In each case Open has to return false and the created rows
    // have to be gone.
    for (End end : {End::Cancel, End::CloseButton, End::Untouched}) {
        SCOPED_TRACE(int(end));
        qint64 newNo = -1;
        modals().on<otc::templates::TfrmOtcoptionAddTemplate>([&](QDialog* d) {
            TfrmOtcoptionAddTemplate* e = editorOf(d);
            newNo = e->newTypeNo();
            // The parent's three links are already stored under the new number while the editor is
            // open. This is why an ending without confirm has something to remove.
            EXPECT_EQ(links(newNo).size(), 3);
            if (end == End::Cancel) {
                // A link added through 参数设置 goes too.
                modals().on<otc::templates::TfrmOtcModifyPapam>(
                    [&](QDialog* p) {
                        auto* params = static_cast<TfrmOtcModifyPapam*>(p);
                        QTreeWidget* all = params->allTree();
                        all->setCurrentItem(all->topLevelItem(0)->child(1));  // 期初收盘价
                        press(params->addButton());
                        prompter().expect(PromptKind::Information, QString::fromUtf8("保存参数成功"));
                        press(params->okButton());
                    },
                    true);
                press(e->paramButton());
                // The parameter dialog writes its link as soon as it is confirmed, so parameter 2
                // is in the database before the editor is cancelled. The cleanup has to go by type
                // number and not by the set copied at the start.
                EXPECT_EQ(links(newNo), QStringList({"1", "2", "15", "16"}));
                press(e->cancelButton());
            } else if (end == End::CloseButton) {
                e->close();
            }
        });
        EXPECT_FALSE(TfrmOtcoptionAddTemplate::Open(nullptr, 50, QString(), QString(), "0", QString()));
        ASSERT_GT(newNo, 0);
        EXPECT_EQ(rowsOf(newNo), 0);
    }
    // A dialog destroyed while it is shown (its owner going away) cleans up too.
    {
        // Here the dialog is prepared and shown without Open, so no modal loop and no result are
        // involved: destruction alone has to trigger the cleanup. The number is copied out first,
        // since the pointer is empty after reset().
        auto e = std::make_unique<TfrmOtcoptionAddTemplate>();
        e->prepare(50, QString(), QString(), "0", QString());
        e->show();
        const qint64 newNo = e->newTypeNo();
        EXPECT_EQ(links(newNo).size(), 3);
        e.reset();
        EXPECT_EQ(rowsOf(newNo), 0);
    }
    // Only the new numbers' rows went.
    EXPECT_EQ(links(50).size(), 3);
    EXPECT_EQ(formulas(50).size(), 3);
}

TEST_F(AddTemplate, CancelOfAModifyDeletesNothing) {
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
        [&](QDialog* d) { press(editorOf(d)->cancelButton()); });
    EXPECT_FALSE(
        TfrmOtcoptionAddTemplate::Open(nullptr, 50, "51", "A01", "2", QString::fromUtf8("测试模板")));
    // Type 51 keeps its six formulas and four links. The cleanup applies to rows the editor
    // created itself, and a modify creates none.
    EXPECT_EQ(formulas(51).size(), 6);
    EXPECT_EQ(links(51).size(), 4);
}

}  // namespace
