// A new user's road through the workspace: a top-level type, a template under it
// with properties and a yield formula written in the formula editor, a copy, a
// list filtered by a property, and the copy deleted.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "TemplatesFixture.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/db/TKWQuery.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/formula/TfrmOtcoptionPapamset.h"
#include "module/templates/OtcoptionTypeMain.h"
#include "module/templates/TfrmOtcoptionAddTemplate.h"
#include "module/templates/TfrmOtcoptionTypeQuery.h"

using otc::host::PromptKind;
using otc::templates::TfrmOtcoptionAddTemplate;
using otc::templates::TfrmOtcoptionTypeMain;
using namespace otc::templates::testing;

namespace {

class UserRoad : public TemplatesTest {
  public:
    using TemplatesTest::modals;
    using TemplatesTest::prompter;
};

void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// The editor's handler: fills the fields, ticks the boxes, writes the yield in
// the formula editor and confirms.
auto editor(UserRoad* test, const QString& code, const QString& name, QList<int> boxes,
            const QString& yield) {
    return [=](QDialog* d) {
        auto* e = static_cast<TfrmOtcoptionAddTemplate*>(d);
        if (!code.isNull()) e->codeEdit()->setText(code);
        if (!name.isNull()) e->nameEdit()->setText(name);
        for (int digit : boxes) tick(e->propertyBox(digit));
        if (!yield.isEmpty()) {
            test->modals().on(
                "otc::formula::TfrmOtcoptionPapamset",
                [=](QDialog* f) {
                    auto* formula = static_cast<otc::formula::TfrmOtcoptionPapamset*>(f);
                    formula->formulaBox()->clear();
                    EXPECT_TRUE(formula->insertAtCaret(yield));
                    press(formula->saveButton());
                },
                true);
            press(e->formulaPanel()->editButton(3));
        }
        test->prompter().expect(PromptKind::Information, QString::fromUtf8("新增期权类型成功"));
        press(e->confirmButton());
    };
}

TEST_F(UserRoad, TypeTemplateCopyFilterDelete) {
    TypeChangeProbe probe;
    TfrmOtcoptionTypeMain form;
    form.show();
    auto typeNo = [&](const char* code) {
        return value(QStringLiteral(
                         "select l_warrant_type_no from totcoptionwarrantype where vc_warrant_code = '%1'")
                         .arg(code))
            .toLongLong();
    };

    // A top-level type.
    modals().on("otc::templates::TfrmOtcoptionAddTemplate",
                editor(this, "NEW", QString::fromUtf8("新类型"), {}, QString::fromUtf8("{预期年化收益率}")),
                true);
    press(form.button(QString::fromUtf8("新增模板")));
    const qint64 top = typeNo("NEW");
    ASSERT_GT(top, 0);
    EXPECT_EQ(
        value(QStringLiteral(
                  "select l_warrant_type_parent_no from totcoptionwarrantype where l_warrant_type_no = %1")
                  .arg(top))
            .toInt(),
        -1);

    // A template under it, with properties and its own yield formula.
    clickNode(form.tree(), "NEW");
    modals().on(
        "otc::templates::TfrmOtcoptionAddTemplate",
        editor(this, "NEW-1", QString::fromUtf8("新模板"), {1, 9}, QString::fromUtf8("{预期年化收益率}*2")),
        true);
    press(form.button(QString::fromUtf8("新增模板")));
    const qint64 child = typeNo("NEW-1");
    EXPECT_EQ(
        value(QStringLiteral(
                  "select l_warrant_type_parent_no from totcoptionwarrantype where l_warrant_type_no = %1")
                  .arg(child))
            .toLongLong(),
        top);
    EXPECT_EQ(
        value(QStringLiteral(
                  "select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = %1")
                  .arg(child))
            .toString(),
        "1,9");
    EXPECT_EQ(rows(QStringLiteral("select a.vc_formula_excel, a.vc_formula_oralce from totcoptionformula a, "
                                  "totcoptionlinkformula b "
                                  "where a.l_formula_no = b.l_formula_no and b.l_warrant_type_no = %1 and "
                                  "b.c_cal_field_type = '3'")
                       .arg(child)),
              QStringList({QString::fromUtf8("{预期年化收益率}*2|@16@*2")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from totcoptionlinkparam where l_warrant_type_no = %1")
                        .arg(child)),
              16);
    EXPECT_EQ(form.list()->RecordCount(), 1);

    // Its copy.
    clickNode(form.tree(), "NEW-1");
    modals().on("otc::templates::TfrmOtcoptionAddTemplate", editor(this, QString(), QString(), {}, QString()),
                true);
    press(form.button(QString::fromUtf8("复制模板")));
    const qint64 copy = typeNo("NEW-1(1)");
    ASSERT_GT(copy, child);
    EXPECT_EQ(
        value(QStringLiteral(
                  "select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = %1")
                  .arg(copy))
            .toString(),
        "1,9");
    EXPECT_EQ(count(QStringLiteral("select count(*) from totcoptionlinkformula where l_warrant_type_no = %1")
                        .arg(copy)),
              3);
    EXPECT_EQ(probe.received, 3);

    // The list filtered by a property.
    modals().on(
        "otc::templates::TfrmOtcoptionTypeQuery",
        [](QDialog* d) {
            auto* q = static_cast<otc::templates::TfrmOtcoptionTypeQuery*>(d);
            q->typeList()->setText("NEW");
            q->propertyListBox()->setText("1");
            press(q->okButton());
        },
        true);
    press(form.button(QString::fromUtf8("查询")));
    EXPECT_EQ(form.list()->RecordCount(), 2);

    // The copy deleted.
    clickNode(form.tree(), "NEW-1(1)");
    prompter().expectYes(PromptKind::YesNo, QString::fromUtf8("是否删除名字为:[新模板(1)]的期权模板"));
    prompter().expect(PromptKind::Information, QString::fromUtf8("期权类型删除成功"));
    press(form.button(QString::fromUtf8("删除模板")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from totcoptionwarrantype where l_warrant_type_no = %1")
                        .arg(copy)),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from totcoptionlinkformula where l_warrant_type_no = %1")
                        .arg(copy)),
              0);
    EXPECT_NE(findNode(form.tree(), "NEW-1"), nullptr);
    EXPECT_EQ(probe.received, 4);
}

}  // namespace
