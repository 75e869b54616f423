// The database roles of a desk: the host clients' role reads what the screens
// read and writes what they write, and nothing of the contracts nor the
// operators' password hashes; the back-end server's role carries a contract's
// road through the server.
#include <gmock/gmock.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include "common/BackendRequests.h"
#include "common/BackendServerProcess.h"
#include "common/PgTestServer.h"
#include "common/TestEnv.h"
#include "host/core/BusPacket.h"
#include "host/db/Connection.h"
#include "host/db/PgConnection.h"
#include "host/remote/RemoteBus.h"
#include "host/schema/ServerSchema.h"

using namespace otc::db;
using otc::test::PgTestServer;
using testing::HasSubstr;

namespace {

constexpr const char* kPassword = "desk-secret";

class DeskRoles : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = &PgTestServer::shared();
        address_ = server_->createDatabase(true);
        admin_ = openPostgres(address_);
    }

    // A log-in role of the group, and its address over the loopback port.
    QString loginOf(const char* group) {
        const QString name = "desk_" + QUuid::createUuid().toString(QUuid::Id128).left(10);
        admin_->execute(QString("create role %1 login password '%2' in role %3").arg(name, kPassword, group));
        return server_->tcpAddress(otc::schema::serverDatabaseName(address_), name);
    }
    std::shared_ptr<Connection> openAs(const QString& address) {
        qputenv("PGPASSWORD", kPassword);
        auto c = openPostgres(address);
        qunsetenv("PGPASSWORD");
        return c;
    }
    QString refusal(Connection& c, const QString& sql) {
        try {
            c.execute(sql);
        } catch (const DbError& e) {
            return e.message();
        }
        return "(accepted)";
    }
    int count(const QString& sql) { return admin_->query(sql).rows[0][0].toInt(); }

    PgTestServer* server_ = nullptr;
    QString address_;
    std::shared_ptr<Connection> admin_;
};

TEST_F(DeskRoles, TheClientRoleWritesWhatTheScreensWriteAndNothingOfTheContracts) {
    auto client = openAs(loginOf("otc_client"));
    const int contract =
        admin_->query("select min(l_contract_no) from totcoptionregister").rows[0][0].toInt();
    const int contracts = count("select count(*) from totcoptionregister");
    const int flows = count("select count(*) from totcoptionflow");

    const struct {
        QString sql;
        const char* says;
    } refused[] = {
        {"insert into totcoptionregister (l_contract_no, l_serial_modify) values (990001, 1)",
         "permission denied"},
        {"update totcoptionregister set c_status = '1'", "permission denied"},
        {QString("delete from totcoptionregister where l_contract_no = %1").arg(contract),
         "只由后台服务修改"},
        {"insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_flow_flag) values (1, "
         "1, 99, "
         "2)",
         "permission denied"},
        {"delete from totcoptionflow", "permission denied"},
        {"insert into totcoptionobserveinfo (l_contract_no, l_serial_modify, l_observe_no) values (1, 1, 9)",
         "permission denied"},
        {"insert into thisotcoptionregister (l_contract_no, l_serial_modify) values (990001, 1)",
         "permission denied"},
        {"insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_param_no) values (2, 5, 1)",
         "只由后台服务修改"},
        {"delete from totcoptionlinkformula where l_contract_no <> -1", "只由后台服务修改"},
        {"update toperator set vc_password_hash = 'x'", "permission denied"},
    };
    for (const auto& r : refused)
        EXPECT_THAT(refusal(*client, r.sql).toStdString(), HasSubstr(r.says)) << r.sql.toStdString();
    EXPECT_THAT(
        [&] {
            try {
                client->query("select vc_password_hash from toperator");
            } catch (const DbError& e) {
                return e.message().toStdString();
            }
            return std::string("(read)");
        }(),
        HasSubstr("permission denied"));
    EXPECT_EQ(count("select count(*) from totcoptionregister"), contracts);
    EXPECT_EQ(count("select count(*) from totcoptionflow"), flows);

    // What the screens read and write goes through.
    EXPECT_GT(client->query("select count(*) from totcoptionregister").rows[0][0].toInt(), 0);
    EXPECT_EQ(client->query("select vc_operator_name from toperator where l_operator_no = 1").rows.size(),
              1u);
    client->execute(
        "insert into topconfig (l_operator_no, vc_section, vc_key, vc_value) values (1, 'T', 'k', '1')");
    client->execute("update totcoptionlinkparam set l_date = l_date where l_contract_no = -1");
    // The type workspace's delete batch names the register; with no contract of the type it runs.
    EXPECT_EQ(client->execute("delete from totcoptionregister where l_warrant_type_no in (987654)"), 0);
}

TEST_F(DeskRoles, TheServerRoleCarriesAContractThroughTheBackEndServer) {
    admin_->execute(otc::test::testUnderlyingSql());
    admin_->execute("update thostsetting set vc_value = '20261222' where vc_key = 'init_date'");
    admin_->execute(
        "insert into thostsetting (vc_key, vc_value) select 'init_date', '20261222' from dual where not "
        "exists "
        "(select 1 from thostsetting where vc_key = 'init_date')");
    QTemporaryDir dir;
    otc::test::TestPki pki;
    ASSERT_EQ(otc::test::TestPki::make(dir.filePath("pki"), pki), QString());
    otc::test::BackendServerProcess backend;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", kPassword);
    backend.setEnvironment(env);
    const QString failed = backend.start(QFileInfo(otc::test::binPath("otc-backend")).absolutePath(),
                                         loginOf("otc_server"), pki);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    auto session = [&](int op) {
        otc::host::remote::RemoteOptions o;
        o.server = {"127.0.0.1", backend.port()};
        o.caFile = pki.ca();
        auto bus = std::make_unique<otc::host::remote::RemoteBus>(o);
        const auto r = bus->login(op, "123456");  // the server role stores the upgraded hash
        EXPECT_EQ(r.code, 0) << r.message.toStdString();
        return bus;
    };
    auto entrant = session(1);
    auto reviewer = session(2);
    otc::host::BusPacket entry;
    for (const auto& [name, value] : otc::test::entryRequestFields(1)) entry.set(name, value);
    QString reply;
    ASSERT_EQ(entrant->call("xvc_cwopt_entr", entry.text(), reply), 0) << reply.toStdString();
    otc::host::BusPacket answer;
    answer.read(reply);
    const QString no = answer.value("l_contract_no");
    ASSERT_EQ(reviewer->call("svc_cwopt_review",
                             "<c_busin_flag>1</c_busin_flag><c_oper_type>1</c_oper_type><review_count>1"
                             "</review_count><l_contract_no_1>" +
                                 no + "</l_contract_no_1><l_serial_modify_1>1</l_serial_modify_1>",
                             reply),
              0)
        << reply.toStdString();
    EXPECT_EQ(admin_->query("select c_status from totcoptionregister where l_contract_no = " + no)
                  .rows[0][0]
                  .toString(),
              "1");
    EXPECT_TRUE(admin_->query("select vc_password_hash from toperator where l_operator_no = 1")
                    .rows[0][0]
                    .toString()
                    .startsWith("$argon2id$"));
}

TEST_F(DeskRoles, DbInitSaysHowToGrantTheRoles) {
    QProcess p;
    p.start(
        otc::test::binPath("otcctl"),
        {"db", "init", server_->address("otc_roles_" + QUuid::createUuid().toString(QUuid::Id128).left(8))});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_THAT(out.toStdString(), HasSubstr("IN ROLE otc_client"));
    EXPECT_THAT(out.toStdString(), HasSubstr("IN ROLE otc_server"));
}

}  // namespace
