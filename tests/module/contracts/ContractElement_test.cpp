// The contract element editor, driven through its widgets against the real back end.
#include "module/contracts/ContractElement.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "common/TestEnv.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "module/contracts/TfrmOtcoptionElement.h"
#include "module/data/TkwPackage.h"
#include "module/formula/TfrmOtcoptionFormula.h"

using otc::contracts::TfrmOtcoptionElement;
using otc::host::PromptKind;

namespace {

// The expected Chinese captions and messages are narrow literals, decoded here as UTF-8 so that
// they compare equal to the QString texts of the widgets and prompts.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Entries go through the dialog's own widgets, and results are read back with SQL through db(), so
// a test covers the form, the request and the stored rows together.
class Element : public otc::test::TestEnv {
  protected:
    // Type 95 hangs under parent 4 and its custom row names property 2 alone.
    // TypeWithoutObservationDatesOrFormulasSendsNeither depends on that to get a form without the
    // observation list and the early close box.
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        // Type 95: a child type with no property but 2 and no formulas of its own.
        o.fixtureSql = QStringLiteral(
            "insert into totcoptionwarrantype (l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, "
            "vc_warrant_name, c_status) values (4, 95, 'T95', '测试类型', '1');"
            "insert into totcoptionwarrantypecustom (l_warrant_type_no, vc_property_types, vc_stock_types) "
            "values (95, '2', '(,)');");
        return o;
    }

    // Fills what the back end needs for a new contract of the business date's year.
    static void fillIn(TfrmOtcoptionElement* d, const QString& code) {
        d->codeEdit()->setText(code);
        d->nameEdit()->setText(u8("测试合约"));
        d->balanceEdit()->setPlainText("1000000");
        // Rates are typed as percentages and sent as fractions with four decimals: 3 becomes
        // 0.0300, and the 80 below becomes 0.8000.
        d->feeRateEdit()->setText("3");
        d->participationEdit()->setText("80");
        // The end date bounds the observation dates. With the start on 2026-12-22, days in March
        // and June 2027 are accepted and 2028-01-01 is refused.
        d->endPicker()->setDateInt(20271222);
        d->rivalBox()->setSelectedValues("1");
        d->targetBox()->setSelectedValues("600519");
        // The blanks around the text are deliberate: the request is expected to carry the summary
        // trimmed.
        d->summaryEdit()->setText(u8("  备注  "));
    }

    // Plays the user leaving an edit. setText() clears the modified flag, so the flag is set again
    // to make the text count as typed, and the signal is emitted by hand so that no window needs
    // the focus.
    static void leave(QLineEdit* edit) {
        edit->setModified(true);
        emit edit->editingFinished();
    }

    // The click passes through the button's event handling, so a disabled button does not react,
    // as it would not for a user.
    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Gives the first column of the first row, or an invalid QVariant when nothing matches. That
    // turns into an empty string, which is why callers test a looked-up contract number with
    // isEmpty() before building further SQL from it.
    QVariant value(const QString& sql) {
        const auto rs = db()->query(sql);
        return rs.rows.empty() ? QVariant() : rs.rows.front().front();
    }
    // An empty result also counts as 0, because an invalid QVariant converts to 0.
    int count(const QString& sql) { return value(sql).toInt(); }
};

