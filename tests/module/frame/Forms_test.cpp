// Base form behaviour driven through a small workspace with two embedded pages
// and a pair of nested dialogs.
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

#include "TestForms.h"
#include "common/TestEnv.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "module/frame/HostExport.h"
#include "module/frame/Wording.h"

using namespace otc::frame;

namespace {

// Shows the base forms, dialogs and an embedding workspace and checks what they do on showing,
// zooming, closing and talking to the host program. Much of that depends on state shared by the
// whole process: the wording scheme, the type-change target, the G_HANDLE variable and the
// resolver for host exports. The fixture sets or clears these around each test so that one test
// does not decide the outcome of another. The g_ variables behind the fake host are not covered by
// it, so tests that change their answers put them back themselves.
class FormsTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    void SetUp() override {
        SchemaOnlyTestEnv::SetUp();
        // Zero means no target, which the type-change test relies on for its first, undelivered
        // message.
        setTypeChangeTarget(quintptr(0));
        setWordingScheme(1);
        qunsetenv("G_HANDLE");
    }
    void TearDown() override {
        // An empty function takes the fake host out again. Left in place, it would answer the
        // look-ups of later tests that expect the real libraries.
        setHostExportResolver({});
        setWordingScheme(-1);
        qunsetenv("G_HANDLE");
        SchemaOnlyTestEnv::TearDown();
    }
};

struct WordingCase {
    int scheme;
    const char* text;
    const char* expected;
};

// Scheme 1 fills in the placeholders in these cases and leaves 资产单元名称 alone. Scheme 9 also rewords
// whole phrases, so the words next to a placeholder matter: @ZH@编号 shrinks to 账户, @ZH@名称 becomes
// 账号名称, and a bare @ZH@ is still 账户.
TEST(Wording, SchemesReplaceInTheirOrder) {
    const WordingCase cases[] = {
        {9, "@ZH@名称", "账号名称"},
        {1, "@ZH@名称", "账户名称"},
        {9, "@ZH@编号", "账户"},
        {1, "@ZH@编号", "账户编号"},
        {9, "资产单元名称", "账号名称"},
        {1, "资产单元名称", "资产单元名称"},
        {9, "资产单元编号:", "账户:"},
        {9, "交易单元", "交易账户"},
        {9, "@JJ@/@JG@/@ZH@", "产品/机构/账户"},
        {1, "@JJ@/@JG@/@ZH@", "产品/机构/账户"},
        {1, "", ""},
    };
    for (const WordingCase& c : cases) {
        // The three words stand in the order @JJ@, @JG@, @ZH@; swapping two of them would compile
        // just as well.
        Wording w{QStringLiteral("产品"), QStringLiteral("机构"), QStringLiteral("账户"), c.scheme};
        EXPECT_EQ(translateWording(QString::fromUtf8(c.text), w), QString::fromUtf8(c.expected))
            << "scheme " << c.scheme << " text " << c.text;
    }
}

TEST_F(FormsTest, WordingOnShowReachesEveryTextAndEmbeddedPages) {
    // The parameters and the scheme must be in place before the workspace is shown, because
    // showing is what replaces the texts. 60077 supplies the word for @JJ@ and 61057 the one for
    // @ZH@.
    SetSysParameter(60077, "产品");
    SetSysParameter(61057, "账户");
    setWordingScheme(9);
    TestWorkspace w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "产品场外期权");
    EXPECT_EQ(w.pageControl()->tabText(0), "账户录入");
    TestPage* p = w.entry;
    EXPECT_EQ(p->label->text(), "账号名称");
    EXPECT_EQ(p->button->text(), "产品查询");
    EXPECT_EQ(p->box->title(), "公司信息");
    EXPECT_EQ(p->tick->text(), "账户");
    EXPECT_EQ(p->list->item(0)->text(), "账户");
    EXPECT_EQ(p->grid->column(0).title, "产品代码");

    // The second page is embedded when its tab is first activated, and translated when shown.
    w.pageControl()->setCurrentWidget(w.checkSheet);
    ASSERT_NE(w.check, nullptr);
    EXPECT_EQ(w.check->label->text(), "账号名称");

    setWordingScheme(1);
    // A new workspace is needed: the texts of the first have already been replaced and hold no
    // placeholders for scheme 1 to fill.
    TestWorkspace other;
    other.show();
    EXPECT_EQ(other.entry->label->text(), "账户名称");
    EXPECT_EQ(other.entry->tick->text(), "资产单元编号");
    EXPECT_EQ(other.entry->list->item(0)->text(), "账户编号");
}

