// Check and translation of the formula language.
#include <gtest/gtest.h>

#include "module/formula/FormulaCheck.h"
#include "module/formula/FormulaTranslate.h"

using namespace otc::formula;

namespace {

// Runs tables of formulas through checkFormula and translateFormula and compares complete results:
// rule number and matched text for the check, exact oracle text for the translation. Parameter
// numbers come either from the table that exampleParameters builds or from a lookup function
// passed in its place. The two steps are tested apart, so a formula may pass the check and still
// fail to translate. The last test goes one level down, to the scan that finds the commas
// separating the arguments of an if.
struct CheckCase {
    const char* formula;
    int rule;           // 0: passes
    const char* match;  // the text shown inside 【】
};

// The rules are tried in ascending order and the first one broken is reported. Rule 1 does not
// look at the order of the brackets: ")1(" gets past it and is caught by rule 8 for its last
// character. Nor must the two ends of an interval be of one kind, as "Sumday(0.8,∞]*2" passes. A
// sign may open the formula ("-1*{A}") but may not follow "(" ("(+1)", rule 6).
const CheckCase kCheckCases[] = {
    {"", 0, ""},
    {"{A}*{A}", 0, ""},
    {"-1*{A}", 0, ""},
    {"if(1>0,2)", 0, ""},
    {"1<=2", 0, ""},
    {"1>=2", 0, ""},
    {"1<>2", 0, ""},
    {"Sumday[{期初收盘价}*0.8,∞)", 0, ""},
    {"Sumday(0.8,∞]*2", 0, ""},
    {"  1+2  ", 0, ""},
    {"(1+2", 1, ""},
    {"Sumday[1,2", 1, ""},
    {"{A}*-1", 2, "*-"},
    {"1==2", 2, "=="},
    {"max(1,,2)", 2, ",,"},
    {"1<<2", 3, "<<"},
    {"1>>2", 4, ">>"},
    {"1><2", 5, "><"},
    {"1=<2", 5, "=<"},
    {"1=>2", 5, "=>"},
    {"(1+2)(3+4)", 5, ")("},
    {"Sumday(,∞)", 6, "(,"},
    {"Sumday[,∞)", 6, "(,"},  // checked on the working copy: "[" reads as "("
    {"(+1)", 6, "(+"},
    {"(1+)", 7, "+)"},
    {"max(1,)", 7, ",)"},
    {"1+", 8, "+"},
    {"1+2<", 8, "<"},
    {")1(", 8, "("},
};

TEST(FormulaCheck, RulesInOrderWithTheirMatches) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.formula);
        const CheckResult r = checkFormula(QString::fromUtf8(c.formula));
        EXPECT_EQ(r.ok, c.rule == 0);
        EXPECT_EQ(r.rule, c.rule);
        // Rules 0 and 1 have no offending text to quote, so the empty match in their table entries
        // is not compared.
        if (c.rule >= 2) {
            EXPECT_EQ(r.match, QString::fromUtf8(c.match));
        }
    }
}

// Three wordings exist: the pairing rule quotes no match, the rules on forbidden sequences quote
// the sequence found, and the rule on the last character says what the formula must not end with.
// A formula that passes leaves the message empty.
TEST(FormulaCheck, Messages) {
    EXPECT_EQ(checkFormula("(1").message,
              QString::fromUtf8("当前公式不符合规则【\"(\",\")\"】需成对引用,请仔细检查!"));
    EXPECT_EQ(checkFormula("{A}*-1").message, QString::fromUtf8("当前公式不符合规则,存在【*-】,请仔细检查!"));
    EXPECT_EQ(checkFormula("1+").message,
              QString::fromUtf8("当前公式不符合规则,不能以【+】结尾,请仔细检查!"));
    EXPECT_TRUE(checkFormula("1+2").message.isEmpty());
}

