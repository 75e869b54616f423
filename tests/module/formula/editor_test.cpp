// The formula and parameter editor, driven through its tree, buttons and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/TestEnv.h"
#include "module/data/SqlGateway.h"
#include "module/formula/FormulaEditorRules.h"
#include "module/formula/OperatorButtonLayout.h"
#include "module/formula/TfrmOtcoptionPapamset.h"
#include "module/formula/TfrmOtcoptionTrial.h"

using otc::formula::TfrmOtcoptionPapamset;
using otc::host::PromptKind;

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Types any text, Chinese included, as key presses and releases.
void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // Characters outside ASCII are sent with key code 0, so a widget has to judge them by the
        // text of the event.
        const int key = c.unicode() < 128 ? QKeySequence(QString(c))[0].key() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// ---- rules without widgets ------------------------------------------------------------

TEST(FormulaEditorRules, CaretPlacementAfterInsert) {
    // Templates with an empty slot put the caret right behind the opening bracket: max(,) gives
    // 10+4=14, if(,,) gives 10+3=13 and Sumday(,∞) gives 10+7=17. Plain signs put it behind the
    // inserted text, while <= and Sumday[,∞) leave it at 10.
    const struct {
        const char* text;
        int expected;  // from an insertion at position 10
    } cases[] = {
        {"+", 11},          {" + ", 13},        {"max(,)", 14}, {"if(,,)", 13}, {"AND(,)", 14},
        {"Sumday(,∞)", 17}, {"Sumday[,∞)", 10}, {"<=", 10},     {"f()", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(otc::formula::caretAfterInsert(u8(c.text), 10), c.expected) << c.text;
}

TEST(FormulaEditorRules, InsideReferenceAndWholeReferenceRanges) {
    // The first reference fills positions 0 to 5, the star is at 6 and the second reference runs
    // from 7 up to 12. A caret at 5 still stands before the closing brace and counts as inside; at
    // 6 it is outside.
    const QString text = u8("{名义本金}*{参与率}");
    EXPECT_FALSE(otc::formula::caretInsideReference(text, 0));
    EXPECT_TRUE(otc::formula::caretInsideReference(text, 1));
    EXPECT_TRUE(otc::formula::caretInsideReference(text, 5));
    EXPECT_FALSE(otc::formula::caretInsideReference(text, 6));
    const auto back = otc::formula::referenceBeforeCaret(text, 6);
    EXPECT_EQ(back.from, 0);
    EXPECT_EQ(back.to, 6);
    // The character before position 7 is the star, so there is no reference to remove and the
    // range is empty.
    EXPECT_TRUE(otc::formula::referenceBeforeCaret(text, 7).isEmpty());
    const auto forward = otc::formula::referenceAfterCaret(text, 7);
    EXPECT_EQ(forward.from, 7);
    EXPECT_EQ(forward.to, 12);
    EXPECT_EQ(otc::data::sqlLiteral("a'b"), "'a''b'");
}

TEST(OperatorButtonLayout, WidthByGbkBytesAndFlowRule) {
    EXPECT_EQ(otc::formula::operatorButtonWidth("Sumday"), 50);    // six bytes
    EXPECT_EQ(otc::formula::operatorButtonWidth("Sumday1"), 100);  // seven
    // A Chinese character takes two bytes in GBK, so three of them make six and keep the narrow
    // width; one more letter makes seven and needs the wide one.
    EXPECT_EQ(otc::formula::operatorButtonWidth(u8("最大值")), 50);
    EXPECT_EQ(otc::formula::operatorButtonWidth(u8("最大值1")), 100);

    // Area 300 wide: 15, 85, 155 fit; at 225 the rest (300-225-50=25) is less than 55.
    QList<otc::formula::OperatorButtonItem> items;
    for (int i = 1; i <= 5; ++i) items.append({i, "b"});
    items.append({6, u8("一个很长的名字")});
    items.append({9, "x"});  // no serial 8: back to the first place
    const QList<QRect> places = otc::formula::placeOperatorButtons(items, 300);
    // Neighbours stand 20 apart and rows 32 apart: the second button is at 15+50+20=85, and the
    // fifth opens the next row at 8+32=40.
    const QPoint expected[] = {{15, 8}, {85, 8}, {155, 8}, {225, 8}, {15, 40}, {85, 40}, {15, 8}};
    ASSERT_EQ(places.size(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(places[i].topLeft(), expected[i]) << i;
    EXPECT_EQ(places[5].width(), 100);
    // A wide button that no longer fits goes to a new row.
    const QRect wide(205, 40, 50, 25);
    // Behind the previous button 300-205-50=45 is left, too little for a width of 100, so the
    // button starts at the left again, one row lower at 40+32=72.
    EXPECT_EQ(otc::formula::placeOperatorButton(&wide, 100, 300).topLeft(), QPoint(15, 72));
    EXPECT_EQ(otc::formula::placeOperatorButton(&wide, 40, 300).topLeft(), QPoint(275, 40));
}

// ---- the dialog -------------------------------------------------------------------------

class Editor : public otc::test::TestEnv {
  protected:
    // Rows that the tests below count on. Parameter 40 has status 2, so it must stay out of the
    // tree yet still block the number OLD. Formula 900 is the stored text that template type 90
    // offers for field type 3, and the three links decide what the tree shows in template mode.
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        // A template (type 90) linking two base parameters and one custom parameter;
        // a deleted custom parameter keeping its number.
        o.fixtureSql = QStringLiteral(
            "insert into totcoptionparam (l_param_no, vc_param_no, vc_param_name, c_param_type, "
            "c_value_type, "
            "vc_value, vc_formula_oralce, vc_describe, c_status) values (40, 'OLD', '旧参数', '2', '3', '1', "
            "'1', "
            "'', '2');"
            "insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_param_no) values (90, -1, "
            "2);"
            "insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_param_no) values (90, -1, "
            "4);"
            "insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_param_no) values (90, -1, "
            "18);"
            "insert into totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, "
            "c_cal_field_type, "
            "vc_formula_oralce, vc_formula_excel) values (900, 'x', '{期末收盘价}-1', '3', '@4@-1', "
            "'{期末收盘价}-1');"
            "insert into totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, "
            "c_cal_field_type, "
            "l_formula_no) values (90, -1, -1, '3', 900);");
        return o;
    }

    // A shown editor in new-parameter mode (not modal: the test drives it directly).
    std::unique_ptr<TfrmOtcoptionPapamset> shownNew() {
        // The returned pointer owns the form, so a test's form is destroyed when its variable goes
        // out of scope.
        auto form = std::make_unique<TfrmOtcoptionPapamset>();
        form->prepareNew();
        form->show();
        return form;
    }

    // Searches below the two root items as well, since the parameters are their children. The name
    // must match in full, and a name that is not in the tree gives null, which doubleClick reports
    // as a failure.
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& name) {
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    static void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
        EXPECT_NE(item, nullptr);
        // EXPECT_NE records the failure but does not leave the function, so this return keeps a
        // null item from being used below.
        if (!item) return;
        // The item has to be in view before it can be clicked. visualItemRect answers in viewport
        // coordinates, which is why the clicks go to the viewport and not to the tree itself.
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        EXPECT_TRUE(r.isValid()) << item->text(0).toStdString();
        // A plain click comes before the double click, as with a real mouse, so the item is
        // already selected when the double click arrives.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    }

    static QPushButton* operatorButton(TfrmOtcoptionPapamset& form, const QString& caption) {
        for (QPushButton* b : form.operatorButtons())
            if (b->text() == caption) return b;
        // A caption that is not among the buttons gives null, so callers must use captions that
        // the operator table holds.
        return nullptr;
    }

    static void setCaret(QPlainTextEdit* box, int position) {
        // textCursor returns a copy, so the moved cursor has to be set back to take effect. Moving
        // without KeepAnchor also drops a selection.
        QTextCursor c = box->textCursor();
        c.setPosition(position);
        box->setTextCursor(c);
    }

    // Reads one parameter by its visible number and returns the columns in the order of the
    // select: name, parameter type, value type, value, Oracle form, description, status. The tests
    // pick them by index, so a column added in the middle would shift their checks. An unknown
    // number gives an empty list.
    QVariantList paramRow(const QString& number) {
        const auto rows = db()->query(
            "select vc_param_name, c_param_type, c_value_type, vc_value, vc_formula_oralce, vc_describe, "
            "c_status "
            "from totcoptionparam where vc_param_no = '" +
            number + "'");
        if (rows.rows.empty()) return {};
        QVariantList out;
        for (const auto& v : rows.rows.front()) out << v;
        return out;
    }
};

TEST_F(Editor, TreeRootsAndSearchByNameOrInitials) {
    auto form = shownNew();
    QTreeWidget* tree = form->paramTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u8("基础参数"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), u8("自定义参数"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 16);
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 3);  // the deleted one is not offered
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    // Each row holds the typed text and the children left under the two roots. Letters are
    // compared with pinyin initials, so qc finds 期初收盘价, and capital letters work too. The roots
    // stay even when nothing matches.
    const struct {
        const char* typed;
        int base;
        int custom;
    } searches[] = {{"收盘", 3, 0}, {"qc", 2, 0}, {"KZ", 0, 1}, {"zzz", 0, 0}, {"", 16, 3}};
    for (const auto& s : searches) {
        // Empties the box first, otherwise each search text would be appended to the one before.
        form->searchEdit()->clear();
        typeText(form->searchEdit(), u8(s.typed));
        // The empty case types nothing, so Backspace supplies a key event, after which the full
        // tree of 16 and 3 must be back.
        if (!*s.typed) QTest::keyClick(form->searchEdit(), Qt::Key_Backspace);
        // Stops here if a root is missing, because the next lines use both root items without a
        // null check.
        ASSERT_EQ(tree->topLevelItemCount(), 2) << s.typed;
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), s.base) << s.typed;
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), s.custom) << s.typed;
        EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    }
}

