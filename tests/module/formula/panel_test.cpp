// The template formula panel: rows, defaults, multi-segment mode, 编辑.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/TestEnv.h"
#include "module/formula/TfrmOtcoptionFormula.h"
#include "module/formula/TfrmOtcoptionPapamset.h"

using otc::formula::TfrmOtcoptionFormula;
using otc::host::PromptKind;

namespace {

// Runs the formula panel on a seeded database and checks which rows are shown, where they sit and
// what they hold. A row is known by its kind, 1 to 6, and holds an Excel text together with its
// oracle text. A load fills rows that are still empty, from stored formulas or from defaults, and
// turns multi-segment mode on from the type's properties or from a stored segment formula.
// Expected messages are announced to the prompter before the call that raises them, and the editor
// dialog is served by a callback registered before the click.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The defaults of kinds 2 and 4, which a load puts into a row that has nothing stored.
const char* const kFeeExcel = "{名义本金}*{期权费率}";
const char* const kReturnExcel = "{名义本金}*{年化系数}*{参与率}*{预期年化收益率}";

// Seeds three warrant types that differ in what turns multi-segment mode on. The link rows of type
// 92 carry -1 as contract and serial number, matching the two -1 arguments the tests pass to
// GetDefaultFormula.
class Panel : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        // 90: no formulas; 91: multi-segment property (7) and exercise watch (9)
        // without segment formulas; 92: a stored kind 5 formula, no property 7.
        o.fixtureSql = QStringLiteral(
            "insert into totcoptionwarrantypecustom (l_warrant_type_no, vc_property_types, vc_stock_types) "
            "values "
            "(90, '2', '(,)');"
            "insert into totcoptionwarrantypecustom (l_warrant_type_no, vc_property_types, vc_stock_types) "
            "values "
            "(91, '1,7,9', '(,)');"
            "insert into totcoptionwarrantypecustom (l_warrant_type_no, vc_property_types, vc_stock_types) "
            "values "
            "(92, '2', '(,)');"
            "insert into totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, "
            "c_cal_field_type, "
            "vc_formula_oralce, vc_formula_excel) values (920, 'a', '{参与率}', '3', '@11@', '{参与率}');"
            "insert into totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, "
            "c_cal_field_type, "
            "vc_formula_oralce, vc_formula_excel) values (921, 'b', '{参与率}*2', '5', '@11@*2', "
            "'{参与率}*2');"
            "insert into totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, "
            "c_cal_field_type, "
            "l_formula_no) values (92, -1, -1, '3', 920);"
            "insert into totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, "
            "c_cal_field_type, "
            "l_formula_no) values (92, -1, -1, '5', 921);"
            "insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_param_no) values (92, -1, "
            "11);");
        return o;
    }

    // Rows from the top that are visible, by kind.
    static QList<int> shownOrder(const TfrmOtcoptionFormula& panel) {
        // Pairs of vertical position and kind, so that sorting puts the rows in the order seen on
        // screen. A result of {2, 3, 1, 4} means that kind 1 sits between kinds 3 and 4.
        QList<std::pair<int, int>> rows;
        for (int kind = 1; kind <= 6; ++kind)
            if (panel.isRowShown(kind)) rows.append({panel.rowWidget(kind)->y(), kind});
        std::sort(rows.begin(), rows.end());
        QList<int> kinds;
        for (const auto& r : rows) kinds << r.second;
        return kinds;
    }
};

