// Items, substitution, reduction and number format of the trial calculation.
#include <gtest/gtest.h>

#include "module/formula/NumberFormat.h"
#include "module/formula/ScriptEval.h"
#include "module/formula/TrialCalc.h"

using namespace otc::formula;

namespace {

TEST(TrialNumberFormat, GeneralFormat) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {0.1 + 0.2, "0.3"},
        {-5, "-5"},
        {12.8125, "12.8125"},
        {1.5e16, "1.5E16"},
        {1e15, "1E15"},
        {999999999999999, "999999999999999"},
        {1e-6, "1E-6"},
        {0.00001, "0.00001"},
        {0.0000123, "0.0000123"},
        {-1.25e-7, "-1.25E-7"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3 * 1e6, "666666.666666667"},
        {123456789012345678.0, "1.23456789012346E17"},
        {9999999999999999.0, "1E16"},
        {1234567, "1234567"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), QString::fromLatin1(text)) << text;
}

TEST(TrialItems, FirstOccurrenceOrderOnePerKey) {
    const QList<TrialItem> items = scanTrialItems(
        QString::fromUtf8("{名义本金}*{参与率}+{名义本金}*Sumday(0.8,∞)-Sumday[0.8,∞)/{名义本金}"));
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].key, QString::fromUtf8("名义本金"));
    EXPECT_EQ(items[0].text, QString::fromUtf8("{名义本金}"));
    EXPECT_EQ(items[1].key, QString::fromUtf8("参与率"));
    EXPECT_EQ(items[2].key, QString::fromUtf8("Sumday(0.8,∞)"));
    EXPECT_TRUE(items[2].sumday);
    EXPECT_EQ(items[3].key, QString::fromUtf8("Sumday[0.8,∞)"));
}

TEST(TrialItems, SumdayTermsAndTheirBounds) {
    // A term opened with "(" and closed with "]" ends there, not at a later ")".
    QList<TrialItem> items = scanTrialItems(QString::fromUtf8("Sumday(1,2]*max({A},4)"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].key, "Sumday(1,2]");
    EXPECT_EQ(items[1].key, "A");
    // Read literally, the expression's "Sumday\[.*?\)" comes before "Sumday\[.*?\]"
    // and would run a "[...]" term on to the ")" of the max.
    items = scanTrialItems(QString::fromUtf8("Sumday[0.8,∞]*max({A},4)"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].key, QString::fromUtf8("Sumday[0.8,∞]"));

    // A reference inside a term's bounds and outside it: both substitute.
    const QString formula = QString::fromUtf8("Sumday[{A}*0.8,∞)+{A}");
    items = scanTrialItems(formula);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].key, QString::fromUtf8("Sumday[{A}*0.8,∞)"));
    EXPECT_EQ(items[1].key, "A");
    EXPECT_EQ(substituteTrialValues(formula, items, {"10", "2"}), "10+2");

    EXPECT_EQ(substituteTrialValues("{A}*{A}+{A}", scanTrialItems("{A}*{A}+{A}"), {"3"}), "3*3+3");
    EXPECT_TRUE(scanTrialItems("1+max(2,3)").isEmpty());
}

struct ReduceCase {
    const char* text;
    const char* result;
};