TEST_F(Editor, KeyboardAddsDigitsAndSignsOnlyAndRemovesReferencesWhole) {
    auto form = shownNew();
    QPlainTextEdit* box = form->formulaBox();
    // Digits, comma, minus and point get through and everything else is dropped, so these nine
    // characters leave 1,-.9 in the box.
    typeText(box, u8("1a,b-.9x名"));
    EXPECT_EQ(box->toPlainText(), "1,-.9");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Plus);  // operators come from the buttons
    EXPECT_EQ(box->toPlainText(), "1,-.9");

    box->clear();
    doubleClick(form->paramTree(), node(form->paramTree(), u8("名义本金")));
    EXPECT_EQ(box->toPlainText(), u8("{名义本金}"));
    // The reference is six characters long with its braces, so position 6 is directly behind it.
    EXPECT_EQ(box->textCursor().position(), 6);
    QTest::keyClicks(box, "2");
    // From behind the 2 the caret steps back to 6, directly after the closing brace. Backspace
    // then takes all six characters at once, which leaves the 2 and puts the caret at 0.
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Backspace);  // directly after "}"
    EXPECT_EQ(box->toPlainText(), "2");
    EXPECT_EQ(box->textCursor().position(), 0);

    // Delete before "{" takes the reference, the caret stays.
    box->setPlainText(u8("1{参与率}2"));
    // setPlainText puts the caret at the start, so it has to be placed again after the text is
    // replaced.
    setCaret(box, 1);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->toPlainText(), "12");
    EXPECT_EQ(box->textCursor().position(), 1);

    // Inside a reference every key but the caret moves is blocked, and neither the
    // tree nor the buttons insert anything.
    box->setPlainText(u8("{参与率}"));
    setCaret(box, 2);
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete), int(Qt::Key_1)})
        QTest::keyClick(box, Qt::Key(key));
    doubleClick(form->paramTree(), node(form->paramTree(), u8("名义本金")));
    QTest::mouseClick(operatorButton(*form, "+"), Qt::LeftButton);
    // One check covers five attempts from position 2: Backspace, Delete, the digit, the tree and
    // the button. If any of them got through, the text would differ.
    EXPECT_EQ(box->toPlainText(), u8("{参与率}"));
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(box->textCursor().position(), 5);

    // A paste cannot bring in letters.
    QGuiApplication::clipboard();
    box->clear();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), "");

    // Nor an input method: the box declines composition, and a commit sent anyway is dropped.
    box->setFocus();
    // Asks for two properties in one event. The box must answer that input methods are off while
    // still giving a cursor position, so the other queries keep working.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorPosition);
    QApplication::sendEvent(box, &query);
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
    EXPECT_TRUE(query.value(Qt::ImCursorPosition).isValid());
    QInputMethodEvent commit;
    // The commit contains a 1, which is accepted when typed as a key. The box staying empty shows
    // that a commit is dropped as a whole and not filtered by character.
    commit.setCommitString(u8("名a1"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->toPlainText(), "");
}

