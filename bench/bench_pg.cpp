// The server engine under load, in one run against its peers:
//  - the contract entry list over 100,000 contracts through the translator and
//    the query component, against the same translated statement sent with raw
//    libpq (every cell read); the ratio is printed at the end;
//  - the same list and the review list (no ORDER BY) read in slices as the
//    list page reads them (a server-side cursor on a reader connection): the
//    first rows, and every row in, against the raw libpq read of the whole list;
//  - contract entry + review through the back end, with 1, 4 and 16 client
//    processes on one server at once (each its own connection): requests per
//    second.
// The server is the one OTC_BENCH_PG names (a postgresql:// address of a
// database this benchmark may fill), else one of its own in a temporary folder.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "backend/Services.h"
#include "common/BackendRequests.h"
#include "common/PgTestServer.h"
#include "host/core/BusPacket.h"
#include "host/core/HostFunctions.h"
#include "host/core/ServiceBus.h"
#include "host/db/PgConnection.h"
#include "host/db/TKWQuery.h"
#include "host/schema/Schema.h"
#include "module/contracts/ContractStatements.h"

namespace {

constexpr int kContracts = 100000;
constexpr int kPairsPerClient = 100;

const QString kList = otc::contracts::contractEntryList(
    QStringLiteral("2,3"),
    QStringLiteral(" and a.c_status in ('1','0') order by a.c_status,a.l_contract_no desc"));

// The review page's list (no ORDER BY), its status list taking in every contract.
const QString kReviewList = otc::contracts::contractCheckList(
    QStringLiteral("2,3"), QStringLiteral(" and (a.c_status in ('0','1') ) "));

using otc::test::requestText;
using otc::test::reviewRequestText;

// The same 100,000 contracts as the embedded engine's list benchmark.
const char* const kListRows = R"sql(
insert into tfundinfo (l_fund_id, vc_fund_code, vc_fund_name)
  select i, 'F' || lpad(i::text, 3, '0'), '基金' || i from generate_series(1, 40) i;
insert into tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, l_expire_date)
  select i, 'C' || lpad(i::text, 3, '0'), '组合' || i, 1 + i % 40, '6', 0 from generate_series(1, 80) i;
insert into ttraderival (l_rival_id, vc_name) select i, '交易对手' || i from generate_series(1, 30) i;
insert into totcoptionwarrantype (l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, vc_warrant_name)
  values (-1, 1, 'T1', '场外期权'), (1, 2, 'T2', '雪球'), (1, 3, 'T3', '鲨鱼鳍');
insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id,
  l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, en_participation_rate, l_drawbenchmrk, l_begin_date,
  l_end_date, l_feepay_date, l_back_date, l_rival_id, l_valid_days, c_option_type, vc_target_type, vc_target_code,
  vc_target_name, en_exercise_price, c_status, c_pay_status, c_trigger, c_trigger_active, en_year_yield_rate,
  en_back_balance, c_advance_close_flag, l_operator_no, l_create_date)
  select i, 1, 'OTC' || lpad(i::text, 8, '0'), '场外期权合约' || i, 1 + i % 40,
         case when i % 10 = 0 then null else 1 + i % 80 end, 2 + i % 2, 1000000 + i, 0.05, 0.8, 365, 20260101,
         20261231, 20260105, 20270105, 1 + i % 30, 365, '1', '1', '000300', '沪深300', 3800.5,
         case when i % 7 = 0 then '0' else '1' end, '0', '0', '0', 0.035, 1035000, '0', 1, 20251230
    from generate_series(1, 100000) i;
analyze;
)sql";

struct Server {
    std::unique_ptr<otc::test::PgTestServer> own;
    QString listDb, deskDb;

    Server() {
        QString base = qEnvironmentVariable("OTC_BENCH_PG");
        if (base.isEmpty()) {
            own = std::make_unique<otc::test::PgTestServer>(otc::test::PgTestServer::start());
            listDb = own->createDatabase(false);
            deskDb = own->createDatabase(true);
        } else {
            listDb = deskDb = base;
            otc::schema::createDatabase(base, true);
        }
        otc::db::PgConnection(listDb).executeNative(QString::fromUtf8(kListRows));
        otc::db::PgConnection desk(deskDb);
        desk.execute(otc::test::testUnderlyingSql());
        otc::db::setDefaultConnection(std::make_shared<otc::db::PgConnection>(deskDb));
        SetSysParameter(otc::backend::kFourEyesParameter, "0");  // each client reviews its own entries
        otc::db::setDefaultConnection(nullptr);
    }
    ~Server() {
        if (own) own->stop();
    }
};

Server& server() {
    static Server s;
    return s;
}

std::map<std::string, double> meanMs;

void BM_ListThroughQuery(benchmark::State& state) {
    auto db = std::make_shared<otc::db::PgConnection>(server().listDb);
    otc::db::TKWQuery query;
    query.setConnection(db);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        query.close();
        query.setSql(kList);
        query.open();
        total += double(t.nsecsElapsed()) / 1e6;
        if (query.recordCount() != kContracts) state.SkipWithError("wrong row count");
    }
    if (state.iterations() > 0) meanMs["query"] = total / double(state.iterations());
}