TEST_F(Element, NewContractIsFoundInTheRegisterWithItsFormulasAndObservationDates) {
    QString request;
    // The callback runs while ShowOtcoptionElement() has its dialog open, so it must be registered
    // before that call. The request is copied to a local so that it can be examined after the call
    // has returned.
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        EXPECT_EQ(d->windowTitle(), u8("新增"));
        // Only the two ends of the group name can be fixed here. What lies between them varies
        // from dialog to dialog; its make-up is checked with given numbers in the ElementRules
        // test.
        EXPECT_TRUE(d->attachmentGroup().startsWith("b_20261222"));
        EXPECT_TRUE(d->attachmentGroup().endsWith("_4"));
        // Type 5 has properties 1, 8 and 9.
        EXPECT_EQ(d->triggerBox()->value(), "1");
        EXPECT_TRUE(d->advanceCloseBox()->isChecked());
        EXPECT_FALSE(d->advanceCloseBox()->isHidden());
        EXPECT_FALSE(d->observeList()->isHidden());
        EXPECT_EQ(d->fundBox()->selectedValue(), "1");
        EXPECT_EQ(d->combiBox()->selectedValue(), "1");
        EXPECT_EQ(d->drawBenchmarkBox()->currentText(), "366");
        EXPECT_EQ(d->beginPicker()->dateInt(), 20261222);
        fillIn(d, "NEW-001");
        // The picker's calendar is signalled directly, which saves opening its popup. Each clicked
        // day goes through the same handling as a user's choice.
        QCalendarWidget* calendar = d->observePicker()->editor()->calendarWidget();
        emit calendar->clicked(QDate(2027, 3, 22));
        emit calendar->clicked(QDate(2027, 6, 22));
        // The expectation has to stand before the click, since the prompt comes up while the
        // signal is being handled. The refused day leaves the two earlier ones in place.
        prompter().expect(PromptKind::Information, u8("观察日必须在起止日期期间"));
        emit calendar->clicked(QDate(2028, 1, 1));
        EXPECT_EQ(d->observeDates(), QStringList({"2027-03-22", "2027-06-22"}));
        press(d->confirmButton());
        request = d->lastRequest();
    });
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "5", "", "", 0));
    // Operation type 1 creates a contract. No contract number follows it, unlike in a
    // modification, where the type is 2 and the number and version come next.
    EXPECT_TRUE(request.startsWith("<c_oper_type>1</c_oper_type><l_operator_no>1</l_operator_no>"));
    EXPECT_TRUE(request.contains("<en_fee_rate>0.0300</en_fee_rate><en_participation_rate>0.8000"));
    EXPECT_TRUE(request.contains("<c_trigger>1</c_trigger><c_advance_close_flag>1</c_advance_close_flag>"));
    // The count comes before the numbered dates, and the dates travel as eight digits: 2027-03-22
    // is sent as 20270322.
    EXPECT_TRUE(request.contains("<vc_observeinfo_count>2</vc_observeinfo_count><l_observeinfo_1>20270322"));
    EXPECT_TRUE(request.endsWith(u8("<vc_summary>备注</vc_summary>")));

    // The request carries no contract number, so the new contract's number is looked up by the
    // code typed above and then used in the remaining queries.
    const QString no =
        value("select l_contract_no from totcoptionregister where vc_contract_code = 'NEW-001'").toString();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(value("select c_status from totcoptionregister where l_contract_no = " + no).toString(), "0");
    // The fraction is stored, not the typed percentage: 3 ends up as 0.03.
    EXPECT_EQ(value("select en_fee_rate from totcoptionregister where l_contract_no = " + no).toDouble(),
              0.03);
    EXPECT_EQ(value("select l_drawbenchmrk from totcoptionregister where l_contract_no = " + no).toInt(),
              366);
    EXPECT_EQ(count("select count(*) from totcoptionobserveinfo where l_contract_no = " + no), 2);
    // The type's fee, yield, return and monitoring formulas, now the contract's.
    EXPECT_EQ(count("select count(*) from totcoptionlinkformula where l_contract_no = " + no), 4);
}

TEST_F(Element, OptionCodeLengthIsCountedInGbkBytes) {
    struct Case {
        const char* code;
        bool refused;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQ", true},   // 17 ASCII
        {"ABCDEFGHIJKLMNOP", false},   // 16 ASCII
        {"一二三四五六七八九", true},  // 9 Chinese: 18 bytes
        {"一二三四五六七八", false},   // 8 Chinese: 16 bytes
    };
    // prepare() sets the form up without running it modally, so the test can work on a local
    // dialog and go through several codes with the same one.
    TfrmOtcoptionElement d;
    d.prepare("5", "", "", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        d.codeEdit()->setText(u8(c.code));
        // A prompt is expected on leaving only for the codes that are too long. verify() closes
        // this step before the next expectation is set, so the prompt of the confirmation, which
        // has the same text, cannot stand in for a missing one here.
        if (c.refused) prompter().expect(PromptKind::Information, u8("长度不能超过16位"));
        leave(d.codeEdit());
        env().verify();
        // Confirming repeats the check; a code that passes reaches the next one.
        prompter().expect(PromptKind::Information, c.refused ? u8("长度不能超过16位") : u8("请输入期权名称"));
        // The name is left empty on purpose: a code of at most 16 bytes passes its check and the
        // confirmation stops at the name instead, which shows that the length check was passed.
        press(d.confirmButton());
        env().verify();
    }
    // Each confirmation stopped at one of the two checks, so no request may have been made.
    EXPECT_TRUE(d.lastRequest().isEmpty());
}

