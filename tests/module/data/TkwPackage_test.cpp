/*
 * Checks a packet of named text fields that is written out as an opening tag, the value and a
 * closing tag per field, and read back from that form. The tests fill a packet through its
 * setters, its constructor or FromText, then compare the ordered list from fieldsOf, the text from
 * ToText or single values. Field order counts: it is set when a name first appears and survives
 * later writes. The number tests also check that a failed read leaves the caller's variable as it
 * was.
 */
#include "module/data/TkwPackage.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Fields of a packet as "name=value" items, in order.
QStringList fieldsOf(const TkwPackage& p) {
    QStringList out;
    for (int i = 0; i < p.Count(); ++i) out << p.NameAt(i) + "=" + p.ValueAt(i);
    return out;
}

TEST(TkwPackage, SettingANameTwiceKeepsOneFieldAtTheFirstPosition) {
    TkwPackage p;
    p.SetValue("a", "1");
    p.SetValue("b", "2");
    // Overwrites in place: a changes from 1 to 3 but stays ahead of b, because its position dates
    // from the first call.
    p.SetValue("a", "3");
    EXPECT_EQ(fieldsOf(p), (QStringList{"a=3", "b=2"}));
    EXPECT_EQ(p.ToText(), "<a>3</a><b>2</b>");
}

TEST(TkwPackage, TextFormHasNoSeparatorAndNoEscaping) {
    TkwPackage p;
    EXPECT_EQ(p.ToText(), "");
    p.SetValue("c_oper_type", "2");
    p.SetInteger("l_contract_no", 1001);
    EXPECT_EQ(p.ToText(), "<c_oper_type>2</c_oper_type><l_contract_no>1001</l_contract_no>");
    p.Clear();
    p.SetValue("a", "1");
    // An empty value still gets both of its tags, so reading the text back gives a field that is
    // present and empty, not a missing one.
    p.SetValue("b", "");
    EXPECT_EQ(p.ToText(), "<a>1</a><b></b>");
    TkwPackage back(p.ToText());
    EXPECT_EQ(fieldsOf(back), (QStringList{"a=1", "b="}));
}

struct ReadCase {
    const char* text;
    QStringList fields;
};

TEST(TkwPackage, FromTextCases) {
    // A value ends at the first closing tag of its own name, with no count of nesting. With a
    // second a opened inside the first, the value is cut at the inner closing tag, and the closing
    // tag left over stops the reading before b.
    const std::vector<ReadCase> cases = {
        {"", {}},
        {"<a>1</a><b></b>", {"a=1", "b="}},
        // another element inside a value is kept as text
        {"<a><b>x</b>&'\"</a>", {"a=<b>x</b>&'\""}},
        // a value holding its own closing tag is cut there; the stray rest ends the reading
        {"<a>1</a>2</a><c>3</c>", {"a=1"}},
        {"<a>x<a>y</a>z</a><b>2</b>", {"a=x<a>y"}},
        // a name read twice keeps the last value at the first position
        {"<a>1</a><b>2</b><a>3</a>", {"a=3", "b=2"}},
        // text before and between fields is skipped
        {"junk<a>1</a> \r\n<b>2</b>tail", {"a=1", "b=2"}},
        // malformed texts end the reading and keep what was read
        {"<a>1</a><b>2", {"a=1"}},
        {"<a>1</a><b", {"a=1"}},
        {"<a>1</a>no tag", {"a=1"}},
        // names are case-sensitive
        {"<A>1</A><a>2</a>", {"A=1", "a=2"}},
        {"<a>1</A></a>", {"a=1</A>"}},
        {"<>x</>", {"=x"}},
        {"<a>中文值</a>", {"a=中文值"}},
    };
    for (const auto& c : cases) {
        TkwPackage p;
        p.FromText(QString::fromUtf8(c.text));
        EXPECT_EQ(fieldsOf(p), c.fields) << c.text;
    }
}

TEST(TkwPackage, FromTextKeepsFieldsAlreadyPresent) {
    TkwPackage p;
    p.SetValue("x", "0");
    p.SetValue("a", "old");
    // Reading merges into the packet without clearing it: x survives, a gets the new value at its
    // old place, and b is appended.
    p.FromText("<a>new</a><b>2</b>");
    EXPECT_EQ(fieldsOf(p), (QStringList{"x=0", "a=new", "b=2"}));
}

TEST(TkwPackage, EmptyReplyGivesNoErrMsgAndLeavesTheVariable) {
    TkwPackage p;
    p.FromText("");
    // Callers can preset a default, since a missing field returns false and leaves the variable
    // untouched.
    QString msg = "unchanged";
    EXPECT_FALSE(p.GetValue("ErrMsg", msg));
    EXPECT_EQ(msg, "unchanged");
    int code = 7;
    EXPECT_FALSE(p.GetInteger("ErrCode", code));
    EXPECT_EQ(code, 7);
}

TEST(TkwPackage, SetFloatRoundsToTheGivenDecimals) {
    // Trailing zeros are kept up to the given decimals. A negative value that rounds to zero loses
    // its sign, so -0.00001 at four decimals gives 0.0000, and zero decimals leaves out the point.
    const struct {
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {4, 0.5, "0.5000"},   {4, 12, "12.0000"},      {4, 1.23456, "1.2346"},
        {4, -2.5, "-2.5000"}, {4, -0.00001, "0.0000"}, {2, 1234567.891, "1234567.89"},
        {0, 2.6, "3"},
    };
    for (const auto& c : cases) {
        TkwPackage p;
        p.SetFloat("v", c.decimals, c.value);
        EXPECT_EQ(p.Value("v"), c.text) << c.value;
    }
}

TEST(TkwPackage, NumbersConvertTheWholeValue) {
    TkwPackage p("<i>12</i><n>-3</n><f>12.5</f><t>abc</t><e></e><big>99999999999</big><inf>inf</inf>");
    int i = 0;
    EXPECT_TRUE(p.GetInteger("i", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(p.GetInteger("n", i));
    EXPECT_EQ(i, -3);
    // Set to a known value first, so that a failed read that still writes would show. 12.5 is
    // refused, not cut to 12, and 99999999999 is too large for int although the qint64 read below
    // takes it.
    i = 42;
    for (const char* name : {"f", "t", "e", "big", "missing"}) EXPECT_FALSE(p.GetInteger(name, i)) << name;
    EXPECT_EQ(i, 42);
    qint64 big = 0;
    EXPECT_TRUE(p.GetInteger("big", big));
    EXPECT_EQ(big, 99999999999LL);

    double d = 0;
    EXPECT_TRUE(p.GetFloat("f", d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    d = 1.5;
    for (const char* name : {"t", "e", "inf", "missing"}) EXPECT_FALSE(p.GetFloat(name, d)) << name;
    EXPECT_DOUBLE_EQ(d, 1.5);
}

TEST(TkwPackage, HugeValueRoundTrips) {
    const QString huge(4 * 1024 * 1024, QLatin1Char('x'));
    TkwPackage p;
    p.SetValue("a", "1");
    p.SetValue("big", huge);
    // A field behind the 4194304-character value shows that reading goes on correctly after it.
    p.SetValue("z", "2");
    TkwPackage back(p.ToText());
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Value("big").size(), huge.size());
    EXPECT_EQ(back.Value("z"), "2");
}

}  // namespace
