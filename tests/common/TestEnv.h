#pragma once
// Test environment for every test that touches the database, boxes or dialogs.
//
// Each test gets, in a fresh temporary folder:
//   - a database file with the schema and the demo data (or the schema alone
//     plus a caller-supplied SQL fixture), set as the host's default connection;
//     with OTC_TEST_ENGINE=postgresql a database of the same content on the
//     test server instead (dbPath() is then its postgresql:// address);
//   - operator 1 logged in and business date 20261222 (both configurable);
//   - a ScriptedPrompter installed as the prompter: queue the boxes the test
//     expects with prompter().expect(...); any other box fails the test with its
//     text, and expected boxes never shown fail it at the end;
//   - a ScriptedModalRunner installed as the modal runner: drive dialogs with
//     modals().on<TfrmX>([](TfrmX* form) { ... }); an unhandled modal form
//     fails the test;
//   - the back-end services registered on the service bus (when the back end
//     library is linked);
//   - a temporary file-server folder (env OTC_FILESERVER_DIR, and the file
//     server's root folder, system parameter 60621, on the local folder store
//     "file:///", system parameter 60616) and log folder (env OTC_LOG_DIR).
//
// Use it as a fixture:
//     #include "common/TestEnv.h"
//     class MyTest : public otc::test::TestEnv {};
//     TEST_F(MyTest, Something) { db()->query("select ..."); prompter().expect(...); }
// or, with options, override options():
//     class MyTest : public otc::test::TestEnv {
//         otc::test::TestEnvOptions options() const override { return {.demo = false, .fixtureSql = "..."}; }
//     };
// or hold a TestEnvironment object directly in a fixture of your own.
// Everything is undone when the test ends (previous prompter, runner, default
// connection and environment variables are restored).

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "host/db/Connection.h"
#include "host/testing/ScriptedModalRunner.h"
#include "host/testing/ScriptedPrompter.h"

namespace otc::test {

struct TestEnvOptions {
    bool demo = true;    // demo data on top of the schema
    QString fixtureSql;  // statements (Oracle dialect, each ending in ";") run after the schema/demo data
    int operatorNo = 1;  // logged-in operator
    int initDate = 20261222;  // business date YYYYMMDD
    bool registerBackend = true;
};

class TestEnvironment {
  public:
    explicit TestEnvironment(TestEnvOptions options = {});
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString dir() const { return dir_.path(); }
    QString dbPath() const { return dbPath_; }
    QString fileServerDir() const { return dir_.path() + QStringLiteral("/fileserver"); }
    QString logDir() const { return dir_.path() + QStringLiteral("/log"); }

    std::shared_ptr<otc::db::Connection> db() const { return connection_; }
    // Closes the connection and opens the same database again (for persistence checks).
    void reopen();

    host::testing::ScriptedPrompter& prompter() { return prompter_; }
    host::testing::ScriptedModalRunner& modals() { return modals_; }

    // Reports expected prompts that were never shown (called at the end, callable earlier).
    void verify();

  private:
    TestEnvOptions options_;
    QTemporaryDir dir_;
    QString dbPath_;
    std::shared_ptr<otc::db::Connection> connection_;
    host::testing::ScriptedPrompter prompter_;
    host::testing::ScriptedModalRunner modals_;
    std::optional<QByteArray> oldLogDir_, oldFileServerDir_;
};

class TestEnv : public ::testing::Test {
  protected:
    virtual TestEnvOptions options() const { return {}; }
    void SetUp() override;
    void TearDown() override;

    TestEnvironment& env() { return *env_; }
    std::shared_ptr<otc::db::Connection> db() const { return env_->db(); }
    host::testing::ScriptedPrompter& prompter() { return env_->prompter(); }
    host::testing::ScriptedModalRunner& modals() { return env_->modals(); }

  private:
    std::unique_ptr<TestEnvironment> env_;
};

// The fixture of tests that bring their own rows: the schema without the demo
// data, then the statements of fixture().
class SchemaOnlyTestEnv : public TestEnv {
  protected:
    virtual QString fixture() const { return {}; }
    TestEnvOptions options() const override {
        TestEnvOptions o;
        o.demo = false;
        o.fixtureSql = fixture();
        return o;
    }
};

// The path of a program built beside the tests (OTC_BIN_DIR, else the test's own folder).
QString binPath(const QString& program);

}  // namespace otc::test
