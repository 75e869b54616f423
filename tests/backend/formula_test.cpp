/*
 * Checks the formula service from start to end: a test enters a contract, swaps in a stored
 * formula or adds parameters, calls the service and compares value or refusal. The expected
 * numbers rest on the fixture's known closing prices and the default contract. Most cases run from
 * tables, with the formula of the same contract overwritten for each entry. The last test needs no
 * database and calls FormulaEngine's text functions directly.
 */
#include <gmock/gmock.h>

#include "BackendFixture.h"
#include "backend/FormulaEngine.h"

namespace otc::test {
namespace {

using ::testing::HasSubstr;

class Formulas : public BackendTest {
  protected:
    // Replaces the version's formula of a kind by an Oracle form of the test's own.
    void setFormula(qint64 no, const QString& kind, const QString& oracle) {
        // Changes the formula row linked to version 1. With no row linked for that kind the update
        // hits nothing and raises no error, so the link has to exist first.
        db()->execute(
            "update totcoptionformula set vc_formula_oralce = :f where l_formula_no in (select l_formula_no "
            "from totcoptionlinkformula where l_contract_no = :no and l_serial_modify = 1 and "
            "c_cal_field_type = :k)",
            {{"f", oracle}, {"no", no}, {"k", kind}});
    }

    // Value type "1" takes its value from vc_value, type "3" from its stored form, which may refer
    // to other parameters as @number@.
    void addParameter(int no, const QString& valueType, const QString& value, const QString& oracle) {
        db()->execute(
            "insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_value_type, vc_value, "
            "vc_formula_oralce, c_status) values (:no, :name, '2', :type, :value, :oracle, '1')",
            {{"no", no},
             {"name", QStringLiteral("参数%1").arg(no)},
             {"type", valueType},
             {"value", value},
             {"oracle", oracle}});
    }

