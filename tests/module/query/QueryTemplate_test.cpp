// The query dialog base: condition texts from filled controls and back, the
// 1000-item rule, Ctrl+Z, and a saved set that does not come from a dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/TestEnv.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWCHECKBOX.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "module/query/ConditionSql.h"
#include "module/query/TfrmBaseMgntQryTemplate.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace otc::query {

using namespace otc::controls;
using otc::host::PromptKind;

// A descendant as the pages' dialogs are: controls with keys, one of them in a panel.
class TestQuery : public TfrmBaseMgntQryTemplate {
    Q_OBJECT

  public:
    // The parts of a condition key decide the item a control writes: the field, an operator, a
    // quote flag and a fourth part. With the operator left empty, an edit gives "=" and a tick
    // list gives "IN". So "a.vc_contract_code||1" with O'K typed in becomes
    // a.vc_contract_code|=|'O''K', while "a.l_fund_id" without the flag writes its numbers bare.
    explicit TestQuery(QWidget* parent = nullptr) : TfrmBaseMgntQryTemplate(parent) {
        fund = new TFUNDCOMBOX;
        fund->setMultiSelect(true);
        fund->setConditionKey("a.l_fund_id");
        addCondition("基金编号:", fund, 0);
        code = new TKWEDIT;
        code->setConditionKey("a.vc_contract_code||1");
        addCondition("期权编号:", code, 1);
        pay = new Tkwcheckcombo;
        pay->setConditionKey("a.c_pay_status|IN|1");
        pay->setItems({"0|未支付", "1|已支付未复核", "2|已支付"});
        addCondition("支付状态:", pay, 2);
        from = new TKWDATETIMEPICKER;
        from->setShowCheckbox(true);
        // The comparison sign sits at the end of the field name because the item's own operator is
        // "=". The two join in the SQL, so 20240131 gives "a.L_date> = 20240131", which includes
        // the day itself.
        from->setConditionKey("a.L_date>");
        addCondition("合约日期:", from, 3);
        to = new TKWDATETIMEPICKER;
        to->setShowCheckbox(true);
        to->setConditionKey("a.L_date<");
        addCondition("到:", to, 3, 1);
        tieTicks(from, to);
        name = new TKWEDIT;
        // The trailing 0 makes the edit compare in lower case: "AbC" becomes
        // lower(a.vc_contract_name)|=|'abc', with both the column and the value lowered.
        name->setConditionKey("a.vc_contract_name||1|0");
        addCondition("期权名称:", name, 4);
        caption = new Tkwcheckcombo;
        caption->setConditionKey("a.vc_kind_name||1|1");  // the caption part is the value
        caption->setItems({"x|甲", "y|乙"});
        addCondition("类型:", caption, 5);

        panel = new TPanel;
        addCondition("", panel, 6);
        // The panel is the parent and there is no addCondition of its own, so this edit is reached
        // only if the search for keyed controls goes down into containers.
        remark = new TKWEDIT(panel);
        remark->setConditionKey("a.vc_remark||1");
        kind = new TKWCOMBOBOX(panel);
        kind->setConditionKey("a.l_kind");
        kind->setItems({"1|一", "2|二"});
        // With no entry selected the box gives no item. Were the first entry selected, the
        // "nothing filled" case would produce a.l_kind|=|1.
        kind->setCurrentIndex(-1);
        numbers = new Tkwcheckcombo;
        numbers->setConditionKey("a.l_no");
        QStringList items;
        // One entry more than an IN condition may hold, so ticking all of them passes the limit by
        // exactly one.
        for (int i = 1; i <= 1001; ++i) items << QString::number(i) + "|" + QString::number(i);
        numbers->setItems(items);
        addCondition("序号:", numbers, 7);
        unkeyed = new TKWEDIT;
        addCondition("备注:", unkeyed, 8);
    }
    // The dates are filled in but left unticked, and an unticked date writes no item, so the
    // defaults add nothing to the condition text.
    void setDefaults() override {
        from->setDateInt(20261222);
        from->setChecked(false);
        to->setDateInt(20261222);
        to->setChecked(false);
    }

    TFUNDCOMBOX* fund;
    TKWEDIT* code;
    Tkwcheckcombo* pay;
    TKWDATETIMEPICKER* from;
    TKWDATETIMEPICKER* to;
    TKWEDIT* name;
    Tkwcheckcombo* caption;
    TPanel* panel;
    TKWEDIT* remark;
    TKWCOMBOBOX* kind;
    Tkwcheckcombo* numbers;
    TKWEDIT* unkeyed;
};

