// Entry + review of contracts through the back-end server (TLS on loopback)
// with 1, 4 and 16 client connections, against the in-process back end on the
// same database in the same run: requests per second and the latency of one
// request (p50, p99), with one and with four database connections (workers)
// on the server, on an SQLite file and on a PostgreSQL server. The four-eyes rule is off here, so that each
// connection enters and reviews its own contracts as one operator.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "backend/Services.h"
#include "common/BackendRequests.h"
#include "common/BackendServerProcess.h"
#include "common/PgTestServer.h"
#include "host/core/BusPacket.h"
#include "host/core/HostFunctions.h"
#include "host/core/ServiceBus.h"
#include "host/db/Connection.h"
#include "host/remote/RemoteBus.h"
#include "host/schema/Schema.h"

namespace {

using Call = std::function<int(const QString& service, const QString& request, QString& reply)>;

constexpr int kPairsPerConnection = 100;
// Untimed pairs first, so that statement caches and the database's own are warm.
constexpr int kWarmUpPairs = 5;

using otc::test::requestText;
using otc::test::reviewRequestText;

// The desk's database: an SQLite file, or a database on a PostgreSQL server of
// the benchmark's own (started as the tests start theirs).
struct Desk {
    QTemporaryDir dir;
    QString db;
    std::unique_ptr<otc::test::PgTestServer> pg;
    std::shared_ptr<otc::db::Connection> connection;  // the in-process back end's
    otc::test::TestPki pki;
    std::map<int, std::unique_ptr<otc::test::BackendServerProcess>> servers;  // by worker count
    QString error;

    explicit Desk(bool onServer) {
        try {
            if (onServer) {
                pg = std::make_unique<otc::test::PgTestServer>(otc::test::PgTestServer::start());
                db = pg->createDatabase(true);
            } else {
                db = dir.filePath("bench.db");
                otc::schema::createDatabase(db, true);
            }
            connection = otc::db::openDatabase(db);
            otc::db::setDefaultConnection(connection);
            connection->execute(otc::test::testUnderlyingSql());
            kwSetInitDate(20261222);
            SetSysParameter(otc::backend::kFourEyesParameter, "0");
        } catch (const std::exception& e) {
            error = otc::db::errorMessage(e);
            return;
        }
        error = otc::test::TestPki::make(dir.filePath("pki"), pki);
    }
    ~Desk() {
        servers.clear();
        if (pg) pg->stop();
    }

    // The server with that many workers, started on first use; 0 when it cannot start.
    quint16 serverPort(int workers) {
        auto& server = servers[workers];
        if (!server) {
            server = std::make_unique<otc::test::BackendServerProcess>();
            const QString failed = server->start(QCoreApplication::applicationDirPath(), db, pki,
                                                 {"--workers", QString::number(workers)});
            if (!failed.isEmpty()) error = failed;
        }
        return error.isEmpty() ? server->port() : 0;
    }
};

// range 0 of every benchmark: 0 the SQLite file, 1 the PostgreSQL server.
Desk& desk(int64_t engine) {
    static const bool registered = (otc::backend::registerServices(), true);
    (void)registered;
    static Desk file(false);
    static Desk server(true);
    return engine == 0 ? file : server;
}

struct Round {
    std::vector<double> latenciesMs;
    double seconds = 0;
    int errors = 0;
};

// pairs entries and reviews on one call path, latencies appended.
void enterAndReview(const Call& call, int pairs, std::vector<double>& latencies, std::atomic<int>& errors) {
    const QString entry = requestText(otc::test::entryRequestFields(1));
    QElapsedTimer t;
    for (int i = 0; i < pairs; ++i) {
        QString reply;
        t.start();
        int code = call("xvc_cwopt_entr", entry, reply);
        latencies.push_back(double(t.nsecsElapsed()) / 1e6);
        otc::host::BusPacket r;
        r.read(reply);
        const qint64 no = r.value("l_contract_no").toLongLong();
        if (code != 0 || no <= 0) {
            ++errors;
            continue;
        }
        t.start();
        code = call("svc_cwopt_review", reviewRequestText(no), reply);
        latencies.push_back(double(t.nsecsElapsed()) / 1e6);
        if (code != 0) ++errors;
    }
}

Round throughServer(const Desk& d, int connections, quint16 port) {
    Round round;
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::atomic<int> errors{0};
    std::latch ready(connections + 1), go(1);
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            otc::host::remote::RemoteOptions o;
            o.server = {"127.0.0.1", port};
            o.caFile = d.pki.ca();
            otc::host::remote::RemoteBus bus(o);
            if (!bus.login(1, "123456").ok()) ++errors;  // log-in is not part of the timing
            const auto call = [&](const QString& s, const QString& rq, QString& rp) {
                return bus.call(s, rq, rp);
            };
            std::vector<double> untimed;
            enterAndReview(call, kWarmUpPairs, untimed, errors);
            ready.count_down();
            go.wait();
            enterAndReview(
                [&](const QString& s, const QString& rq, QString& rp) { return bus.call(s, rq, rp); },
                kPairsPerConnection, latencies[size_t(c)], errors);
            bus.logout();
        });
    }
    ready.arrive_and_wait();
    QElapsedTimer wall;
    wall.start();
    go.count_down();
    for (auto& t : threads) t.join();
    round.seconds = double(wall.nsecsElapsed()) / 1e9;
    for (auto& l : latencies) round.latenciesMs.insert(round.latenciesMs.end(), l.begin(), l.end());
    round.errors = errors;
    return round;
}

Round inProcess(const Desk& d) {
    otc::db::setDefaultConnection(d.connection);
    Round round;
    std::atomic<int> errors{0};
    std::vector<double> untimed;
    enterAndReview(otc::host::callService, kWarmUpPairs, untimed, errors);
    QElapsedTimer wall;
    wall.start();
    enterAndReview(otc::host::callService, kPairsPerConnection, round.latenciesMs, errors);
    round.seconds = double(wall.nsecsElapsed()) / 1e9;
    round.errors = errors;
    return round;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// The benchmark's own time is the round's wall time without the log-ins.
void report(benchmark::State& state, const Round& r) {
    state.counters["p50_ms"] = percentile(r.latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(r.latenciesMs, 0.99);
    state.counters["errors"] = r.errors;
    state.SetItemsProcessed(int64_t(r.latenciesMs.size()));
}

void BM_EntryReviewInProcess(benchmark::State& state) {
    Desk& d = desk(state.range(0));
    if (!d.error.isEmpty()) {
        state.SkipWithError(d.error.toUtf8().constData());
        return;
    }
    Round r;
    for (auto _ : state) {
        r = inProcess(d);
        state.SetIterationTime(r.seconds);
    }
    report(state, r);
}
BENCHMARK(BM_EntryReviewInProcess)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_EntryReviewThroughServer(benchmark::State& state) {
    Desk& d = desk(state.range(0));
    const quint16 port = d.error.isEmpty() ? d.serverPort(int(state.range(2))) : 0;
    if (port == 0) {
        state.SkipWithError(d.error.toUtf8().constData());
        return;
    }
    Round r;
    for (auto _ : state) {
        r = throughServer(d, int(state.range(1)), port);
        state.SetIterationTime(r.seconds);
    }
    report(state, r);
}
BENCHMARK(BM_EntryReviewThroughServer)
    ->ArgNames({"postgresql", "connections", "workers"})
    ->ArgsProduct({{0, 1}, {1, 4, 16}, {1, 4}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
