// The trial dialog, driven through its buttons and fields.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/TestEnv.h"
#include "module/formula/TfrmOtcoptionTrial.h"

using otc::formula::TfrmOtcoptionTrial;
using otc::host::PromptKind;

namespace {

// Builds trial dialogs, gives each a formula and drives it with typed keys and clicks. setFormula
// turns the items of the formula into value fields; the calculate button puts the entered values
// into the formula, shows that text in the process box and its value in the result box. Message
// boxes are announced to prompter() before the click that raises them. Tests that call Open
// register a modals() handler first, because the handler has to work the dialog while Open is
// still running.
class TrialDialog : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        o.demo = false;
        return o;
    }
};

// Six items, five of them different: {名义本金} stands at both ends and shares one field.
// Sumday[0.8,∞) is an item without braces, and its unequal brackets belong to it.
const char* const kFiveItems = "{名义本金}*{参与率}+Sumday[0.8,∞)-{期初收盘价}/{期末收盘价}+{名义本金}";

TEST_F(TrialDialog, FieldsPlacedInTwoColumns) {
    TfrmOtcoptionTrial form;
    form.setFormula(QString::fromUtf8(kFiveItems));
    ASSERT_EQ(form.inputs().size(), 5);
    const char* const keys[] = {"名义本金", "参与率", "Sumday[0.8,∞)", "期初收盘价", "期末收盘价"};
    // Fields fill row by row, two to a row, with rows 30 pixels apart. The fifth (i = 4) falls in
    // the third row, first column: label at y = 28 + 2 x 30 = 88, field 4 pixels higher at 84.
    const QPoint labelAt[] = {{12, 28}, {250, 28}, {12, 58}, {250, 58}, {12, 88}};
    const QPoint fieldAt[] = {{116, 24}, {356, 24}, {116, 54}, {356, 54}, {116, 84}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* label = form.paramArea()->findChild<QLabel*>(QStringLiteral("lblParam%1").arg(i + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(keys[i]) + ":");
        EXPECT_EQ(label->pos(), labelAt[i]);
        EXPECT_EQ(label->width(), 100);
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        EXPECT_EQ(form.inputs()[i]->pos(), fieldAt[i]);
    }
    ASSERT_NE(form.calcButton(), nullptr);
    // The button takes the row after the last field, y = 84 + 30 = 114, and lines up with the
    // second field column at x = 356.
    EXPECT_EQ(form.calcButton()->geometry(), QRect(356, 114, 120, 22));
    EXPECT_EQ(form.calcButton()->text(), QString::fromUtf8("计算"));
}

TEST_F(TrialDialog, NoItemsNoFieldsNoButton) {
    TfrmOtcoptionTrial form;
    form.setFormula("1+max(2,3)");
    EXPECT_TRUE(form.inputs().isEmpty());
    EXPECT_EQ(form.calcButton(), nullptr);
    EXPECT_EQ(form.paramArea()->findChild<QPushButton*>(), nullptr);
}

TEST_F(TrialDialog, InputAcceptsDigitsAndOneInnerPoint) {
    TfrmOtcoptionTrial form;
    form.setFormula("{A}+{B}");
    QLineEdit* a = form.inputs()[0];
    // The leading point, the letters, the minus and the second point are dropped one by one, which
    // leaves 1, 2, the first inner point, 5 and 6.
    QTest::keyClicks(a, ".1a-2.5.x6");
    EXPECT_EQ(a->text(), "12.56");
    QTest::keyClick(a, Qt::Key_Backspace);
    EXPECT_EQ(a->text(), "12.5");
    QTest::keyClick(a, Qt::Key_Delete);  // not among the keys the field takes
    // With the cursor at the end Delete has nothing to remove, even in a field that takes the key,
    // so it is pressed again after Home.
    QTest::keyClick(a, Qt::Key_Home);
    QTest::keyClick(a, Qt::Key_Delete);
    EXPECT_EQ(a->text(), "12.5");
    // Pasted text goes through the same rule.
    QLineEdit* b = form.inputs()[1];
    // A refused insertion is dropped whole: -3 is not cut down to 3.
    b->insert("-3");
    b->insert("abc");
    EXPECT_EQ(b->text(), "");
}

TEST_F(TrialDialog, EmptyFieldMessageAndFocus) {
    TfrmOtcoptionTrial form;
    form.setFormula(QString::fromUtf8(kFiveItems));
    form.inputs()[0]->setText("100");
    // Blanks count as empty. The first field passes, so the message names the second item, and
    // neither box is written.
    form.inputs()[1]->setText("  ");
    prompter().expect(PromptKind::Information, QString::fromUtf8("参与率:不能为空，请重新输入！"));
    QTest::mouseClick(form.calcButton(), Qt::LeftButton);
    // The form is not shown in this test, so the focus is asked of the form itself and not of the
    // application.
    EXPECT_EQ(form.focusWidget(), form.inputs()[1]);
    EXPECT_TRUE(form.processBox()->toPlainText().isEmpty());
    EXPECT_TRUE(form.resultBox()->toPlainText().isEmpty());
}

TEST_F(TrialDialog, CalculateShowsProcessAndResult) {
    TfrmOtcoptionTrial form;
    form.setFormula(QString::fromUtf8(" max({a},0.5)*10*min(10,{b})*1.25+Sumday(1,2]+{a} "));
    // {a} occurs twice but gets one field, so the order is a, b, Sumday(1,2].
    ASSERT_EQ(form.inputs().size(), 3);
    QTest::keyClicks(form.inputs()[0], "0.1");
    QTest::keyClicks(form.inputs()[1], "1.25");
    QTest::keyClicks(form.inputs()[2], "5");
    QTest::mouseClick(form.calcButton(), Qt::LeftButton);
    EXPECT_EQ(form.processBox()->toPlainText(), "max(0.1,0.5)*10*min(10,1.25)*1.25+5+0.1");
    // max gives 0.5 and min gives 1.25: 0.5 x 10 x 1.25 x 1.25 = 7.8125, plus 5 and 0.1 is
    // 12.9125.
    EXPECT_EQ(form.resultBox()->toPlainText(), "12.9125");

    // A division by zero: the message, the substituted text, the previous result.
    form.inputs()[0]->clear();
    QTest::keyClicks(form.inputs()[0], "0");
    form.setFormula("{a}/{a}");
    // The field is fetched again after setFormula, since the new formula has its own list of
    // inputs.
    form.inputs()[0]->setText("0");
    prompter().expectContaining(PromptKind::Warning, QString::fromUtf8("除数不能为0"));
    QTest::mouseClick(form.calcButton(), Qt::LeftButton);
    EXPECT_EQ(form.processBox()->toPlainText(), "0/0");
    EXPECT_EQ(form.resultBox()->toPlainText(), "12.9125");
}

TEST_F(TrialDialog, OpensModallyWithItsCaptionAndCloses) {
    // Shows that the handler ran at all; without it the checks inside could be skipped unnoticed.
    bool handled = false;
    modals().on<otc::formula::TfrmOtcoptionTrial>([&](QDialog* d) {
        handled = true;
        auto* form = static_cast<TfrmOtcoptionTrial*>(d);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8("试算"));
        EXPECT_EQ(form->size(), QSize(519, 536));
        EXPECT_EQ(form->formulaBox()->toPlainText(), "{x}*2");
        EXPECT_TRUE(form->formulaBox()->isReadOnly());
        form->inputs()[0]->setText("4");
        QTest::mouseClick(form->calcButton(), Qt::LeftButton);
        EXPECT_EQ(form->resultBox()->toPlainText(), "8");
        QTest::mouseClick(form->closeButton(), Qt::LeftButton);
    });
    TfrmOtcoptionTrial form;
    EXPECT_EQ(form.Open("{x}*2"), QDialog::Rejected);
    EXPECT_TRUE(handled);
}