namespace {

// The caption turns up inside the dialog's detail label, and ownerKey is the value the saved sets
// carry in vc_config_key1. It must therefore equal the 'frmTestPage' of the rows the tests insert.
QueryOptions pageOptions() { return {.mode = 0, .caption = "测试查询", .ownerKey = "frmTestPage"}; }

class QueryTemplateTest : public otc::test::TestEnv {};

TEST_F(QueryTemplateTest, FilledControlsGiveTheirItemsAndRestoreToTheSameText) {
    // One text serves both directions: it is what the filled controls must build, and what a
    // second dialog must build again after restoring from it.
    struct Case {
        const char* what;
        std::function<void(TestQuery&)> fill;
        QString text;
    };
    const Case cases[] = {
        {"nothing filled", [](TestQuery&) {}, ""},
        {"edit O'K", [](TestQuery& q) { q.code->setText("O'K"); }, "a.vc_contract_code|=|'O''K'"},
        {"date keyed a.L_date>",
         [](TestQuery& q) {
             // Setting the date does not tick the picker, as the unticked case below shows, so the
             // tick has to be set separately for the item to appear.
             q.from->setDateInt(20240131);
             q.from->setChecked(true);
         },
         "a.L_date>|=|20240131"},
        {"unticked date gives nothing", [](TestQuery& q) { q.from->setDateInt(20240131); }, ""},
        {"quoted tick list", [](TestQuery& q) { q.pay->setText("0,2"); }, "a.c_pay_status|IN|'0','2'"},
        {"selector numbers", [](TestQuery& q) { q.fund->setText("1,3"); }, "a.l_fund_id|IN|1,3"},
        {"lower-case item", [](TestQuery& q) { q.name->setText("AbC"); },
         "lower(a.vc_contract_name)|=|'abc'"},
        {"value from the item's part 1", [](TestQuery& q) { q.caption->setText("y"); },
         "a.vc_kind_name|IN|'乙'"},
        {"panel children in their place",
         [](TestQuery& q) {
             // Items follow the controls' places in the dialog: the edit in row 1 comes first,
             // then the two children of the panel in row 6. The kind entry "2|二" gives its first
             // part, unquoted because its key has no quote flag.
             q.code->setText("K1");
             q.remark->setText("r");
             q.kind->setValue("2");
         },
         "a.vc_contract_code|=|'K1'^a.vc_remark|=|'r'^a.l_kind|=|2"},
        {"typed separators stay in the literal", [](TestQuery& q) { q.code->setText("a^b|c"); },
         "a.vc_contract_code|=|'a^b|c'"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh dialog, so nothing filled for one case reaches the next. The
        // defaults are applied before the fill, otherwise they would untick a date the case has
        // just set.
        TestQuery dialog;
        dialog.setOpeningValues(pageOptions(), {});
        dialog.setDefaults();
        c.fill(dialog);
        EXPECT_EQ(dialog.buildConditionText(), c.text) << c.what;

        // The restored dialog never sees the fill function, only the text. For the caption case
        // this means '乙' has to be traced back to the entry "y|乙" before the same item can be
        // built again.
        TestQuery again;
        again.setOpeningValues(pageOptions(), {});
        again.setDefaults();
        again.restoreConditions(c.text);
        EXPECT_EQ(again.buildConditionText(), c.text) << c.what << " (restored)";
    }

    // The date item's fragment.
    EXPECT_EQ(conditionToSql("a.L_date>|=|20240131"), "  and a.L_date> = 20240131  ");
}

TEST_F(QueryTemplateTest, RestoringClearsWhatTheTextDoesNotHoldAndTakesOnlyTheControlsOwnItems) {
    TestQuery dialog;
    dialog.setOpeningValues(pageOptions(), {});
    // These four controls start filled so that the restore has something to clear. The remark is
    // not named in the text at all; the other three are named with items their controls must
    // refuse.
    dialog.code->setText("old");
    dialog.pay->setText("1");
    dialog.remark->setText("r");
    dialog.kind->setValue("1");
    dialog.restoreConditions(
        "A.L_FUND_ID|IN|2"                 // found in upper case
        "^a.vc_contract_code|LIKE|'x'"     // not the edit's operator
        "^a.c_pay_status|IN|'0') or (1=1"  // no well-formed list
        "^a.l_kind|=|2 or 1=1");           // no number
    EXPECT_EQ(dialog.fund->text(), "2");
    EXPECT_EQ(dialog.code->text(), "");
    EXPECT_EQ(dialog.pay->text(), "");
    EXPECT_EQ(dialog.remark->text(), "");
    EXPECT_EQ(dialog.kind->currentIndex(), -1);
    // The field was matched without regard to case, yet the rebuilt item has the spelling of the
    // control's key, not the upper case of the restored text.
    EXPECT_EQ(dialog.buildConditionText(), "a.l_fund_id|IN|2");
}

TEST_F(QueryTemplateTest, OneInConditionTakesAThousandItemsAndNoMore) {
    QString text = "a.vc_remark|=|'r'";
    // The handler is registered before open because open returns only after the dialog has closed;
    // everything done to the dialog has to happen in here.
    modals().on<TestQuery>([&](TestQuery* q) {
        q->numbers->tickAll(true);
        // The warning is raised inside the click, so it must be expected beforehand.
        prompter().expect(PromptKind::Warning, "查询下拉框的选项超过1000个!请重新选择查询条件");
        q->okButton()->click();
        EXPECT_TRUE(q->isVisible());  // stays open
        // Positions count from 0, so 1000 is the entry "1001". Unticking it leaves 1 to 1000,
        // exactly the number still accepted.
        q->numbers->setTicked(1000, false);
        q->okButton()->click();
    });
    // The text goes in as the page's current condition and comes out as the new one. The result is
    // 1 for OK and 0 for cancel.
    ASSERT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions()), 1);
    // The page's text was restored on showing; the list holds 1 to 1000.
    EXPECT_TRUE(text.startsWith("a.vc_remark|=|'r'^a.l_no|IN|1,2,3,")) << text.left(40).toStdString();
    EXPECT_TRUE(text.endsWith(",999,1000")) << text.right(40).toStdString();
}

