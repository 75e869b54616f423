/*
 * Runs a throw-away PostgreSQL server through its own command-line programs and hands out
 * databases on it. The open functions choose between SQLite and this server by onServer(), and
 * reach the server through shared(), which attaches to one described by a state file or starts one
 * for the process. A PgTestServer is just a folder, a port and a flag for the templates; it can be
 * copied, and its destruction stops nothing, so whoever calls start() must see to stop(). Failures
 * surface as std::runtime_error from fail().
 */
#include "common/PgTestServer.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "host/db/Connection.h"
#include "host/db/PgConnection.h"
#include "host/schema/Schema.h"
#include "host/schema/ServerSchema.h"

namespace otc::test {

namespace {

const QString kSuperuser = QStringLiteral("otc_test");
const QString kDemoTemplate = QStringLiteral("otc_template_demo");
const QString kEmptyTemplate = QStringLiteral("otc_template_empty");

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Asks pg_config first, but takes its answer only if initdb is there, since pg_config can be
// installed without the server programs. Otherwise it searches the Debian folders in reverse name
// order, so 16 is tried before 15.
QString serverBinDir() {
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFile::exists(dir + QStringLiteral("/initdb"))) return dir;
    }
    const QDir lib(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& v : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        if (QFile::exists(lib.filePath(v + QStringLiteral("/bin/initdb"))))
            return lib.filePath(v + QStringLiteral("/bin"));
    fail(QStringLiteral("PostgreSQL server programs not found (install Debian's postgresql package)"));
}

// The server refuses to run as root: then it runs as the system user postgres.
bool asRoot() { return geteuid() == 0; }

// Runs one of the server's programs (as postgres when we are root).
void run(const QString& program, const QStringList& args, const QString& logFile = {}) {
    QProcess p;
    QString exe = program;
    QStringList argv = args;
    // chown must stay with root, because postgres may not give files away; the other programs are
    // wrapped as runuser -u postgres -- program args.
    if (asRoot() && !program.startsWith(QLatin1String("chown"))) {
        argv.prepend(program);
        argv = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + argv;
        exe = QStringLiteral("runuser");
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, argv);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString log = QString::fromLocal8Bit(p.readAll());
        // pg_ctl sends the server's messages to its log file and not to the pipe read above, so
        // the reason for a failed start is added from there.
        if (!logFile.isEmpty()) {
            QFile f(logFile);
            if (f.open(QIODevice::ReadOnly)) log += QString::fromLocal8Bit(f.readAll());
        }
        fail(QStringLiteral("%1 failed: %2").arg(program, log));
    }
}

// Listening on port 0 makes the system pick a free port. The probe closes on return, which frees
// the port for the server to bind.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) fail(QStringLiteral("no free loopback port"));
    return probe.serverPort();
}

// Opens a connection for this one call. Callers pass a single statement, because PostgreSQL
// refuses to create or drop a database inside a transaction.
void exec(const QString& address, const QString& sql) {
    otc::db::PgConnection c(address);
    c.executeNative(sql);
}

}  // namespace

std::shared_ptr<db::Connection> openEmptyTestDatabase(const QString& folder) {
    if (!onServer()) return db::openSqlite(folder + QStringLiteral("/test.db"));
    return db::openPostgres(PgTestServer::shared().createEmptyDatabase());
}

// On SQLite the test works on the given file itself, so its writes stay there; on the server they
// go to a separate database.
std::shared_ptr<db::Connection> openTestCopyOf(const QString& sqlitePath) {
    if (!onServer()) return db::openSqlite(sqlitePath);
    auto copy = std::make_shared<db::PgConnection>(PgTestServer::shared().createEmptyDatabase());
    // One transaction around the whole copy: if copyToServer throws, no half-filled tables are
    // committed.
    copy->begin();
    otc::schema::copyToServer(sqlitePath, *copy);
    copy->commit();
    return copy;
}

bool onServer() { return qEnvironmentVariable("OTC_TEST_ENGINE") == QLatin1String("postgresql"); }

PgTestServer PgTestServer::start(const QString& base) {
    const QString bin = serverBinDir();
    const QString root = base.isEmpty() ? QDir::tempPath() : base;
    QDir().mkpath(root);
    PgTestServer s;
    // The folder also holds the Unix socket, whose full path Linux limits to about 107 bytes, so a
    // long base can keep the server from starting.
    s.folder_ = root + QStringLiteral("/otc-pg-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!QDir().mkpath(s.folder_)) fail(QStringLiteral("cannot create %1").arg(s.folder_));
    // Must come before initdb, which runs as postgres and creates the data folder in here.
    if (asRoot()) run(QStringLiteral("chown"), {QStringLiteral("postgres:"), s.folder_});
    const QString data = s.folder_ + QStringLiteral("/data");
    const QString log = s.folder_ + QStringLiteral("/server.log");
    // Trust on the socket is what lets address() work without a password. Over TCP a password is
    // required, so tcpAddress() needs a role that was created with one.
    run(bin + QStringLiteral("/initdb"),
        {QStringLiteral("-D"), data, QStringLiteral("-U"), kSuperuser, QStringLiteral("--auth-local=trust"),
         QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
    s.port_ = freePort();
    // Throw-away data: no flushing to disk; enough connections for parallel tests.
    const QStringList options{QStringLiteral("-c listen_addresses=127.0.0.1"),
                              QStringLiteral("-c port=%1").arg(s.port_),
                              QStringLiteral("-c unix_socket_directories=%1").arg(s.folder_),
                              QStringLiteral("-c fsync=off"),
                              QStringLiteral("-c synchronous_commit=off"),
                              QStringLiteral("-c full_page_writes=off"),
                              QStringLiteral("-c max_connections=400")};
    // -w waits until the server accepts connections, for at most 60 seconds, which stays within
    // the 120 seconds run() allows. The caller therefore gets a server it can connect to at once.
    run(bin + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), data, QStringLiteral("-l"), log, QStringLiteral("-w"), QStringLiteral("-t"),
         QStringLiteral("60"), QStringLiteral("-o"), options.join(u' '), QStringLiteral("start")},
        log);
    return s;
}

PgTestServer PgTestServer::fromStateFile(const QString& stateFile) {
    QFile f(stateFile);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("the test server was not started (no %1): see the test pg_server_start")
                 .arg(stateFile));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    PgTestServer s;
    // value() gives an empty string for a line that is not there, so a short file leads to port 0
    // and templates not ready instead of a crash.
    s.folder_ = lines.value(0);
    s.port_ = lines.value(1).toInt();
    s.templatesReady_ = lines.value(2) == QLatin1String("templates");
    return s;
}

