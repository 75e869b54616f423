// The parameter workspace and its two pages, driven through their buttons and lists.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "common/TestEnv.h"
#include "host/controls/TPanel.h"
#include "host/db/SqliteConnection.h"
#include "host/db/TKWQuery.h"
#include "module/formula/FormulaSql.h"
#include "module/formula/TfrmOtcoptionPapamset.h"
#include "module/formula/TfrmOtcoptionTrial.h"
#include "module/formula/params/ParamLists.h"
#include "module/formula/params/TfrmOtcoptionBasepaset.h"
#include "module/formula/params/TfrmOtcoptionCustompaset.h"
#include "module/formula/params/TfrmOtcoptionPPMain.h"

using otc::formula::TfrmOtcoptionCustompaset;
using otc::formula::TfrmOtcoptionPapamset;
using otc::formula::TfrmOtcoptionPPMain;
using otc::host::PromptKind;

namespace {

// Works the parameter workspace and its custom page as a user would, then checks the lists, the
// messages and the stored rows. Modify and delete act on the grid's current row, so a test first
// picks one by name. The editor and the trial window run inside the click that opens them, through
// callbacks registered beforehand; when the click returns, the dialog is closed and the list has
// been read again. Deleting only changes a status, so its effect is checked both in the list and
// in the table.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The two seeded rows supply one use of each kind that blocks a change: parameter 50 refers to
// 看涨收益, formula 950 to 看跌收益. Parameter 50 is itself a valid custom parameter and therefore counts
// among the four rows the custom page lists.
class Params : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        // 看涨收益 is used by another custom parameter, 看跌收益 by a template formula.
        o.fixtureSql = QStringLiteral(
            "insert into totcoptionparam (l_param_no, vc_param_no, vc_param_name, c_param_type, "
            "c_value_type, "
            "vc_value, vc_formula_oralce, vc_describe, c_status) values (50, 'SY2', '双倍收益', '2', '3', "
            "'{看涨收益}*2', '(greatest(@4@-@2@,0))*2', '', '1');"
            "insert into totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, "
            "c_cal_field_type, "
            "vc_formula_oralce, vc_formula_excel) values (950, 'x', '{看跌收益}', '3', "
            "'(greatest(@2@-@4@,0))', "
            "'{看跌收益}');");
        return o;
    }

    // Gives the first row with that name, or -1 if there is none. Tests use the -1 both ways, to
    // insist that a row exists and to prove that a deleted one has gone.
    static int rowOf(const otc::db::TKWQuery& query, const QString& name) {
        const int column = query.fieldIndex("vc_param_name");
        for (int r = 0; r < query.recordCount(); ++r)
            if (query.text(r, column) == name) return r;
        return -1;
    }

    // ASSERT_GE requires a function that returns void and leaves only this helper when it fails;
    // the calling test is marked as failed but runs on.
    static void selectRow(TfrmOtcoptionCustompaset* page, const QString& name) {
        const int row = rowOf(*page->query(), name);
        ASSERT_GE(row, 0) << name.toStdString();
        page->grid()->setCurrentRow(row);
    }

    // No row is passed: the name comes from the query's own current record, which shows where the
    // list stands after a reload.
    static QString currentName(TfrmOtcoptionCustompaset* page) {
        return page->query()->fieldByName("vc_param_name").asString();
    }

    // Reads the table itself, because a deleted parameter disappears from the page's list while
    // its row remains. The number must exist, since the first result row is taken directly.
    QString status(int paramNo) {
        return db()
            ->query(QStringLiteral("select c_status from totcoptionparam where l_param_no = %1").arg(paramNo))
            .rows.front()[0]
            .toString();
    }
};

// Codes outside the known set give "N/A", and so does an empty one. "10" shows that the whole code
// is compared and not just its first character, as "1" alone would give 值.
TEST(ParamTexts, CodeColumnsDisplayTexts) {
    const char* const types[][2] = {
        {"1", "基础参数"}, {"2", "通用自定义参数"}, {"3", "合约自定义参数"}, {"4", "N/A"}, {"", "N/A"}};
    for (const auto& t : types) EXPECT_EQ(otc::formula::paramTypeText(t[0]), u8(t[1])) << t[0];
    const char* const values[][2] = {
        {"1", "值"},  {"3", "公式"}, {"4", "SumdayLessEqual"}, {"6", "SumdayMoreThen"}, {"9", "观察日3"},
        {"0", "N/A"}, {"10", "N/A"}};
    for (const auto& v : values) EXPECT_EQ(otc::formula::valueTypeText(v[0]), u8(v[1])) << v[0];
    // The name goes into the statements as text.
    EXPECT_EQ(otc::formula::formulaUseSql("a'b"),
              "select 1 from totcoptionformula a where a.vc_formula_excel like '%%a''b%%'");
}

