// The contract list of the contract entry page over 100,000 register rows:
// opened and fully fetched through the translator and the query component,
// against the same translated statement stepped through the raw SQLite API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "RawStep.h"
#include "host/db/OracleTranslator.h"
#include "host/db/SqlDialect.h"
#include "host/db/SqliteConnection.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractStatements.h"

using namespace otc::db;

namespace {

// The benchmarks that fetch the list compare their row count with this, so a statement that drops
// or repeats rows is marked as an error instead of being timed as a result.
constexpr int kRows = 100000;

// The numbers match the l_warrant_type_no values 2 to 5 that Database gives its register rows
// through 2 + i % 4.
const QString kContractList = otc::contracts::contractEntryList(QStringLiteral("2,3,4,5"));

// A temporary database file with its connection. Members are destroyed in reverse order, so db
// lets go of its connection before dir removes the directory; keep dir declared first.
struct Database {
    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> db;

    // Creates the tables, fills the small lookup tables and then the register.
    Database() {
        db = std::make_shared<SqliteConnection>(dir.filePath(QStringLiteral("bench.db")));
        db->execute(QStringLiteral(R"(
create table ttraderival (l_rival_id integer primary key, vc_name text);
create table tcombi (l_combi_id integer primary key, vc_combi_no text, vc_combi_name text);
create table tfundinfo (l_fund_id integer primary key, vc_fund_name text);
create table totcoptionwarrantype (l_warrant_type_parent_no integer, l_warrant_type_no integer primary key,
  vc_warrant_code text, vc_warrant_name text, c_status text);
create table totcoptionregister (l_contract_no integer, l_serial_modify integer, vc_contract_code text,
  vc_contract_name text, l_fund_id integer, l_combi_id integer, l_warrant_type_no integer, en_balance real,
  en_fee_rate real, en_participation_rate real, l_drawbenchmrk integer, l_begin_date integer, l_end_date integer,
  l_feepay_date integer, l_back_date integer, l_rival_id integer, l_valid_days integer, c_option_type text,
  vc_target_type text, vc_target_code text, vc_target_name text, en_exercise_price real, c_status text,
  c_pay_status text, c_trigger text, c_trigger_active text, en_year_yield_rate real, en_back_balance real,
  c_advance_close_flag text, l_operator_no integer, l_create_date integer, primary key (l_contract_no, l_serial_modify));
create index ix_register_type on totcoptionregister (l_warrant_type_no);
)"));
        // One transaction covers the whole filling. Otherwise each of the more than 100,000
        // inserts would be committed separately, which is very slow in a SQLite file.
        db->begin();
        // Counterparties, funds and combinations get the numbers 1 to 50, the same range that 1 +
        // i % 50 yields for the register rows.
        for (int i = 1; i <= 50; ++i) {
            db->execute(QStringLiteral("insert into ttraderival values (%1, '交易对手%1')").arg(i));
            db->execute(QStringLiteral("insert into tfundinfo values (%1, '基金%1')").arg(i));
            db->execute(QStringLiteral("insert into tcombi values (%1, 'C%1', '组合%1')").arg(i));
        }
        // Type 1 gets the parent -1, and types 2 to 5 get 1 as their parent, which makes a tree of
        // two levels.
        for (int t = 1; t <= 5; ++t)
            db->execute(
                QStringLiteral("insert into totcoptionwarrantype values (%1, %2, 'W%2', '期权类型%2', '1')")
                    .arg(t == 1 ? -1 : 1)
                    .arg(t));
        // Only the values that differ between rows are bound; the rest are literals. :no is used
        // twice, as the contract number and in the balance, so contract 7 has a balance of
        // 1000007.
        const QString insert = QStringLiteral(
            "insert into totcoptionregister values (:no, 1, :code, :name, :fund, :combi, :type, 1000000 + "
            ":no, 0.05, 0.8, 365,"
            " 20260101, 20261231, 20260105, 20270105, :rival, 365, '1', '1', '000300', '沪深300', 3800.5, "
            "'1', '0', '0', '0',"
            " 0.035, 1035000, '0', 7, 20251230)");
        for (int i = 1; i <= kRows; ++i) {
            // Every 10th contract has no counterparty, fund or combination known.
            const bool orphan = i % 10 == 0;
            // Contract 7 gets fund, combination and rival 8 and type 5. Contract 10 is an orphan:
            // fund and rival 999 are in no lookup table, and its combination is null. The list
            // must still return such rows to reach kRows.
            db->execute(insert, {{"no", i},
                                 {"code", QStringLiteral("OTC%1").arg(i, 8, 10, QLatin1Char('0'))},
                                 {"name", QStringLiteral("场外期权合约%1").arg(i)},
                                 {"fund", orphan ? 999 : 1 + i % 50},
                                 {"combi", orphan ? QVariant() : QVariant(1 + i % 50)},
                                 {"type", 2 + i % 4},
                                 {"rival", orphan ? 999 : 1 + i % 50}});
        }
        db->commit();
    }
};

// Built on the first call and shared by the benchmarks that need it, so the costly filling happens
// once per run.
Database& database() {
    static Database d;
    return d;
}

void BM_ContractListQueryComponent(benchmark::State& state) {
    auto& d = database();
    TKWQuery q;
    q.setConnection(d.db);
    q.setSql(kContractList);
    for (auto _ : state) {
        // Closing first makes each pass run the statement again instead of going over rows already
        // fetched.
        q.close();
        q.open();
        // Read every cell, as a full fetch does.
        qint64 touched = 0;
        // Looked up once per pass and reused as the cursor moves, so the lookup by name is not
        // paid for on each row.
        const QueryField number = q.fieldByName(QStringLiteral("l_contract_no"));
        for (q.first(); !q.eof(); q.next()) touched += number.asInteger();
        // Keeps the sum in use, so the compiler cannot drop the reads that produce it.
        benchmark::DoNotOptimize(touched);
        if (q.recordCount() != kRows) state.SkipWithError("wrong row count");
    }
    state.counters["rows"] = q.recordCount();
}

// The lower bound for the query component: the same statement on the same connection, without the
// component's own work.
void BM_ContractListRawSqlite(benchmark::State& state) {
    auto& d = database();
    // Translated outside the loop, so the timing covers preparing and stepping but not the
    // translation.
    const QByteArray sql = d.db->translate(kContractList).toUtf8();
    for (auto _ : state) {
        const qint64 rows = stepEveryRow(d.db->handle(), sql);
        // Also catches a statement that does not prepare, since stepEveryRow then returns -1.
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
}

// The translator alone, without its cache: statements per second.
void BM_TranslateContractList(benchmark::State& state) {
    // Calls the translator directly instead of through the connection, so every pass does the full
    // work.
    for (auto _ : state) benchmark::DoNotOptimize(translateOracle(kContractList));
    state.SetItemsProcessed(state.iterations());
}

// The same with the database's column catalog, as the connection translates.
void BM_TranslateContractListWithCatalog(benchmark::State& state) {
    // Fetched before the loop so that it is not timed, and held in a local so that the pointer
    // passed below stays valid.
    const auto catalog = database().db->catalog();
    for (auto _ : state)
        benchmark::DoNotOptimize(translateOracle(kContractList, sqliteDialect(), catalog.get()));
    state.SetItemsProcessed(state.iterations());
}

// MinTime is in seconds. The two list benchmarks get twice as long, as one pass there handles
// 100,000 rows.
BENCHMARK(BM_TranslateContractList)->MinTime(1.0);
BENCHMARK(BM_TranslateContractListWithCatalog)->MinTime(1.0);
BENCHMARK(BM_ContractListQueryComponent)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ContractListRawSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Must come before the run, because it reads the benchmark options from the command line.
    benchmark::Initialize(&argc, argv);
    database();  // build the file before timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
