// The small host controls: tick list, code|text drop-down, numeric edit, date
// picker, and the selectors over the host tables.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/TestEnv.h"
#include "host/controls/ControlKind.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWCHECKBOX.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/TPanel.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"

using namespace otc::controls;

namespace {

// The codes are in no numeric order on purpose: a result in item order (1, 0, 7, 5) can then be
// told from one sorted by code.
const QStringList kStatusItems{"1|有效", "0|未复核", "7|已修改", "5|已注销"};

// Each case goes through setText() and is read back twice, as codes and as captions. The list " 1
// , 7 " shows that blanks around a code are ignored, and "1,9,1" that a repeated code ticks once
// and an unknown one is dropped, leaving "1".
TEST(Tkwcheckcombo, TextRoundTripTicksExactlyTheListedValues) {
    struct Case {
        QString set;
        QString text;     // read back: ticked values in item order
        QString display;  // what the closed box shows
    } cases[] = {
        {"0,5", "0,5", "未复核,已注销"},
        {"5,0", "0,5", "未复核,已注销"},  // item order, not the order given
        {" 1 , 7 ", "1,7", "有效,已修改"},
        {"9", "", ""},  // unknown values tick nothing
        {"1,9,1", "1", "有效"},
        {"", "", ""},
    };
    Tkwcheckcombo box;
    box.setItems(kStatusItems);
    for (const Case& c : cases) {
        box.setText("1,0,7,5");  // previous ticks must not survive
        box.setText(c.set);
        EXPECT_EQ(box.text(), c.text) << c.set.toStdString();
        EXPECT_EQ(box.displayText(), c.display) << c.set.toStdString();
        // Setting what was read gives the same ticks again.
        Tkwcheckcombo other;
        // The second box needs the same items first, since a text can only tick items that are
        // already there.
        other.setItems(kStatusItems);
        other.setText(box.text());
        EXPECT_EQ(other.tickedItems(), box.tickedItems());
    }
}

// An item is split at "|" into parts counted from 0, so "a|1|甲" has part 0 "a", part 1 "1" and
// part 2 "甲". Any part can serve as the key for ticking or for reading back.
TEST(Tkwcheckcombo, PartsAndSingleChoice) {
    Tkwcheckcombo box;
    box.setItems({"a|1|甲", "b|2|乙", "c|3|丙"});
    // The keys are given as 3, 1, yet the ticked parts come back in item order: a, then c.
    box.setTickedByPart(1, {"3", "1"});
    EXPECT_EQ(box.tickedParts(0), (QStringList{"a", "c"}));
    EXPECT_EQ(box.tickedParts(2), (QStringList{"甲", "丙"}));
    // A part number past the last one gives an empty string, not an error.
    EXPECT_EQ(box.itemPart(0, 7), QString());

    // With a and c ticked, the first in item order stays. From then on ticking an item replaces
    // the old tick, and a list such as "a,b" keeps only its first match.
    box.setMultiSelect(false);  // keeps one tick
    EXPECT_EQ(box.text(), "a");
    box.setTicked(2, true);
    EXPECT_EQ(box.text(), "c");
    box.setText("a,b");
    EXPECT_EQ(box.text(), "a");
}

// Four changes are expected to give three signals. The second "0" alters nothing and stays silent,
// ticking item 0 (code 1) gives "1,0" because codes follow item order, and clearing sends the
// empty text.
TEST(Tkwcheckcombo, ChangeNotificationOnlyWhenTheTextChanges) {
    Tkwcheckcombo box;
    box.setItems(kStatusItems);
    QStringList seen;
    QObject::connect(&box, &Tkwcheckcombo::textChanged, [&](const QString& t) { seen << t; });
    box.setText("0");
    box.setText("0");
    box.setTicked(0, true);
    box.clearTicks();
    EXPECT_EQ(seen, (QStringList{"0", "1,0", ""}));
}

// The press that opens the list does not tick the item that pops up under the pointer; a click in
// the open list does.
TEST(Tkwcheckcombo, OnlyAClickInTheOpenListTicks) {
    QWidget window;
    auto* box = new Tkwcheckcombo(&window);
    box->setItems({"1|看涨", "2|看跌", "3|二元"});
    box->resize(120, 24);
    window.show();
    QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
    // An assertion that ends the test, because the item position below means nothing unless the
    // list is open.
    ASSERT_TRUE(box->view()->isVisible());
    QWidget* list = box->view()->viewport();
    // visualRect() answers in viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the view itself.
    const QPoint item = box->view()->visualRect(box->model()->index(0, 0)).center();
    QTest::mouseRelease(list, Qt::LeftButton, {}, item);  // the same click, released over the list
    EXPECT_EQ(box->text(), QString());
    QTest::mouseClick(list, Qt::LeftButton, {}, item);
    EXPECT_EQ(box->text(), "1");
    EXPECT_TRUE(box->view()->isVisible());  // open for further ticks
    box->hidePopup();
}

// Tests both limits of the popup width. Captions of 60 wide characters would need far more than
// 300 pixels and are cut to that, while a one-character caption falls back to the 120 pixels of
// the box.
TEST(Tkwcheckcombo, PopupShowsNineRowsAndStaysWithin300Pixels) {
    QWidget window;
    auto* box = new Tkwcheckcombo(&window);
    QStringList items;
    for (int i = 0; i < 30; ++i)
        items << QString::number(i) + "|" + QString(60, QChar(0x6C47));  // very long captions
    box->setItems(items);
    box->resize(120, 24);
    window.show();
    EXPECT_EQ(box->maxVisibleItems(), 9);
    box->showPopup();
    EXPECT_EQ(box->popupWidth(), 300);
    EXPECT_LE(box->view()->width(), 300);
    box->hidePopup();

    box->setItems({"1|短"});
    box->showPopup();
    EXPECT_EQ(box->popupWidth(), 120);  // never narrower than the box
    box->hidePopup();
}

// The value is the part before "|", and filling the list selects its first item, hence "0" without
// any selection call. A search that finds nothing clears the selection instead of leaving the
// previous item, so a caller cannot take the old code for a match.
TEST(TKWCOMBOBOX, ValueIsTheCodeAndParts) {
    TKWCOMBOBOX box;
    box.setItems({"0|否", "1|是"});
    EXPECT_EQ(box.value(), "0");
    EXPECT_TRUE(box.selectByPart(1, "是"));
    EXPECT_EQ(box.value(), "1");
    EXPECT_EQ(box.text(), "1|是");
    EXPECT_FALSE(box.selectByPart(0, "7"));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.value(), QString());
}