TEST_F(Panel, TypeWithoutFormulasGetsTheDefaults) {
    TfrmOtcoptionFormula panel;
    panel.resize(600, 400);
    // Only notes the type; nothing is read until the panel is shown. The other tests load directly
    // through GetDefaultFormula.
    panel.setTypeNo(90);
    panel.show();  // the first showing loads
    EXPECT_EQ(panel.excelText(2), u8(kFeeExcel));
    EXPECT_EQ(panel.oracleText(2), "@1@*@15@");
    EXPECT_EQ(panel.formulaBox(2)->text(), u8(kFeeExcel));
    EXPECT_EQ(panel.excelText(4), u8(kReturnExcel));
    EXPECT_EQ(panel.oracleText(4), "@1@*@9@*@11@*@16@");
    // Kind 3 has no default, which is why RequiredConfigured complains about it further down.
    EXPECT_TRUE(panel.excelText(3).isEmpty());
    EXPECT_EQ(shownOrder(panel), QList<int>({2, 3, 4}));
    EXPECT_FALSE(panel.plusButton()->isVisible());
    EXPECT_EQ(panel.rowHeading(2)->text(), u8("期权费计算公式"));
    EXPECT_EQ(panel.rowHeading(3)->text(), u8("年化收益率公式"));
    EXPECT_EQ(panel.rowLabel(4)->text(), u8("回款金额"));
    // Rows of 60 pixels; the last fills the rest.
    EXPECT_EQ(panel.rowWidget(3)->geometry(), QRect(0, 60, 600, 60));
    // Two rows of 60 lie above, so the last one starts at 120 and takes 400 - 120 = 280 pixels.
    EXPECT_EQ(panel.rowWidget(4)->geometry(), QRect(0, 120, 600, 280));

    // RequiredConfigured reports a missing formula in a message and returns false. Once kind 3 is
    // filled it returns true without a message; emptying kind 2 then brings up the message for the
    // fee instead.
    prompter().expect(PromptKind::Information, u8("年化收益率公式未配置"));
    EXPECT_FALSE(panel.RequiredConfigured());
    panel.setFormula(3, "1", "1");
    EXPECT_TRUE(panel.RequiredConfigured());
    panel.setFormula(2, "", "");
    prompter().expect(PromptKind::Information, u8("期权费公式未配置"));
    EXPECT_FALSE(panel.RequiredConfigured());
}

TEST_F(Panel, MultiSegmentPropertyShowsButtonsAndPlusMinusStepThroughSegments) {
    TfrmOtcoptionFormula panel;
    int notified = 0;
    int signalled = 0;
    // The handler and the signal are two separate ways to hear of the same change. Both are
    // attached before the load, so the count of 4 at the end also shows that loading and showing
    // add nothing.
    panel.setRowsChangedHandler([&] { ++notified; });
    QObject::connect(&panel, &TfrmOtcoptionFormula::rowsChanged, [&] { ++signalled; });
    panel.resize(600, 500);
    panel.GetDefaultFormula(91, -1, -1);
    panel.show();
    EXPECT_TRUE(panel.multiSegment());
    EXPECT_TRUE(panel.plusButton()->isVisible());
    EXPECT_TRUE(panel.minusButton()->isVisible());
    EXPECT_EQ(panel.rowHeading(3)->text(), u8("预期年化收益率1公式"));
    EXPECT_EQ(panel.rowLabel(3)->text(), u8("预期年化收益率1"));
    EXPECT_EQ(shownOrder(panel), QList<int>({2, 3, 1, 4}));  // exercise watch from property 9

    // Plus reveals kind 5 and then kind 6, always above kinds 1 and 4; minus hides them in reverse
    // order.
    QTest::mouseClick(panel.plusButton(), Qt::LeftButton);
    EXPECT_EQ(shownOrder(panel), QList<int>({2, 3, 5, 1, 4}));
    QTest::mouseClick(panel.plusButton(), Qt::LeftButton);
    EXPECT_EQ(shownOrder(panel), QList<int>({2, 3, 5, 6, 1, 4}));
    // Five rows of 60 pixels stand above it: 5 * 60 = 300.
    EXPECT_EQ(panel.rowWidget(4)->y(), 300);
    // Saves a picture only if the environment variable names a directory; no check depends on it.
    if (const QByteArray dir = qgetenv("OTC_SCREENSHOT_DIR"); !dir.isEmpty())
        panel.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("formula-panel.png"));
    QTest::mouseClick(panel.minusButton(), Qt::LeftButton);
    EXPECT_EQ(shownOrder(panel), QList<int>({2, 3, 5, 1, 4}));
    QTest::mouseClick(panel.minusButton(), Qt::LeftButton);
    EXPECT_EQ(shownOrder(panel), QList<int>({2, 3, 1, 4}));
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(signalled, 4);

    // With a single segment the captions of kind 3 lose their number: 预期年化收益率1 becomes 预期年化收益率.
    panel.SetMultiSegment(false);
    EXPECT_FALSE(panel.plusButton()->isVisible());
    EXPECT_EQ(panel.rowHeading(3)->text(), u8("预期年化收益率公式"));
    EXPECT_EQ(panel.rowLabel(3)->text(), u8("预期年化收益率"));
    // Codes 3, 4 and 5 show kinds 5, 6 and 1; codes 0, 1 and 2 hide the same kinds in the same
    // order. The showing codes run first, so each hiding code has a visible row to act on.
    const struct {
        int code;
        int kind;
        bool shown;
    } rows[] = {{3, 5, true}, {4, 6, true}, {5, 1, true}, {0, 5, false}, {1, 6, false}, {2, 1, false}};
    for (const auto& r : rows) {
        panel.ShowRow(r.code);
        EXPECT_EQ(panel.isRowShown(r.kind), r.shown) << r.code;
    }
}