TEST_F(FormsTest, DefaultWordsWhenParametersCannotBeRead) {
    // Without the table the read itself fails, which is a harder case than a missing row. The
    // words then fall back to 基金, 公司 and 组合.
    db()->execute("drop table tsysparameter");
    const Wording w = currentWording();
    EXPECT_EQ(translateWording("@JJ@@JG@@ZH@", w), "基金公司组合");
}

TEST_F(FormsTest, NestedDialogIsOwnedByTheOpenerAndHandleIsRestored) {
    // Two passes, because a variable that was not set must end up unset again, not set to an empty
    // text.
    for (const char* before : std::initializer_list<const char*>{"0", nullptr}) {
        if (before)
            qputenv("G_HANDLE", before);
        else
            qunsetenv("G_HANDLE");
        TestDialogA a;
        TestDialogB b;
        QByteArray inA, inB;
        WId idA = 0, idB = 0;
        // Both owners start with the opposite of the expected value, so a handler that did not run
        // makes the checks below fail.
        QWidget* ownerOfA = &b;
        QWidget* ownerOfB = nullptr;
        modals().on<TestDialogA>([&](QDialog* d) {
            inA = qgetenv("G_HANDLE");
            ownerOfA = d->parentWidget();
            idA = d->internalWinId();
            // Opened while the first dialog is still running, which is what makes that dialog the
            // owner of the second.
            b.ShowModal();
        });
        modals().on<TestDialogB>([&](QDialog* d) {
            inB = qgetenv("G_HANDLE");
            idB = d->internalWinId();
            ownerOfB = d->parentWidget();
        });
        a.ShowModal();
        // While each dialog runs, the variable holds its own window id.
        EXPECT_EQ(inA, QByteArray::number(qulonglong(idA)));
        EXPECT_EQ(inB, QByteArray::number(qulonglong(idB)));
        EXPECT_EQ(ownerOfA, nullptr);
        EXPECT_EQ(ownerOfB, &a);
        // Afterwards the variable and the dialog's own parent are as before.
        EXPECT_EQ(qEnvironmentVariableIsSet("G_HANDLE"), before != nullptr);
        if (before) {
            EXPECT_EQ(qgetenv("G_HANDLE"), QByteArray(before));
        }
        EXPECT_EQ(b.parentWidget(), nullptr);
        // The handlers hold references to the locals of this pass, so they are dropped before
        // those locals go out of scope.
        modals().clear();
    }
}

TEST_F(FormsTest, HandleIsRestoredWhenShowingFails) {
    qputenv("G_HANDLE", "0");
    TestDialogA a;
    // Throwing from the handler stands for a failure in the middle of ShowModal. The exception
    // must reach the caller, and the variable must be put back on that way out too.
    modals().on<TestDialogA>([](QDialog*) { throw std::runtime_error("show failed"); });
    EXPECT_THROW(a.ShowModal(), std::runtime_error);
    EXPECT_EQ(qgetenv("G_HANDLE"), QByteArray("0"));
    a.hide();
}

// A form on a monitor of a chosen size.
class ZoomProbe : public TKWForm {
  public:
    explicit ZoomProbe(QSize monitor) : monitor_(monitor) {
        resize(400, 300);
        control = new QWidget(this);
        control->setGeometry(10, 20, 100, 30);
        // The point size is set outright, so the expected sizes do not depend on the default font
        // of the platform.
        QFont f = control->font();
        f.setPointSize(9);
        control->setFont(f);
        panel = new QWidget(this);
        panel->setGeometry(0, 100, 200, 100);
        // Covers its parent exactly, for the check that a filling control still fills after
        // scaling.
        filler = new QWidget(panel);
        filler->setGeometry(0, 0, 200, 100);
    }
    QWidget* control;
    QWidget* panel;
    QWidget* filler;

  protected:
    // Lets a test choose the monitor without needing a real screen of that size.
    QSize monitorSize() const override { return monitor_; }

  private:
    QSize monitor_;
};