TEST_F(QueryTemplateTest, CtrlZThenOkGivesAnEmptyTextAndCancelKeepsThePagesText) {
    QString text = "a.vc_contract_code|=|'K1'^a.L_date>|=|20240131^a.L_date<|=|20240229";
    modals().on<TestQuery>([&](TestQuery* q) {
        EXPECT_EQ(q->windowTitle(), "查询");
        EXPECT_EQ(q->detailLabel()->text(), "设置测试查询的详细查询条件");
        EXPECT_EQ(q->code->text(), "K1");
        EXPECT_TRUE(q->from->isChecked());
        EXPECT_EQ(q->to->dateInt(), 20240229);
        // The key press goes to a focused edit with freshly typed text, the case in which the
        // edit's own undo could take Ctrl+Z and bring back "K1" instead of clearing.
        q->code->setFocus();
        q->code->setText("K2");
        QTest::keyClick(q->code, Qt::Key_Z, Qt::ControlModifier);  // the dialog's, not the edit's undo
        EXPECT_EQ(q->code->text(), "");
        q->okButton()->click();
    });
    ASSERT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions()), 1);
    EXPECT_EQ(text, "");

    text = "a.l_fund_id|IN|1";
    modals().on<TestQuery>([&](TestQuery* q) {
        q->fund->setText("2");
        // The fund was changed to 2 before cancelling, so the unchanged text below shows that
        // edits are written back only on OK.
        q->cancelButton()->click();
    });
    EXPECT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions()), 0);
    EXPECT_EQ(text, "a.l_fund_id|IN|1");
}

TEST_F(QueryTemplateTest, ATickBoxAlwaysGivesItsBit) {
    TPanel area;
    auto* quoted = new TKWCHECKBOX("有效", &area);
    quoted->setConditionKey("a.c_flag||1");
    auto* plain = new TKWCHECKBOX("完成", &area);
    plain->setConditionKey("a.c_done");
    plain->setChecked(true);
    ConditionBuilder builder;
    // Unlike an edit or a date, a tick box has no unfilled state: unticked it still writes 0, here
    // as '0' because of the quote flag in its key.
    EXPECT_EQ(builder.build(&area), "a.c_flag|=|'0'^a.c_done|=|1");
    // The text has no item for a.c_done, so that box, ticked until now, must lose its tick.
    builder.restore(&area, "a.c_flag|=|'1'");
    EXPECT_TRUE(quoted->isChecked());
    EXPECT_FALSE(plain->isChecked());
}

