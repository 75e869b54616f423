// otc-backend: the back-end services as a server for the host clients of a desk.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "backend/server/BackendServer.h"
#include "host/db/Connection.h"
#include "host/remote/RemoteBus.h"

namespace {

// Both ends stay -1 until main creates the pair. onSignal writes to index 1 and the notifier in
// main watches index 0; the handlers are installed after the pair exists, so onSignal never writes
// to -1.
int g_signalPipe[2] = {-1, -1};

// A signal can interrupt any code, even an allocation, so only async-signal-safe calls are allowed
// here. Qt calls are not, which is why one byte is written and the real work waits for the event
// loop.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

void fail(const QString& text) { std::fprintf(stderr, "otc-backend: %s\n", text.toUtf8().constData()); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("otc-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("场外期权 back-end server"));
    parser.addHelpOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database."), QStringLiteral("DB"));
    QCommandLineOption listenOption(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (host:port)."),
                                    QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:7701"));
    QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."),
                                  QStringLiteral("FILE"));
    QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Server private key (PEM)."),
                                 QStringLiteral("FILE"));
    QCommandLineOption workersOption(QStringLiteral("workers"),
                                     QStringLiteral("Database connections, one per worker thread."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({dbOption, listenOption, certOption, keyOption, workersOption});
    parser.process(app);

    otc::host::remote::ServerAddress listen;
    QString error;
    if (!otc::host::remote::ServerAddress::parse(parser.value(listenOption), listen, &error)) {
        // Port 0 asks for any free port.
        if (!parser.value(listenOption).endsWith(QLatin1String(":0"))) {
            fail(error);
            return 2;
        }
        listen.host = parser.value(listenOption).chopped(2);
        listen.port = 0;
    }
    QHostAddress address;
    // setAddress reads IP literals and looks up no names, so localhost is mapped by hand and any
    // other name ends with exit code 2.
    if (!address.setAddress(listen.host)) {
        if (listen.host == QLatin1String("localhost")) {
            address = QHostAddress::LocalHost;
        } else {
            fail(QStringLiteral("监听地址应为IP地址: %1").arg(listen.host));
            return 2;
        }
    }
    bool ok = false;
    const int workers = parser.value(workersOption).toInt(&ok);
    // toInt clears ok for text that is no number, so abc, 0 and 257 are all refused, before a
    // database or certificate is touched.
    if (!ok || workers < 1 || workers > 256) {
        fail(QStringLiteral("--workers 应为 1 到 256"));
        return 2;
    }
    if (!parser.isSet(dbOption) || !parser.isSet(certOption) || !parser.isSet(keyOption)) {
        fail(QStringLiteral("需要 --db, --cert 和 --key"));
        return 2;
    }

    otc::backend::server::ServerOptions options;
    options.address = address;
    options.port = listen.port;
    options.certFile = parser.value(certOption);
    options.keyFile = parser.value(keyOption);
    options.workers = workers;
    const QString db = parser.value(dbOption);
    // The server gets a function that opens the database instead of an open connection. The lambda
    // holds its own copy of the path.
    options.openDatabase = [db] { return otc::db::openDatabase(db); };

    otc::backend::server::BackendServer server(options);
    if (!server.start()) {
        fail(server.error());
        return 1;
    }
    // The line tests and scripts wait for; with port 0 it names the port taken.
    std::printf("listening %s:%u\n", address.toString().toUtf8().constData(), unsigned(server.port()));
    // Standard output to a pipe or file is buffered in blocks; without the flush a waiting script
    // would not see the line while the server runs.
    std::fflush(stdout);

    // SIGTERM and SIGINT stop the server in order: sessions are told, running requests finish.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        fail(QStringLiteral("socketpair failed"));
        return 1;
    }
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char c;
        // The byte must be taken out, or the notifier would fire again at once for the same
        // signal.
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        server.stop();
        // The event loop runs on for 300 ms after stop() returns, so events still queued can be
        // handled before exec ends. A second signal in that time calls stop() again.
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    });
    // The handlers go in last, when the pair and the notifier are ready; until then either signal
    // ends the process by its default action.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    return QCoreApplication::exec();
}