TEST_F(FormsTest, ResolutionRateRescalesControls) {
    ZoomProbe form(QSize(1280, 1024));
    form.setResolutionRate(100);  // no change on a new form
    EXPECT_EQ(form.control->geometry(), QRect(10, 20, 100, 30));

    // Set by name, so ResolutionRate has to remain a declared Qt property: for an undeclared name
    // setProperty just stores a dynamic value and scales nothing. Position and size both grow by
    // half, 10 to 15 and 100 to 150.
    form.setProperty("ResolutionRate", 150.0);
    EXPECT_EQ(form.control->geometry(), QRect(15, 30, 150, 45));
    EXPECT_EQ(form.control->font().pointSize(), 14);  // 9 x 1.5 rounded
    EXPECT_EQ(form.panel->geometry(), QRect(0, 150, 300, 150));
    // A control filling its parent goes on filling it.
    EXPECT_EQ(form.filler->geometry(), QRect(0, 0, 300, 150));
    EXPECT_DOUBLE_EQ(form.OldResolutionRate(), 150.0);
    EXPECT_FALSE(form.AutoResolution());

    // Going back to 100 scales by 100/150.
    form.setResolutionRate(100);
    EXPECT_EQ(form.control->geometry(), QRect(10, 20, 100, 30));

    // On a monitor of 1024 x 768 the rate is remembered but the controls keep their geometry.
    ZoomProbe design(QSize(1024, 768));
    design.setResolutionRate(150);
    EXPECT_EQ(design.control->geometry(), QRect(10, 20, 100, 30));
    EXPECT_DOUBLE_EQ(design.OldResolutionRate(), 150.0);
}

TEST_F(FormsTest, ZoomFontSizeScalesByFontRatio) {
    ZoomProbe form(QSize(1280, 1024));
    form.setZoomFontSize(12);
    // The ratio is 12/9. Scaling the edges gives left 10 to 13 and right 110 to 147, hence a width
    // of 147 - 13 = 134; scaling the width by itself would give 133. In the same way top 20 goes
    // to 27 and bottom 50 to 67, a height of 40.
    EXPECT_EQ(form.control->geometry(), QRect(13, 27, 134, 40));
    EXPECT_EQ(form.control->font().pointSize(), 12);
    EXPECT_EQ(form.baseFontSize(), 12);
    form.setZoomFontSize(12);  // the same size again changes nothing
    EXPECT_EQ(form.control->geometry(), QRect(13, 27, 134, 40));
}

TEST_F(FormsTest, DialogGridFollowsOperatorFontSizeOnce) {
    TestGridDialog d;
    d.show();
    EXPECT_EQ(d.grid->columnWidth(0), 60);  // no stored preferences: size 9
    d.SetFontSize(12);
    EXPECT_EQ(d.grid->columnWidth(0), 72);  // 60 + (12 - 9) x 4 bytes
    EXPECT_EQ(d.grid->columnWidth(1), 56);
    EXPECT_EQ(d.grid->font().family(), "宋体");
    EXPECT_EQ(d.grid->rowHeight(), 16);
    // Repeating a size must not widen again, which would give 72 + 12 = 84.
    d.SetFontSize(12);
    EXPECT_EQ(d.grid->columnWidth(0), 72);
    // A further size takes the earlier widening off first.
    d.SetFontSize(14);
    // 60 + (14 - 9) x 4 = 80. Widening on top of size 12 would give 72 + 20 = 92.
    EXPECT_EQ(d.grid->columnWidth(0), 80);
    d.SetFontSize(9);
    EXPECT_EQ(d.grid->columnWidth(0), 60);
}

TEST_F(FormsTest, DialogGridTakesStoredPreferencesAtFirstShowing) {
    struct Case {
        const char* size;
        const char* rowHeight;
        int width;
        int height;
    };
    // The second case stores texts that are not numbers: the size falls back to 9, which leaves
    // the width at 60, and the row height to 16.
    for (const Case c : {Case{"12", "20", 72, 20}, Case{"abc", "x", 60, 16}}) {
        kwSetOpConfig("Entrust_new", "ColFontSize", c.size);
        kwSetOpConfig("Entrust_new", "TradeNewRowHeight", c.rowHeight);
        // Each pass needs a new dialog, since the preferences are taken at the first showing.
        TestGridDialog d;
        d.show();
        EXPECT_EQ(d.grid->columnWidth(0), c.width) << c.size;
        EXPECT_EQ(d.grid->rowHeight(), c.height) << c.rowHeight;
        d.SetFontSize(12);  // given size: row height 16
        // In the first pass the stored size was already 12, so giving it again must leave 72 and
        // not add the widening twice.
        EXPECT_EQ(d.grid->columnWidth(0), 72) << c.size;
    }
}