TEST_F(Editor, OperatorButtonsInsertAndPlaceTheCaret) {
    auto form = shownNew();
    QPlainTextEdit* box = form->formulaBox();
    QTest::mouseClick(operatorButton(*form, "max"), Qt::LeftButton);
    EXPECT_EQ(box->toPlainText(), "max(,)");
    EXPECT_EQ(box->textCursor().position(), 4);  // inside the first slot
    EXPECT_EQ(form->descriptionBox()->toPlainText(), u8("取两个数中的较大值: max(a,b)"));
    // An inserted parameter or sign leaves the caret behind itself, so the two prices and the
    // minus fill the first slot of max one after another without any caret move in between. One
    // step to the right then leads over the comma into the second slot.
    doubleClick(form->paramTree(), node(form->paramTree(), u8("期末收盘价")));
    QTest::mouseClick(operatorButton(*form, "-"), Qt::LeftButton);
    doubleClick(form->paramTree(), node(form->paramTree(), u8("期初收盘价")));
    QTest::keyClick(box, Qt::Key_Right);  // over the comma
    QTest::keyClicks(box, "0");
    EXPECT_EQ(box->toPlainText(), u8("max({期末收盘价}-{期初收盘价},0)"));

    // A selection is replaced.
    QTextCursor c = box->textCursor();
    // Anchor 0 and position 3 select just the word max. The whole template min(,) replaces it, so
    // the old brackets and their content stay behind the new ones and are not wrapped.
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    QTest::mouseClick(operatorButton(*form, "min"), Qt::LeftButton);
    EXPECT_EQ(box->toPlainText(), u8("min(,)({期末收盘价}-{期初收盘价},0)"));

    // The Sumday button offers the four interval templates.
    QTest::mouseClick(form->clearButton(), Qt::LeftButton);
    EXPECT_EQ(box->toPlainText(), "");
    EXPECT_EQ(form->descriptionBox()->toPlainText(), "");
    // For this button the click only opens a menu; the box stays empty until an entry is chosen.
    // The click must return while the menu is open, since the test goes on to trigger an entry
    // itself.
    QTest::mouseClick(operatorButton(*form, "Sumday"), Qt::LeftButton);
    EXPECT_EQ(box->toPlainText(), "");
    const QList<QAction*> items = form->sumdayMenu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->text(), u8("Sumday[,∞)"));
    // trigger runs the action without a click on the menu, so the menu is closed by hand
    // afterwards.
    items[0]->trigger();
    form->sumdayMenu()->close();
    EXPECT_EQ(box->toPlainText(), u8("Sumday(,∞)"));
    // Position 7 is right behind the opening bracket, in the empty lower bound.
    EXPECT_EQ(box->textCursor().position(), 7);
}

