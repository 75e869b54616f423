// A new user's road through the workspace: a top-level type, a template under it
// with properties, an extra parameter and a yield formula written in the formula
// editor, a copy, a list filtered by a property, and the copy deleted; the rows
// are checked after each step. With OTC_SCREENSHOT_DIR set the workspace after
// each step, the editor and both dialogs are saved there as pictures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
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
#include "module/templates/TfrmOtcModifyPapam.h"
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

// The window as a picture in OTC_SCREENSHOT_DIR, when that is set.
void picture(QWidget* w, const char* name) {
    if (!qEnvironmentVariableIsSet("OTC_SCREENSHOT_DIR")) return;
    const QString dir = qEnvironmentVariable("OTC_SCREENSHOT_DIR");
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/road_") + QString::fromLatin1(name) + ".png")) << name;
}

// The parameter dialog's handler: adds the named parameter from the left tree and saves.
auto addParameter(UserRoad* test, const QString& name) {
    return [=](QDialog* d) {
        auto* p = static_cast<otc::templates::TfrmOtcModifyPapam*>(d);
        const QList<QTreeWidgetItem*> found =
            p->allTree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        const QRect rect = p->allTree()->visualItemRect(found.first());
        QTest::mouseClick(p->allTree()->viewport(), Qt::LeftButton, {}, rect.center());
        press(p->addButton());
        picture(d, "parameters");
        test->prompter().expect(PromptKind::Information, QString::fromUtf8("保存参数成功"));
        press(p->okButton());
    };
}

// The editor's handler: fills the fields, ticks the boxes, adds a parameter
// through 参数设置, writes the yield in the formula editor and confirms.
auto editor(UserRoad* test, const QString& code, const QString& name, QList<int> boxes, const QString& yield,
            const QString& parameter = QString(), const char* shot = nullptr) {
    return [=](QDialog* d) {
        auto* e = static_cast<TfrmOtcoptionAddTemplate*>(d);
        if (!code.isNull()) e->codeEdit()->setText(code);
        if (!name.isNull()) e->nameEdit()->setText(name);
        for (int digit : boxes) tick(e->propertyBox(digit));
        if (!parameter.isEmpty()) {
            test->modals().on<otc::templates::TfrmOtcModifyPapam>(addParameter(test, parameter), true);
            press(e->paramButton());
        }
        if (!yield.isEmpty()) {
            test->modals().on<otc::formula::TfrmOtcoptionPapamset>(
                [=](QDialog* f) {
                    auto* formula = static_cast<otc::formula::TfrmOtcoptionPapamset*>(f);
                    formula->formulaBox()->clear();
                    EXPECT_TRUE(formula->insertAtCaret(yield));
                    press(formula->saveButton());
                },
                true);
            press(e->formulaPanel()->editButton(3));
        }
        if (shot) picture(d, shot);
        test->prompter().expect(PromptKind::Information, QString::fromUtf8("新增期权类型成功"));
        press(e->confirmButton());
    };
}