TEST_F(FormsTest, BaseDialogKeys) {
    TestGridDialog d;
    d.show();
    EXPECT_EQ(d.okButton()->text(), "确定(&O)");
    EXPECT_EQ(d.cancelButton()->text(), "取消(&C)");
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The same dialog is shown a second time, so Esc has to replace the Accepted left by the
    // button with Rejected.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Without the skin library the title image stays empty.
    EXPECT_TRUE(d.titleImage()->pixmap().isNull());
}

// Esc in an open drop-down closes the drop-down only; the dialog keeps what was chosen in it.
TEST_F(FormsTest, EscapeInAnOpenDropDownClosesOnlyTheDropDown) {
    TestGridDialog d;
    auto* ticks = new otc::controls::Tkwcheckcombo(&d);
    ticks->setItems({"1|看涨", "2|看跌"});
    auto* combo = new otc::controls::TKWCOMBOBOX(&d);
    combo->addItems({"a", "b"});
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // Both controls go through the same steps as plain combo boxes; the casts give the braced list
    // one element type.
    for (QComboBox* box : {static_cast<QComboBox*>(ticks), static_cast<QComboBox*>(combo)}) {
        box->setFocus();
        box->showPopup();
        ASSERT_TRUE(box->view()->isVisible());
        // Makes sure the list is open as a real popup, otherwise the Esc below would prove
        // nothing.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(box->view(), Qt::Key_Escape);  // the key goes to the open list
        EXPECT_FALSE(box->view()->isVisible()) << box->metaObject()->className();
        EXPECT_TRUE(d.isVisible()) << box->metaObject()->className();
    }
    QTest::keyClick(&d, Qt::Key_Escape);  // with nothing dropped down, Esc still cancels
    EXPECT_FALSE(d.isVisible());
}

TEST_F(FormsTest, PlainFormDoesNotCloseOnEscape) {
    TestWorkspace w;
    w.show();
    // Qt hands a key that a child ignores on to its parents, so this press starts deep inside the
    // embedded page and the next one at the workspace itself.
    QTest::keyClick(w.entry->label, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.entry->isVisible());
}

TEST_F(FormsTest, TypeChangeReachesTheLastShownPageOnly) {
    EXPECT_FALSE(sendTypeChangedMessage());  // nothing shown yet: no target
    // Made with new because the test deletes it halfway to see what happens to the target.
    auto* w = new TestWorkspace;
    w->show();
    // The page that opens together with the workspace is not a target yet; in this test a change
    // of tab makes one.
    EXPECT_FALSE(sendTypeChangedMessage());
    EXPECT_EQ(w->entry->typeChanges, 0);

    w->pageControl()->setCurrentWidget(w->checkSheet);
    EXPECT_TRUE(sendTypeChangedMessage());
    EXPECT_EQ(w->check->typeChanges, 1);
    EXPECT_EQ(w->entry->typeChanges, 0);

    w->pageControl()->setCurrentWidget(w->entrySheet);
    EXPECT_TRUE(sendTypeChangedMessage());
    EXPECT_EQ(w->entry->typeChanges, 1);
    EXPECT_EQ(w->check->typeChanges, 1);

    // A page is reached by an id of its own, without a native window: one made
    // while its tab was not laid out yet would be drawn in the wrong place.
    EXPECT_FALSE(w->check->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(w->check->internalWinId(), WId(0));
    // The id must stay the same from call to call and differ between pages, or a message could
    // miss its page or reach the wrong one.
    EXPECT_EQ(windowIdOf(w->check), windowIdOf(w->check));
    EXPECT_NE(windowIdOf(w->check), windowIdOf(w->entry));

    // The target stays set when its page goes away; nothing is delivered then.
    const quintptr target = typeChangeTarget();
    delete w;
    EXPECT_EQ(typeChangeTarget(), target);
    // No page answers to the remembered id any more, and the sender has to report that by
    // returning false.
    EXPECT_FALSE(sendTypeChangedMessage());
}

TEST_F(FormsTest, WorkspaceEmbedsPagesOnceAndInstallsLayoutMenusOnShow) {
    TestWorkspace w;
    EXPECT_TRUE(w.changes.isEmpty());  // tabs set up by code report no change
    // The first page sits in its tab sheet before the workspace is shown, as a child widget and
    // not as a window.
    EXPECT_EQ(w.entry->parentWidget(), w.entrySheet);
    EXPECT_FALSE(w.entry->isWindow());
    EXPECT_EQ(w.entry->property("tag").toInt(), 7);
    EXPECT_EQ(w.installs, 0);

    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.installs, 1);
    EXPECT_EQ(w.entry->geometry(), w.entrySheet->rect());
    w.hide();
    w.show();
    // The install step runs at each showing, so the installer has to recognise its earlier work:
    // the check below still finds a single menu.
    EXPECT_EQ(w.installs, 2);
    EXPECT_EQ(w.entry->tools->findChildren<QMenu*>("PMLay").size(), 1);

    w.pageControl()->setCurrentWidget(w.checkSheet);
    // Kept to compare with later: coming back to the tab must show the same page and not embed a
    // second one.
    TestCheckPage* check = w.check;
    w.pageControl()->setCurrentWidget(w.entrySheet);
    w.pageControl()->setCurrentWidget(w.checkSheet);
    EXPECT_EQ(w.check, check);
    EXPECT_EQ(w.checkSheet->findChildren<TestCheckPage*>().size(), 1);
    EXPECT_EQ(w.changes, QStringList({"tsCheck", "tsEntry", "tsCheck"}));

    w.destroyTabSheet(w.checkSheet);
    EXPECT_EQ(w.pageControl()->count(), 1);
}