TEST_F(Editor, OperatorButtonsLaidOutFromTheTable) {
    auto form = shownNew();
    const QList<QPushButton*> buttons = form->operatorButtons();
    ASSERT_EQ(buttons.size(), 18);
    // The expected places are worked out from the actual width of the area, because the point
    // where a row breaks depends on it.
    const int width = form->operatorArea()->width();
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->width(), 50);
        if (i == 0) {
            EXPECT_EQ(buttons[i]->pos(), QPoint(15, 8));
            continue;
        }
        const QRect prev = buttons[i - 1]->geometry();
        // The same flow rule as in OperatorButtonLayout, checked on the real widgets: with less
        // than 55 left behind the previous button a new row starts 32 lower at x 15, otherwise the
        // button follows at a distance of 20.
        if (width - (prev.left() + prev.width()) < 55)
            EXPECT_EQ(buttons[i]->pos(), QPoint(15, prev.top() + 32));
        else
            EXPECT_EQ(buttons[i]->pos(), QPoint(prev.left() + prev.width() + 20, prev.top()));
    }
    // Both pointers are null when the operator table is empty, so they are checked before use.
    ASSERT_NE(form->clearButton(), nullptr);
    ASSERT_NE(form->trialButton(), nullptr);
    const QRect clear = form->clearButton()->geometry();
    // The description box takes the row below the Clear button, at the left margin and 32 lower.
    EXPECT_EQ(form->descriptionBox()->geometry(), QRect(15, clear.top() + 32, 396, 60));
    EXPECT_FALSE(form->descriptionBox()->isEnabled());
    // Everything stays inside the area and above the formula box.
    for (QPushButton* b : buttons) EXPECT_LE(b->geometry().right(), width) << b->text().toStdString();
    EXPECT_LE(form->operatorArea()->geometry().bottom(), form->formulaArea()->geometry().top());

    // Runs only when the variable names a directory. It comes last because the click changes the
    // form, and the result of save is ignored, so a picture that cannot be written does not fail
    // the test.
    if (const QByteArray dir = qgetenv("OTC_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QTest::mouseClick(operatorButton(*form, "max"), Qt::LeftButton);
        form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("formula-editor.png"));
    }
}