// The numbers given here are the ones that appear between the @ signs of the expected texts.
// maxRate and 最小min值 are there because their names contain function names, which the change of max
// to greatest and min to least must leave alone.
ParameterTable exampleParameters() {
    ParameterTable t;
    t.addBase(QString::fromUtf8("名义本金"), 1);
    t.addBase(QString::fromUtf8("期权费率"), 15);
    t.addBase(QString::fromUtf8("年化系数"), 9);
    t.addBase(QString::fromUtf8("参与率"), 11);
    t.addBase(QString::fromUtf8("预期年化收益率"), 16);
    t.addBase(QString::fromUtf8("期初收盘价"), 2);
    t.addBase(QString::fromUtf8("期末收盘价"), 4);
    t.addBase("A", 7);
    t.addBase("maxRate", 20);
    t.addBase(QString::fromUtf8("最小min值"), 21);
    // A custom parameter carries oracle text of its own, which replaces its marker in parentheses:
    // {名义本金}*{X} becomes @1@*(greatest(@4@-@2@,0)), and @31@ does not appear in the result.
    t.addCustom("X", 31, "greatest(@4@-@2@,0)");
    return t;
}

struct TranslateCase {
    const char* excel;
    const char* oracle;
};

// Texts are compared exactly, including spaces. A plain condition closes with "end )", while one
// written with AND or OR closes with "end)"; nested cases show both forms side by side. An unknown
// name is no failure: it leaves the empty marker "@@" and the result is still ok.
const TranslateCase kTranslateCases[] = {
    // Worked examples.
    {"{名义本金}*{期权费率}", "@1@*@15@"},
    {"{名义本金}*{年化系数}*{参与率}*{预期年化收益率}", "@1@*@9@*@11@*@16@"},
    {"max({期末收盘价}-{期初收盘价},0)", "greatest(@4@-@2@,0)"},
    {"if({期末收盘价}>{期初收盘价},({期末收盘价}-{期初收盘价})/{期初收盘价}*{参与率},0)",
     "(case when @4@>@2@ then (@4@-@2@)/@2@*@11@ else 0 end )"},
    {"if(AND({期末收盘价}>{期初收盘价},{参与率}>0),{名义本金}*{参与率},0)",
     "(case when @4@>@2@ and @11@>0 then @1@*@11@ else 0 end)"},
    {"if(OR({期末收盘价}>{期初收盘价},{参与率}=0),1,if({参与率}>1,2,3))",
     "(case when @4@>@2@ or @11@=0 then 1 else (case when @11@>1 then 2 else 3 end ) end)"},
    {"{名义本金}*{X}", "@1@*(greatest(@4@-@2@,0))"},
    // Edge cases.
    {"{A}*{A}", "@7@*@7@"},
    {"if(1>0,least(2,3),4)", "(case when 1>0 then least(2,3) else 4 end )"},
    {"if(1>0,min(2,3),4)", "(case when 1>0 then least(2,3) else 4 end )"},
    {"Sumday[{期初收盘价}*0.8,∞)", "Sumday[@2@*0.8,∞)"},
    {"", ""},
    {"  {A}+1 ", "@7@+1"},
    // Look-up without regard to case; unknown names.
    {"{a}+{MAXRATE}", "@7@+@20@"},
    {"{未知参数}*2", "@@*2"},
    // Names holding "max" and "min" keep their markers.
    {"max({maxRate},{最小min值})", "greatest(@20@,@21@)"},
    // An if inside a condition.
    {"if(if({参与率}>1,1,0)=1,2,3)",
     "(case when (case when @11@>1 then 1 else 0 end )=1 then 2 else 3 end )"},
    // OR inside AND's branches, and an AND inside an OR's condition list.
    {"if(AND({参与率}>0,{名义本金}>0),if(OR({参与率}>1,{名义本金}>1),1,2),3)",
     "(case when @11@>0 and @1@>0 then (case when @11@>1 or @1@>1 then 1 else 2 end) else 3 end)"},
    {"if(OR(if(AND(1>0,2>1),1,0)=1,3>4),5,6)",
     "(case when (case when 1>0 and 2>1 then 1 else 0 end)=1 or 3>4 then 5 else 6 end)"},
    // min/max inside an if.
    {"if(max({参与率},1)>1,min({名义本金},2),0)",
     "(case when greatest(@11@,1)>1 then least(@1@,2) else 0 end )"},
    {"1+if(1>0,2,3)*if(2>1,4,5)", "1+(case when 1>0 then 2 else 3 end )*(case when 2>1 then 4 else 5 end )"},
    // Interval terms nest like parentheses inside argument lists.
    {"if(Sumday[{期初收盘价},∞)>1,1,0)", "(case when Sumday[@2@,∞)>1 then 1 else 0 end )"},
    {"max(Sumday(1,2],3)", "greatest(Sumday(1,2],3)"},
    {"if(OR(Sumday[{期初收盘价},∞)>1,Sumday(1,2]>0),Sumday[3,4],max(Sumday(5,6),1))",
     "(case when Sumday[@2@,∞)>1 or Sumday(1,2]>0 then Sumday[3,4] else greatest(Sumday(5,6),1) end)"},
    // No top-level comma: the args split at every comma.
    {"if((1>0,2,3))", "(case when (1>0 then 2 else 3) end )"},
    // A custom marker expanded once, wherever it stands.
    {"{X}+max({X},1)", "(greatest(@4@-@2@,0))+greatest((greatest(@4@-@2@,0)),1)"},
};