TEST_F(Params, WorkspaceTabsPagesAndLayoutMenus) {
    TfrmOtcoptionPPMain main;
    QTabWidget* tabs = main.pageControl();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), u8("场外期权基础参数设置"));
    EXPECT_EQ(tabs->tabText(1), u8("场外期权自定义参数设置"));
    EXPECT_TRUE(tabs->documentMode());
    ASSERT_NE(main.basePage(), nullptr);
    ASSERT_NE(main.customPage(), nullptr);
    // Each page must be a child of its own tab sheet, otherwise switching tabs would not show and
    // hide it.
    EXPECT_EQ(main.basePage()->parentWidget(), main.baseSheet());
    EXPECT_EQ(main.customPage()->parentWidget(), main.customSheet());
    EXPECT_EQ(main.basePage()->windowTitle(), u8("基础参数设置"));
    main.resize(900, 600);
    main.show();
    for (QWidget* page : {static_cast<QWidget*>(main.basePage()), static_cast<QWidget*>(main.customPage())}) {
        // findChild goes by type and object name, so both pages have to keep the names pnlTool and
        // PMLay for their tool panel and its layout menu.
        const auto* panel = page->findChild<otc::controls::TPanel*>("pnlTool");
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(panel->findChild<QMenu*>("PMLay"), nullptr) << page->objectName().toStdString();
    }

    // The base page lists the valid base parameters and offers no editing.
    auto* base = main.basePage();
    EXPECT_EQ(base->query()->recordCount(), 16);
    EXPECT_EQ(base->grid()->cellText(0, base->grid()->columnByField("vc_param_name")), u8("名义本金"));
    // displayText gives the wording for a stored code rather than the code itself: "1" reads as
    // 基础参数 and, in row 8, "3" as 公式.
    EXPECT_EQ(base->query()->displayText(0, base->query()->fieldIndex("c_param_type")), u8("基础参数"));
    EXPECT_EQ(base->query()->displayText(8, base->query()->fieldIndex("c_value_type")), u8("公式"));
    EXPECT_TRUE(base->findChildren<QPushButton*>().isEmpty());
    // The first row is selected straight after loading, without a click.
    EXPECT_TRUE(base->grid()->isRowSelected(0));

    // The custom page loads when it is shown.
    tabs->setCurrentIndex(1);
    auto* custom = main.customPage();
    EXPECT_EQ(custom->query()->recordCount(), 4);
    EXPECT_EQ(custom->query()->displayText(0, custom->query()->fieldIndex("c_param_type")),
              u8("通用自定义参数"));
    EXPECT_FALSE(custom->cancelButton()->isVisible());
    EXPECT_TRUE(custom->addButton()->isVisible());

    // Optional pictures of both tabs, taken only when the environment variable names a directory.
    if (const QByteArray dir = qgetenv("OTC_SCREENSHOT_DIR"); !dir.isEmpty()) {
        tabs->setCurrentIndex(0);
        main.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("params-base.png"));
        tabs->setCurrentIndex(1);
        main.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("params-custom.png"));
    }
}

// A parameter counts as used if another custom parameter or a formula refers to it, and the
// message says which of the two it was. Deleting is refused with the same wording as modifying,
// which is why one message serves both buttons.
TEST_F(Params, ParametersInUseAreNeitherModifiedNorDeleted) {
    TfrmOtcoptionCustompaset page;
    page.show();
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"看涨收益", "参数【看涨收益】在自定义参数中已经被使用，无法修改！"},
                 {"看跌收益", "参数【看跌收益】在公式中已经被使用，无法修改！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        selectRow(&page, u8(c.name));
        prompter().expect(PromptKind::Warning, u8(c.message));
        QTest::mouseClick(page.modifyButton(), Qt::LeftButton);
        // Announced again because each click raises a message of its own.
        prompter().expect(PromptKind::Warning, u8(c.message));
        QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    }
    // The refusal has to come before the editor opens, so no dialog may have been shown, and both
    // parameters keep status 1.
    EXPECT_TRUE(modals().shown().isEmpty());
    EXPECT_EQ(status(18), "1");
    EXPECT_EQ(status(19), "1");
}