TEST_F(Editor, NoOperatorRowsNoExtraButtons) {
    // The rows must be gone before the form is built, because the buttons are made from this
    // table. Without operators, the clear and trial buttons and the description box are not
    // created either, so code that uses these accessors has to expect null.
    db()->execute("delete from totcoptionformulaoperator");
    auto form = shownNew();
    EXPECT_TRUE(form->operatorButtons().isEmpty());
    EXPECT_EQ(form->clearButton(), nullptr);
    EXPECT_EQ(form->trialButton(), nullptr);
    EXPECT_EQ(form->descriptionBox(), nullptr);
}

TEST_F(Editor, SaveNewParameterStoresBothForms) {
    // Shows that the handler really ran; otherwise the expectations inside it would be skipped
    // without notice.
    bool handled = false;
    // The handler is registered first and called once NewCustomParameter opens the dialog. It has
    // to end the dialog itself, here with Save, and that decides the return value.
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        handled = true;
        auto* form = static_cast<TfrmOtcoptionPapamset*>(d);
        EXPECT_EQ(form->windowTitle(), u8("自定义参数设置"));
        EXPECT_EQ(form->focusWidget(), form->numberEdit());
        // Typed with spaces around it but found below as XN, so the number is trimmed before it is
        // stored.
        QTest::keyClicks(form->numberEdit(), " XN ");
        QTest::keyClicks(form->nameEdit(), "X");
        QTest::mouseClick(operatorButton(*form, "max"), Qt::LeftButton);
        doubleClick(form->paramTree(), node(form->paramTree(), u8("期末收盘价")));
        QTest::mouseClick(operatorButton(*form, "-"), Qt::LeftButton);
        doubleClick(form->paramTree(), node(form->paramTree(), u8("期初收盘价")));
        QTest::keyClick(form->formulaBox(), Qt::Key_Right);
        QTest::keyClicks(form->formulaBox(), "0");
        // The apostrophe checks that the text is quoted for SQL. For a new parameter the outer
        // spaces are kept, while modifying one trims them.
        form->remarkBox()->setPlainText(" it's ");
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(TfrmOtcoptionPapamset::NewCustomParameter());
    EXPECT_TRUE(handled);
    const QVariantList row = paramRow("XN");
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0].toString(), "X");
    EXPECT_EQ(row[1].toString(), "2");
    EXPECT_EQ(row[2].toString(), "3");
    EXPECT_EQ(row[3].toString(), u8("max({期末收盘价}-{期初收盘价},0)"));
    // The Oracle form names parameters by number between at signs: 期末收盘价 is 4 and 期初收盘价 is 2. The
    // function max becomes greatest.
    EXPECT_EQ(row[4].toString(), "greatest(@4@-@2@,0)");
    EXPECT_EQ(row[5].toString(), " it's ");  // as typed
    EXPECT_EQ(row[6].toString(), "1");
}