TEST_F(FormsTest, HostExportLookUpTexts) {
    // Caught by hand and not with EXPECT_THROW, because the flag and the text of the error are
    // checked as well.
    try {
        hostExport("libno_such_host_file.so", "Anything");
        ADD_FAILURE() << "no error";
    } catch (const HostExportError& e) {
        EXPECT_TRUE(e.libraryMissing());
        EXPECT_EQ(QString::fromStdString(e.what()),
                  "装载DLL:libno_such_host_file.so时出错！Dll程序加载失败！");
    }
    try {
        // Here the library loads and the function is what cannot be found, so libraryMissing()
        // must be false and the text differs.
        hostExport("libpubfunmodel.so", "NoSuchFunction");
        ADD_FAILURE() << "no error";
    } catch (const HostExportError& e) {
        EXPECT_FALSE(e.libraryMissing());
        EXPECT_EQ(QString::fromStdString(e.what()), "在获取函数：NoSuchFunction时发生错误！未找到函数入口！");
    }
    EXPECT_NE(hostExport("libpubfunmodel.so", "kwwritelog"), nullptr);
    // This program exports none of the host's functions: every query takes its fallback.
    EXPECT_EQ(hostAppFrame(0), 0);
    EXPECT_EQ(hostKwGetActiveWindow(1), 1);
    EXPECT_FALSE(hostSkinned());  // not "dedavozere.exe"
}

// Host exports for the resolver seam.
int g_activeWindow = 1;
// The fake exports read these variables when called, so a test can change the host's answers after
// installing it. Between tests they are expected to hold 1 for the active window, 0 for the frame
// and 0 for the active form.
int g_appFrame = 0;
quintptr g_activeForm = 0;
int g_skinFormCalls = 0;
int g_skinCtrlCalls = 0;
// The resolver passes these functions on as void*, so the compiler cannot compare their signatures
// with what the caller assumes; both sides have to be changed together.
extern "C" int fakeKwGetActiveWindow() { return g_activeWindow; }
extern "C" int fakeGetAppFrame() { return g_appFrame; }
extern "C" std::uint64_t fakeGetActiveFormHandle() { return g_activeForm; }
extern "C" int fakeSkinValues() { return 1; }
extern "C" void fakeSkinFormAndCtrl(QWidget*) { ++g_skinFormCalls; }
extern "C" void fakeSkinCtrl(QWidget*) { ++g_skinCtrlCalls; }