// Type 92 lacks property 7, so its stored formula of kind 5 alone must turn the mode on. Kind 6
// has nothing stored and stays hidden.
TEST_F(Panel, StoredSegmentFormulaSwitchesMultiSegmentOnAndLoadsKeepRows) {
    TfrmOtcoptionFormula panel;
    panel.resize(600, 400);
    panel.GetDefaultFormula(92, -1, -1);
    EXPECT_TRUE(panel.multiSegment());
    EXPECT_TRUE(panel.isRowShown(5));
    EXPECT_FALSE(panel.isRowShown(6));
    EXPECT_EQ(panel.excelText(5), u8("{参与率}*2"));
    EXPECT_EQ(panel.oracleText(3), "@11@");

    // A second load does not replace what the first filled.
    panel.setFormula(3, "9", "9");
    // Changes the stored text behind the panel's back; if the second load overwrote filled rows,
    // kind 5 would now read "changed".
    db()->execute("update totcoptionformula set vc_formula_excel = 'changed' where l_formula_no = 921");
    panel.GetDefaultFormula(92, -1, -1);
    EXPECT_EQ(panel.excelText(3), "9");
    EXPECT_EQ(panel.excelText(5), u8("{参与率}*2"));
    EXPECT_EQ(panel.excelText(2), u8(kFeeExcel));
    // Showing after an owner's load does not load again.
    panel.show();
    EXPECT_EQ(panel.excelText(3), "9");
}

TEST_F(Panel, FailedReadShowsItsMessageAndKeepsTheRows) {
    TfrmOtcoptionFormula panel;
    panel.setFormula(3, "1", "1");
    // Without this table the type's properties cannot be read. The load reports that and goes on:
    // the empty row of kind 2 still gets its default, and the filled row of kind 3 keeps its text.
    db()->execute("drop table totcoptionwarrantypecustom");
    prompter().expect(PromptKind::Information, u8("获取期权类型属性失败"));
    panel.GetDefaultFormula(90, -1, -1);
    EXPECT_EQ(panel.excelText(3), "1");
    EXPECT_EQ(panel.excelText(2), u8(kFeeExcel));
}

TEST_F(Panel, EditButtonOpensTheEditorForTheTemplate) {
    TfrmOtcoptionFormula panel;
    panel.resize(600, 400);
    panel.GetDefaultFormula(92, -1, -1);
    int opened = 0;
    // Runs inside the mouse click, while the editor is open, and serves both openings: the first,
    // for kind 3, returns an edited formula, the second, for kind 6, an empty one.
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        ++opened;
        auto* editor = static_cast<otc::formula::TfrmOtcoptionPapamset*>(d);
        EXPECT_EQ(editor->mode(), otc::formula::TfrmOtcoptionPapamset::Mode::TemplateFormula);
        EXPECT_EQ(editor->formulaBox()->toPlainText(), opened == 1 ? u8("{参与率}") : QString());
        editor->formulaBox()->setPlainText(opened == 1 ? u8("{参与率}*3") : QString());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(panel.editButton(3), Qt::LeftButton);
    EXPECT_EQ(panel.excelText(3), u8("{参与率}*3"));
    // Only the Excel text was typed; the oracle text comes back from the editor, with 参与率 turned
    // into @11@.
    EXPECT_EQ(panel.oracleText(3), "@11@*3");
    EXPECT_EQ(panel.formulaBox(3)->text(), u8("{参与率}*3"));

    // Kind 6 has nothing stored; an empty formula returned leaves the row as it was.
    panel.setFormula(6, "x", "y");
    panel.setFormula(6, "", "");
    QTest::mouseClick(panel.editButton(6), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(panel.excelText(6).isEmpty());
    // A row can count as showing a formula while its text is empty, so the two are checked
    // separately.
    EXPECT_TRUE(panel.showsFormula(6));
}

}  // namespace