TEST_F(Editor, CustomFormsExpandInTheOracleForm) {
    auto form = shownNew();
    form->numberEdit()->setText("Y");
    form->nameEdit()->setText("Y");
    doubleClick(form->paramTree(), node(form->paramTree(), u8("名义本金")));
    QTest::mouseClick(operatorButton(*form, "*"), Qt::LeftButton);
    doubleClick(form->paramTree(), node(form->paramTree(), u8("看涨收益")));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // A base parameter stays a number, here 1, but the custom 看涨收益 is replaced by its own Oracle
    // form. The brackets around it keep the multiplication applied to the whole expression.
    EXPECT_EQ(paramRow("Y").value(4).toString(), "@1@*(greatest(@4@-@2@,0))");
}

TEST_F(Editor, SaveRefusals) {
    // A null message marks the case that must be saved. The other rows give the prompt expected,
    // and the last column says whether the focus has to return to the number field.
    const struct {
        const char* number;
        const char* formula;
        PromptKind kind;
        const char* message;
        bool focusNumber;
    } cases[] = {
        {"  ", "1", PromptKind::Information, "自定义参数编号不能为空", true},
        {"kzsy", "1", PromptKind::Information, nullptr, true},  // letter case counts: passes the number check
        {"KZSY", "1", PromptKind::Information, "自定义参数编号已存在，请重新输入", true},
        {"OLD", "1", PromptKind::Information, "自定义参数编号已存在，请重新输入", true},  // a deleted one too
        {"N1", "1+", PromptKind::Warning, "当前公式不符合规则,不能以【+】结尾,请仔细检查!", false},
        {"N2", "(1,-2)", PromptKind::Warning, "当前公式不符合规则,存在【,-】,请仔细检查!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Takes a new form for each case, while the database is shared, so what one case stores is
        // still there for the next.
        auto form = shownNew();
        form->numberEdit()->setText(u8(c.number));
        form->formulaBox()->setPlainText(u8(c.formula));
        // The expectation has to be in place before the click, because the prompt comes up while
        // the click is being handled.
        if (c.message) prompter().expect(c.kind, u8(c.message));
        // A new form starts with the focus on the number field. Moving it to the Save button first
        // makes the later check prove that the refusal itself put the focus back.
        form->saveButton()->setFocus();
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        if (!c.message) {
            EXPECT_EQ(form->result(), QDialog::Accepted);
            continue;
        }
        // A refusal leaves the dialog open with the input in place, so the user can correct it.
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget() == form->numberEdit(), c.focusNumber);
    }
    // The count covers the refused N1 and N2 as well. The kzsy saved by the second case is not
    // included, because the comparison respects letter case.
    const auto count =
        db()->query("select count(*) from totcoptionparam where vc_param_no in ('N1','N2','KZSY')");
    EXPECT_EQ(count.rows.front()[0].toInt(), 1);  // only the demo's own
}

TEST_F(Editor, UntranslatableConditionStoresNothing) {
    auto form = shownNew();
    form->numberEdit()->setText("N3");
    // This if has a condition and one result but no third part, so it cannot be turned into an
    // Oracle form. Only the kind of the prompt is expected, not its text, and the parameter must
    // not be stored in half.
    form->formulaBox()->setPlainText("if(1>0,2)");
    prompter().expect(PromptKind::Warning);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(paramRow("N3").isEmpty());
}