void installFakeHost() {
    setHostExportResolver([](const QString& file, const QString& fn) -> void* {
        const QHash<QString, void*> exports{
            {"KwGetActiveWindow", reinterpret_cast<void*>(&fakeKwGetActiveWindow)},
            {"GetAppFrame", reinterpret_cast<void*>(&fakeGetAppFrame)},
            {"GetActiveFormHandle", reinterpret_cast<void*>(&fakeGetActiveFormHandle)},
            {"kwGetSkinValues", reinterpret_cast<void*>(&fakeSkinValues)},
            {"SkinFormAndCtrl", reinterpret_cast<void*>(&fakeSkinFormAndCtrl)},
            {"SkinCtrl", reinterpret_cast<void*>(&fakeSkinCtrl)},
        };
        // This name is absent from the table and would fail below anyway; the separate error
        // differs in its text and in its flag, true here and false there.
        if (file == skinLibraryName() && fn == "GetResourceData") throw HostExportError("no resources", true);
        // An unknown name gives a null pointer and goes on to the throw, so a failed look-up is an
        // exception and not a null result.
        if (void* p = exports.value(fn)) return p;
        throw HostExportError("missing " + fn, false);
    });
}

TEST_F(FormsTest, TopFormQuestionHidesPlainFormsWhenHostHasNoActiveWindow) {
    installFakeHost();
    g_activeWindow = 0;
    TKWForm plain;
    plain.show();
    // show() has already returned, yet the form is hidden again because the host reports 0 for its
    // active window. A top form is exempt from this.
    EXPECT_FALSE(plain.isVisible());
    TKWTopForm top;
    EXPECT_TRUE(top.isTopForm());
    top.show();
    EXPECT_TRUE(top.isVisible());
    // Needed for the check below, and it also puts back the answer that later tests with plain
    // forms expect.
    g_activeWindow = 1;
    TKWForm later;
    EXPECT_FALSE(later.isTopForm());
    later.show();
    EXPECT_TRUE(later.isVisible());
}

TEST_F(FormsTest, SkinnedHostSkinsFormsOnFirstShowing) {
    installFakeHost();
    // The counter is global and forms shown by other tests under the fake host can raise it, so it
    // starts from zero here.
    g_skinFormCalls = 0;
    TKWTopForm top;
    top.show();
    top.hide();
    top.show();
    EXPECT_EQ(g_skinFormCalls, 1);
}

TEST_F(FormsTest, HostFrameDecidesWhetherAnEmbeddedPageIsShown) {
    installFakeHost();
    TestWorkspace w;
    w.show();
    // With frame 0 the page counts as shown although the active form handle does not match its
    // window.
    g_appFrame = 0;
    EXPECT_TRUE(w.entry->isShownInHost());
    g_appFrame = 1;
    g_activeForm = 12345;  // some other form of the host is active
    EXPECT_FALSE(w.entry->isShownInHost());
    EXPECT_FALSE(w.entry->canTakeFocus());
    // With frame 1 the handle is compared with the window that holds the page, so the id of the
    // workspace is the one that counts.
    g_activeForm = w.winId();
    EXPECT_TRUE(w.entry->isShownInHost());
    EXPECT_TRUE(w.entry->canTakeFocus());
    g_appFrame = 0;
    g_activeForm = 0;
}

TEST_F(FormsTest, ShowMessageMakesAHiddenFormVisible) {
    TKWForm form;
    QEvent message(showIfHiddenEventType());
    // sendEvent delivers at once, so the form can be checked without running the event loop, and
    // the event may live on the stack.
    QCoreApplication::sendEvent(&form, &message);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FormsTest, ActionGuardNeedsAShownPageAndNoModalDialog) {
    TestWorkspace w;
    EXPECT_FALSE(w.entry->actionAllowed());
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.entry->actionAllowed());
    EXPECT_TRUE(w.entry->actionAllowed(true));
    TestDialogA dialog;
    // Starts as true, so the test fails if the handler does not run.
    bool duringDialog = true;
    modals().on<TestDialogA>([&](QDialog* d) {
        d->setModal(true);
        d->activateWindow();
        QApplication::processEvents();
        // Asked inside the handler, because the dialog no longer blocks the page once ShowModal
        // has returned.
        duringDialog = w.entry->actionAllowed();
    });
    dialog.ShowModal();
    EXPECT_FALSE(duringDialog);
}

}  // namespace