TEST_F(Element, RatesAreKeptWithinZeroAndHundredOnLeaving) {
    TfrmOtcoptionElement d;
    d.prepare("5", "", "", 0);
    // Pairs of typed and kept text. Values outside the range go to the nearer bound, text that is
    // no number becomes 0, the bound 100 itself stays, and an empty edit stays empty instead of
    // turning into 0.
    const std::pair<const char*, const char*> cases[] = {
        {"150", "100"}, {"-3", "0"}, {"abc", "0"}, {"45.5", "45.5"}, {"100", "100"}, {"", ""},
    };
    // The fee rate and the participation rate follow the same rule, so both run through the whole
    // table.
    for (otc::controls::TKWEDIT* rate : {d.feeRateEdit(), d.participationEdit()}) {
        for (const auto& [typed, kept] : cases) {
            rate->setText(typed);
            leave(rate);
            EXPECT_EQ(rate->text(), kept) << typed;
        }
    }
}

TEST_F(Element, ObservationDatesToggleAndDeleteRemovesTheSelected) {
    TfrmOtcoptionElement d;
    d.prepare("5", "", "", 0);
    d.endPicker()->setDateInt(20271222);
    d.observeDatePicked(QDate(2027, 1, 5));
    d.observeDatePicked(QDate(2027, 2, 5));
    d.observeDatePicked(QDate(2027, 1, 5));  // the same date again takes it out
    EXPECT_EQ(d.observeDates(), QStringList({"2027-02-05"}));
    // A date put back goes to the end: the list keeps the order of the clicks, not of the
    // calendar, so 2027-02-05 now comes before 2027-01-05.
    d.observeDatePicked(QDate(2027, 1, 5));
    prompter().expect(PromptKind::Information, u8("观察日必须在起止日期期间"));
    // The start of a new contract is 2026-12-22 here, so this is the nearest day outside the
    // period. The refusal must leave the list as it was.
    d.observeDatePicked(QDate(2026, 12, 21));  // before the start
    EXPECT_EQ(d.observeDates(), QStringList({"2027-02-05", "2027-01-05"}));
    // Item 0 is 2027-02-05, the older click, so the key must leave 2027-01-05 behind.
    d.observeList()->item(0)->setSelected(true);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key goes straight to the list, with no need for the focus. sendEvent() handles it before
    // returning, so the event may live on the stack.
    QCoreApplication::sendEvent(d.observeList(), &del);
    EXPECT_EQ(d.observeDates(), QStringList({"2027-01-05"}));
}

TEST_F(Element, DatesBeforeTheStartAreRefusedOnLeaving) {
    TfrmOtcoptionElement d;
    d.prepare("5", "", "", 0);
    // The start is moved away from its default, so each refusal below is measured against the date
    // in the picker.
    d.beginPicker()->setDateInt(20261230);
    const std::pair<otc::controls::TKWDATETIMEPICKER*, const char*> cases[] = {
        {d.endPicker(), "开始日期不能大于结束日期"},
        {d.feePayPicker(), "期权费支付日期不能小于开始日期"},
        {d.backPicker(), "回款日期不能小于开始日期"},
    };
    for (const auto& [picker, message] : cases) {
        // One day before the start is the nearest date to be refused, and the start day itself the
        // nearest to pass. Each picker ends on the passing date before the next one is tried.
        picker->setDateInt(20261229);
        prompter().expect(PromptKind::Information, u8(message));
        emit picker->editingFinished();
        env().verify();
        picker->setDateInt(20261230);
        emit picker->editingFinished();  // the same day passes
    }
}

