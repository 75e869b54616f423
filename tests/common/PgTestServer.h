#pragma once
// A PostgreSQL server of the tests' own: initdb into a temporary folder, the
// socket in that folder and a loopback port, stopped and removed at the end.
// Under ctest one server serves the whole run (otc-test-pgserver starts it and
// writes where it is to the build's pgtest.state, or the file OTC_TEST_PG
// names); a test program run on its own starts one for its process. A server that cannot be started fails
// the test that needs it: nothing is skipped.
//
// Tests run on the server when OTC_TEST_ENGINE is "postgresql" (ctest runs the
// database and back-end tests a second time with --otc-engine=postgresql,
// which sets it).

#include <QString>
#include <memory>

namespace otc {
namespace test {

// True when this test process runs its database tests on the server.
bool onServer();

}  // namespace test
namespace db {
class Connection;
}
namespace test {

// A new, empty database of the engine under test: an SQLite file in folder, or
// a database on the test server.
std::shared_ptr<db::Connection> openEmptyTestDatabase(const QString& folder);

// An SQLite database as the engine under test has it: the file itself, or a
// copy on the test server made as the server schema is made.
std::shared_ptr<db::Connection> openTestCopyOf(const QString& sqlitePath);

class PgTestServer {
  public:
    // Starts a server in a new folder below base (the system's temporary folder
    // when empty). Throws std::runtime_error with the server's log on failure.
    static PgTestServer start(const QString& base = {});
    // The server whose state file a start wrote.
    static PgTestServer fromStateFile(const QString& stateFile);
    // The server of this test process: the run's (OTC_TEST_PG) or one of its own.
    static PgTestServer& shared();

    void writeStateFile(const QString& stateFile) const;
    void stop() const;

    // Address of a database as the superuser (socket, no password).
    QString address(const QString& dbname) const;
    // Address over the loopback port, for a role that logs in with a password.
    QString tcpAddress(const QString& dbname, const QString& user) const;
    QString folder() const { return folder_; }
    int port() const { return port_; }

    // A fresh database copied from the template with the schema (and the demo
    // data); the templates are made on first use.
    QString createDatabase(bool demo);
    // An empty database (nothing but the server's own objects).
    QString createEmptyDatabase();
    void dropDatabase(const QString& address);

  private:
    QString folder_;
    int port_ = 0;
    bool templatesReady_ = false;
};

}  // namespace test
}  // namespace otc
