// Starts and stops the PostgreSQL server of a test run:
//   otc-test-pgserver start STATEFILE   (initdb, start, make the template databases)
//   otc-test-pgserver stop STATEFILE
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <exception>

#include "common/PgTestServer.h"
#include "host/db/Connection.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != "start" && args[1] != "stop")) {
        std::fprintf(stderr, "usage: otc-test-pgserver start|stop STATEFILE\n");
        return 2;
    }
    const QString state = args[2];
    try {
        if (args[1] == "start") {
            if (QFile::exists(state)) {
                // A run that ended without its stop step left its server behind.
                try {
                    otc::test::PgTestServer::fromStateFile(state).stop();
                } catch (const std::exception&) {
                }
            }
            auto server = otc::test::PgTestServer::start();
            try {
                server.createDatabase(true);  // makes the templates
                server.writeStateFile(state);
            } catch (...) {
                server.stop();  // a server without its templates serves nobody
                throw;
            }
            std::printf("PostgreSQL test server in %s, port %d\n", qPrintable(server.folder()),
                        server.port());
        } else {
            otc::test::PgTestServer::fromStateFile(state).stop();
            QFile::remove(state);
        }
    } catch (const otc::db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
