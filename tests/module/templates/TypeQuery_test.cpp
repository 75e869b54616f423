// The type query dialog's lists, its stored and restored conditions, and the
// workspace's query with them.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "TemplatesFixture.h"
#include "host/controls/DataGrid.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/templates/OtcoptionTypeMain.h"
#include "module/templates/TfrmOtcoptionTypeQuery.h"

using otc::controls::Tkwcheckcombo;
using otc::host::PromptKind;
using otc::templates::TfrmOtcoptionTypeMain;
using otc::templates::TfrmOtcoptionTypeQuery;
using namespace otc::templates::testing;

namespace {

class TypeQuery : public TemplatesTest {
  protected:
    QString stored(const char* key) { return kwGetOpConfig("OtcOption", key, "<none>"); }
};

// Takes the values of all entries in list order, whether ticked or not.
QStringList values(const Tkwcheckcombo* list) {
    QStringList out;
    for (int i = 0; i < list->itemCount(); ++i) out << list->itemValue(i);
    return out;
}

QStringList listCodes(const TfrmOtcoptionTypeMain& form) {
    QStringList out;
    for (int r = 0; r < form.list()->recordCount(); ++r)
        out << form.list()->text(r, form.list()->fieldIndex(QStringLiteral("vc_warrant_code")));
    return out;
}

// What one run of the dialog gave back: whether it was confirmed, and the three condition texts
// that Open fills in.
struct Result {
    bool ok = false;
    QString types, properties, templates;
};

// Opens the dialog; the step works on it and presses a button.
Result openQuery(otc::host::testing::ScriptedModalRunner& modals,
                 std::function<void(TfrmOtcoptionTypeQuery*)> step) {
    // The handler is registered before Open, because the dialog is modal and the step has to run
    // while Open is still waiting. Checks inside a step therefore run before openQuery returns.
    modals.on<otc::templates::TfrmOtcoptionTypeQuery>(
        [step](QDialog* d) { step(static_cast<TfrmOtcoptionTypeQuery*>(d)); }, true);
    Result r;
    r.ok = TfrmOtcoptionTypeQuery::Open(nullptr, r.types, r.properties, r.templates);
    return r;
}

// The template list follows the ticked types: EXOTIC alone gives its three templates, TST adds two
// more, and with no tick left all seven are back.
TEST_F(TypeQuery, ListsAndTheTemplatesFollowingTheTickedTypes) {
    openQuery(modals(), [](TfrmOtcoptionTypeQuery* q) {
        EXPECT_EQ(q->windowTitle(), QString::fromUtf8("期权类型查询"));
        EXPECT_EQ(values(q->typeList()), QStringList({"VANILLA", "EXOTIC", "TST"}));
        EXPECT_EQ(q->typeList()->itemCaption(0), QString::fromUtf8("香草期权"));
        EXPECT_EQ(values(q->propertyListBox()), QStringList({"1", "2", "4", "5", "7", "8", "9"}));
        EXPECT_EQ(q->propertyListBox()->itemCaption(4), QString::fromUtf8("多段收益率"));
        // Every template, the cancelled one too.
        EXPECT_EQ(values(q->templateList()),
                  QStringList({"VAN-CALL", "VAN-PUT", "EXO-SHARK", "EXO-SNOW", "EXO-OLD", "A01", "A02"}));
        q->typeList()->setTicked(1, true);
        EXPECT_EQ(values(q->templateList()), QStringList({"EXO-SHARK", "EXO-SNOW", "EXO-OLD"}));
        q->typeList()->setTicked(2, true);
        EXPECT_EQ(values(q->templateList()), QStringList({"EXO-SHARK", "EXO-SNOW", "EXO-OLD", "A01", "A02"}));
        q->typeList()->clearTicks();
        EXPECT_EQ(values(q->templateList()).size(), 7);
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
    });
}

// Opens the dialog three times on the same database, each run starting from what the one before it
// stored, so the order of the steps matters.
TEST_F(TypeQuery, ConditionsAreStoredAndRestored) {
    Result r = openQuery(modals(), [](TfrmOtcoptionTypeQuery* q) {
        q->typeList()->setText("VANILLA,TST");
        q->propertyListBox()->setText("2,4");
        q->templateList()->setText("VAN-CALL,A02");
        QTest::mouseClick(q->okButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(r.ok);
    // Types and templates come back with each code in single quotes, properties as bare numbers;
    // the stored texts further down hold all three without quotes.
    EXPECT_EQ(r.types, "'VANILLA','TST'");
    EXPECT_EQ(r.properties, "2,4");
    EXPECT_EQ(r.templates, "'VAN-CALL','A02'");
    EXPECT_EQ(stored("TypeQuery"), "VANILLA,TST");
    EXPECT_EQ(stored("TypeQueryCustom"), "2,4");
    EXPECT_EQ(stored("TypeQuerySun"), "VAN-CALL,A02");

    // Types and properties come back, templates do not; the template list follows the types at once.
    r = openQuery(modals(), [](TfrmOtcoptionTypeQuery* q) {
        EXPECT_EQ(q->typeList()->text(), "VANILLA,TST");
        EXPECT_EQ(q->propertyListBox()->text(), "2,4");
        // Empty although "VAN-CALL,A02" was stored by the first run.
        EXPECT_EQ(q->templateList()->text(), "");
        EXPECT_EQ(values(q->templateList()), QStringList({"VAN-CALL", "VAN-PUT", "A01", "A02"}));
        // Nothing ticked: the types and templates are stored empty, the properties stay.
        q->typeList()->clearTicks();
        q->propertyListBox()->clearTicks();
        QTest::mouseClick(q->okButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(r.ok);
    // The returned properties are empty, yet the stored ones keep "2,4", which is why the next
    // dialog shows them again although the user had cleared them.
    EXPECT_TRUE(r.types.isEmpty() && r.properties.isEmpty() && r.templates.isEmpty());
    EXPECT_EQ(stored("TypeQuery"), "");
    EXPECT_EQ(stored("TypeQueryCustom"), "2,4");
    EXPECT_EQ(stored("TypeQuerySun"), "");

    // 取消 stores nothing and returns nothing.
    r = openQuery(modals(), [](TfrmOtcoptionTypeQuery* q) {
        EXPECT_EQ(q->propertyListBox()->text(), "2,4");
        q->typeList()->setText("EXOTIC");
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.types.isEmpty() && r.properties.isEmpty() && r.templates.isEmpty());
    // Still the empty text of the second run, not the EXOTIC typed before cancelling.
    EXPECT_EQ(stored("TypeQuery"), "");
}

TEST_F(TypeQuery, WorkspaceFiltersByTheConditions) {
    // The doubled quote is SQL's way to write one quote, so the code is A'Q. It is a third
    // template of TST, with property 8 only.
    db()->execute("insert into totcoptionwarrantype values (50, 53, 'A''Q', 'quote', '1')");
    db()->execute("insert into totcoptionwarrantypecustom values (53, '8', '(,)')");
    TfrmOtcoptionTypeMain form;
    form.show();
    // Starts on A02, so that the highlight moving to the first row found can be seen.
    clickNode(form.tree(), "A02");
    QPushButton* query = form.button(QString::fromUtf8("查询"));

    // Any of the properties matches; the first row is selected and its node highlighted.
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>(
        [](QDialog* d) {
            // One match is enough: A02 has 4 and A01 has 9, so both are listed, while A'Q with
            // only 8 is left out.
            static_cast<TfrmOtcoptionTypeQuery*>(d)->propertyListBox()->setText("4,9");
            QTest::mouseClick(static_cast<TfrmOtcoptionTypeQuery*>(d)->okButton(), Qt::LeftButton);
        },
        true);
    QTest::mouseClick(query, Qt::LeftButton);
    EXPECT_EQ(listCodes(form), QStringList({"VAN-CALL", "VAN-PUT", "EXO-SHARK", "EXO-SNOW", "A01", "A02"}));
    EXPECT_EQ(form.grid()->currentRow(), 0);
    EXPECT_EQ(form.grid()->selectedRows(), QList<int>({0}));
    EXPECT_EQ(form.tree()->currentItem(), findNode(form.tree(), "VAN-CALL"));
    EXPECT_EQ(form.selectedCode(), "VAN-CALL");  // the buttons act on what is highlighted

    // Types, templates (a quote in a code is data) and a property together.
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>(
        [](QDialog* d) {
            auto* q = static_cast<TfrmOtcoptionTypeQuery*>(d);
            // The three conditions must all hold: A01 is of the right type and among the named
            // templates, but lacks property 8, so only A'Q remains.
            q->typeList()->setText("TST");
            q->propertyListBox()->setText("8");
            q->templateList()->setText("A'Q,A01");
            QTest::mouseClick(q->okButton(), Qt::LeftButton);
        },
        true);
    QTest::mouseClick(query, Qt::LeftButton);
    EXPECT_EQ(listCodes(form), QStringList({"A'Q"}));

    // No rows: the highlight stays.
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>(
        [](QDialog* d) {
            auto* q = static_cast<TfrmOtcoptionTypeQuery*>(d);
            q->typeList()->setText("VANILLA");
            q->propertyListBox()->setText("9");
            QTest::mouseClick(q->okButton(), Qt::LeftButton);
        },
        true);
    QTest::mouseClick(query, Qt::LeftButton);
    EXPECT_TRUE(listCodes(form).isEmpty());
    // A'Q was highlighted by the query before, and an empty result has no first row to move to.
    EXPECT_EQ(form.tree()->currentItem(), findNode(form.tree(), "A'Q"));

    // A cancelled dialog lists every template, the cancelled one with its status.
    modals().on<otc::templates::TfrmOtcoptionTypeQuery>(
        [](QDialog* d) {
            QTest::mouseClick(static_cast<TfrmOtcoptionTypeQuery*>(d)->cancelButton(), Qt::LeftButton);
        },
        true);
    QTest::mouseClick(query, Qt::LeftButton);
    const QStringList all = listCodes(form);
    // Four valid demo templates, the cancelled EXO-OLD, A01, A02 and A'Q make 8. The conditions of
    // the previous query no longer apply.
    EXPECT_EQ(all.size(), 8);
    const int old = static_cast<int>(all.indexOf("EXO-OLD"));
    // indexOf gives -1 for a missing code, which must not be used as a grid row below.
    ASSERT_GE(old, 0);
    EXPECT_EQ(form.grid()->cellText(old, form.grid()->columnByField("c_status")), QString::fromUtf8("注销"));
}

}  // namespace