TEST_F(Params, DeleteAsksAndKeepsTheRowAsDeleted) {
    TfrmOtcoptionCustompaset page;
    page.show();
    selectRow(&page, u8("涨跌幅"));
    // The first round answers No and must leave the status at 1; the second answers Yes and is
    // followed by the message of success.
    prompter().expectNo(PromptKind::YesNo, u8("确认删除参数[涨跌幅]吗？"));
    QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(status(17), "1");
    EXPECT_EQ(prompter().prompts().back().defaultButton, otc::host::ButtonNo);  // Enter keeps the row

    prompter().expectYes(PromptKind::YesNo, u8("确认删除参数[涨跌幅]吗？"));
    prompter().expect(PromptKind::Information, u8("删除成功！"));
    QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    // Status 2 marks the parameter as deleted. The row stays in the table but drops out of the
    // list, which goes from four rows to three.
    EXPECT_EQ(status(17), "2");
    EXPECT_EQ(rowOf(*page.query(), u8("涨跌幅")), -1);
    EXPECT_EQ(page.query()->recordCount(), 3);

    // Gone from the editor's tree as well.
    modals().on<otc::formula::TfrmOtcoptionPapamset>([](QDialog* d) {
        auto* editor = static_cast<TfrmOtcoptionPapamset*>(d);
        for (const auto& p : editor->parameters()) EXPECT_NE(p.number, 17);
    });
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
}