void BM_ListRawLibpq(benchmark::State& state) {
    otc::db::PgConnection db(server().listDb);
    const QByteArray sql = db.translate(kList).toUtf8();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PGresult* res = PQexec(db.handle(), sql.constData());
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(res));
            PQclear(res);
            break;
        }
        qint64 bytes = 0;
        const int rows = PQntuples(res), cols = PQnfields(res);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (!PQgetisnull(res, r, c)) bytes += PQgetlength(res, r, c) + (PQgetvalue(res, r, c)[0] & 1);
        benchmark::DoNotOptimize(bytes);
        PQclear(res);
        total += double(t.nsecsElapsed()) / 1e6;
        if (rows != kContracts) state.SkipWithError("wrong row count");
    }
    if (state.iterations() > 0) meanMs["raw"] = total / double(state.iterations());
}

// The list read in slices: the first slice (the first 1,000 rows), then the rest.
void BM_ListInSlices(benchmark::State& state) {
    auto db = std::make_shared<otc::db::PgConnection>(server().listDb);
    const bool review = state.range(0) == 1;
    otc::db::TKWQuery query;
    query.setConnection(db);
    query.setStreamed(true);
    double first = 0, complete = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        query.close();
        query.setSql(review ? kReviewList : kList);
        query.open();
        first += double(t.nsecsElapsed()) / 1e6;
        query.fetchAll();
        complete += double(t.nsecsElapsed()) / 1e6;
        if (query.recordCount() != kContracts || !query.isComplete()) state.SkipWithError("wrong row count");
    }
    if (state.iterations() == 0) return;
    const std::string list = review ? "review" : "entry";
    meanMs["first " + list] = first / double(state.iterations());
    meanMs["complete " + list] = complete / double(state.iterations());
}

// Nanoseconds of the system's monotonic clock, the same in every process.
qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Entry + review pairs from several client processes at once. Each client
// reports when its first request went and its last answer came; the time is
// from the first start to the last end, so process start-up does not count.
void BM_EntryAndReview(benchmark::State& state) {
    const int clients = int(state.range(0));
    double requests = 0, seconds = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < clients; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationFilePath(), {"--client", server().deskDb});
            procs.push_back(std::move(p));
        }
        qint64 first = std::numeric_limits<qint64>::max(), last = 0;
        for (auto& p : procs) {
            p->waitForFinished(600000);
            if (p->exitCode() != 0) state.SkipWithError(p->readAllStandardError().constData());
            const QList<QByteArray> span = p->readAllStandardOutput().trimmed().split(' ');
            first = std::min(first, span.value(0).toLongLong());
            last = std::max(last, span.value(1).toLongLong());
        }
        seconds += double(last - first) / 1e9;
        requests += 2.0 * kPairsPerClient * clients;
    }
    state.counters["requests_per_s"] = requests / seconds;
    meanMs["rps" + std::to_string(clients)] = requests / seconds;
}

BENCHMARK(BM_ListThroughQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ListRawLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ListInSlices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EntryAndReview)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);

// One client process: its own connection, kPairsPerClient entries each reviewed.
int runClient(const QString& address) {
    try {
        otc::db::setDefaultConnection(std::make_shared<otc::db::PgConnection>(address));
        kwSetInitDate(20261222);
        otc::backend::registerServices();
        const QString entry = requestText(otc::test::entryRequestFields(1));
        const qint64 start = monotonicNs();
        for (int i = 0; i < kPairsPerClient; ++i) {
            QString reply;
            if (otc::host::callService("xvc_cwopt_entr", entry, reply) != 0) {
                std::fprintf(stderr, "entry: %s\n", qPrintable(reply));
                return 1;
            }
            otc::host::BusPacket answer;
            answer.read(reply);
            if (otc::host::callService("svc_cwopt_review",
                                       reviewRequestText(answer.value("l_contract_no").toLongLong()),
                                       reply) != 0) {
                std::fprintf(stderr, "review: %s\n", qPrintable(reply));
                return 1;
            }
        }
        std::printf("%lld %lld\n", static_cast<long long>(start), static_cast<long long>(monotonicNs()));
    } catch (const otc::db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--client") return runClient(QString::fromUtf8(argv[2]));
    benchmark::Initialize(&argc, argv);
    try {
        server();  // built before anything is timed
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server: %s\n", qPrintable(otc::db::errorMessage(e)));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (meanMs.count("query") && meanMs.count("raw"))
        std::printf("list through translator and query %.1f ms, raw libpq %.1f ms, ratio %.2f\n",
                    meanMs["query"], meanMs["raw"], meanMs["query"] / meanMs["raw"]);
    for (const char* list : {"entry", "review"})
        if (meanMs.count(std::string("first ") + list) && meanMs.count("raw"))
            std::printf(
                "%s list in slices: first rows %.1f ms, every row %.1f ms (%.2f of raw libpq's whole read)\n",
                list, meanMs[std::string("first ") + list], meanMs[std::string("complete ") + list],
                meanMs[std::string("complete ") + list] / meanMs["raw"]);
    for (int c : {1, 4, 16})
        if (meanMs.count("rps" + std::to_string(c)))
            std::printf("entry + review with %d client processes: %.0f requests/s\n", c,
                        meanMs["rps" + std::to_string(c)]);
    return 0;
}