TEST_F(Element, TypeWithoutObservationDatesOrFormulasSendsNeither) {
    QString request;
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        // Type 95: no property 1 and 9, no stored formulas: the fee and return defaults only.
        EXPECT_TRUE(d->observeList()->isHidden());
        EXPECT_TRUE(d->observeLabel()->isHidden());
        EXPECT_TRUE(d->advanceCloseBox()->isHidden());
        // The request test lists five kinds of formula and only two remain for this type, so three
        // rows of 60 are taken off 360 and the area is 180 high.
        EXPECT_EQ(d->formulaArea()->height(), 360 - 3 * 60);
        fillIn(d, "NOOBS");
        press(d->confirmButton());
        request = d->lastRequest();
    });
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "95", "", "", 0));
    // Without observation dates the count itself is left out, not sent as 0. The two flags below,
    // in contrast, are sent as 0.
    EXPECT_FALSE(request.contains("vc_observeinfo_count"));
    EXPECT_TRUE(request.contains("<c_trigger>0</c_trigger><c_advance_close_flag>0</c_advance_close_flag>"));
    // A formula is sent as fields parted by bars. The fourth is its kind, here 2 and then 4; the
    // fifth is the form with numbered placeholders and the sixth the one with names in braces.
    EXPECT_TRUE(
        request.contains(u8("<l_formula_1>0|期权费||2|@1@*@15@|{名义本金}*{期权费率}</l_formula_1>"
                            "<l_formula_2>0|回款金额||4|")));
    EXPECT_TRUE(request.contains("<l_formula_count>2</l_formula_count>"));
}

TEST_F(Element, CopySendsANewContractWithTheCopiedElements) {
    QString request;
    QString group;
    // Checks that the stored elements of contract 1002 reach the widgets before anything is
    // edited, then changes the code alone, so that whatever else is saved must come from the
    // copied contract.
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        EXPECT_EQ(d->windowTitle(), u8("复制"));
        EXPECT_EQ(d->codeEdit()->text(), "OTC2026002");
        // Loaded rates are shown as percentages with two decimals, whereas a rate just typed keeps
        // the form it was given.
        EXPECT_EQ(d->feeRateEdit()->text(), "2.80");
        EXPECT_EQ(d->participationEdit()->text(), "80.00");
        EXPECT_EQ(d->balanceEdit()->plainText(), "5000000");
        EXPECT_EQ(d->rivalBox()->selectedValue(), "2");
        EXPECT_EQ(d->drawBenchmarkBox()->currentText(), "365");
        EXPECT_EQ(d->feePayPicker()->dateInt(), 20261225);
        EXPECT_TRUE(d->feePayPicker()->isChecked());
        group = d->attachmentGroup();
        d->codeEdit()->setText("COPY-1002");
        press(d->confirmButton());
        request = d->lastRequest();
    });
    // A contract number together with a last argument of 0 makes a copy. The same 0 without a
    // number opens a new contract, and 1 with a number opens a modification.
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "3", "1002", "1", 0));
    EXPECT_TRUE(request.startsWith("<c_oper_type>1</c_oper_type><l_operator_no>"));
    // Without a contract number and with operation type 1, the back end is asked for a new
    // contract, so 1002 is only read from.
    EXPECT_FALSE(request.contains("<l_contract_no>"));
    EXPECT_FALSE(group.startsWith("b_20261221_1002"));  // the copied contract's attachments stay its own
    const QString no =
        value("select l_contract_no from totcoptionregister where vc_contract_code = 'COPY-1002'").toString();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(value("select en_balance from totcoptionregister where l_contract_no = " + no).toDouble(),
              5000000.0);
    EXPECT_EQ(value("select l_rival_id from totcoptionregister where l_contract_no = " + no).toInt(), 2);
    // The three formulas are stored again under the new contract's number.
    EXPECT_EQ(count("select count(*) from totcoptionlinkformula where l_contract_no = " + no), 3);
}

TEST_F(Element, ModifyCreatesVersionTwo) {
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        EXPECT_EQ(d->windowTitle(), u8("修改"));
        // A modification stays in the attachment group of its contract, so both versions share the
        // attachments. A copy gets a group of its own.
        EXPECT_EQ(d->attachmentGroup(), "b_20261221_1002");
        d->nameEdit()->setText(u8("中证500看跌一号(改)"));
        press(d->confirmButton());
        // The version sent is the one being replaced, 1; the next number does not come from the
        // dialog.
        EXPECT_TRUE(
            d->lastRequest().startsWith("<c_oper_type>2</c_oper_type><l_contract_no>1002</"
                                        "l_contract_no><l_serial_modify>1</l_serial_modify>"));
    });
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "3", "1002", "1", 1));
    EXPECT_EQ(value("select vc_contract_name from totcoptionregister where l_contract_no = 1002 and "
                    "l_serial_modify = 2")
                  .toString(),
              u8("中证500看跌一号(改)"));
    // The old version is kept as a row of its own and only its status changes, to 7. Queries for a
    // modified contract therefore need the version as well as the number.
    EXPECT_EQ(
        value("select c_status from totcoptionregister where l_contract_no = 1002 and l_serial_modify = 1")
            .toString(),
        "7");
}

