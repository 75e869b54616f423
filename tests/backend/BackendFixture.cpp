/*
 * Builds requests as field lists, sends them as packet text and reads back both the reply and the
 * database rows. The request helpers end in callText, the one place that picks between the
 * in-process bus and a transport set by sendVia. Builders such as reviewFields are separate from
 * the sending calls, so a driver can send the same fields another way. column, flows and snapshot
 * go past the bus and query the database directly, so they show what was really stored.
 */
#include "BackendFixture.h"

#include "common/PgTestServer.h"
#include "host/core/ServiceBus.h"
#include "module/data/TkwPackage.h"

namespace otc::test {

QString Reply::field(const QString& name) const { return TkwPackage(text).Value(name); }

bool Reply::has(const QString& name) const { return TkwPackage(text).Contains(name); }

TestEnvOptions BackendTest::options() const {
    TestEnvOptions o;
    o.fixtureSql = testUnderlyingSql();
    return o;
}

Reply BackendTest::callText(const QString& service, const QString& requestText) {
    Reply r;
    // Either way the function returns the result code and fills r.text through its last argument.
    r.code = transport_ ? transport_(service, requestText, r.text)
                        : host::callService(service, requestText, r.text);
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
    Fields f = entryRequestFields(op);
    for (const auto& [name, value] : overrides) {
        // A known field is replaced where it stands, so the order of the request stays the same;
        // an unknown one goes to the end. If overrides name a field twice, the later value wins.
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
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The test goes on after a refusal, and a reply without a numeric l_contract_no gives 0.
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
    // Item fields are numbered from 1. The items {7, 1} and {8, 2} give l_contract_no_1 = 7,
    // l_serial_modify_1 = 1, l_contract_no_2 = 8, l_serial_modify_2 = 2 and a review_count of 2.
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
    // Extra fields are added, not merged as in entryFields: a name already in the list appears
    // twice and is set twice in the packet.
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

// The service takes a numbered list; this builds a list of exactly one contract, so withdraw_count
// and the suffix _1 belong together.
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
    // A column name cannot be a bound value, so it is pasted into the text; pass only fixed names
    // from the test code. Contract number and version are bound.
    const auto rs =
        db()->query(QStringLiteral("select %1 from totcoptionregister where l_contract_no = :no and "
                                   "l_serial_modify = :s")
                        .arg(name),
                    {{"no", no}, {"s", serial}});
    // A missing row and a null column both give "", so a test cannot tell them apart here.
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
        // Steps must run 1, 2, 3 without gaps: rows numbered 1, 2, 4 fail at the third, where 3 is
        // expected. The kinds are returned all the same.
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
        // Selecting every column means a change in a column no test names still shows up.
        const auto rs = db()->query(QStringLiteral("select * from %1").arg(QString::fromLatin1(table)));
        for (const auto& row : rs.rows) {
            QStringList cells;
            // Null gets a text of its own so that a change between null and "" is noticed.
            for (const auto& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << QString::fromLatin1(table) + ":" + cells.join("|");
        }
    }
    // The queries have no order, so sorting makes two snapshots comparable with ==.
    out.sort();
    return out;
}

// Walks the contract through the real services and stops at the state asked for, in the order "0",
// "1", "2", "3", "8"; another value runs all the steps. Operator 1 enters and registers, operator
// 2 reviews, and each step works on version 1. A refused step fails the test but the walk goes on,
// so look at the first failure.
qint64 BackendTest::contractIn(const QString& state, const Fields& overrides) {
    const qint64 no = enter(1, overrides);
    if (state == "0") return no;
    EXPECT_EQ(review(2, "1", "1", {{no, 1}}).code, 0);
    if (state == "1") return no;
    EXPECT_EQ(registerMgt(1, "2", no, 1).code, 0);
    if (state == "2") return no;
    EXPECT_EQ(registerMgt(1, "3", no, 1, {{"l_back_date", "20260112"}}).code, 0);
    if (state == "3") return no;
    // The amount matches the default contract's return, 1e6 * 4 / 365 * 0.5 * 0.125 = 684.9315.
    EXPECT_EQ(registerMgt(1, "4", no, 1, {{"en_back_balance", "684.9315"}}).code, 0);
    if (state == "8") return no;
    EXPECT_EQ(review(2, "3", "1", {{no, 1}}).code, 0);
    return no;
}

}  // namespace otc::test