TEST_F(QueryTemplateTest, TickingOnePickerByHandTicksTheOther) {
    TestQuery dialog;
    dialog.setDefaults();
    dialog.from->checkbox()->click();
    EXPECT_TRUE(dialog.to->isChecked());
    dialog.to->checkbox()->click();
    EXPECT_FALSE(dialog.from->isChecked());
    // If a tick set from code were passed on as well, restoring a text with only a start date
    // would also tick the end date and add a condition the text never had.
    dialog.from->setChecked(true);  // set by a restore, not by hand
    EXPECT_FALSE(dialog.to->isChecked());
}

TEST_F(QueryTemplateTest, AreaButtonShowsAndHidesTheSavedSets) {
    modals().on<TestQuery>([&](TestQuery* q) {
        EXPECT_TRUE(q->savedArea()->isHidden());
        const int height = q->height();
        q->customButton()->click();
        EXPECT_EQ(q->customButton()->text(), "定制<<");
        EXPECT_FALSE(q->savedArea()->isHidden());
        // The window takes its new size while pending events are handled, so the height is
        // compared only after they have run.
        QCoreApplication::processEvents();
        EXPECT_GT(q->height(), height);
        q->saveBox()->click();
        // A window that is not active cannot give its children the keyboard focus, so the focus is
        // required only when the dialog is the active window.
        EXPECT_TRUE(q->setNameBox()->hasFocus() || !q->isActiveWindow());
        q->customButton()->click();
        EXPECT_EQ(q->customButton()->text(), "定制>>");
        EXPECT_TRUE(q->savedArea()->isHidden());
        q->cancelButton()->click();
    });
    QString text;
    TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions());
}

TEST_F(QueryTemplateTest, TheSetOfThePagesConditionsIsChosenAndOkSavesTheNewOne) {
    // The values are number, name, owner key, key type, config type, default flag and operator.
    // The default flag is '1' for the default set and '2' for an ordinary one.
    db()->execute("insert into TTemplateQueryConfig values (21, '唯一', 'frmTestPage', '1', '2', '1', 1)");
    db()->execute("insert into TTemplateFieldInfo values (21, 0, 'a.l_fund_id', 'IN', '1')");
    QString text = "a.l_fund_id|IN|1";
    modals().on<TestQuery>([&](TestQuery* q) {
        // Nobody picked this set: its single item equals the page's text, and that match selects
        // it. As it is the default set, the button offers to cancel the default.
        EXPECT_EQ(q->setNameBox()->currentText(), "唯一");
        EXPECT_EQ(q->defaultButton()->text(), "取消默认");
        q->customButton()->click();
        prompter().expect(PromptKind::Information, "删除条件成功");
        q->deleteButton()->click();
        EXPECT_EQ(q->setNameBox()->count(), 0);
        EXPECT_EQ(q->setNameBox()->currentText(), "");
        EXPECT_EQ(q->fund->text(), "");  // the only set gone: the controls are cleared

        // With this box ticked, OK also saves the conditions as a named set. A failed save keeps
        // the dialog open, as the empty name shows next.
        q->saveBox()->click();
        prompter().expect(PromptKind::Warning, "保存条件失败: 名称不能为空");
        q->okButton()->click();
        EXPECT_TRUE(q->isVisible());
        q->setNameBox()->setEditText("编号K");
        q->code->setText("K");
        prompter().expect(PromptKind::Information, "保存条件成功");
        q->okButton()->click();
    });
    ASSERT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions()), 1);
    EXPECT_EQ(text, "a.vc_contract_code|=|'K'");
    const auto rows = db()->query(
        "select a.vc_config_name, a.vc_config_key1, a.vc_config_key2, a.c_default, b.vc_config_value from "
        "TTemplateQueryConfig a, TTemplateFieldInfo b where a.l_config_id = b.l_config_id");
    // A single joined row means that set 21 is gone and that the new set has exactly one item.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toString(), "编号K");
    EXPECT_EQ(rows.rows[0][1].toString(), "frmTestPage");
    EXPECT_EQ(rows.rows[0][2].toString(), "1");
    EXPECT_EQ(rows.rows[0][3].toString(), "2");
    // The value is stored with its quotes, ready to be put back into a condition text as it is.
    EXPECT_EQ(rows.rows[0][4].toString(), "'K'");
}