TEST_F(Editor, ModifyLoadsTheRowAndUpdatesIt) {
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        auto* form = static_cast<TfrmOtcoptionPapamset*>(d);
        EXPECT_EQ(form->mode(), TfrmOtcoptionPapamset::Mode::ModifyParameter);
        EXPECT_EQ(form->numberEdit()->text(), "ZDF");
        EXPECT_EQ(form->nameEdit()->text(), u8("涨跌幅"));
        EXPECT_EQ(form->formulaBox()->toPlainText(), u8("({期末收盘价}-{期初收盘价})/{期初收盘价}"));
        EXPECT_EQ(form->focusWidget(), form->formulaBox());
        // The caret starts at the end of the loaded formula. The Backspace below relies on it to
        // remove the last reference as a whole.
        EXPECT_EQ(form->formulaBox()->textCursor().position(), form->formulaBox()->toPlainText().size());
        form->numberEdit()->setText("zdf");                      // its own number, in other letters
        QTest::keyClick(form->formulaBox(), Qt::Key_Backspace);  // the whole {期初收盘价}
        form->formulaBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->formulaBox(), "2");
        form->remarkBox()->setPlainText("  trimmed  ");
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(TfrmOtcoptionPapamset::ModifyCustomParameter(17));
    // Reads the row by its internal number 17, which stays the same while the visible number
    // changes from ZDF to zdf.
    const auto rows = db()->query(
        "select vc_param_no, vc_value, vc_formula_oralce, vc_describe from totcoptionparam where l_param_no "
        "= 17");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toString(), "zdf");
    EXPECT_EQ(rows.rows[0][1].toString(), u8("({期末收盘价}-{期初收盘价})/2"));
    EXPECT_EQ(rows.rows[0][2].toString(), "(@4@-@2@)/2");
    EXPECT_EQ(rows.rows[0][3].toString(), "trimmed");
}

TEST_F(Editor, CancelStoresNothing) {
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        auto* form = static_cast<TfrmOtcoptionPapamset*>(d);
        // Gives the dialog a number that can be looked up afterwards, to show that Cancel left no
        // row behind.
        form->numberEdit()->setText("C1");
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(TfrmOtcoptionPapamset::NewCustomParameter());
    EXPECT_TRUE(paramRow("C1").isEmpty());
}

