// The server as users meet it: a server that is down or refuses the password
// gives a clear message and no crash, the password comes from the environment
// or the password file and never from the address, and otcctl creates and
// upgrades a server database in one transaction each.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include "common/PgTestServer.h"
#include "common/TestEnv.h"
#include "host/db/Connection.h"
#include "host/db/PgConnection.h"
#include "host/schema/Schema.h"

using namespace otc::db;
using otc::test::PgTestServer;
using testing::HasSubstr;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        if (had_) old_ = qgetenv(name);
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

QString refusal(const QString& address) {
    try {
        openPostgres(address);
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("(connected)");
}

int unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();  // closed again when probe goes
}

QString uniqueName(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

struct ProgramRun {
    int code;
    QString out, err;
};

ProgramRun otcctl(const QStringList& args) {
    QProcess p;
    p.start(otc::test::binPath("otcctl"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1000,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(DatabaseServerTest, DownServerAndWrongPasswordGiveClearMessages) {
    PgTestServer& server = PgTestServer::shared();
    const QString down = QStringLiteral("postgresql://otc@127.0.0.1:%1/otc").arg(unusedPort());
    EXPECT_THAT(refusal(down).toStdString(), HasSubstr("无法连接数据库服务器 " + down.toStdString()));

    const QString role = uniqueName("otc_pw_");
    PgConnection(server.address("postgres"))
        .executeNative(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right-secret'").arg(role));
    const QString address = server.tcpAddress("postgres", role);
    {
        ScopedEnv password("PGPASSWORD", "wrong-secret");
        const QString message = refusal(address);
        EXPECT_THAT(message.toStdString(), HasSubstr("password authentication failed"));
        EXPECT_THAT(message.toStdString(), testing::Not(HasSubstr("secret")));
    }
    {
        ScopedEnv password("PGPASSWORD", "right-secret");
        EXPECT_EQ(openPostgres(address)->query("select 1 from dual").rows.size(), 1u);
    }
    {
        // The password file, as libpq reads it (owner-only permissions).
        QTemporaryDir dir;
        const QString file = dir.filePath("pgpass");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("127.0.0.1:%1:*:%2:right-secret\n").arg(server.port()).arg(role).toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ScopedEnv passfile("PGPASSFILE", file);
        EXPECT_EQ(openPostgres(address)->query("select 1 from dual").rows.size(), 1u);
    }
    {
        // A service file names the server; the address names only the service.
        QTemporaryDir dir;
        const QString file = dir.filePath("pg_service.conf");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[desk]\nhost=127.0.0.1\nport=%1\nuser=%2\ndbname=postgres\n")
                    .arg(server.port())
                    .arg(role)
                    .toUtf8());
        f.close();
        ScopedEnv services("PGSERVICEFILE", file);
        ScopedEnv password("PGPASSWORD", "right-secret");
        EXPECT_EQ(openPostgres("postgresql:///?service=desk")->path(),
                  QStringLiteral("postgresql://%1@127.0.0.1:%2/postgres").arg(role).arg(server.port()));
    }
    // A password in the address is refused before anything is sent.
    EXPECT_THAT(
        refusal(
            QStringLiteral("postgresql://%1:right-secret@127.0.0.1:%2/postgres").arg(role).arg(server.port()))
            .toStdString(),
        HasSubstr("~/.pgpass"));

    const ProgramRun r = otcctl({"--db", down, "sql", "select 1 from dual"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err.toStdString(), HasSubstr("无法连接数据库服务器"));
}

TEST(DatabaseServerTest, OtcctlCreatesTheDemoDatabaseAndUpgradesIt) {
    PgTestServer& server = PgTestServer::shared();
    const QString address = server.address(uniqueName("otc_init_"));  // the server has no such database yet
    ProgramRun r = otcctl({"db", "init", "--demo", address});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr("含演示数据"));
    r = otcctl({"--db", address, "sql", "select count(*) from totcoptionregister where l_contract_no > 0"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_NE(r.out.section('\n', 1, 1).toInt(), 0);

    r = otcctl({"db", "init", address});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err.toStdString(), HasSubstr("数据库已含有数据表"));
    r = otcctl({"db", "upgrade", address});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr("已是最新版本"));
}

TEST(DatabaseServerTest, UpgradeRunsEveryMigrationInOneTransaction) {
    const QString address = PgTestServer::shared().createDatabase(false);
    QTemporaryDir dir;
    const auto write = [&](const char* name, const char* sql) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sql);
    };
    // Numbered above the program's own migrations, which a new database has.
    const int current = otc::schema::currentSchemaVersion();
    const QByteArray added = QByteArray::number(current + 1).rightJustified(4, '0') + "_add_column.sql";
    const QByteArray broken = QByteArray::number(current + 2).rightJustified(4, '0') + "_broken.sql";
    write(added.constData(), "ALTER TABLE totcoptionregister ADD COLUMN l_new_column INTEGER;");
    write(broken.constData(), "ALTER TABLE nosuch ADD COLUMN x INTEGER;");
    EXPECT_THROW(otc::schema::upgradeDatabase(address, dir.path()), DbError);
    EXPECT_EQ(otc::schema::storedSchemaVersion(address), current);
    EXPECT_THROW(openPostgres(address)->query("select l_new_column from totcoptionregister"), DbError);

    QFile::remove(dir.filePath(QString::fromLatin1(broken)));
    EXPECT_EQ(otc::schema::upgradeDatabase(address, dir.path()), current + 1);
    auto db = openPostgres(address);
    db->execute("update totcoptionregister set l_new_column = 7");  // a whole number column
    EXPECT_EQ(otc::schema::storedSchemaVersion(address), current + 1);
}

TEST(DatabaseServerTest, LettersChangeCaseWhateverLocaleTheDatabaseWasMadeWith) {
    // Under the C locale the server's own upper and lower map ASCII only.
    PgTestServer& server = PgTestServer::shared();
    const QString name = uniqueName("otc_clocale_");
    PgConnection(server.address("postgres"))
        .executeNative(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE 'C' ENCODING 'UTF8'").arg(name));
    otc::schema::createDatabase(server.address(name), false);
    auto db = openPostgres(server.address(name));
    EXPECT_EQ(
        db->query("select upper('äöü ß é'), lower('ÄÖÜ É Ж'), upper(12) from dual").rows.at(0),
        (std::vector<QVariant>{QStringLiteral("ÄÖÜ ß É"), QStringLiteral("äöü é ж"), QStringLiteral("12")}));
    db.reset();
    server.dropDatabase(server.address(name));
}

TEST(DatabaseServerTest, UpgradeBringsTheServersOwnFunctionsUpToDate) {
    // A database made before a function was added or changed.
    const QString address = PgTestServer::shared().createDatabase(false);
    PgConnection(address).executeNative(
        "DROP FUNCTION otc_add(numeric, numeric); "
        "CREATE OR REPLACE FUNCTION otc_replace(s text, search text, replacement text DEFAULT NULL) "
        "RETURNS text LANGUAGE sql AS $$ SELECT 'old' $$");
    QTemporaryDir none;
    EXPECT_EQ(otc::schema::upgradeDatabase(address, none.path()), otc::schema::storedSchemaVersion(address));
    auto db = openPostgres(address);
    EXPECT_EQ(db->query("select 0.1 + 0.2, replace('abc', 'b') from dual").rows.at(0),
              (std::vector<QVariant>{0.3, QStringLiteral("ac")}));
    // Run again, everything stays as it is.
    EXPECT_NO_THROW(otc::schema::upgradeDatabase(address, none.path()));
}

}  // namespace