// Saves the template flag as it stands now. Make the templates with createDatabase() before
// writing; a process that reads a file without the flag drops and rebuilds them itself.
void PgTestServer::writeStateFile(const QString& stateFile) const {
    QFile f(stateFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(stateFile));
    f.write(QStringLiteral("%1\n%2\n%3\n")
                .arg(folder_)
                .arg(port_)
                .arg(templatesReady_ ? QStringLiteral("templates") : QString())
                .toUtf8());
}

namespace {

// The process's own server, stopped when the process ends.
struct OwnServer {
    PgTestServer server;
    ~OwnServer() {
        // stop() can throw through run(), and an exception leaving a destructor would end the
        // process.
        try {
            server.stop();
        } catch (...) {
        }
    }
};

}  // namespace

// The lock covers the whole choice, so threads asking at the same time get the same server. A
// server found through a state file is not stopped here, as other processes may be using it.
PgTestServer& PgTestServer::shared() {
    static std::mutex mutex;
    static std::unique_ptr<PgTestServer> run;
    static std::unique_ptr<OwnServer> own;
    std::lock_guard lock(mutex);
    if (run) return *run;
    if (own) return own->server;
    // Under ctest the run's server is there (its start step is a fixture of
    // every test that needs it); a test program run by hand starts its own.
    QString state = qEnvironmentVariable("OTC_TEST_PG");
#ifdef OTC_TEST_PG_STATE
    if (state.isEmpty() && QFile::exists(QStringLiteral(OTC_TEST_PG_STATE)))
        state = QStringLiteral(OTC_TEST_PG_STATE);
#endif
    // A file named by OTC_TEST_PG is not checked for existence first, so a wrong name throws in
    // fromStateFile() and does not quietly start another server.
    if (!state.isEmpty()) {
        run = std::make_unique<PgTestServer>(fromStateFile(state));
        return *run;
    }
    own = std::make_unique<OwnServer>();
    own->server = start();
    return own->server;
}

void PgTestServer::stop() const {
    // QDir of an empty path means the current directory, which the removal below would then
    // delete.
    if (folder_.isEmpty()) return;
    const QString data = folder_ + QStringLiteral("/data");
    // Without the pid file no server is running, and pg_ctl stop would fail and leave the folder
    // behind. The immediate mode skips the clean shutdown, which is fine for data deleted right
    // after.
    if (QFile::exists(data + QStringLiteral("/postmaster.pid")))
        run(serverBinDir() + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("stop")});
    QDir(folder_).removeRecursively();
}

// A host that begins with a slash is taken as the socket's folder. The port is still needed,
// because it is part of the socket file's name.
QString PgTestServer::address(const QString& dbname) const {
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
        .arg(dbname, folder_)
        .arg(port_)
        .arg(kSuperuser);
}

QString PgTestServer::tcpAddress(const QString& dbname, const QString& user) const {
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(port_).arg(dbname);
}

QString PgTestServer::createDatabase(bool demo) {
    if (!templatesReady_) {
        // Templates are made once; a run's server has them from its start step.
        for (const bool withDemo : {false, true}) {
            const QString name = withDemo ? kDemoTemplate : kEmptyTemplate;
            // Clears what an earlier, interrupted attempt may have left. The flag is set only
            // after both templates are made, so a failure in between makes the next call start
            // over.
            exec(address(QStringLiteral("postgres")), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            otc::schema::createDatabase(address(name), withDemo);
        }
        templatesReady_ = true;
    }
    // Process id and random part keep parallel tests apart, as in t4711_9f3a01bc. The leading
    // letter and lower-case hex digits let the name stand unquoted in SQL.
    const QString name =
        QStringLiteral("t%1_%2").arg(getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // PostgreSQL refuses to copy a template while another session is connected to it, so keep no
    // connection to the two templates open.
    exec(address(QStringLiteral("postgres")),
         QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, demo ? kDemoTemplate : kEmptyTemplate));
    return address(name);
}

QString PgTestServer::createEmptyDatabase() {
    const QString name =
        QStringLiteral("t%1_%2").arg(getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    exec(address(QStringLiteral("postgres")), QStringLiteral("CREATE DATABASE %1").arg(name));
    return address(name);
}

void PgTestServer::dropDatabase(const QString& databaseAddress) {
    const QString name = otc::schema::serverDatabaseName(databaseAddress);
    if (name.isEmpty()) return;
    // FORCE ends sessions still connected to the database; without it one forgotten connection
    // would make the drop fail.
    exec(address(QStringLiteral("postgres")),
         QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

}  // namespace otc::test