// A formula built without a mouse: Enter or Space on a parameter inserts it, the operator buttons
// are on the Tab road and Space presses them at the box's caret, Esc cancels.
TEST_F(Editor, KeyboardAloneBuildsAFormulaAndEscCancels) {
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        auto* form = static_cast<TfrmOtcoptionPapamset*>(d);
        QPlainTextEdit* box = form->formulaBox();
        QTreeWidget* tree = form->paramTree();
        // Makes the item current without inserting anything; the insertion comes from the key sent
        // next.
        tree->setCurrentItem(node(tree, u8("期末收盘价")));
        QTest::keyClick(tree, Qt::Key_Return);
        QPushButton* minus = operatorButton(*form, "-");
        ASSERT_NE(minus, nullptr);
        EXPECT_TRUE(minus->focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(minus->focusPolicy() & Qt::ClickFocus);  // a click leaves the caret in the box
        QTest::keyClick(minus, Qt::Key_Space);
        tree->setCurrentItem(node(tree, u8("期初收盘价")));
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_EQ(box->toPlainText(), u8("{期末收盘价}-{期初收盘价}"));
        // Sent to the formula box, which swallows most keys, so this also checks that Escape still
        // gets from there to the dialog.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_FALSE(TfrmOtcoptionPapamset::NewCustomParameter());
}

TEST_F(Editor, TemplateFormulaModeReturnsTheFormsAndStoresNothing) {
    // Counted before and after, as this mode hands the formula back to the caller and must not add
    // a parameter row.
    const int before = db()->query("select count(*) from totcoptionparam").rows.front()[0].toInt();
    modals().on<otc::formula::TfrmOtcoptionPapamset>([&](QDialog* d) {
        auto* form = static_cast<TfrmOtcoptionPapamset*>(d);
        EXPECT_EQ(form->topArea()->height(), 24);
        EXPECT_FALSE(form->numberEdit()->isVisible());
        EXPECT_FALSE(form->nameEdit()->isVisible());
        EXPECT_FALSE(form->remarkArea()->isVisible());
        EXPECT_EQ(form->formulaBox()->height(), form->formulaArea()->height() - 15);
        // Only the linked parameters.
        ASSERT_EQ(form->paramTree()->topLevelItemCount(), 2);
        // Type 90 links parameters 2, 4 and 18: two base parameters and one custom parameter.
        EXPECT_EQ(form->paramTree()->topLevelItem(0)->childCount(), 2);
        EXPECT_EQ(form->paramTree()->topLevelItem(1)->childCount(), 1);
        EXPECT_EQ(form->formulaBox()->toPlainText(), u8("{名义本金}"));  // the text passed in
        if (const QByteArray dir = qgetenv("OTC_SCREENSHOT_DIR"); !dir.isEmpty())
            form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("formula-editor-template.png"));
        form->formulaBox()->moveCursor(QTextCursor::End);
        QTest::mouseClick(operatorButton(*form, "+"), Qt::LeftButton);
        doubleClick(form->paramTree(), node(form->paramTree(), u8("看涨收益")));
        // Trailing spaces are added on purpose; the formula handed back must come without them.
        form->formulaBox()->setPlainText(form->formulaBox()->toPlainText() + "  ");
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    });
    // Both strings are passed in and changed on success: excel supplies the starting text and
    // receives the new one, and the old content of oracle is replaced.
    QString excel = u8("{名义本金}");
    QString oracle = "old";
    ASSERT_TRUE(TfrmOtcoptionPapamset::EditTemplateFormula(90, excel, oracle, 2));
    EXPECT_EQ(excel, u8("{名义本金}+{看涨收益}"));
    // A name outside the template's links ends up as two at signs with no number between them. The
    // linked custom parameter is expanded in brackets, as in the parameter mode.
    EXPECT_EQ(oracle, "@@+(greatest(@4@-@2@,0))");  // 名义本金 is not linked to type 90
    EXPECT_EQ(db()->query("select count(*) from totcoptionparam").rows.front()[0].toInt(), before);
}

TEST_F(Editor, TemplateFormulaModeStartsFromTheStoredText) {
    QStringList seen;
    modals().on<otc::formula::TfrmOtcoptionPapamset>(
        [&](QDialog* d) { seen << static_cast<TfrmOtcoptionPapamset*>(d)->formulaBox()->toPlainText(); });
    QString excel, oracle;
    // Both strings are empty, so the stored formula is used if there is one. Field type 3 has
    // formula 900 and starts with its text, while type 4 has no link and starts empty. The handler
    // never saves, so both calls return false and excel stays empty.
    EXPECT_FALSE(TfrmOtcoptionPapamset::EditTemplateFormula(90, excel, oracle, 3));
    EXPECT_FALSE(TfrmOtcoptionPapamset::EditTemplateFormula(90, excel, oracle, 4));
    EXPECT_EQ(seen, QStringList({u8("{期末收盘价}-1"), QString()}));
    EXPECT_TRUE(excel.isEmpty());
}

TEST_F(Editor, TrialOpensWithTheTrimmedFormula) {
    auto form = shownNew();
    QTest::mouseClick(form->trialButton(), Qt::LeftButton);  // empty: nothing opens
    EXPECT_TRUE(modals().shown().isEmpty());
    QString shown;
    modals().on<otc::formula::TfrmOtcoptionTrial>([&](QDialog* d) {
        // The text is copied inside the handler, while the trial dialog is known to be open, and
        // compared after the click has returned.
        shown = static_cast<otc::formula::TfrmOtcoptionTrial*>(d)->formulaBox()->toPlainText();
    });
    form->formulaBox()->setPlainText(u8(" {名义本金}*2 "));
    QTest::mouseClick(form->trialButton(), Qt::LeftButton);
    EXPECT_EQ(shown, u8("{名义本金}*2"));
}

}  // namespace