TEST_F(UserRoad, TypeTemplateCopyFilterDelete) {
    TypeChangeProbe probe;
    TfrmOtcoptionTypeMain form;
    form.resize(1100, 500);
    form.show();
    auto typeNo = [&](const char* code) {
        return value(QStringLiteral(
                         "select l_warrant_type_no from totcoptionwarrantype where vc_warrant_code = '%1'")
                         .arg(code))
            .toLongLong();
    };
    // A type's rows: "parent|code|name|status", "properties", then its template
    // formulas as "kind|name|excel|oracle" by kind, and last its parameters.
    auto stored = [&](qint64 no) {
        QStringList out = rows(QStringLiteral("select l_warrant_type_parent_no, vc_warrant_code, "
                                              "vc_warrant_name, c_status from totcoptionwarrantype "
                                              "where l_warrant_type_no = %1")
                                   .arg(no));
        out << rows(QStringLiteral("select vc_property_types from totcoptionwarrantypecustom where "
                                   "l_warrant_type_no = %1")
                        .arg(no));
        out << rows(QStringLiteral("select b.c_cal_field_type, a.vc_formula_name, a.vc_formula_excel, "
                                   "a.vc_formula_oralce from totcoptionformula a, totcoptionlinkformula b "
                                   "where a.l_formula_no = b.l_formula_no and b.l_contract_no = -1 and "
                                   "b.l_serial_modify = -1 and b.l_warrant_type_no = %1 order by 1")
                        .arg(no));
        out << rows(QStringLiteral("select group_concat(l_param_no) from (select l_param_no from "
                                   "totcoptionlinkparam where l_warrant_type_no = %1 and l_contract_no = -1 "
                                   "order by l_param_no)")
                        .arg(no));
        return out;
    };
    // The listed codes, sorted (the list query gives no order).
    auto listed = [&] {
        QStringList codes;
        for (form.list()->first(); !form.list()->eof(); form.list()->next())
            codes << form.list()->fieldByName(QStringLiteral("vc_warrant_code")).asString();
        codes.sort();
        return codes;
    };
    const QString sixteen = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
    const QString fee = QString::fromUtf8("2|期权费|{名义本金}*{期权费率}|@1@*@15@");
    const QString back =
        QString::fromUtf8("4|回款金额|{名义本金}*{年化系数}*{参与率}*{预期年化收益率}|@1@*@9@*@11@*@16@");
    picture(&form, "1_start");

    // A top-level type: the default parameters and formulas, and the yield written by the user.
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
        editor(this, "NEW", QString::fromUtf8("新类型"), {}, QString::fromUtf8("{预期年化收益率}"), QString(),
               "editor_type"),
        true);
    press(form.button(QString::fromUtf8("新增模板")));
    const qint64 top = typeNo("NEW");
    ASSERT_GT(top, 0);
    EXPECT_EQ(stored(top),
              QStringList({QString::fromUtf8("-1|NEW|新类型|1"), "", fee,
                           QString::fromUtf8("3|年化收益率|{预期年化收益率}|@16@"), back, sixteen}));
    EXPECT_NE(findNode(form.tree(), "NEW"), nullptr);
    picture(&form, "2_type");

    // A template under it, with properties, one more parameter and its own yield formula.
    clickNode(form.tree(), "NEW");
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
        editor(this, "NEW-1", QString::fromUtf8("新模板"), {1, 9}, QString::fromUtf8("{预期年化收益率}*2"),
               QString::fromUtf8("涨跌幅"), "editor_template"),
        true);
    press(form.button(QString::fromUtf8("新增模板")));
    const qint64 child = typeNo("NEW-1");
    ASSERT_GT(child, top);
    const QString withExtra = sixteen + QStringLiteral(",17");
    EXPECT_EQ(stored(child),
              QStringList({QString::number(top) + QString::fromUtf8("|NEW-1|新模板|1"), "1,9", fee,
                           QString::fromUtf8("3|年化收益率|{预期年化收益率}*2|@16@*2"), back, withExtra}));
    // The top-level type is as it was.
    EXPECT_EQ(stored(top).last(), sixteen);
    EXPECT_EQ(listed(), QStringList({"NEW-1"}));
    picture(&form, "3_template");

    // Its copy, confirmed as proposed.
    clickNode(form.tree(), "NEW-1");
    modals().on<otc::templates::TfrmOtcoptionAddTemplate>(
        editor(this, QString(), QString(), {}, QString(), QString(), "editor_copy"), true);
    press(form.button(QString::fromUtf8("复制模板")));
    const qint64 copy = typeNo("NEW-1(1)");
    ASSERT_GT(copy, child);
    QStringList expected = stored(child);
    expected[0] = QString::number(top) + QString::fromUtf8("|NEW-1(1)|新模板(1)|1");
    EXPECT_EQ(stored(copy), expected);
    // Rows of their own: no formula is shared with the source.
    EXPECT_EQ(count(QStringLiteral("select count(*) from totcoptionlinkformula a, totcoptionlinkformula b "
                                   "where a.l_formula_no = b.l_formula_no and a.l_warrant_type_no = %1 and "
                                   "b.l_warrant_type_no = %2")
                        .arg(child)
                        .arg(copy)),
              0);
    EXPECT_EQ(listed(), QStringList({"NEW-1"}));  // the clicked template is still the one listed
    EXPECT_EQ(probe.received, 3);
    picture(&form, "4_copy");

    // The list filtered by a property: templates carrying 观察日.
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>(
        [](QDialog* d) {
            auto* q = static_cast<otc::templates::TfrmOtcoptionTypeQuery*>(d);
            q->propertyListBox()->setText("1");
            picture(d, "query");
            press(q->okButton());
        },
        true);
    press(form.button(QString::fromUtf8("查询")));
    EXPECT_EQ(listed(), QStringList({"A01", "EXO-SHARK", "EXO-SNOW", "NEW-1", "NEW-1(1)"}));
    picture(&form, "5_filtered");
    // Narrowed to the new type.
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>(
        [](QDialog* d) {
            auto* q = static_cast<otc::templates::TfrmOtcoptionTypeQuery*>(d);
            EXPECT_EQ(q->propertyListBox()->text(), "1");  // the last conditions come back
            q->typeList()->setText("NEW");
            press(q->okButton());
        },
        true);
    press(form.button(QString::fromUtf8("查询")));
    EXPECT_EQ(listed(), QStringList({"NEW-1", "NEW-1(1)"}));

    // The copy deleted: its type, properties and formulas go, its parameter links stay.
    const QString copyFormulas = rows(QStringLiteral("select group_concat(l_formula_no) from "
                                                     "totcoptionlinkformula where l_warrant_type_no = %1")
                                          .arg(copy))
                                     .value(0);
    clickNode(form.tree(), "NEW-1(1)");
    prompter().expectYes(PromptKind::YesNo, QString::fromUtf8("是否删除名字为:[新模板(1)]的期权模板"));
    prompter().expect(PromptKind::Information, QString::fromUtf8("期权类型删除成功"));
    press(form.button(QString::fromUtf8("删除模板")));
    EXPECT_EQ(stored(copy), QStringList({withExtra}));
    EXPECT_EQ(copyFormulas.count(u',') + 1, 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from totcoptionformula where l_formula_no in (%1)")
                        .arg(copyFormulas)),
              0);
    EXPECT_EQ(findNode(form.tree(), "NEW-1(1)"), nullptr);
    EXPECT_NE(findNode(form.tree(), "NEW-1"), nullptr);
    EXPECT_EQ(stored(child)[1], "1,9");
    // Nothing is selected after a delete: every template in the tree is listed.
    EXPECT_TRUE(listed().contains("NEW-1"));
    EXPECT_FALSE(listed().contains("NEW-1(1)"));
    EXPECT_EQ(form.selectedTypeNo(), QString());
    EXPECT_EQ(probe.received, 4);
    picture(&form, "6_deleted");
}

}  // namespace
