// The SQL display dialog the list pages open with Ctrl+Alt+P.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/TestEnv.h"
#include "module/frame/ListPage.h"
#include "module/query/TfrmShowSQLDlg.h"

namespace otc::query {
namespace {

class ShowSQLDlgTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    // A single empty table is enough: the page's statement only has to run, no rows are needed.
    QString fixture() const override { return "create table tsq (l_no number(10));"; }
};

TEST_F(ShowSQLDlgTest, ThePagesStatementIsShownCopiedAndClosedWithEsc) {
    class Page : public otc::frame::ListPage {};
    Page page;
    // The "where 1=1" gives the condition fragment something to attach to, since it begins with
    // "and".
    page.setBaseStatement("select a.l_no from tsq a where 1=1");
    page.setConditionText("a.l_no|IN|1,2");
    ASSERT_TRUE(page.reload());
    modals().on<TfrmShowSQLDlg>([&](TfrmShowSQLDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "查看器");
        EXPECT_TRUE(dialog->memo()->isReadOnly());
        EXPECT_EQ(dialog->text(), "select a.l_no from tsq a where 1=1  and a.l_no IN (1,2)  ");
        dialog->copyButton()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog->text());
        EXPECT_TRUE(dialog->memo()->textCursor().hasSelection());
        // The key goes to the memo, not to the dialog, so Esc must work while the text has the
        // focus.
        QTest::keyClick(dialog->memo(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    });
    page.showListSql();
    // The checks above run only if the dialog opens; this count makes the test fail if it never
    // did.
    EXPECT_EQ(modals().shown().size(), 1);
}

}  // namespace
}  // namespace otc::query