TEST_F(Element, ARefusalKeepsTheDialogOpenWithEverythingEntered) {
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        fillIn(d, "REFUSED-1");
        // fillIn() chose a counterparty; clearing it gives a request the back end turns down. The
        // brackets in the expected message are empty because no value was sent.
        d->rivalBox()->clearTicks();
        prompter().expect(PromptKind::Warning, u8("保存失败,失败原因：交易对手[]不存在"));
        press(d->confirmButton());
        env().verify();
        // The refusal must neither close the dialog nor reset it, so that only the wrong entry has
        // to be corrected.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->codeEdit()->text(), "REFUSED-1");
        EXPECT_EQ(d->feeRateEdit()->text(), "3");
        EXPECT_EQ(d->targetBox()->selectedValue(), "600519");
        // Mended, the same dialog saves.
        d->rivalBox()->setSelectedValues("3");
        // This second confirmation is the one that closes the dialog and makes the call below
        // return true. A count of exactly 1 shows that the refused attempt left no row.
        press(d->confirmButton());
    });
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "5", "", "", 0));
    EXPECT_EQ(count("select count(*) from totcoptionregister where vc_contract_code = 'REFUSED-1'"), 1);
}

TEST_F(Element, CancelSavesNothing) {
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        // The form is complete and could be saved, so the missing row is due to the cancelling and
        // not to a failed check.
        fillIn(d, "CANCELLED");
        press(d->cancelButton());
    });
    EXPECT_FALSE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "5", "", "", 0));
    EXPECT_EQ(count("select count(*) from totcoptionregister where vc_contract_code = 'CANCELLED'"), 0);
}

// These are plain functions, so the test runs without the Element fixture and its database.
TEST(ElementRules, FormulasGoInTheRequestsKindOrderWithTheirPrefixes) {
    // The callback supplies the formula for a given kind. The result follows the request's own
    // order, 2, 5, 6, 4, 1, and not the numbers, and in each value the oracle text comes before
    // the excel text.
    const QStringList values = otc::contracts::requestFormulaValues([](int kind) {
        otc::contracts::RequestFormula f{kind, {}, {}};
        // Kind 3 is left without texts, and the result has no entry for it.
        if (kind != 3) {
            f.excel = QStringLiteral("x%1").arg(kind);
            f.oracle = QStringLiteral("o%1").arg(kind);
        }
        return f;
    });
    EXPECT_EQ(values, QStringList({u8("0|期权费||2|o2|x2"), u8("0|年化收益率2||5|o5|x5"),
                                   u8("0|年化收益率3||6|o6|x6"), u8("0|回款金额||4|o4|x4"),
                                   u8("0|行权监控||1|o1|x1")}));
    // The second number is joined to the date without a separator or padding: 20261222 and 93005
    // give 2026122293005. The third follows after an underscore, then the fixed ending.
    EXPECT_EQ(otc::contracts::newDialogGroup(20261222, 93005, 123456), "b_2026122293005_123456_4");
    for (int i = 0; i < 50; ++i) {
        const int r = otc::contracts::dialogGroupRandom();
        // The upper bound is exclusive, so the number has six digits in every draw.
        EXPECT_TRUE(r >= 100000 && r < 999999);
    }
    // The positions tested are the edges: 59, 335 and 385 are the last of their sections, and 386
    // is the first of the formulas. The clicks in the scrolling test go to the matching starts 60,
    // 336 and 386.
    EXPECT_EQ(otc::contracts::sectionAtPosition(59), otc::contracts::ElementSection::Fund);
    EXPECT_EQ(otc::contracts::sectionAtPosition(335), otc::contracts::ElementSection::Option);
    EXPECT_EQ(otc::contracts::sectionAtPosition(385), otc::contracts::ElementSection::Underlying);
    EXPECT_EQ(otc::contracts::sectionAtPosition(386), otc::contracts::ElementSection::Formulas);
}

}  // namespace

