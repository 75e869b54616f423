#include "BackendFixture.h"

#include "common/PgTestServer.h"
#include "host/core/ServiceBus.h"
#include "module/data/TkwPackage.h"

namespace otc::test {

QString Reply::field(const QString& name) const { return TkwPackage(text).Value(name); }

bool Reply::has(const QString& name) const { return TkwPackage(text).Contains(name); }

TestEnvOptions BackendTest::options() const {
    TestEnvOptions o;
    // Underlying TST001 with known closes; 2026-01-05 is a Monday.
    o.fixtureSql = QStringLiteral(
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
    return o;
}

Reply BackendTest::callText(const QString& service, const QString& requestText) {
    Reply r;
    r.code = host::callService(service, requestText, r.text);
    return r;
}

QString BackendTest::packetText(const Fields& fields) {
    TkwPackage p;
    for (const auto& [name, value] : fields) p.SetValue(name, value);
    return p.ToText();
}

Reply BackendTest::call(const QString& service, const Fields& fields) {
    return callText(service, packetText(fields));
}

Fields BackendTest::entryFields(int op, const Fields& overrides) const {
    Fields f = {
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
    for (const auto& [name, value] : overrides) {
        auto it = std::find_if(f.begin(), f.end(), [&](const auto& p) { return p.first == name; });
        if (it != f.end())
            it->second = value;
        else
            f.emplace_back(name, value);
    }
    return f;
}

qint64 BackendTest::enter(int op, const Fields& overrides) {
    const Reply r = call("xvc_cwopt_entr", entryFields(op, overrides));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    return r.field("l_contract_no").toLongLong();
}

Reply BackendTest::review(int op, const QString& businFlag, const QString& operType,
                          const std::vector<std::pair<qint64, int>>& items, const QString& reason) {
    return call("svc_cwopt_review", reviewFields(op, businFlag, operType, items, reason));
}

Fields BackendTest::reviewFields(int op, const QString& businFlag, const QString& operType,
                                 const std::vector<std::pair<qint64, int>>& items, const QString& reason) {
    Fields f = {{"c_busin_flag", businFlag},
                {"c_oper_type", operType},
                {"review_count", QString::number(items.size())}};
    for (size_t i = 0; i < items.size(); ++i) {
        f.emplace_back(QStringLiteral("l_contract_no_%1").arg(i + 1), QString::number(items[i].first));
        f.emplace_back(QStringLiteral("l_serial_modify_%1").arg(i + 1), QString::number(items[i].second));
    }
    f.insert(f.end(), {{"l_operator_no", QString::number(op)},
                       {"vc_reason", reason},
                       {"vc_ip_address", "10.0.0.8"},
                       {"vc_mac", "66:77"},
                       {"vc_volserial_no", "VOL-2"},
                       {"vc_terminalinfo_extend", "EXT-2"}});
    return f;
}

Reply BackendTest::registerMgt(int op, const QString& operType, qint64 no, int serial, const Fields& extra) {
    return call("svc_cwopt_registermgt", registerFields(op, operType, no, serial, extra));
}

Fields BackendTest::registerFields(int op, const QString& operType, qint64 no, int serial,
                                   const Fields& extra) {
    Fields f = {{"c_oper_type", operType},
                {"l_contract_no", QString::number(no)},
                {"l_serial_modify", QString::number(serial)},
                {"l_operator_no", QString::number(op)}};
    f.insert(f.end(), extra.begin(), extra.end());
    f.insert(f.end(), {{"vc_ip_address", "10.0.0.9"},
                       {"vc_mac", "88:99"},
                       {"vc_volserial_no", "VOL-3"},
                       {"vc_terminalinfo_extend", "EXT-3"}});
    return f;
}

Reply BackendTest::withdraw(int op, const QString& operType, qint64 no, int serial) {
    return call("svc_cwopt_withdraw", withdrawFields(op, operType, no, serial));
}

Fields BackendTest::withdrawFields(int op, const QString& operType, qint64 no, int serial) {
    return Fields{{"c_oper_type", operType},
                  {"withdraw_count", "1"},
                  {"l_contract_no_1", QString::number(no)},
                  {"l_serial_modify_1", QString::number(serial)},
                  {"l_operator_no", QString::number(op)},
                  {"vc_ip_address", "10.0.0.10"},
                  {"vc_mac", "aa:bb"},
                  {"vc_volserial_no", "VOL-4"},
                  {"vc_terminalinfo_extend", "EXT-4"}};
}

Reply BackendTest::formula(qint64 no, int serial, const QString& kind) {
    return call("xvc_cwopt_formulacal", {{"l_contract_no", QString::number(no)},
                                         {"l_serial_modify", QString::number(serial)},
                                         {"c_cal_field_type", kind}});
}

QString BackendTest::column(qint64 no, int serial, const QString& name) {
    const auto rs =
        db()->query(QStringLiteral("select %1 from totcoptionregister where l_contract_no = :no and "
                                   "l_serial_modify = :s")
                        .arg(name),
                    {{"no", no}, {"s", serial}});
    if (rs.rows.empty() || rs.rows.front().front().isNull()) return QString();
    return rs.rows.front().front().toString();
}

QList<int> BackendTest::flows(qint64 no, int serial) {
    const auto rs =
        db()->query(QStringLiteral("select l_flow_flag, l_serial_no from totcoptionflow where "
                                   "l_contract_no = :no and l_serial_modify = :s order by l_serial_no"),
                    {{"no", no}, {"s", serial}});
    QList<int> out;
    for (size_t i = 0; i < rs.rows.size(); ++i) {
        EXPECT_EQ(rs.rows[i][1].toInt(), int(i + 1)) << "flow step numbers count up per version";
        out << rs.rows[i][0].toInt();
    }
    return out;
}

QStringList BackendTest::snapshot() {
    QStringList out;
    // The server's sequences, like Oracle's, do not roll back: only the embedded
    // engine's sequence table is part of what a refusal leaves unchanged.
    for (const char* table :
         {"totcoptionregister", "thisotcoptionregister", "totcoptionflow", "totcoptionformula",
          "totcoptionlinkformula", "totcoptionlinkparam", "totcoptionobserveinfo", "otc_sequence"}) {
        if (onServer() && qstrcmp(table, "otc_sequence") == 0) continue;
        const auto rs = db()->query(QStringLiteral("select * from %1").arg(QString::fromLatin1(table)));
        for (const auto& row : rs.rows) {
            QStringList cells;
            for (const auto& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << QString::fromLatin1(table) + ":" + cells.join("|");
        }
    }
    out.sort();
    return out;
}

qint64 BackendTest::contractIn(const QString& state, const Fields& overrides) {
    const qint64 no = enter(1, overrides);
    if (state == "0") return no;
    EXPECT_EQ(review(2, "1", "1", {{no, 1}}).code, 0);
    if (state == "1") return no;
    EXPECT_EQ(registerMgt(1, "2", no, 1).code, 0);
    if (state == "2") return no;
    EXPECT_EQ(registerMgt(1, "3", no, 1, {{"l_back_date", "20260112"}}).code, 0);
    if (state == "3") return no;
    EXPECT_EQ(registerMgt(1, "4", no, 1, {{"en_back_balance", "684.9315"}}).code, 0);
    if (state == "8") return no;
    EXPECT_EQ(review(2, "3", "1", {{no, 1}}).code, 0);
    return no;
}

}  // namespace otc::test