    // Stored forms that cost a lot to expand: 911 to 922 each twice the one
    // before (a chain 12 deep over 910 = 1), 931 = 900 references of 910, 941 =
    // six copies of a form of 4000 characters.
    void addCostlyParameters() {
        addParameter(910, "1", "1", QString());
        // Each level names the one before twice, so values and references double: 911 is 2, 912 is
        // 4, 917 is 128 and 922 would be 4096.
        for (int n = 911; n <= 922; ++n)
            addParameter(n, "3", QString(), QStringLiteral("@%1@+@%1@").arg(n - 1));
        QStringList thirty;
        for (int i = 0; i < 30; ++i) thirty << QStringLiteral("@910@");
        addParameter(930, "3", QString(), thirty.join('+'));
        // Swapping 910 for 930 gives 30 references to a form that itself has 30, so 900 references
        // to 910 at little depth.
        addParameter(931, "3", QString(), thirty.join('+').replace("910", "930"));
        // 1999 pairs and a final "1" make 3999 characters. Six copies in 941 pass 20000 characters
        // with only six references, so the length limit is what stops it.
        addParameter(940, "3", QString(), QStringLiteral("1+").repeated(1999) + "1");
        addParameter(941, "3", QString(), QStringLiteral("@940@+").repeated(5) + "@940@");
    }
};

TEST_F(Formulas, DefaultFeeAndReturnFormulas) {
    const qint64 no = enter();
    const Reply fee = formula(no, 1, "2");
    ASSERT_EQ(fee.code, 0) << fee.text.toStdString();
    EXPECT_EQ(fee.field("en_value"), "50000");
    EXPECT_EQ(fee.field("ErrMsg"), "");

    // 名义本金 * 年化系数 (4 days / 365) * 参与率 * 预期年化收益率 (0.125)
    const Reply ret = formula(no, 1, "4");
    ASSERT_EQ(ret.code, 0) << ret.text.toStdString();
    // About 684.9315. The reply carries rounded text, hence the tolerance.
    EXPECT_NEAR(ret.field("en_value").toDouble(), 1e6 * 4.0 / 365 * 0.5 * 0.125, 1e-6);
}

// A yield that cannot be computed (here a zero divisor, which the server
// refuses outright) counts as 0 and the entry goes through on both engines.
TEST_F(Formulas, AnEntryWhoseYieldCannotBeComputedKeepsZero) {
    const qint64 no = enter(1, {{"l_formula_2", QStringLiteral("0|化收益率||3|@1@/0|{名义本金}/0")}});
    // Stops here on a refused entry, as the column checks below would only repeat the failure.
    ASSERT_NE(no, 0);
    EXPECT_EQ(column(no, 1, "en_year_yield_rate"), "0");
    // The fee does not depend on the yield and is still worked out.
    EXPECT_EQ(column(no, 1, "en_fee"), "50000");
    EXPECT_EQ(flows(no, 1), QList<int>{1});
}

TEST_F(Formulas, AYieldComputedInTransitIsKeptForTheReturnAmount) {
    const qint64 no = contractIn("1");
    setFormula(no, "3", "0.25");
    // Calling kind "3" also stores the yield in the contract row. The next two checks rely on
    // that: the return amount now uses 0.25 instead of 0.125 and doubles to about 1369.86.
    ASSERT_EQ(formula(no, 1, "3").field("en_value"), "0.25");
    EXPECT_EQ(column(no, 1, "en_year_yield_rate"), "0.25");
    EXPECT_NEAR(formula(no, 1, "4").field("en_value").toDouble(), 1e6 * 4.0 / 365 * 0.5 * 0.25, 1e-6);
}

TEST_F(Formulas, MarketViewPricesOnKnownDays) {
    // Start on a Sunday: the first trading day after it is 2026-01-05.
    const qint64 no = enter(
        1, {{"l_begin_date", "20260104"}, {"l_feepay_date", "20260104"}, {"l_observeinfo_1", "20260105"}});
    const auto rs = db()->query(
        "select en_begin_open, en_begin_close, en_begin_high, en_begin_low, en_end_open, "
        "en_end_close, en_end_high, en_end_low, en_today_close from votcoptionmarket "
        "where l_contract_no = :no and l_serial_modify = 1",
        {{"no", no}});
    ASSERT_EQ(rs.rows.size(), 1u);
    // Same order as the select list: open, close, high and low of the start day, the same four of
    // the end day, then today's close. Changing one means changing the other.
    const std::vector<double> expected = {9.9, 10, 10.5, 9.8, 12, 12.5, 13, 11.9, 11.5};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(rs.rows[0][i].toDouble(), expected[i]) << rs.columns[int(i)].toStdString();
}

TEST_F(Formulas, SumdayCountsTradingDaysInTheInterval) {
    const qint64 no = enter();
    // Closes from the start to the end date: 10, 11, 12, 9, 12.5 (the 11.5 after the end date does not
    // count).
    const struct {
        // Square brackets include the bound and round ones leave it out, separately at each end;
        // @2@ is the start close, 10. "Sumday[9,10]*2+1" finds 9 and 10, so 2 * 2 + 1 = 5. In the
        // last case 12 and 12.5 make the count 2, which gives 1.
        const char* oracle;
        const char* value;
    } cases[] = {
        {"Sumday[@2@,12]", "3"},  // [10,12]: 10, 11, 12
        {"Sumday(10,12)", "1"},   // 11
        {"Sumday(@2@,∞)", "3"},   // 11, 12, 12.5
        {"Sumday[0,∞]", "5"},
        {"Sumday(12.5,∞)", "0"},
        {"Sumday[9,10]*2+1", "5"},  // 9, 10
        {"(case when Sumday[12,∞)>=2 then 1 else 0 end)", "1"},
    };
    for (const auto& c : cases) {
        setFormula(no, "5", QString::fromUtf8(c.oracle));
        const Reply r = formula(no, 1, "5");
        EXPECT_EQ(r.code, 0) << c.oracle << ": " << r.text.toStdString();
        // Compared as text, so "3.0" would fail: a count must read as a whole number.
        EXPECT_EQ(r.field("en_value"), c.value) << c.oracle;
    }
}

TEST_F(Formulas, ExerciseMonitoringValueReadsAsAnInteger) {
    const qint64 no = enter();
    setFormula(no, "1", "(case when @7@>@2@*1.1 then 1 else 0 end)");  // 11.5 > 11
    EXPECT_EQ(formula(no, 1, "1").field("en_value"), "1");
    // 10 * 1.2 is 12, and today's close of 11.5 is not above it.
    setFormula(no, "1", "(case when @7@>@2@*1.2 then 1 else 0 end)");
    EXPECT_EQ(formula(no, 1, "1").field("en_value"), "0");
}

TEST_F(Formulas, ParameterKindsAndCustomForms) {
    const qint64 no = enter();
    // Inserted by hand because addParameter always writes c_param_type '2', while two of these
    // need '1'.
    db()->execute(
        "insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_value_type, vc_value, "
        "vc_formula_oralce, c_status) values (901, '固定值', '2', '1', '2.5', null, '1')");
    db()->execute(
        "insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_value_type, vc_value, "
        "vc_formula_oralce, c_status) values (902, '观察日一', '1', '7', null, null, '1')");
    db()->execute(
        "insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_value_type, vc_value, "
        "vc_formula_oralce, c_status) values (903, '低于十一', '1', '4', '11', null, '1')");
    const struct {
        const char* oracle;
        double value;
    } cases[] = {
        {"@901@*2", 5},
        {"@902@", 20260106},
        {"@903@", 3},    // closes <= 11: 10, 11, 9
        {"@18@", 2.5},   // greatest(@4@-@2@,0) of the demo data
        {"@9@*365", 4},  // 年化系数 with its table.column form
        {"7/2", 3.5},    // whole numbers divide as decimals
        {"least(@2@,@4@)-greatest(1,2)", 8},
        {"@917@", 128},  // stored forms nested 7 deep, within the bounds
    };
    // Needed for the @917@ case, which refers to this chain.
    addCostlyParameters();
    // An entered contract has no formula of kind "6", and setFormula only updates. This row and
    // its link give it something to overwrite.
    db()->execute(
        "insert into totcoptionformula (l_formula_no, c_cal_field_type, vc_formula_oralce) values (990, '6', "
        "'0')");
    db()->execute(
        "insert into totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, "
        "c_cal_field_type, l_date, l_formula_no) values (2, :no, 1, '6', 0, 990)",
        {{"no", no}});
    for (const auto& c : cases) {
        setFormula(no, "6", QString::fromUtf8(c.oracle));
        const Reply r = formula(no, 1, "6");
        ASSERT_EQ(r.code, 0) << c.oracle << ": " << r.text.toStdString();
        // A tolerance because the value passes through division and text: @9@ * 365 is 4 / 365 *
        // 365.
        EXPECT_NEAR(r.field("en_value").toDouble(), c.value, 1e-9) << c.oracle;
    }
}

TEST_F(Formulas, RefusalsSayWhy) {
    const qint64 no = enter();
    // An underlying without prices, for the case where a formula as entered lacks its market data.
    const qint64 noPrices = enter(1, {{"vc_target_code", "NOPRICE"}});
    // The value holds a semicolon and is not a plain table.column, so the parameter must be
    // refused when the formula is expanded, before a query is built from it.
    db()->execute(
        "insert into totcoptionparam (l_param_no, vc_param_name, c_param_type, c_value_type, vc_value, "
        "c_status) "
        "values (904, '坏字段', '1', '2', 'toperator;drop.x', '1')");
    const struct {
        qint64 contract;
        const char* kind;
        const char* oracle;  // nullptr: leave the formula as entered
        const char* message;
    } cases[] = {
        {no, "6", nullptr, "未配置年化收益率三段计算公式"},
        {no, "1", "@1@*@@", "未定义的参数(@@)"},
        {no, "1", "@1@*@999@", "@999@不存在"},
        {no, "1", "@904@", "不是“表名.字段名”"},
        {no, "1", "@1@/0", "计算结果为空"},
        {no, "1", "1; delete from toperator", "不允许的内容【;】"},
        {no, "1", "(select count(*) from toperator)", "不允许的内容【select】"},
        {no, "1", "Sumday[1,2", "Sumday条件格式不正确"},
        {noPrices, "3", nullptr, "缺少标的行情"},
        // Bounded expansion: too deep, too many references, too long.
        {no, "1", "@922@", "的公式嵌套超过8层"},
        {no, "1", "@931@", "公式引用参数超过500次"},
        {no, "1", "@941@", "公式展开后超过20000个字符"},
    };
    // The last three cases each hit a different bound: 922 depth, 931 number of references, 941
    // length.
    addCostlyParameters();
    for (const auto& c : cases) {
        // The row for kind "6" passes null because nothing is linked there, which is the very
        // thing it tests.
        if (c.oracle) setFormula(c.contract, c.kind, QString::fromUtf8(c.oracle));
        const Reply r = formula(c.contract, 1, c.kind);
        EXPECT_EQ(r.code, -6) << c.message << ": " << r.text.toStdString();
        EXPECT_THAT(r.field("ErrMsg").toStdString(), HasSubstr(c.message));
        // A refusal must not carry a value that a caller could take for a result.
        EXPECT_FALSE(r.has("en_value"));
    }
    // The count is unchanged, so the delete text in the cases above did not run.
    EXPECT_EQ(db()->query("select count(*) from toperator").rows.front().front().toInt(), 3);
    // The codes differ by cause: -2 for a contract that does not exist, -1 for a kind the service
    // does not know, -6 above for a formula that cannot be computed.
    EXPECT_EQ(formula(999999, 1, "2").code, -2);
    EXPECT_EQ(formula(no, 1, "9").code, -1);
}

TEST(FormulaEngineText, SafeExpressionAndValueFormat) {
    using backend::FormulaEngine;
    // Whole numbers gain ".0" so that the database divides them as decimals: 7/2 gives 3.5 instead
    // of 3.
    EXPECT_EQ(FormulaEngine::safeExpression("(1+2)/4").value_or("?"), "( 1.0 + 2.0 ) / 4.0");
    EXPECT_EQ(FormulaEngine::safeExpression("CASE WHEN 1.5>=2 THEN .5 ELSE 3e2 END").value_or("?"),
              "case when 1.5 >= 2.0 then 0.5 else 3e2 end");
    // The space between the signs matters, since "--" starts a comment in SQL and would cut off
    // the rest.
    EXPECT_EQ(FormulaEngine::safeExpression("5--1").value_or("?"), "5.0 - - 1.0");
    QString bad;
    // Quotes, unknown words, semicolons, column references and string joining each have to be
    // refused.
    for (const char* text : {"1'", "x", "1;2", "\"a\"", "a.b", "1 || 2"}) {
        EXPECT_FALSE(FormulaEngine::safeExpression(text, &bad).has_value()) << text;
    }
    EXPECT_EQ(FormulaEngine::formatValue(1), "1");
    EXPECT_EQ(FormulaEngine::formatValue(-3), "-3");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounding to eight decimals and dropping the
    // end zeros gives "0.3".
    EXPECT_EQ(FormulaEngine::formatValue(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormulaEngine::formatValue(684.931506849315), "684.93150685");
}

}  // namespace
}  // namespace otc::test