const ReduceCase kReduceCases[] = {
    {"1-2+3", "2"},
    {"8/2*2", "8"},
    {"(1+2)*(3+4)", "21"},
    {"-3-2", "-5"},
    {"3*-2", "-6"},
    {"1--3", "4"},
    {"max(1+2,3)", "3"},
    {"if(2*3>5,1,0)", "1"},
    {"if(AND(1>0,2>1),5,6)", "5"},
    {"if(OR(1>2,3<2),5,6)", "6"},
    {"0.1+0.2", "0.3"},
    {" 1 + 2 * 3 ", "7"},
    {"1/3", "0.333333333333333"},
    {"1/3*3", "0.999999999999999"},  // each step is written back with 15 digits
    {"15000000*1000000000", "1.5E16"},
    {"1/1000000", "1E-6"},
    // Precedence across function calls.
    {"max(0.1,0.5)*10*min(10,1.25)*1.25+5", "12.8125"},
    {"2*if(1>0,3,4)+1", "7"},
    {"1+2*max(1,3)", "7"},
    {"min(2,3)*max(4,5)+1", "11"},
    {"10-max(1,2)-3", "5"},
    {"-max(1,2)*3", "-6"},
    // Conditions: arithmetic first, the comparison on written-back values.
    {"if(0.1+0.2=0.3,1,0)", "1"},
    {"if(1+1>1*3,1,0)", "0"},
    {"if(3.5<=3,1,0)", "0"},
    {"if(2<>2,1,0)", "0"},
    {"if(2>=2,max(1,9),min(1,9))", "9"},
    // Nested conditions of any depth.
    {"if(1>0,if(2>3,1,2),3)", "2"},
    {"if(if(2>1,1,0)=1,7,8)", "7"},
    {"if(AND(1>0,if(2>1,1,0)=1),7,8)", "7"},
    {"if(OR(1>2,2>3),1,if(AND(1>0,2>1),5,6))+1", "6"},
    {"if(AND(1>0,2>1),if(OR(1>2,3>2),10,20),30)*2", "20"},
    {"if(OR(1>2,AND(1>0,2>1)),1,2)", "1"},
    {"if(OR(1>2),5,6)", "6"},  // a single condition
    {"if(AND(1>0),5,6)", "5"},
    // The branch not chosen is not computed.
    {"if(0>0,1/0,4)", "4"},
    {"if(OR(1>0,1/0>1),1,2)", "1"},
    // Incomplete text keeps what cannot be reduced and reduces the rest.
    {"if(1>0,2)+(1+2)", "if(1>0,2)+3"},
    {"if(1>0,2,max(1,5))+(", "2+("},
    {"if(1>0,2)*max(2,(1+2))", "if(1>0,2)*3"},
    // A comparison left at the top is not a branch choice: it stays as text,
    // with its operands reduced.
    {"1>0", "1>0"},
    {"1+1>1", "2>1"},
    {"12>10", "12>10"},
    {"if(1>0,1,2)=1", "1=1"},
    {"max(1,2)>min(3,4)", "2>3"},
    {"if(1>0,2*3>5,0)", "6>5"},
    {"OR(1>0,2>1)", "OR(1>0,2>1)"},
    // Numbers as written stay as written; results are in the number format.
    {"12.50", "12.50"},
    {"(1.50)", "1.50"},
    {"if(1>0,0.50,2)", "0.50"},
    {"-1.50", "-1.50"},
    {"12.50>10", "12.50>10"},
    {"1.50*1", "1.5"},
    {"max(1.50,1)", "1.5"},
    {"max(-0,0)", "0"},
    {"abc", "abc"},
    {"Sumday(1,2)+1", "Sumday(1,2)+1"},
    {"", ""},
};

TEST(TrialReduce, Values) {
    for (const ReduceCase& c : kReduceCases) {
        SCOPED_TRACE(c.text);
        const ReduceResult r = reduceFormula(QString::fromUtf8(c.text));
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.text, QString::fromUtf8(c.result));
    }
}

TEST(TrialReduce, ErrorsStopTheCalculation) {
    const char* const failing[] = {
        "1/0",        "2*(3/(1-1))", "max(1)",          "max(1,2,3)", "min(,2)",     "if(1>0,max(4),2)",
        "max(1>0,2)", "1E300*1E300", "if(1>0,2)+(1/0)", "max(1,abc)", "2*min(∞,1)+1"};
    for (const char* f : failing) {
        SCOPED_TRACE(f);
        const ReduceResult r = reduceFormula(QString::fromUtf8(f));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST(ScriptEvalStandIn, ComparisonsAndVbscriptLogic) {
    const std::pair<const char*, const char*> cases[] = {
        {"2>1", "True"},
        {"3.5<=3", "False"},
        {"1=1", "True"},
        {"1<>1", "False"},
        {"1>0 And 2>3", "False"},
        {"1>2 Or 2>1", "True"},
        {"Not 1>2", "True"},
        {"not(1>2)", "True"},
        {"True Xor False", "True"},
        {"True Eqv True", "True"},
        {"False Imp False", "True"},
        {"True Imp False", "False"},
        // And binds tighter than Or, Not tighter than And, comparisons tighter than Not.
        {"1>0 Or 1>0 And 1>2", "True"},
        {"Not True Or True", "True"},
        {"Not 1>0 And 1>2", "False"},
        {"True Or False Xor True", "False"},
        {"False Imp True Eqv False", "True"},
        // Numbers take part bitwise, True counts -1.
        {"3 And 5", "1"},
        {"(1>0)=-1", "True"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const EvalResult r = scriptEval(QString::fromLatin1(text));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value.text(), QString::fromLatin1(expected));
    }
    EXPECT_FALSE(scriptEval(u"max(1,2)").ok());  // the formula functions are not script
    EXPECT_FALSE(scriptEval(u"2>").ok());
}

}  // namespace

namespace {

// Deeply nested texts once overflowed the parser's stack; they must reduce, or
// stay as written, without crashing.
TEST(TrialReduce, DeepNesting) {
    const std::pair<QString, QString> cases[] = {
        {QString("(").repeated(2000) + "1" + QString(")").repeated(2000), "1"},
        {QString("max(").repeated(1000) + "1", QString("max(").repeated(1000) + "1"},
        {QString("max(1,").repeated(500) + "2" + QString(")").repeated(500), "2"},
        {QString("1+").repeated(2000) + "1", "2001"},
        {QString("-").repeated(4000) + "1", QString("-").repeated(4000) + "1"},
    };
    for (const auto& [text, expected] : cases) {
        const ReduceResult r = reduceFormula(text);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, expected) << text.left(20).toStdString();
    }
}

}  // namespace