// By keyboard alone: Tab goes through the value fields first, Enter calculates, Esc closes.
TEST_F(TrialDialog, KeyboardAloneFillsCalculatesAndCloses) {
    modals().on<otc::formula::TfrmOtcoptionTrial>([&](QDialog* d) {
        auto* form = static_cast<TfrmOtcoptionTrial*>(d);
        ASSERT_EQ(form->inputs().size(), 2);
        // Follows Qt's circular focus chain to the next widget that Tab would stop at, passing
        // over hidden widgets and those that take focus by click alone.
        const auto nextTab = [](QWidget* w) {
            do w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(w->window()));
            return w;
        };
        EXPECT_EQ(nextTab(form->inputs()[0]), form->inputs()[1]);
        EXPECT_EQ(nextTab(form->inputs()[1]), form->calcButton());
        EXPECT_EQ(form->formulaBox()->focusPolicy(), Qt::ClickFocus);
        QTest::keyClicks(form->inputs()[0], "3");
        QTest::keyClicks(form->inputs()[1], "4");
        // Return goes to the value field, not to the button, so the dialog itself has to start the
        // calculation.
        QTest::keyClick(form->inputs()[1], Qt::Key_Return);
        EXPECT_EQ(form->resultBox()->toPlainText(), "7");
        QTest::keyClick(form->inputs()[1], Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    });
    TfrmOtcoptionTrial form;
    EXPECT_EQ(form.Open("{x}+{y}"), QDialog::Rejected);
}

}  // namespace
