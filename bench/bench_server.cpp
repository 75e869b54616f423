// Entry + review of contracts through the back-end server (TLS on loopback)
// with 1, 4 and 16 client connections, against the in-process back end on the
// same database in the same run: requests per second and the latency of one
// request (p50, p99), with one and with four database connections (workers)
// on the server. The four-eyes rule is off here, so that each connection
// enters and reviews its own contracts as one operator.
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
#include "host/core/BusPacket.h"
#include "host/core/HostFunctions.h"
#include "host/core/ServiceBus.h"
#include "host/db/Connection.h"
#include "host/remote/RemoteBus.h"
#include "host/schema/Schema.h"

namespace {

using Call = std::function<int(const QString& service, const QString& request, QString& reply)>;

constexpr int kPairsPerConnection = 60;

using otc::test::requestText;
using otc::test::reviewRequestText;

struct Desk {
    QTemporaryDir dir;
    QString db;
    otc::test::TestPki pki;
    std::map<int, std::unique_ptr<otc::test::BackendServerProcess>> servers;  // by worker count
    QString error;

    Desk() {
        db = dir.filePath("bench.db");
        try {
            otc::schema::createDatabase(db, true);
            otc::db::setDefaultConnection(otc::db::openSqlite(db));
            otc::db::defaultConnection()->execute(otc::test::testUnderlyingSql());
            kwSetInitDate(20261222);
            SetSysParameter(otc::backend::kFourEyesParameter, "0");
        } catch (const std::exception& e) {
            error = otc::db::errorMessage(e);
            return;
        }
        otc::backend::registerServices();
        error = otc::test::TestPki::make(dir.filePath("pki"), pki);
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

Desk& desk() {
    static Desk d;
    return d;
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

Round throughServer(int connections, quint16 port) {
    Round round;
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::atomic<int> errors{0};
    std::latch ready(connections + 1), go(1);
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            otc::host::remote::RemoteOptions o;
            o.server = {"127.0.0.1", port};
            o.caFile = desk().pki.ca();
            otc::host::remote::RemoteBus bus(o);
            if (!bus.login(1, "123456").ok()) ++errors;  // log-in is not part of the timing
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

Round inProcess() {
    Round round;
    std::atomic<int> errors{0};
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
    if (!desk().error.isEmpty()) {
        state.SkipWithError(desk().error.toUtf8().constData());
        return;
    }
    Round r;
    for (auto _ : state) {
        r = inProcess();
        state.SetIterationTime(r.seconds);
    }
    report(state, r);
}
BENCHMARK(BM_EntryReviewInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EntryReviewThroughServer(benchmark::State& state) {
    const quint16 port = desk().error.isEmpty() ? desk().serverPort(int(state.range(1))) : 0;
    if (port == 0) {
        state.SkipWithError(desk().error.toUtf8().constData());
        return;
    }
    Round r;
    for (auto _ : state) {
        r = throughServer(int(state.range(0)), port);
        state.SetIterationTime(r.seconds);
    }
    report(state, r);
}
BENCHMARK(BM_EntryReviewThroughServer)
    ->ArgNames({"connections", "workers"})
    ->ArgsProduct({{1, 4, 16}, {1, 4}})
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