TEST_F(Params, FailedDeleteSaysSo) {
    TfrmOtcoptionCustompaset page;
    page.show();
    selectRow(&page, u8("涨跌幅"));
    // A database that refuses the change.
    auto* sqlite = dynamic_cast<otc::db::SqliteConnection*>(db().get());
    ASSERT_NE(sqlite, nullptr);
    // Deleting is an update of c_status, so a trigger on update is enough to make it fail.
    // raise(abort) undoes the statement, and the status read at the end is still 1.
    ASSERT_EQ(sqlite3_exec(sqlite->handle(),
                           "create trigger refuse_param before update on totcoptionparam "
                           "begin select raise(abort, 'refused'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    prompter().expectYes(PromptKind::YesNo, u8("确认删除参数[涨跌幅]吗？"));
    prompter().expect(PromptKind::Warning, u8("sql执行出错"));
    QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(status(17), "1");
}

TEST_F(Params, EmptyListOffersNothing) {
    // Marks all the general custom parameters as deleted, which empties the page's list while the
    // table keeps its rows.
    db()->execute("update totcoptionparam set c_status = '2' where c_param_type = '2'");
    TfrmOtcoptionCustompaset page;
    page.show();
    EXPECT_EQ(page.query()->recordCount(), 0);
    // With no current row both buttons do nothing: no message is announced here, and no dialog may
    // open.
    QTest::mouseClick(page.modifyButton(), Qt::LeftButton);
    QTest::mouseClick(page.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(modals().shown().isEmpty());
}

// Two dialogs are nested. The click on add runs the editor's callback, whose click on the trial
// button runs the trial's callback; after that closes, the editor goes on to save. The trial
// result is stored in a variable outside both callbacks, because the window is gone by the time it
// is checked.
TEST_F(Params, AddThroughTheEditorShowsTheOracleFormInTheList) {
    TfrmOtcoptionCustompaset page;
    page.show();
    QString trialResult;
    modals().on<otc::formula::TfrmOtcoptionTrial>([&](QDialog* d) {
        auto* trial = static_cast<otc::formula::TfrmOtcoptionTrial*>(d);
        // One input per distinct parameter, in the order in which they first appear in the
        // formula. With 12.5 and 10 the trial computes max(12.5-10,0) = 2.5.
        ASSERT_EQ(trial->inputs().size(), 2);
        QTest::keyClicks(trial->inputs()[0], "12.5");  // 期末收盘价
        QTest::keyClicks(trial->inputs()[1], "10");    // 期初收盘价
        QTest::mouseClick(trial->calcButton(), Qt::LeftButton);
        trialResult = trial->resultBox()->toPlainText();
        QTest::mouseClick(trial->closeButton(), Qt::LeftButton);
    });
    modals().on<otc::formula::TfrmOtcoptionPapamset>([](QDialog* d) {
        auto* editor = static_cast<TfrmOtcoptionPapamset*>(d);
        EXPECT_EQ(editor->mode(), TfrmOtcoptionPapamset::Mode::NewParameter);
        QTest::keyClicks(editor->numberEdit(), "X");
        QTest::keyClicks(editor->nameEdit(), "X");
        auto button = [editor](const char* caption) {
            for (QPushButton* b : editor->operatorButtons())
                if (b->text() == caption) return b;
            // The cast gives both return statements the type QPushButton*; with a bare nullptr the
            // lambda's return type could not be deduced.
            return static_cast<QPushButton*>(nullptr);
        };
        auto insertParam = [editor](const char* name) {
            QTreeWidget* tree = editor->paramTree();
            // The search is recursive so that it also finds items below the top level of the tree.
            const auto found = tree->findItems(u8(name), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty());
            const QPoint at = tree->visualItemRect(found.first()).center();
            // The single click has to come first: Qt's item views treat a double click on an item
            // that was not the last one pressed as an ordinary press, and nothing would be
            // inserted.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        };
        QTest::mouseClick(button("max"), Qt::LeftButton);
        insertParam("期末收盘价");
        QTest::mouseClick(button("-"), Qt::LeftButton);
        insertParam("期初收盘价");
        // The max button has already supplied the parentheses and the comma, as nothing here types
        // them. The first argument is built in front of the comma; the right arrow steps over it,
        // so that 0 becomes the second argument.
        QTest::keyClick(editor->formulaBox(), Qt::Key_Right);
        QTest::keyClicks(editor->formulaBox(), "0");
        QTest::mouseClick(editor->trialButton(), Qt::LeftButton);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    EXPECT_EQ(trialResult, "2.5");
    const int row = rowOf(*page.query(), "X");
    ASSERT_GE(row, 0);
    // The list shows both forms of the saved formula: the oracle text, which the editor derived,
    // and under vc_value the Excel text as entered.
    EXPECT_EQ(page.grid()->cellText(row, page.grid()->columnByField("vc_formula_oralce")),
              "greatest(@4@-@2@,0)");
    EXPECT_EQ(page.grid()->cellText(row, page.grid()->columnByField("vc_value")),
              u8("max({期末收盘价}-{期初收盘价},0)"));
    EXPECT_EQ(page.grid()->currentRow(), 0);  // the row that was current before
}

TEST_F(Params, ModifyByDoubleClickReturnsToTheSameRowAndCancelStillReloads) {
    TfrmOtcoptionCustompaset page;
    page.resize(800, 400);
    page.show();
    selectRow(&page, u8("涨跌幅"));
    qint64 opened = 0;
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        auto* editor = static_cast<TfrmOtcoptionPapamset*>(d);
        EXPECT_EQ(editor->mode(), TfrmOtcoptionPapamset::Mode::ModifyParameter);
        // Confirms that the double click opened the row that was clicked: the number ZDF belongs
        // to parameter 17, and anything else leaves -1.
        opened = editor->numberEdit()->text() == "ZDF" ? 17 : -1;
        editor->nameEdit()->setText(u8("涨跌幅2"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    });
    const QModelIndex cell = page.grid()->model()->index(rowOf(*page.query(), u8("涨跌幅")), 1);
    const QPoint at = page.grid()->visualRect(cell).center();
    // As in the tree, a single click on the same cell has to precede the double click.
    QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(page.grid()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(opened, 17);
    // The page finds the same row again although its name has just changed, so the old name cannot
    // be what it searches by.
    EXPECT_EQ(currentName(&page), u8("涨跌幅2"));
    EXPECT_TRUE(page.grid()->isRowSelected(page.grid()->currentRow()));

    // A cancelled editor still reloads the list.
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        // Changes the description while the editor is open. The editor is then cancelled, so the
        // new text can reach the page only if the list is read again.
        db()->execute("update totcoptionparam set vc_describe = 'elsewhere' where l_param_no = 17");
        QTest::mouseClick(static_cast<TfrmOtcoptionPapamset*>(d)->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page.modifyButton(), Qt::LeftButton);
    EXPECT_EQ(page.query()->fieldByName("vc_describe").asString(), "elsewhere");
    EXPECT_EQ(currentName(&page), u8("涨跌幅2"));
}

}  // namespace