// A decimals argument of -1 leaves the fraction as given, while 2 pads it: "1234.5" becomes
// "1,234.50". The minus sign does not count as a digit in the grouping, and input that already has
// separators does not get them twice.
TEST(TKWEDIT, ThousandsSeparatorsShownButNeverInThePlainText) {
    const struct {
        QString in;
        int decimals;
        QString shown;
    } cases[] = {
        {"1234567.5", -1, "1,234,567.5"},
        {"-1234", -1, "-1,234"},
        {"123", -1, "123"},
        {"1,234", -1, "1,234"},
        {"", -1, ""},
        {"1234.5", 2, "1,234.50"},
        {"999999", 2, "999,999.00"},
        {"0.125", -1, "0.125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKWEDIT::withThousands(c.in, c.decimals), c.shown) << c.in.toStdString();

    // With separators switched on, the three readings differ: text() is what is shown, plainText()
    // has the commas removed and value() is the number.
    TKWEDIT edit;
    edit.setNumeric(true);
    edit.setShowThousands(true);
    edit.setPlainText("1234567.25");
    EXPECT_EQ(edit.text(), "1,234,567.25");
    EXPECT_EQ(edit.plainText(), "1234567.25");
    EXPECT_DOUBLE_EQ(edit.value(), 1234567.25);

    TKWEDIT plain;  // a text edit keeps commas: they are part of the text
    plain.setText("a,b");
    EXPECT_EQ(plain.plainText(), "a,b");
}

// Dates travel as YYYYMMDD numbers and times as HHMMSS, so 93005 is 09:30:05 with its leading zero
// lost. A setter returns false for a number that is no real date or time and leaves the old value
// in place.
TEST(TKWDATETIMEPICKER, NumbersTickAndInvalidInput) {
    TKWDATETIMEPICKER picker;
    EXPECT_TRUE(picker.setDateInt(20240131));
    EXPECT_EQ(picker.dateInt(), 20240131);
    EXPECT_FALSE(picker.setDateInt(20240230));  // no such day: nothing changes
    EXPECT_EQ(picker.dateInt(), 20240131);
    EXPECT_TRUE(picker.hasValue());  // no tick box: always counts
    picker.setShowCheckbox(true);
    // Clearing the tick makes hasValue() false; the test then ticks the box again, so the range
    // and reset checks below run on a picker that counts as filled.
    picker.setChecked(false);
    EXPECT_FALSE(picker.hasValue());
    picker.setChecked(true);
    EXPECT_TRUE(picker.hasValue());

    TKWDATETIMEPICKER time(nullptr, TKWDATETIMEPICKER::dtkTime);
    EXPECT_TRUE(time.setValueInt(93005));
    EXPECT_EQ(time.valueInt(), 93005);
    // Hour 25 does not exist, so the time set before must still be there.
    EXPECT_FALSE(time.setTimeInt(256000));
    EXPECT_EQ(time.timeInt(), 93005);

    picker.setDateRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
    picker.setDateInt(20240615);
    picker.reset();  // keeps the value
    EXPECT_EQ(picker.dateInt(), 20240615);
}

// Checks the kind strings that controlKind() and parentControlKind() give for each class. They are
// upper case whatever the spelling of the class, as Tkwcheckcombo shows. Objects without a kind,
// like a plain QLineEdit, and a null pointer both give an empty string.
TEST(ControlKind, EachControlClassCarriesItsKind) {
    TKWEDIT edit;
    TKWCOMBOBOX combo;
    Tkwcheckcombo tick;
    TKWDATETIMEPICKER picker;
    TKWCHECKBOX box;
    TPanel panel;
    TFUNDCOMBOX fund;
    TCOMBICOMBOX combi;
    TTradeRivalCombox rival;
    TSTOCKCODECOMBOX stock;
    TDICTIONARYCOMBOX dictionary;
    OperatorSelector operators;
    QLineEdit plain;
    const struct {
        const QObject* control;
        const char* kind;
        const char* parentKind;
    } cases[] = {
        {&edit, "TKWEDIT", ""},
        {&combo, "TKWCOMBOBOX", ""},
        {&tick, "TKWCHECKCOMBO", ""},
        {&picker, "TKWDATETIMEPICKER", ""},
        {&box, "TKWCHECKBOX", ""},
        {&panel, "TPANEL", ""},
        {&fund, "TFUNDCOMBOX", "TKWCHECKCOMBO"},
        {&combi, "TCOMBICOMBOX", "TKWCHECKCOMBO"},
        {&rival, "TTRADERIVALCOMBOX", "TKWCHECKCOMBO"},
        {&stock, "TSTOCKCODECOMBOX", "TKWCHECKCOMBO"},
        {&dictionary, "TDICTIONARYCOMBOX", "TKWCHECKCOMBO"},
        // a class naming no kind of its own has its nearest ancestor's
        {&operators, "TKWCHECKCOMBO", "TKWCHECKCOMBO"},
        {&plain, "", ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // The null check is for the failure message only; both kind functions are meant to accept
        // a null control themselves.
        const char* name = c.control ? c.control->metaObject()->className() : "nullptr";
        EXPECT_EQ(controlKind(c.control), QLatin1String(c.kind)) << name;
        EXPECT_EQ(parentControlKind(c.control), QLatin1String(c.parentKind)) << name;
    }
    // conditionKind() takes the class as a template argument and needs no object; it has to agree
    // with what an instance reports.
    EXPECT_EQ(conditionKind<TFUNDCOMBOX>(), controlKind(&fund));
    fund.setConditionKey("a.l_fund_id");
    EXPECT_EQ(conditionKeyOf(&fund), "a.l_fund_id");
}

// Rows for the selector tests, chosen so that a filter has something to leave out: fund 3 is
// inactive, combination 12 is the only one in market 1, and combination 13 expired in 2020. An
// expiry date of 0 stands for no expiry, as combination 11 shows when expired ones are hidden.
class SelectorTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    // The adjacent literals join into one script, so each statement needs its own closing ";" for
    // the fixture run to tell them apart.
    QString fixture() const override {
        return "insert into tfundinfo (l_fund_id, vc_fund_code, vc_fund_name, c_status) values (1, 'F1', "
               "'甲基金', '1');"
               "insert into tfundinfo (l_fund_id, vc_fund_code, vc_fund_name, c_status) values (2, 'F2', "
               "'乙基金', '1');"
               "insert into tfundinfo (l_fund_id, vc_fund_code, vc_fund_name, c_status) values (3, 'F3', "
               "'停用', '0');"
               "insert into tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, "
               "l_expire_date, c_status)"
               " values (11, 'C11', '甲一', 1, '6', 0, '1');"
               "insert into tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, "
               "l_expire_date, c_status)"
               " values (12, 'C12', '甲二', 1, '1', 0, '1');"
               "insert into tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, "
               "l_expire_date, c_status)"
               " values (13, 'C13', '甲过期', 1, '6', 20200101, '1');"
               "insert into tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, "
               "l_expire_date, c_status)"
               " values (21, 'C21', '乙一', 2, '6', 20991231, '1');"
               "insert into ttraderival (l_rival_id, vc_name, c_status) values (5, '对手五', '1');"
               "insert into tstockinfo (vc_stock_code, vc_stock_name, c_market_no) values ('600000', "
               "'浦发银行', '1');"
               "insert into tstockinfo (vc_stock_code, vc_stock_name, c_market_no) values ('000001', "
               "'平安银行', '2');"
               "insert into TDICTIONARY (L_dictionary_no, c_lemma_item, vc_item_name) values (61189, '1', "
               "'股票');"
               "insert into TDICTIONARY (L_dictionary_no, c_lemma_item, vc_item_name) values (61189, '2', "
               "'债券');"
               "insert into TDICTIONARY (L_dictionary_no, c_lemma_item, vc_item_name) values (61189, '4', "
               "'指数');"
               "insert into toperator (l_operator_no, vc_operator_name, L_ORG_ID, c_status) values (7, "
               "'甲员', 1, '1');"
               "insert into toperator (l_operator_no, vc_operator_name, L_ORG_ID, c_status) values (8, "
               "'乙员', 2, '1');";
    }
};

TEST_F(SelectorTest, FundsAndCombinationsByFundMarketAndExpiry) {
    TFUNDCOMBOX funds;
    funds.refresh();
    EXPECT_EQ(funds.items(), (QStringList{"1|F1 甲基金", "2|F2 乙基金"}));  // inactive fund left out
    funds.setMultiSelect(true);
    // Given as 2,1 but read back as 1,2: the selection follows item order, as in the tick list.
    funds.setSelectedValues("2,1");
    EXPECT_EQ(funds.selectedValues(), "1,2");
    funds.setMarketFilter("1");  // only fund 1 has a combination in market 1; the choice there survives
    EXPECT_EQ(funds.items(), (QStringList{"1|F1 甲基金"}));
    EXPECT_EQ(funds.selectedValues(), "1");

    // An empty fund or market filter sets no limit. For fund 1 in market 6 with expired ones
    // hidden, 12 falls out by market and 13 by date, which leaves 11. A fund number that does not
    // exist, or text that is no list of numbers, must give an empty list and not every
    // combination.
    const struct {
        QString funds;
        QString market;
        bool hideExpired;
        QString ids;
    } cases[] = {
        {"", "", false, "11,12,13,21"}, {"1", "", false, "11,12,13"}, {"1", "6", true, "11"},
        {"1,2", "6", true, "11,21"},    {"-1", "", false, ""},        {"1) or (1=1", "", false, ""},
    };
    for (const auto& c : cases) {
        TCOMBICOMBOX combis;
        combis.setMultiSelect(true);
        combis.setFundFilter(c.funds);
        combis.setMarketFilter(c.market);
        combis.setHideExpired(c.hideExpired);
        combis.refresh();
        // Ticking everything makes selectedValues() the list of all loaded ids, so the filters can
        // be checked through one string.
        combis.tickAll(true);
        EXPECT_EQ(combis.selectedValues(), c.ids) << c.funds.toStdString();
    }
}

TEST_F(SelectorTest, CounterpartySecurityDictionaryOperator) {
    TTradeRivalCombox rival;
    rival.setSelectedValues("5");  // loads on first use
    EXPECT_EQ(rival.displayText(), "对手五");

    TSTOCKCODECOMBOX stock;
    // No refresh() is called here either: setting a value has to load the list first, or there
    // would be no item to tick.
    stock.setSelectedValues("600000");
    EXPECT_EQ(stock.selectedCode(), "600000");
    EXPECT_EQ(stock.selectedName(), "浦发银行");
    EXPECT_EQ(stock.displayText(), "600000 浦发银行");
    EXPECT_EQ(stock.itemCount(), 2);  // every market

    TDICTIONARYCOMBOX dict;
    dict.setDictionaryNo("61189");
    // The fixture has codes 1, 2 and 4 in this dictionary; 2 is not in the filter and must be
    // missing from the items.
    dict.setCodeFilter({"1", "4"});
    dict.refresh();
    EXPECT_EQ(dict.items(), (QStringList{"1|股票", "4|指数"}));

    OperatorSelector ops;
    ops.setOrgFilter("2");
    ops.refresh();
    EXPECT_EQ(ops.items(), (QStringList{"8|乙员"}));
    // Read without another refresh(), so changing the filter must be enough to renew the items.
    // The check uses contains, so further operators in the table do no harm.
    ops.setOrgFilter("0");  // organisation 0: everybody
    EXPECT_TRUE(ops.items().contains("7|甲员"));
}

}  // namespace
