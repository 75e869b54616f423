// The host's number, date and text helpers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include "host/core/HostFunctions.h"
#include "host/core/Language.h"

namespace {

// Checks the host's number, date and text helpers with fixed pairs of input and expected result,
// several of them as tables run through one loop. Bad input mostly shows up as a neutral value,
// such as an empty text, 0 or an invalid date, and these cases stand beside the ordinary ones. The
// last test switches the running application to Chinese and must undo that, because the state is
// shared with whatever runs later in the process.
struct FormatCase {
    const char* mask;
    double value;
    const char* expected;
};

// In a mask, 0 shows a digit even where the value has none, while # shows only a digit that is
// needed: 0.5 gives 0.50 under ###,##0.00 but .5 under #.##. Up to three sections, split by
// semicolons, serve positive, negative and zero values. A filled negative section brings its own
// sign, so -5 becomes (5.00) without a minus.
TEST(FormatFloatEx, DelphiMasks) {
    // Rounding has to come before grouping, since 999.5 grows by a digit and must read 1,000. The
    // percent sign is only appended, without multiplying by 100: 12.345 gives 12.35%. Text in
    // double quotes is copied without the quotes.
    const FormatCase cases[] = {
        {"###,##0.00", 1234567.891, "1,234,567.89"},
        {"###,##0.00", 0, "0.00"},
        {"###,##0.00", -1234.5, "-1,234.50"},
        {"###,##0.00", 0.5, "0.50"},
        {"###,##0.00", 99999999.995, "100,000,000.00"},
        {"#,##0.00", 1000000, "1,000,000.00"},
        {"0.00", 0.125, "0.13"},  // half away from zero
        {"0.00", 1.005, "1.01"},  // decimal value as shown, not its binary neighbour
        {"0.00", 2.675, "2.68"},
        {"0.00", -0.001, "0.00"},  // rounds to zero: no minus sign
        {"0.00", -2.5, "-2.50"},
        {"0.000", 2, "2.000"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 12, "12"},
        {"0.0000", 0.5, "0.5000"},
        {"0.0000", 12, "12.0000"},
        {"#,##0.0000", 12.3456789, "12.3457"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 1, "1"},
        {"#.##", 0.5, ".5"},
        {"0.00%", 12.345, "12.35%"},
        {"\"¥\"#,##0.00", 1234, "¥1,234.00"},
        {"0.00;(0.00)", -5, "(5.00)"},
        {"0.00;(0.00);零", 0, "零"},
        {"0.00;(0.00);零", 3, "3.00"},
        {"0.00;;零", -3, "-3.00"},  // empty negative section: the positive one with a minus sign
        {"0", 1e15, "1000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatEx(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

// The cut goes towards zero, so -1.239 gives -1.23 and not -1.24 as rounding down would.
TEST(TruncEx, CutsWithoutRounding) {
    EXPECT_DOUBLE_EQ(TruncEx(1.239, 2), 1.23);
    EXPECT_DOUBLE_EQ(TruncEx(1.15, 2), 1.15);  // not 1.14 from 1.149999...
    EXPECT_DOUBLE_EQ(TruncEx(-1.239, 2), -1.23);
    EXPECT_DOUBLE_EQ(TruncEx(12.9, 0), 12.0);
    EXPECT_DOUBLE_EQ(TruncEx(0.0001, 2), 0.0);
}

TEST(DateHelpers, Conversions) {
    // Dates travel as yyyymmdd integers, and 0 stands for no date in both directions: it formats
    // to an empty text, and an invalid QDateTime converts to 0.
    EXPECT_EQ(GetFormatedDate(20261222), "2026-12-22");
    EXPECT_EQ(GetFormatedDate(20240229, "yyyy/MM/dd"), "2024/02/29");
    EXPECT_EQ(GetFormatedDate(0), "");
    EXPECT_EQ(GetFormatedDate(20230229), "");  // no such day
    EXPECT_EQ(DateTimeToInt(QDateTime(QDate(2026, 1, 5), QTime(13, 4, 5))), 20260105);
    EXPECT_EQ(DateTimeToInt(QDateTime()), 0);
    EXPECT_EQ(IntToDateTime(20261222), QDateTime(QDate(2026, 12, 22), QTime(0, 0)));
    // Month 13 does not roll over into the next year; the result is invalid, so callers must ask
    // isValid().
    EXPECT_FALSE(IntToDateTime(20261322).isValid());
    EXPECT_EQ(DateTimeToInt(IntToDateTime(19991231)), 19991231);
    // A time is an hhmmss integer that has lost its leading zeros: 93005 is filled up to 093005
    // and then read as 09, 30 and 05.
    EXPECT_EQ(IntToTime(93005), "09:30:05");
    EXPECT_EQ(IntToTime(0), "00:00:00");
    EXPECT_EQ(IntToTime(235959), "23:59:59");
}

struct ColCase {
    const char* text;
    int index;
    const char* separator;
    const char* expected;
};

TEST(TextHelpers, KwGetColCountsFieldsFromZero) {
    // An index outside the fields, such as -1 or 3 in a|b|c, gives the same empty text as a field
    // that is empty, so a caller cannot tell the two apart. Text without the separator is a single
    // field with index 0. The separator may have several characters.
    const ColCase cases[] = {
        {"a|b|c", 0, "|", "a"},  {"a|b|c", 2, "|", "c"}, {"a|b|c", 3, "|", ""},  {"|a", 0, "|", ""},
        {"a||c", 1, "|", ""},    {"a|b", -1, "|", ""},   {"abc", 0, "|", "abc"}, {"a;;b;;c", 1, ";;", "b"},
        {"0|正常|", 2, "|", ""}, {"", 0, "|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kwGetCol(QString::fromUtf8(c.text), c.index, QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.index;
}

TEST(TextHelpers, SplittingCountingAndTrimming) {
    // Empty fields in the middle are kept so that later fields hold their positions. An empty
    // text, however, gives no field at all and not one empty field.
    EXPECT_EQ(SplitStrBySubStr("a|b||c", "|"), QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(SplitStrBySubStr("a^^b", "^^"), QStringList({"a", "b"}));
    EXPECT_TRUE(SplitStrBySubStr("", "|").isEmpty());
    EXPECT_EQ(HowMany("|", "a|b|c"), 2);
    EXPECT_EQ(HowMany("aa", "aaaa"), 2);  // not overlapping
    EXPECT_EQ(HowMany("", "abc"), 0);
    // Both functions cut at the first separator. When there is none, the left part is the whole
    // text and the right part is empty.
    EXPECT_EQ(GetStringLeft("key=value=x", "="), "key");
    EXPECT_EQ(GetStringRight("key=value=x", "="), "value=x");
    EXPECT_EQ(GetStringLeft("plain", "="), "plain");
    EXPECT_EQ(GetStringRight("plain", "="), "");
    EXPECT_EQ(kwCommaTrim(",,1,2,,"), "1,2");
    EXPECT_EQ(kwCommaTrim(",,,"), "");
    // Positions count from 1, and 0 means not found. Starting at 3 skips the b at position 2 and
    // finds the next at 4, counted from the start of the text and not from the offset. An offset
    // beyond the end also gives 0.
    EXPECT_EQ(kwposex("b", "abcb"), 2);
    EXPECT_EQ(kwposex("b", "abcb", 3), 4);
    EXPECT_EQ(kwposex("x", "abc"), 0);
    EXPECT_EQ(kwposex("a", "abc", 9), 0);
    EXPECT_EQ(IIF(true, 1, 2).toInt(), 1);
    EXPECT_EQ(IIF(false, "x", "y").toString(), "y");
}

// Parsing is all or nothing: 12.5 is not cut to 12 as an integer, and the comma in 1,234.5 makes
// the whole text count as 0. Grouped output therefore has to lose its commas before it is parsed
// again.
TEST(TextHelpers, NumberParsingGivesZeroInsteadOfFailing) {
    EXPECT_DOUBLE_EQ(StrToFloatNE(" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatNE("-0.25"), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatNE("abc"), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloatNE(""), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloatNE("1,234.5"), 0.0);
    EXPECT_EQ(StrToIntNE("42"), 42);
    EXPECT_EQ(StrToIntNE("-7"), -7);
    EXPECT_EQ(StrToIntNE("12.5"), 0);
    // A number too large for a 32-bit integer counts as a failure and gives 0, not a wrapped or
    // clipped value.
    EXPECT_EQ(StrToIntNE("99999999999"), 0);
    EXPECT_EQ(StrToIntNE("x"), 0);
}

TEST(GetSpellStr, PinyinInitials) {
    // Each Chinese character contributes one capital letter and everything else passes through in
    // place, so a trailing 2 stays at the end of NHSYL2.
    const std::pair<const char*, const char*> cases[] = {
        {"期末收盘价", "QMSPJ"},
        {"期初开盘价", "QCKPJ"},
        {"名义本金", "MYBJ"},
        {"阿", "A"},     // first level-1 character
        {"座", "Z"},     // last level-1 character
        {"深圳", "SZ"},  // 圳 is a level-2 character
        {"年化收益率2", "NHSYL2"},
        {"abc-1", "abc-1"},  // other characters stay as they are
        {"（", "（"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GetSpellStr(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

}  // namespace

// The host client's language: Qt's own buttons and the calendars' names in Chinese, on a machine
// whatever its locale.
TEST(Language, QtButtonsAndCalendarsSpeakChinese) {
    // A default-constructed QLocale takes over the current default, so it has to be made before
    // the language is switched.
    const QLocale before;
    ASSERT_TRUE(otc::host::useChineseLanguage(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(QLocale().monthName(12), QString::fromUtf8("十二月"));
    EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("周一"));
    // The installed translators are found as children of the application. Left in place, they
    // would keep Qt's texts Chinese for later tests. findChildren() returns a list of its own, so
    // deleting the children does not disturb the loop.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(before);
}
