/*
 * Sets up and takes down what a database test runs in. Construction has a fixed order: folders and
 * environment variables first, then a private database with its connection and fixture SQL, then
 * host caches and parameters, and last the scripted prompter and modal runner. The destructor
 * checks the expected boxes and then lets go of that state, and reopen() swaps the connection in
 * between. The gtest fixture owns one environment per test and turns construction exceptions into
 * test failures.
 */
#include "common/TestEnv.h"

#include "common/PgTestServer.h"
#include "host/core/HostContext.h"
#include "host/core/HostFunctions.h"
#include "host/core/ModalRunner.h"
#include "host/core/Prompter.h"

#if __has_include("host/schema/Schema.h")
#include "host/schema/Schema.h"
#define OTC_TEST_HAVE_SCHEMA 1
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <stdexcept>

// Being weak, the symbol has a null address when nothing linked defines it, so the constructor can
// test it before the call.
extern "C" void otc_backend_register() __attribute__((weak));

namespace otc::test {

namespace {

void failTest(const QString& message) { ADD_FAILURE() << message.toStdString(); }

// An empty optional means the variable was not set at all, which differs from set but empty:
// restoreEnv() then removes it again.
std::optional<QByteArray> setEnv(const char* name, const QString& value) {
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name)) old = qgetenv(name);
    qputenv(name, value.toUtf8());
    return old;
}

void restoreEnv(const char* name, const std::optional<QByteArray>& old) {
    if (old)
        qputenv(name, *old);
    else
        qunsetenv(name);
}

// Creating the demo database takes a while; it is built once per process and copied for each test.
QString templateDatabase(bool demo) {
    static QTemporaryDir folder;
    static QHash<bool, QString> made;
    auto it = made.constFind(demo);
    if (it != made.constEnd()) return *it;
    const QString path = folder.path() + (demo ? QStringLiteral("/demo.db") : QStringLiteral("/empty.db"));
#ifdef OTC_TEST_HAVE_SCHEMA
    otc::schema::createDatabase(path, demo);
#else
    throw std::runtime_error("no schema in this build");
#endif
    // Recorded only once the database is built, so a failed build leaves no entry behind and the
    // next call tries again.
    made.insert(demo, path);
    return path;
}

}  // namespace

TestEnvironment::TestEnvironment(TestEnvOptions options) : options_(std::move(options)) {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
    QDir().mkpath(fileServerDir());
    QDir().mkpath(logDir());
    oldLogDir_ = setEnv("OTC_LOG_DIR", logDir());
    oldFileServerDir_ = setEnv("OTC_FILESERVER_DIR", fileServerDir());

    if (onServer()) {
        dbPath_ = PgTestServer::shared().createDatabase(options_.demo);
    } else {
        dbPath_ = dir_.path() + QStringLiteral("/otc.db");
        if (!QFile::copy(templateDatabase(options_.demo), dbPath_))
            throw std::runtime_error("cannot copy the template database");
        // QFile::copy carries over the permissions of the source, and the test must be able to
        // write to its copy.
        QFile(dbPath_).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    connection_ = otc::db::openDatabase(dbPath_);
    otc::db::setDefaultConnection(connection_);
    if (!options_.fixtureSql.trimmed().isEmpty()) connection_->execute(options_.fixtureSql);

    otc::host::clearHostCaches();
    // The file server is the local folder store, and its root folder (system
    // parameter 60621) is the test's own folder.
    SetSysParameter(60616, QStringLiteral("file:///"));
    SetSysParameter(60621, fileServerDir());
    kwSetOperatorNo(options_.operatorNo);
    kwSetInitDate(options_.initDate);

    // The handlers go in before the host can reach either object, so an unexpected box is reported
    // through gtest from the start.
    prompter_.setFailureHandler(failTest);
    modals_.setFailureHandler(failTest);
    otc::host::setPrompter(&prompter_);
    otc::host::setModalRunner(&modals_);

    if (options_.registerBackend && otc_backend_register) otc_backend_register();
}

TestEnvironment::~TestEnvironment() {
    verify();
    // The host holds plain pointers to members of this object, so they are cleared before those
    // members die.
    otc::host::setPrompter(nullptr);
    otc::host::setModalRunner(nullptr);
    otc::db::setDefaultConnection(nullptr);
    otc::db::registerConnection(QStringLiteral("otc"), nullptr);
    // Released before the drop, because PostgreSQL refuses to drop a database that still has
    // sessions.
    connection_.reset();
    if (onServer()) {
        try {
            PgTestServer::shared().dropDatabase(dbPath_);
        } catch (const std::exception&) {
            // The server and its databases go at the end of the run anyway.
        }
    }
    otc::host::clearHostCaches();
    kwSetOperatorNo(0);
    restoreEnv("OTC_LOG_DIR", oldLogDir_);
    restoreEnv("OTC_FILESERVER_DIR", oldFileServerDir_);
}

void TestEnvironment::reopen() {
    // A caller that kept the pointer from db() still holds the old connection after this.
    otc::db::setDefaultConnection(nullptr);
    connection_.reset();
    connection_ = otc::db::openDatabase(dbPath_);
    otc::db::setDefaultConnection(connection_);
}

void TestEnvironment::verify() { prompter_.verifyAllAsked(); }

void TestEnv::SetUp() {
    try {
        // options() is virtual, so it is called here and not in the constructor, where an override
        // would not be reached yet.
        env_ = std::make_unique<TestEnvironment>(options());
    } catch (const otc::db::DbError& e) {
        FAIL() << "test environment: " << e.message().toStdString();
    } catch (const std::exception& e) {
        FAIL() << "test environment: " << e.what();
    }
}

void TestEnv::TearDown() { env_.reset(); }

QString binPath(const QString& program) {
    QString dir = qEnvironmentVariable("OTC_BIN_DIR");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
    return dir + QLatin1Char('/') + program;
}

}  // namespace otc::test
