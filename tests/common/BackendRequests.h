/*
 * Builds the inputs for a contract's way through the back end without touching a database or a
 * server itself. testUnderlyingSql gives the rows to insert first, entryRequestFields the contract
 * that refers to them, and reviewRequestText the approval that follows once the contract has its
 * number. The entry comes back as a list of pairs, so a test can alter or drop a field before
 * requestText turns it into packet text; the review is returned as finished text. The contract's
 * code and dates match the price rows, so change them together.
 */
#pragma once
// Requests and rows the back end's tests and benchmarks share: a complete
// contract entry request and a test underlying with known prices.

#include <QString>
#include <utility>
#include <vector>

#include "host/core/BusPacket.h"

namespace otc::test {

using Fields = std::vector<std::pair<QString, QString>>;

// Underlying TST001 with known closes; 2026-01-05 is a Monday.
inline QString testUnderlyingSql() {
    // The closes are 10, 11, 12, 9 and 12.5 from Monday 20260105 to Friday 20260109, then 11.5 on
    // Monday 20260112; the weekend between has no rows. Whatever a test works out from these
    // closes changes with them.
    return QStringLiteral(
        "insert into tstockinfo (vc_stock_code, vc_stock_name, c_market_no, vc_stock_type) values ('TST001', "
        "'测试标的', '1', '4');"
        "insert into tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low) values "
        "('TST001', 20260105, 9.9, 10, 10.5, 9.8);"
        "insert into tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low) values "
        "('TST001', 20260106, 10, 11, 11.2, 9.9);"
        "insert into tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low) values "
        "('TST001', 20260107, 11, 12, 12.1, 10.9);"
        "insert into tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low) values "
        "('TST001', 20260108, 12, 9, 12, 8.8);"
        "insert into tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low) values "
        "('TST001', 20260109, 12, 12.5, 13, 11.9);"
        "insert into tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low) values "
        "('TST001', 20260112, 12.5, 11.5, 12.6, 11.4);");
}

// A complete entry request of a call option on TST001 for operator op.
inline Fields entryRequestFields(int op) {
    // Each l_formula_N holds six parts split by |, the fifth with numbered @N@ places and the
    // sixth a readable form with named values. With a first close of 10, a last close of 12.5 and
    // en_participation_rate 0.5, formula 2 gives (12.5-10)/10*0.5 = 0.125. Formula 5 compares
    // strictly with 10*1.2 = 12, so the close of 12 on 20260107 gives 0 and 12.5 on 20260109 gives
    // 1. l_formula_count and vc_observeinfo_count equal the number of numbered fields beside them
    // and must follow when one is added.
    return {
        {"c_oper_type", "1"},
        {"l_operator_no", QString::number(op)},
        {"l_fund_id", "1"},
        {"l_basecombi_id", "1"},
        {"c_market_no", "6"},
        {"vc_bind_seat", "SEAT6"},
        {"vc_trade_seat", "SEAT6"},
        {"vc_stockholder_id", "HOLDER6"},
        {"c_invest_type", "1"},
        {"vc_report_code", "QQXN01"},
        {"vc_inter_code", "QQXN01CW"},
        {"c_entrust_direction", "V"},
        {"vc_contract_code", "T-001"},
        {"vc_contract_name", QStringLiteral("测试看涨期权")},
        {"c_warrant_type", "2"},
        {"c_option_type", "1"},
        {"en_balance", "1000000.0000"},
        {"en_fee_rate", "0.0500"},
        {"en_participation_rate", "0.5000"},
        {"l_drawbenchmrk", "365"},
        {"l_begin_date", "20260105"},
        {"l_end_date", "20260109"},
        {"l_rival_id", "1"},
        {"l_feepay_date", "20260105"},
        {"l_back_date", "20260112"},
        {"vc_target_type", "4"},
        {"vc_target_code", "TST001"},
        {"vc_target_name", QStringLiteral("测试标的")},
        {"en_exercise_price", "0"},
        {"c_trigger", "1"},
        {"c_advance_close_flag", "0"},
        {"judgerisk", "0"},
        {"judgecashavailable", "1"},
        {"c_busin_class", "28"},
        {"c_entrust_origin", "0"},
        {"vc_third_reff", ""},
        {"l_extsystem_id", "0"},
        {"vc_ip_address", "10.0.0.7"},
        {"vc_mac", "00:11:22:33:44:55"},
        {"vc_volserial_no", "VOL-1"},
        {"vc_terminalinfo_extend", "EXT-1"},
        {"l_formula_1", QStringLiteral("0|期权费||2|@1@*@15@|{名义本金}*{期权费率}")},
        {"l_formula_2",
         QStringLiteral("0|化收益率||3|(case when @4@>@2@ then (@4@-@2@)/@2@*@11@ else 0 end)|"
                        "if({期末收盘价}>{期初收盘价},({期末收盘价}-{期初收盘价})/{期初收盘价}*{参与率},0)")},
        {"l_formula_3", QStringLiteral("0|年化收益率2||5|Sumday[@2@,12]|Sumday[{期初收盘价},12]")},
        {"l_formula_4",
         QStringLiteral("0|回款金额||4|@1@*@9@*@11@*@16@|{名义本金}*{年化系数}*{参与率}*{预期年化收益率}")},
        {"l_formula_5", QStringLiteral("0|行权监控||1|(case when @7@>@2@*1.2 then 1 else 0 "
                                       "end)|if({当日收盘价}>{期初收盘价}*1.2,1,0)")},
        {"l_formula_count", "5"},
        {"vc_observeinfo_count", "2"},
        {"l_observeinfo_1", "20260106"},
        {"l_observeinfo_2", "20260108"},
        {"vc_summary", QStringLiteral("备注")},
    };
}

// The request text of a packet's fields, in their order.
inline QString requestText(const Fields& fields) {
    otc::host::BusPacket p;
    for (const auto& [name, value] : fields) p.set(name, value);
    return p.text();
}

// A review request passing version 1 of one contract, by operator 1.
inline QString reviewRequestText(qint64 no) {
    // review_count is 1, so the contract's fields carry the suffix _1. The terminal fields differ
    // from those of entryRequestFields (VOL-2 against VOL-1), which lets a test tell whose values
    // were stored.
    return requestText({{"c_busin_flag", "1"},
                        {"c_oper_type", "1"},
                        {"review_count", "1"},
                        {"l_contract_no_1", QString::number(no)},
                        {"l_serial_modify_1", "1"},
                        {"l_operator_no", "1"},
                        {"vc_reason", ""},
                        {"vc_ip_address", "10.0.0.8"},
                        {"vc_mac", "66:77"},
                        {"vc_volserial_no", "VOL-2"},
                        {"vc_terminalinfo_extend", "EXT-2"}});
}

}  // namespace otc::test
