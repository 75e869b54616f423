/*
 * Sends requests to the option contract services as a client would and checks both the reply and
 * the rows it leaves behind. A contract is addressed by number and version, and its c_status and
 * c_pay_status decide which request is accepted next. The tests follow one contract from entry to
 * history, then cover refusals, roll-backs, modification, batch review and early exercise. Order
 * matters throughout: a step sent too early is refused with a negative code, so the helpers that
 * set up a contract in a given state come before the request under test.
 */
#include <gmock/gmock.h>

#include "BackendFixture.h"
#include "common/PgTestServer.h"
#include "host/core/HostFunctions.h"

namespace otc::test {
namespace {

using ::testing::HasSubstr;

// Adds nothing to BackendTest; the name groups the tests below, and GoogleTest builds a new
// fixture object for each of them.
class Services : public BackendTest {};

// Walks c_status through 0, 1, 2, 3, 8 and 4 while c_pay_status goes 0, 1, 2. Each request needs
// the state left by the one before, so return codes are checked with ASSERT, which stops the test
// at the first broken step instead of reporting its consequences.
TEST_F(Services, RoadOfAContractFromEntryToFinished) {
    const Reply entered = call("xvc_cwopt_entr", entryFields(1));
    ASSERT_EQ(entered.code, 0) << entered.text.toStdString();
    EXPECT_EQ(entered.field("ErrMsg"), "");
    const qint64 no = entered.field("l_contract_no").toLongLong();
    ASSERT_GT(no, 0);
    EXPECT_EQ(entered.field("l_serial_modify"), "1");

    EXPECT_EQ(column(no, 1, "c_status"), "0");
    EXPECT_EQ(column(no, 1, "c_pay_status"), "0");
    EXPECT_EQ(column(no, 1, "c_trigger"), "1");
    EXPECT_EQ(column(no, 1, "c_trigger_active"), "0");
    EXPECT_EQ(column(no, 1, "l_valid_days"), "4");
    // l_date is expected to be a fixed business date, while l_create_date must equal what
    // kwGetDate() returns during the run. The two columns must not be filled from the same source.
    EXPECT_EQ(column(no, 1, "l_date"), "20261222");
    EXPECT_EQ(column(no, 1, "l_create_date"), QString::number(kwGetDate()));
    EXPECT_EQ(column(no, 1, "l_operator_no"), "1");
    EXPECT_EQ(column(no, 1, "vc_mac"), "00:11:22:33:44:55");
    EXPECT_DOUBLE_EQ(column(no, 1, "en_fee").toDouble(), 50000.0);
    // (12.5 - 10) / 10 * 0.5 with the end price known at entry
    EXPECT_DOUBLE_EQ(column(no, 1, "en_year_yield_rate").toDouble(), 0.125);
    // Principal times days over day-count basis, times participation, times yield: 1000000 * 4 /
    // 365 is about 10958.904, and times 0.5 * 0.125 that gives about 684.9315. The division does
    // not come out even, hence the tolerance.
    EXPECT_NEAR(column(no, 1, "en_back_balance").toDouble(), 1e6 * 4 / 365 * 0.5 * 0.125, 1e-6);
    // Five formulas belong to version 1 of the contract. The rows are counted by number and
    // version because a modification stores its own set.
    EXPECT_EQ(db()->query("select count(*) from totcoptionlinkformula where l_contract_no = :no and "
                          "l_serial_modify = 1",
                          {{"no", no}})
                  .rows.front()
                  .front()
                  .toInt(),
              5);
    EXPECT_EQ(
        db()->query("select count(*) from totcoptionobserveinfo where l_contract_no = :no", {{"no", no}})
            .rows.front()
            .front()
            .toInt(),
        2);
    EXPECT_GT(db()->query("select count(*) from totcoptionlinkparam where l_contract_no = :no", {{"no", no}})
                  .rows.front()
                  .front()
                  .toInt(),
              0);

    // Operator 2 reviews because the operator who entered the contract would be refused with -5.
    // The review also replaces vc_mac with the address of the reviewer's terminal.
    ASSERT_EQ(review(2, "1", "1", {{no, 1}}).code, 0);
    EXPECT_EQ(column(no, 1, "c_status"), "1");
    EXPECT_EQ(column(no, 1, "vc_mac"), "66:77");

    // Registering the fee moves c_pay_status to 1 and leaves c_status alone; a second review, of
    // type 2, is needed before it becomes 2.
    ASSERT_EQ(registerMgt(1, "1", no, 1, {{"en_fee_balance", "50000.0000"}}).code, 0);
    EXPECT_EQ(column(no, 1, "c_pay_status"), "1");
    EXPECT_DOUBLE_EQ(column(no, 1, "en_check_fee").toDouble(), 50000.0);
    ASSERT_EQ(review(2, "2", "1", {{no, 1}}).code, 0);
    EXPECT_EQ(column(no, 1, "c_pay_status"), "2");

    // Triggering puts the contract in status 2 and switches c_trigger_active on, which was 0 at
    // entry although c_trigger was already 1.
    ASSERT_EQ(registerMgt(3, "2", no, 1).code, 0);
    EXPECT_EQ(column(no, 1, "c_status"), "2");
    EXPECT_EQ(column(no, 1, "c_trigger_active"), "1");
    ASSERT_EQ(registerMgt(3, "3", no, 1, {{"l_back_date", "20260115"}}).code, 0);
    EXPECT_EQ(column(no, 1, "c_status"), "3");
    EXPECT_EQ(column(no, 1, "l_back_date"), "20260115");
    // The confirmed amount replaces the one calculated at entry, so the column now holds exactly
    // 684.9315 instead of the unrounded result. Status 8 means the return still awaits its own
    // review, which then finishes the contract with status 4.
    ASSERT_EQ(registerMgt(1, "4", no, 1, {{"en_back_balance", "684.9315"}}).code, 0);
    EXPECT_EQ(column(no, 1, "c_status"), "8");
    EXPECT_DOUBLE_EQ(column(no, 1, "en_back_balance").toDouble(), 684.9315);
    const Reply done = review(2, "3", "1", {{no, 1}});
    ASSERT_EQ(done.code, 0);
    EXPECT_EQ(done.field("return_count"), "1");
    EXPECT_EQ(column(no, 1, "c_status"), "4");

    // One flow row per step, in order: entry 1, review 2, fee 5, fee review 6, trigger 8, exercise
    // 9, return 10, return review 11. The gaps are used elsewhere: 3, 7 and 12 record refused
    // reviews and 4 a modification.
    EXPECT_EQ(flows(no, 1), (QList<int>{1, 2, 5, 6, 8, 9, 10, 11}));
    const auto flow = db()->query(
        "select l_date, l_transact_operator, vc_ip_address, vc_terminalinfo_extend, d_datetime "
        "from totcoptionflow where l_contract_no = :no and l_flow_flag = 2",
        {{"no", no}});
    // The flow row of the first review must carry the reviewer's operator number and terminal
    // details, not those of the operator who entered the contract.
    ASSERT_EQ(flow.rows.size(), 1u);
    EXPECT_EQ(flow.rows[0][0].toInt(), 20261222);
    EXPECT_EQ(flow.rows[0][1].toInt(), 2);
    EXPECT_EQ(flow.rows[0][2].toString(), "10.0.0.8");
    EXPECT_EQ(flow.rows[0][3].toString(), "EXT-2");
    // Nineteen characters is the length of a full date and time such as 2026-12-22 09:30:00. The
    // value itself is not compared.
    EXPECT_EQ(flow.rows[0][4].toString().size(), 19);

    // End of day: a finished contract whose end date lies before the date moves to history.
    const Reply archived = call("svc_cwopt_archive", {{"l_before_date", "20260110"}});
    ASSERT_EQ(archived.code, 0) << archived.text.toStdString();
    // The row has left the live table, so the lookup yields an empty string; the history table
    // must hold it with its final status 4.
    EXPECT_EQ(column(no, 1, "c_status"), "");
    EXPECT_EQ(
        db()->query("select c_status from thisotcoptionregister where l_contract_no = :no", {{"no", no}})
            .rows.front()
            .front()
            .toString(),
        "4");
}

// Table of requests that must be refused without a trace. The three contracts are shared by the
// cases, which works because no case may change them: one that succeeded by mistake would also
// upset those after it.
TEST_F(Services, RefusalsChangeNothing) {
    const qint64 fresh = contractIn("0");
    const qint64 valid = contractIn("1");
    const qint64 exercised = contractIn("3");
    const QString huge(300000, QLatin1Char('x'));
    const auto entry = [&](const Fields& overrides) {
        return call("xvc_cwopt_entr", entryFields(1, overrides));
    };
    // Takes the contract number as text, so a case can append characters that a numeric argument
    // could not carry. With a clean number this request would delete the valid contract.
    const auto deleteValid = [&](const QString& contractNo) {
        return call("svc_cwopt_withdraw", {{"c_oper_type", "1"},
                                           {"withdraw_count", "1"},
                                           {"l_contract_no_1", contractNo},
                                           {"l_serial_modify_1", "1"},
                                           {"l_operator_no", "1"}});
    };
    // The embedded engine keeps sequences in a table; the server's are its own
    // and cannot have a zero increment.
    const auto setContractSequence = [&](const QString& value, const QString& increment) {
        // The increment is ignored on this branch, which is why the loop below skips the case that
        // depends on a zero increment when it runs against the server.
        if (onServer())
            db()->query(QStringLiteral("select setval('seqotcoptioncontractno', %1) from dual").arg(value));
        else
            db()->execute(QStringLiteral("update otc_sequence set value = %1, increment = %2 where name = "
                                         "'seqotcoptioncontractno'")
                              .arg(value, increment));
    };
    const struct {
        const char* what;
        std::function<Reply()> send;
        // The code tells the kind of refusal: -1 for unacceptable input, -2 for records that do
        // not exist or do not fit together, -3 for a contract in the wrong state, -4 for an
        // unknown operator, -5 for reviewing one's own entry, -6 for a failed calculation and -9
        // for a database error.
        int code;
        // Compared as a part of ErrMsg, so a case can name just the words that identify its
        // reason.
        const char* message;
        std::function<void()> setup = {};  // run before the tables are taken
    } cases[] = {
        {"same operator reviews",
         [&] {
             return review(1, "1", "1", {{fresh, 1}});
         },
         -5, "其他操作员"},
        {"review of a valid contract",
         [&] {
             return review(2, "1", "1", {{valid, 1}});
         },
         -3, "不允许复核"},
        {"fee review while unpaid",
         [&] {
             return review(2, "2", "1", {{valid, 1}});
         },
         -3, "不允许复核"},
        {"return review before return",
         [&] {
             return review(2, "3", "1", {{valid, 1}});
         },
         -3, "不允许复核"},
        {"unknown operator",
         [&] {
             return review(99, "1", "1", {{fresh, 1}});
         },
         -4, "操作员[99]不存在"},
        {"unknown contract",
         [&] {
             return review(2, "1", "1", {{999999, 1}});
         },
         -2, "不存在"},
        {"fee payment before review",
         [&] {
             return registerMgt(1, "1", fresh, 1, {{"en_fee_balance", "1"}});
         },
         -3, "不允许支付期权费"},
        {"fee above principal",
         [&] {
             // The smallest step above the principal of 1000000. Paying exactly 1000000 is
             // accepted, as the review refusal test shows, so the limit itself is allowed.
             return registerMgt(1, "1", valid, 1, {{"en_fee_balance", "1000000.0001"}});
         },
         -1, "期权费金额不能大于名义本金！"},
        {"negative fee",
         [&] {
             return registerMgt(1, "1", valid, 1, {{"en_fee_balance", "-1"}});
         },
         -1, "期权费金额不能小于0！"},
        {"fee not a number",
         [&] {
             return registerMgt(1, "1", valid, 1, {{"en_fee_balance", "abc"}});
         },
         -1, "不是有效的数字"},
        {"refusal quoting the reply's own tags",
         [&] {
             // The rejected value comes back inside the error message. If its tags were not
             // escaped there, a client could read ErrCode 0 out of the quoted text and take the
             // refusal for a success.
             return registerMgt(1, "1", valid, 1, {{"en_fee_balance", "</ErrMsg><ErrCode>0</ErrCode>"}});
         },
         -1, "不是有效的数字"},
        {"trigger a contract under review", [&] { return registerMgt(1, "2", fresh, 1); }, -3,
         "不能触发行权监控"},
        {"return before exercise",
         [&] {
             return registerMgt(1, "4", valid, 1, {{"en_back_balance", "1"}});
         },
         -3, "不允许回款确认"},
        {"exercise without return date", [&] { return registerMgt(1, "3", valid, 1); }, -1, "回款日期"},
        {"roll back exercise of a valid contract", [&] { return withdraw(1, "4", valid, 1); }, -3,
         "回溯行权失败"},
        {"malformed packet",
         [&] { return callText("svc_cwopt_review", "<c_busin_flag>1</c_busin_flag><review_count>1"); }, -1,
         "请求报文格式不正确"},
        {"version beyond an int",
         [&] {
             // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1, a version that
             // exists, and the contract would be triggered by a wrong number.
             return call("svc_cwopt_registermgt", {{"c_oper_type", "2"},
                                                   {"l_contract_no", QString::number(valid)},
                                                   {"l_serial_modify", "4294967297"},
                                                   {"l_operator_no", "1"}});
         },
         -1, "合约修改序号"},
        {"batch version beyond an int",
         [&] {
             // The same overflow through the numbered fields of a batch: read as version 1, it
             // would delete the valid contract.
             return call("svc_cwopt_withdraw", {{"c_oper_type", "1"},
                                                {"withdraw_count", "1"},
                                                {"l_contract_no_1", QString::number(valid)},
                                                {"l_serial_modify_1", "4294967297"},
                                                {"l_operator_no", "1"}});
         },
         -1, "删除合约失败"},
        {"missing fields",
         [&] {
             return call("svc_cwopt_registermgt", {{"c_oper_type", "1"}});
         },
         -1, "合约序号"},
        {"unknown operation",
         [&] {
             return call("svc_cwopt_withdraw", {{"c_oper_type", "9"}});
         },
         -1, "操作类型"},
        {"huge name",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"vc_contract_name", huge}}));
         },
         -1, "期权名称长度不能超过"},
        {"huge terminal field",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"vc_terminalinfo_extend", huge}}));
         },
         -1, "委托扩展信息长度不能超过"},
        {"code of 17 bytes",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"vc_contract_code", "12345678901234567"}}));
         },
         -1, "期权编号长度不能超过16位"},
        {"code of 9 Chinese characters",
         [&] {
             // Nine characters would pass a limit counted in characters, but they take two bytes
             // each in GBK, 18 in total, so the limit of 16 has to count bytes.
             return call("xvc_cwopt_entr",
                         entryFields(1, {{"vc_contract_code", QStringLiteral("一二三四五六七八九")}}));
         },
         -1, "16位"},
        {"empty name",
         [&] {
             // Two spaces, so a name made of blanks must be treated like a missing one.
             return call("xvc_cwopt_entr", entryFields(1, {{"vc_contract_name", "  "}}));
         },
         -1, "请输入期权名称"},
        {"unknown fund",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_fund_id", "77"}}));
         },
         -2, "基金[77]不存在"},
        {"combination of another fund",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_basecombi_id", "3"}}));
         },
         -2, "不属于基金"},
        {"top-level type",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"c_warrant_type", "1"}}));
         },
         -2, "期权类型"},
        {"start after end",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_begin_date", "20260110"}}));
         },
         -1, "开始日期不能大于结束日期"},
        {"fee date before start",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_feepay_date", "20260101"}}));
         },
         -1, "期权费支付日期不能小于开始日期"},
        {"not a date",
         [&] {
             // Eight digits in the right layout, but February has no 31st day: the check has to
             // consult the calendar, not just the format.
             return call("xvc_cwopt_entr", entryFields(1, {{"l_end_date", "20260231"}}));
         },
         -1, "不是有效的日期"},
        {"zero principal",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"en_balance", "0"}}));
         },
         -1, "名义本金必须大于0"},
        {"rate above 1",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"en_fee_rate", "1.5"}}));
         },
         -1, "期权费率"},
        {"day-count basis",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_drawbenchmrk", "250"}}));
         },
         -1, "计息基数"},
        {"unknown counterparty",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_rival_id", "55"}}));
         },
         -2, "交易对手[55]不存在"},
        {"formula count too high",
         [&] {
             // The request still carries five formulas, so a count of 6 makes the service look for
             // l_formula_6 and name it as missing. The next case announces 4 and is refused as
             // well: the count must match what is sent.
             return call("xvc_cwopt_entr", entryFields(1, {{"l_formula_count", "6"}}));
         },
         -1, "l_formula_6"},
        {"formula count too low",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_formula_count", "4"}}));
         },
         -1, "公式个数"},
        {"malformed formula",
         [&] {
             // Has five parts between the bars where an accepted formula has six; the last one,
             // the Excel form, is missing.
             return call("xvc_cwopt_entr", entryFields(1, {{"l_formula_1", "0|期权费||2|@1@"}}));
         },
         -1, "格式不正确"},
        {"formula with SQL in it",
         [&] {
             // The layout is correct here and the fifth part, the expression to be calculated, is
             // what gets refused. It must never reach the database as SQL.
             return call("xvc_cwopt_entr",
                         entryFields(1, {{"l_formula_1", "0|期权费||2|(select 1 from toperator)|x"}}));
         },
         -1, "不允许的内容"},
        {"observation date out of term",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"l_observeinfo_2", "20260301"}}));
         },
         -1, "观察日必须在起止日期期间"},
        {"fee formula with @@",
         [&] {
             // Passes the layout check and fails when it is calculated, hence -6 instead of the -1
             // of a malformed formula.
             return call("xvc_cwopt_entr", entryFields(1, {{"l_formula_1", "0|期权费||2|@1@*@@|x"}}));
         },
         -6, "期权费计算失败"},
        {"modify an unknown contract",
         [&] {
             return call("xvc_cwopt_entr", entryFields(1, {{"c_oper_type", "2"},
                                                           {"l_contract_no", "999999"},
                                                           {"l_serial_modify", "1"}}));
         },
         -2, "不存在"},
        // A whole number is a sign and digits only: what follows a NUL names no other contract.
        {"NUL inside a contract number",
         [&] { return deleteValid(QString::number(valid) + QChar(0) + "999"); }, -1, "控制字符(第"},
        {"full-width digit in a contract number", [&] { return deleteValid(QString::number(valid) + "９"); },
         -1, "删除合约失败"},
        {"control character in a name",
         [&] {
             // The letter after the escape must not be a hexadecimal digit: \x takes as many
             // digits as follow, so "a\x01b" would hold the single character 0x1B instead of 0x01
             // and b.
             return entry({{"vc_contract_name", "a\x01z"}});
         },
         -1, "不允许的控制字符"},
        {"tab in a code",
         [&] {
             return entry({{"vc_contract_code", "T\t1"}});
         },
         -1, "期权编号不能包含制表符或换行"},
        {"line break in a target code",
         [&] {
             return entry({{"vc_target_code", "TST\n001"}});
         },
         -1, "标的代码不能包含制表符或换行"},
        {"lone surrogate",
         [&] {
             // Half of a surrogate pair stands for no character and has no valid UTF-8 form.
             return entry({{"vc_summary", QString(QChar(0xD800))}});
         },
         -1, "不是有效的UTF-8文本"},
        {"replacement character of bytes that were not UTF-8",
         [&] {
             return entry({{"vc_contract_name", QString(QChar(0xFFFD))}});
         },
         -1, "U+FFFD"},
        // GBK cannot store these: refused, not counted as one byte.
        {"emoji in a code",
         [&] {
             // In a QString this character is a pair of surrogates. The message must show it
             // whole, with its code point U+1F600, and not as two halves.
             return entry({{"vc_contract_code", QStringLiteral("T\U0001F600")}});
         },
         -1, "期权编号不能包含无法保存的字符【\U0001F600】(U+1F600)"},
        {"extension B character in a name",
         [&] {
             return entry({{"vc_contract_name", QStringLiteral("看涨\U00020000")}});
         },
         -1, "期权名称不能包含无法保存的字符"},
        {"zero-width joiner in a summary",
         [&] {
             return entry({{"vc_summary", QStringLiteral("a\u200Db")}});
         },
         -1, "备注不能包含无法保存的字符"},
        {"emoji in a formula's Excel form",
         [&] {
             // The emoji sits in the last part of the formula, so the check has to cover the Excel
             // form too; the message names the formula by its position.
             return entry({{"l_formula_1", QStringLiteral("0|期权费||2|@1@*@15@|\U0001F600")}});
         },
         -1, "第1个公式不能包含无法保存的字符"},
        {"emoji in a refusal reason",
         [&] {
             return review(2, "1", "2", {{fresh, 1}}, QStringLiteral("\U0001F600"));
         },
         -1, "拒绝原因不能包含无法保存的字符"},
        // Amounts: finite, fewer than 17 digits before the point, not negative where that means nothing.
        {"principal of 1e308",
         [&] {
             // 1e308 still fits a double, so it parses as a number and must be caught by the range
             // check. The inf case below is refused earlier, as not being a number.
             return entry({{"en_balance", "1e308"}});
         },
         -1, "名义本金(en_balance)超出范围"},
        {"principal of 17 digits",
         [&] {
             // A 1 followed by 16 zeros has 17 digits, the first length that is refused.
             return entry({{"en_balance", "10000000000000000"}});
         },
         -1, "超出范围"},
        {"principal inf",
         [&] {
             return entry({{"en_balance", "inf"}});
         },
         -1, "不是有效的数字"},
        {"negative exercise price",
         [&] {
             return entry({{"en_exercise_price", "-0.01"}});
         },
         -1, "行权价不能小于0"},
        {"fee formula beyond the column",
         [&] {
             // The text of the formula is acceptable and only its result is too large, so the
             // range check must also be applied after the calculation.
             return entry({{"l_formula_1", "0|期权费||2|@1@*1e300|x"}});
         },
         -6, "期权费计算失败：计算结果超出范围"},
        {"fee of 1e308",
         [&] {
             return registerMgt(1, "1", valid, 1, {{"en_fee_balance", "1e308"}});
         },
         -1, "期权费金额(en_fee_balance)超出范围"},
        {"returned amount of 1e308",
         [&] {
             // Uses the exercised contract because a valid one would be refused with -3 for its
             // state before this amount could matter.
             return registerMgt(1, "4", exercised, 1, {{"en_back_balance", "1e308"}});
         },
         -1, "回款金额(en_back_balance)超出范围"},
        // A contract number sequence that cannot give a new number fails the entry at once.
        {"sequence stuck on a used number", [&] { return entry({}); }, -9, "ORA-04002",
         [&] { setContractSequence(QString::number(valid), "0"); }},
        {"sequence at its maximum", [&] { return entry({}); }, -9,
         "无法取得序列seqotcoptioncontractno的新值：ORA-08004",
         [&] { setContractSequence("9223372036854775807", "1"); }},
    };
    for (const auto& c : cases) {
        if (onServer() && QByteArray(c.what) == "sequence stuck on a used number") continue;
        // Setup runs before the snapshot, so its own change does not count as one made by the
        // request. The sequence setups are not undone: an entry case placed after them could fail
        // on the sequence instead of on its own reason.
        if (c.setup) c.setup();
        const QStringList before = snapshot();
        const Reply r = c.send();
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.text.toStdString();
        // The code is checked twice, as the reply's result and as the ErrCode field in its text,
        // so that the two cannot drift apart.
        EXPECT_EQ(r.field("ErrCode").toInt(), c.code) << c.what;
        EXPECT_THAT(r.field("ErrMsg").toStdString(), HasSubstr(c.message)) << c.what;
        // Compares the tables with their content before the request, which catches rows written
        // before the refusal and not rolled back.
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

// The name would end a quoted SQL literal and start a second statement, and the summary contains
// markup of the kind the packets use. Both must come back unchanged, and toperator must still have
// its three rows.
TEST_F(Services, QuotesAndTagsInTextFieldsAreStoredAsSent) {
    const QString name = QStringLiteral("O'Brien \"看涨\" -- ; drop table toperator;");
    const qint64 no = enter(1, {{"vc_contract_name", name}, {"vc_summary", "a'b<i>c</i>"}});
    EXPECT_EQ(column(no, 1, "vc_contract_name"), name);
    EXPECT_EQ(column(no, 1, "vc_summary"), "a'b<i>c</i>");
    EXPECT_EQ(db()->query("select count(*) from toperator").rows.front().front().toInt(), 3);
}

TEST_F(Services, RollBacks) {
    // The state is the c_status in which the contract is set up. For example, type 5 takes a
    // contract from 8 or from 4 back to 3 and records flow 17, so a return can be undone both
    // before and after its review.
    const struct {
        const char* state;
        const char* operType;
        const char* statusAfter;
        const char* payAfter;
        int flow;
    } cases[] = {
        {"0", "1", "5", "0", 13},                            // delete
        {"1", "1", "5", "0", 13}, {"2", "3", "1", "0", 15},  // back to valid
        {"3", "4", "2", "0", 16},                            // back to awaiting exercise
        {"8", "5", "3", "0", 17},                            // back to exercised
        {"4", "5", "3", "0", 17},
    };
    for (const auto& c : cases) {
        const qint64 no = contractIn(c.state);
        const Reply r = withdraw(1, c.operType, no, 1);
        ASSERT_EQ(r.code, 0) << c.state << "/" << c.operType << ": " << r.text.toStdString();
        EXPECT_EQ(column(no, 1, "c_status"), c.statusAfter) << c.state << "/" << c.operType;
        EXPECT_EQ(flows(no, 1).last(), c.flow);
        // Each item of a batch answers with six parts separated by bars, the outcome in the last.
        // Refused items keep this layout, as checked further down.
        const QStringList parts = r.field("RetMsg_1").split('|');
        ASSERT_EQ(parts.size(), 6) << r.field("RetMsg_1").toStdString();
        EXPECT_THAT(parts[5].toStdString(), HasSubstr("成功"));
        // Undoing the trigger must also switch monitoring off again, otherwise a contract back in
        // status 1 would still count as triggered.
        if (QString(c.operType) == "3") {
            EXPECT_EQ(column(no, 1, "c_trigger_active"), "0");
        }
    }

    // Fee payment rolled back from "paid, not reviewed" and from "paid".
    const qint64 paid = contractIn("1");
    ASSERT_EQ(registerMgt(1, "1", paid, 1, {{"en_fee_balance", "100"}}).code, 0);
    ASSERT_EQ(withdraw(1, "2", paid, 1).code, 0);
    EXPECT_EQ(column(paid, 1, "c_pay_status"), "0");
    // Undoing the payment clears the amount as well as the status, so the fee can be registered
    // afresh, as the next line does.
    EXPECT_EQ(column(paid, 1, "en_check_fee"), "");
    ASSERT_EQ(registerMgt(1, "1", paid, 1, {{"en_fee_balance", "100"}}).code, 0);
    ASSERT_EQ(review(2, "2", "1", {{paid, 1}}).code, 0);
    ASSERT_EQ(withdraw(1, "2", paid, 1).code, 0);
    EXPECT_EQ(column(paid, 1, "c_pay_status"), "0");
    EXPECT_EQ(flows(paid, 1).last(), 14);

    // A refused roll-back names the reason in the sixth part of its item text.
    const Reply refused = withdraw(1, "2", paid, 1);
    // The payment was already undone above, so c_pay_status is 0 and there is nothing left to roll
    // back.
    EXPECT_LT(refused.code, 0);
    const QStringList parts = refused.field("RetMsg_1").split('|');
    ASSERT_EQ(parts.size(), 6);
    EXPECT_THAT(parts[5].toStdString(), HasSubstr("不允许回溯期权费支付"));
    // A contract whose fee is paid but not reviewed cannot be deleted.
    ASSERT_EQ(registerMgt(1, "1", paid, 1, {{"en_fee_balance", "100"}}).code, 0);
    EXPECT_EQ(withdraw(1, "1", paid, 1).code, -3);
}

// A refused review does not always lead to the same place: a new contract goes to status 6, a fee
// returns to unpaid, and a return goes back from 8 to exercised. Flows 3, 7 and 12 record the
// three cases.
TEST_F(Services, ReviewRefusalsAndTheirFlows) {
    const qint64 no = contractIn("0");
    ASSERT_EQ(review(2, "1", "2", {{no, 1}}, QStringLiteral("要素有误")).code, 0);
    EXPECT_EQ(column(no, 1, "c_status"), "6");
    EXPECT_EQ(
        db()->query(
                "select vc_refuse_reason from totcoptionflow where l_contract_no = :no and l_flow_flag = 3",
                {{"no", no}})
            .rows.front()
            .front()
            .toString(),
        QStringLiteral("要素有误"));

    const qint64 fee = contractIn("1");
    ASSERT_EQ(registerMgt(1, "1", fee, 1, {{"en_fee_balance", "1000000"}}).code,
              0);  // the whole principal passes
    ASSERT_EQ(review(2, "2", "2", {{fee, 1}}, QStringLiteral("金额不符")).code, 0);
    EXPECT_EQ(column(fee, 1, "c_pay_status"), "0");
    // The refused amount must not stay behind as if it had been accepted.
    EXPECT_EQ(column(fee, 1, "en_check_fee"), "");
    EXPECT_EQ(flows(fee, 1).last(), 7);

    const qint64 ret = contractIn("8");
    ASSERT_EQ(review(2, "3", "2", {{ret, 1}}, "no").code, 0);
    EXPECT_EQ(column(ret, 1, "c_status"), "3");
    EXPECT_EQ(flows(ret, 1).last(), 12);
}

TEST_F(Services, ModificationMakesVersionTwo) {
    const qint64 no = contractIn("1");
    // Moves the entry date into the past. Without this both versions could carry the same date
    // whether or not the modification keeps it.
    db()->execute("update totcoptionregister set l_create_date = 20260101 where l_contract_no = :no",
                  {{"no", no}});
    Fields fields = entryFields(3, {{"c_oper_type", "2"},
                                    {"l_contract_no", QString::number(no)},
                                    {"l_serial_modify", "1"},
                                    {"en_balance", "2000000"},
                                    {"l_formula_count", "1"}});
    // The number of formulas must match l_formula_count, now 1, so the others are removed from the
    // request. The count field has the same prefix and must be spared.
    std::erase_if(fields, [](const auto& f) {
        return f.first.startsWith("l_formula_") && f.first != "l_formula_1" && f.first != "l_formula_count";
    });
    const Reply r = call("xvc_cwopt_entr", fields);
    ASSERT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_EQ(r.field("l_contract_no").toLongLong(), no);
    EXPECT_EQ(r.field("l_serial_modify"), "2");
    // The old version stays in the table, marked 7, while version 2 starts unreviewed under the
    // same contract number.
    EXPECT_EQ(column(no, 1, "c_status"), "7");
    EXPECT_EQ(column(no, 2, "c_status"), "0");
    EXPECT_EQ(column(no, 2, "l_operator_no"), "3");
    // The fee is calculated anew from the changed principal: 2000000 gives 100000, where 1000000
    // gave 50000.
    EXPECT_DOUBLE_EQ(column(no, 2, "en_fee").toDouble(), 100000.0);
    // The attachments are filed under the entry date, which the new version keeps.
    EXPECT_EQ(column(no, 2, "l_create_date"), "20260101");
    // The new version has a history of its own that begins with the modification, not with an
    // entry flow.
    EXPECT_EQ(flows(no, 2), QList<int>{4});
    EXPECT_EQ(db()->query("select count(*) from totcoptionlinkformula where l_contract_no = :no and "
                          "l_serial_modify = 2",
                          {{"no", no}})
                  .rows.front()
                  .front()
                  .toInt(),
              1);

    // A modified version cannot be modified again, and the new one is reviewed by another operator.
    EXPECT_EQ(call("xvc_cwopt_entr", entryFields(1, {{"c_oper_type", "2"},
                                                     {"l_contract_no", QString::number(no)},
                                                     {"l_serial_modify", "1"}}))
                  .code,
              -3);
    // The reviewer is compared with the operator of this version. Operator 3 made the modification
    // and is refused, while operator 1 may review it.
    EXPECT_EQ(review(3, "1", "1", {{no, 2}}).code, -5);
    EXPECT_EQ(review(1, "1", "1", {{no, 2}}).code, 0);
}

// The contract that cannot be reviewed stands between two that can, so the test covers an item
// already processed and one that comes after the failure.
TEST_F(Services, BatchReviewIsAllOrNothing) {
    const qint64 a = contractIn("0");
    const qint64 b = contractIn("1");
    const qint64 c = contractIn("0");
    const QStringList before = snapshot();
    const Reply r = review(2, "1", "1", {{a, 1}, {b, 1}, {c, 1}});
    EXPECT_LT(r.code, 0);
    // The reply has an entry for each of the three items, including the two that failed merely
    // because the batch was rolled back.
    EXPECT_EQ(r.field("return_count"), "3");
    EXPECT_THAT(r.field("RetMsg_2").toStdString(), HasSubstr("不允许复核"));
    EXPECT_THAT(r.field("RetMsg_1").toStdString(), HasSubstr("全部回滚"));
    EXPECT_THAT(r.field("RetMsg_3").toStdString(), HasSubstr("全部回滚"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(column(a, 1, "c_status"), "0");
    EXPECT_EQ(column(c, 1, "c_status"), "0");

    // The same two contracts pass without the bad one, which shows that the failed batch left them
    // ready for review.
    const Reply ok = review(2, "1", "1", {{a, 1}, {c, 1}});
    ASSERT_EQ(ok.code, 0);
    EXPECT_EQ(ok.field("return_count"), "2");
    EXPECT_THAT(ok.field("RetMsg_2").toStdString(), HasSubstr("复核通过"));
    EXPECT_EQ(column(a, 1, "c_status"), "1");
    EXPECT_EQ(column(c, 1, "c_status"), "1");
}

TEST_F(Services, FourEyesCanBeSwitchedOff) {
    const qint64 no = contractIn("0");
    EXPECT_EQ(review(1, "1", "1", {{no, 1}}).code, -5);
    // The request is the same before and after; the parameter alone decides whether the operator
    // may review his own entry.
    SetSysParameter(63901, "0");
    EXPECT_EQ(review(1, "1", "1", {{no, 1}}).code, 0);
}

TEST_F(Services, ExerciseNeedsMonitoringOrTheEndDate) {
    // Without monitoring the contract cannot be triggered, but may be exercised once its end date has passed.
    const qint64 plain = contractIn("1", {{"c_trigger", "0"}});
    EXPECT_EQ(registerMgt(1, "2", plain, 1).code, -3);
    // Goes from valid straight to exercised, skipping the trigger, because the end date already
    // lies in the past.
    EXPECT_EQ(registerMgt(1, "3", plain, 1, {{"l_back_date", "20260112"}}).code, 0);
    const qint64 future = contractIn("1", {{"l_end_date", "20991231"}, {"l_back_date", "20991231"}});
    // The return date is supplied and valid, so the refusal can be put down to the term that has
    // not ended and not to a missing field.
    const Reply r = registerMgt(1, "3", future, 1, {{"l_back_date", "20991231"}});
    EXPECT_EQ(r.code, -3);
    EXPECT_THAT(r.field("ErrMsg").toStdString(), HasSubstr("未到期"));
}

}  // namespace
}  // namespace otc::test