// Mode 3 reads the review-state area too and keeps its sets under key type "2";
// any other mode neither restores nor loads sets.
TEST_F(QueryTemplateTest, TheReviewStateAreaTakesPartInModeThreeOnly) {
    db()->execute("insert into TTemplateQueryConfig values (31, '复核', 'frmTestPage', '2', '2', '2', 1)");
    QueryOptions options = pageOptions();
    options.mode = 3;
    options.firstTable =
        "TFUNDINFO";  // its check table TCHECKFUNDINFO does not exist: the operator lists stay empty
    // The second item belongs to the review-state area, not to a keyed control, so it can only
    // come back if that area is read too.
    QString text = "a.vc_contract_code|=|'K1'^c_check_flag|in|'2','3'";
    modals().on<TestQuery>([&](TestQuery* q) {
        EXPECT_EQ(q->keyType(), "2");
        EXPECT_FALSE(q->checkArea()->isHidden());
        EXPECT_EQ(q->checkLists().at(0)->text(), "2,3");
        EXPECT_EQ(q->checkLists().at(2)->itemCount(), 0);
        EXPECT_EQ(q->setNameBox()->count(), 1);
        q->checkLists().at(1)->setText("4");
        q->okButton()->click();
    });
    ASSERT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, options), 1);
    // The review-state items follow those of the condition area, and each list writes its own
    // field: the first c_check_flag, the second c_input_flag.
    EXPECT_EQ(text, "a.vc_contract_code|=|'K1'^c_check_flag|in|'2','3'^c_input_flag|in|'4'");

    // The text still holds both review-state items from the run before, so this run shows that
    // mode 0 drops them on OK.
    modals().on<TestQuery>([&](TestQuery* q) {
        EXPECT_TRUE(q->checkArea()->isHidden());
        EXPECT_FALSE(q->checkLists().at(0)->isEnabled());
        q->okButton()->click();
    });
    ASSERT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions()), 1);
    EXPECT_EQ(text, "a.vc_contract_code|=|'K1'");  // mode 0 reads the condition area only

    options.mode = 1;
    modals().on<TestQuery>([&](TestQuery* q) {
        EXPECT_EQ(q->code->text(), "");
        EXPECT_EQ(q->setNameBox()->count(), 0);
        q->cancelButton()->click();
    });
    TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, options);
}

// A set written into the tables by something else than a dialog: its items
// that are no item of the dialog's own never reach the page's text or SQL.
TEST_F(QueryTemplateTest, AHostileSavedSetDoesNotReachThePagesSql) {
    // Only the last item fits a control of the dialog. The others fail in turn on a list that
    // breaks its brackets, a field that is no control's key, a literal followed by more text, and
    // an operator the box does not use. Doubled quotes store '2' with its quotes.
    db()->execute(
        "insert into TTemplateQueryConfig values (900, '坏条件', 'frmTestPage', '1', '2', '2', 1);"
        "insert into TTemplateFieldInfo values (900, 0, 'a.l_fund_id', 'IN', '1) or (1=1');"
        "insert into TTemplateFieldInfo values (900, 1, '1=1 or a.vc_remark', '=', '''1''');"
        "insert into TTemplateFieldInfo values (900, 2, 'a.vc_contract_code', '=', '''K'' or ''a''=''a''');"
        "insert into TTemplateFieldInfo values (900, 3, 'a.l_kind', 'UNION', '1');"
        "insert into TTemplateFieldInfo values (900, 4, 'a.c_pay_status', 'IN', '''2''');");
    QString text;
    modals().on<TestQuery>([&](TestQuery* q) {
        ASSERT_EQ(q->setNameBox()->count(), 1);
        q->setNameBox()->setCurrentIndex(0);
        // QComboBox sends activated only when a user chooses an entry, not for setCurrentIndex, so
        // the signal is emitted by hand to have the set loaded.
        emit q->setNameBox()->activated(0);
        q->okButton()->click();
    });
    ASSERT_EQ(TfrmBaseMgntQryTemplate::open<TestQuery>(nullptr, text, pageOptions()), 1);
    EXPECT_EQ(text, "a.c_pay_status|IN|'2'");
    EXPECT_EQ(conditionToSql(text), "  and a.c_pay_status IN ('2')  ");
}

}  // namespace
}  // namespace otc::query

#include "QueryTemplate_test.moc"