TEST(FormulaTranslate, ExamplesAndEdgeCases) {
    const ParameterTable params = exampleParameters();
    for (const TranslateCase& c : kTranslateCases) {
        SCOPED_TRACE(c.excel);
        const TranslateResult r = translateFormula(QString::fromUtf8(c.excel), params);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.oracle, QString::fromUtf8(c.oracle));
    }
}

// An if needs exactly a condition, a then-value and an else-value. "if(1>0,2)" passes checkFormula
// in the table above yet fails here. In "1+if(2>1,max(1,2))" the comma inside max belongs to max,
// so the if is one argument short.
TEST(FormulaTranslate, ConditionsThatCannotBeSplitFail) {
    const ParameterTable params = exampleParameters();
    const char* const failing[] = {
        "if(1>0,2)",      // no else-value
        "if(1>0,2,3,4)",  // an argument that would be dropped
        "if(1>0)",
        "if(OR(1>0,2>1),3)",       // OR without else-value
        "if(AND(1>0,2>1),3,4,5)",  // a list form with an argument that would be dropped
        "if(AND(1>0)+1,2,3)",      // the list is not followed by the then-value
        "if(1>0,2,3",              // no closing parenthesis
        "if(OR(1>0,2>1)",
        "1+if(2>1,max(1,2))",
        "ifif(1,2,3)",  // the translated case reads as a new "if(" without arguments
    };
    for (const char* f : failing) {
        SCOPED_TRACE(f);
        const TranslateResult r = translateFormula(QString::fromUtf8(f), params);
        EXPECT_FALSE(r.ok);
        // A failure hands back no partial text, even where the part before the if could have been
        // translated.
        EXPECT_TRUE(r.oracle.isEmpty());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8("无法拆分"))) << r.error.toStdString();
    }
}

// The lookup is asked once per occurrence, from left to right and without the braces, so B is
// asked for twice. Returning nullopt for C yields "@@".
TEST(FormulaTranslate, LookupSeamGetsTheNameBetweenBraces) {
    QStringList asked;
    const ParamLookup lookup = [&](const QString& name) -> std::optional<qint64> {
        asked << name;
        return name == "B" ? std::optional<qint64>(5) : std::nullopt;
    };
    EXPECT_EQ(translateFormula("{B}*{C}+{B}", lookup).oracle, "@5@*@@+@5@");
    EXPECT_EQ(asked, QStringList({"B", "C", "B"}));
}

TEST(FormulaTranslate, ArgumentScanPendingMarks) {
    // Positions count from 0. The pair at 2 and 6 closes itself, so the comma at 4 is nested and
    // the one at 7 is the only separator. The parentheses at 9 and 14 have no partner and stay
    // pending; the commas at 10 and 12 come after the first of them and are not counted.
    const ArgumentScan s = scanArguments(u"a>(b,c),d),e,f)tail");
    EXPECT_EQ(s.commas, QList<int>({7}));
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(s.pending.size(), 2);
    EXPECT_FALSE(s.pending[0].open);
    EXPECT_EQ(s.pending[0].pos, 9);
    EXPECT_EQ(s.pending[1].pos, 14);
}

}  // namespace