namespace {

TEST_F(Element, SectionsScrollTheFormAndTheWheelMovesTheSectionMark) {
    TfrmOtcoptionElement d;
    d.prepare("5", "", "", 0);
    // The window is made lower than the form so that there is something to scroll.
    d.resize(820, 360);
    d.show();
    // The pending layout events must be handled first; until then the scroll bar does not have its
    // final range.
    QCoreApplication::processEvents();
    // When the variable is set, it names the file that a picture of the form is saved to; it has
    // no part in the checks.
    if (qEnvironmentVariableIsSet("OTC_ELEMENT_SHOT"))
        d.grab().save(qEnvironmentVariable("OTC_ELEMENT_SHOT"));
    QScrollBar* bar = d.scrollArea()->verticalScrollBar();
    // A scroll bar cuts values off at its maximum, so with a shorter range the click on row 3
    // could not reach 386.
    ASSERT_GT(bar->maximum(), 386);
    const QStringList names = otc::contracts::sectionNames();
    ASSERT_EQ(d.sectionList()->count(), 6);
    EXPECT_EQ(d.sectionList()->item(1)->text(), u8("    期权信息"));
    const std::pair<int, int> clicks[] = {{1, 60}, {2, 336}, {3, 386}, {0, 0}};
    for (const auto& [row, position] : clicks) {
        QListWidgetItem* item = d.sectionList()->item(row);
        // visualItemRect() answers in viewport coordinates, so the click is sent to the viewport
        // and not to the list itself.
        QTest::mouseClick(d.sectionList()->viewport(), Qt::LeftButton, {},
                          d.sectionList()->visualItemRect(item).center());
        EXPECT_EQ(bar->value(), position) << row;
    }
    QTest::mouseClick(d.sectionList()->viewport(), Qt::LeftButton, {},
                      d.sectionList()->visualItemRect(d.sectionList()->item(5)).center());
    // The last section cannot be brought to the top of the view, so its click ends at the bottom
    // of the range.
    EXPECT_EQ(bar->value(), bar->maximum());

    // Down from the top, notch by notch: the mark follows the position.
    bar->setValue(0);
    d.codeEdit()->setFocus();
    const QPoint at = d.scrollArea()->viewport()->rect().center();
    int notches = 0;
    // The limit of 100 ends the loop if the wheel should not move the form at all; the check of
    // the mark then fails instead of the test hanging.
    while (bar->value() < 60 && notches < 100) {
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
        QWheelEvent wheel(at, d.scrollArea()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(d.scrollArea()->viewport(), &wheel);
        ++notches;
    }
    EXPECT_GT(notches, 1);  // one line per notch
    // The loop stops at the first position of 60 or more, which belongs to the second section, so
    // the mark must have moved to row 1 without a click.
    EXPECT_EQ(d.sectionList()->currentRow(), 1);
}

TEST_F(Element, HostileTextsTravelAsTextAndChangeNothingElse) {
    modals().on<TfrmOtcoptionElement>([&](TfrmOtcoptionElement* d) {
        fillIn(d, "X'--<a>");
        // The name holds a closing tag followed by the elements of a modification of 1002. It has
        // to arrive as characters of the name and not as elements of the request.
        d->nameEdit()->setText("N</vc_contract_name><c_oper_type>2</c_oper_type><l_contract_no>1002");
        d->summaryEdit()->setText("'); delete from totcoptionregister; --");
        press(d->confirmButton());
    });
    EXPECT_TRUE(TfrmOtcoptionElement::ShowOtcoptionElement(nullptr, "5", "", "", 0));
    // A new contract, not a modification of 1002; the summary stored as typed.
    EXPECT_EQ(count("select count(*) from totcoptionregister where l_contract_no = 1002"), 1);
    // The doubled quote is SQL's way of writing the one quote in the code. Finding the row by it
    // also shows that the code was stored unchanged.
    EXPECT_EQ(
        value("select vc_summary from totcoptionregister where vc_contract_code = 'X''--<a>'").toString(),
        "'); delete from totcoptionregister; --");
    // The statement inside the summary was stored and not run, so the other contracts are still
    // there.
    EXPECT_GT(count("select count(*) from totcoptionregister"), 12);
}

}  // namespace
