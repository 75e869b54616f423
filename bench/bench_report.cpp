// The contract report workspace over 1,000,000 contracts in the register and
// 1,000,000 in its history, driven as a user drives it: open the list (both
// boxes ticked), sort by a title, select 10,000 rows and total them; the same
// with the history box. Each open is set against stepping the same statement
// with the raw sqlite3 API in the same run; the figures are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "RawStep.h"
#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"
#include "host/db/SqliteConnection.h"
#include "host/db/TKWQuery.h"
#include "host/schema/Schema.h"
#include "module/report/TfrmOtcoptionReportMain.h"

namespace {

// Must not be a multiple of 7919, a prime: the contract codes and the row selection both step
// through the range by 7919 modulo this count, and values repeat only if the two share a factor.
// Here 1,000,000 has only the factors 2 and 5, so each number comes up exactly once.
constexpr int kContracts = 1000000;
constexpr int kSelected = 10000;

// Any failure ends the process with status 1, because timings over a half-filled database would
// mean nothing. The message is allocated by SQLite and so goes back through sqlite3_free.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: %s\n", error ? error : "?");
        sqlite3_free(error);
        std::exit(1);
    }
}

// The folder is declared before the connection, so on destruction the fixture gives up its share
// of the connection before the folder and the database file in it are removed.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<otc::db::SqliteConnection> db;

    Fixture() {
        const QString path = dir.filePath(QStringLiteral("report.db"));
        otc::schema::createDatabase(path, true);  // the demo data: funds, combinations, dictionaries
        db = std::make_shared<otc::db::SqliteConnection>(path);
        // ReportPage is handed no connection, so the default one has to be in place before a page
        // is built.
        otc::db::setDefaultConnection(db);
        kwSetOperatorNo(1);
        kwSetInitDate(20261222);
        sqlite3* h = db->handle();
        // One transaction spans the deletes and both bulk inserts. The deletes clear contracts
        // left by the demo data, which would otherwise upset the exact row counts checked in the
        // benchmarks.
        exec(h, "begin");
        exec(h, "delete from totcoptionregister");
        exec(h, "delete from thisotcoptionregister");
        // Every status, fund and combination of the demo; names in a scrambled order.
        const QByteArray contracts =
            QStringLiteral(
                "insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, "
                "vc_contract_name, l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, "
                "en_fee, "
                "en_participation_rate, l_drawbenchmrk, l_date, l_begin_date, l_end_date, l_feepay_date, "
                "l_back_date, l_rival_id, l_valid_days, c_option_type, vc_target_type, vc_target_code, "
                "vc_target_name, en_exercise_price, c_status, c_pay_status, c_trigger, c_trigger_active, "
                "en_year_yield_rate, en_back_balance, c_advance_close_flag, l_operator_no, l_create_date) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "select i, 1, printf('OTC%08d', (i * 7919) % %1), '场外期权合约' || i, f.l_fund_id, "
                "c.l_combi_id, w.l_warrant_type_no, 1000000 + i, 0.05, 5000 + i % 1000, 0.8, 365, 20260101, "
                "20260101, 20261231, 20260105, 20270105, 1, 365, '1', '1', '000300', '沪深300', 3800.5, "
                "cast(i % 9 as text), '0', '0', '0', 0.035, 1035000 + i % 100, '0', 1, 20251230 "
                "from n, (select min(l_fund_id) l_fund_id from tfundinfo) f, "
                "(select min(l_combi_id) l_combi_id from tcombi) c, "
                "(select max(l_warrant_type_no) l_warrant_type_no from totcoptionwarrantype) w")
                .arg(kContracts)
                .toUtf8();
        // The three subqueries give one row each, so the cross join keeps one contract per number.
        // Codes run out of order: 1 gives OTC00007919, and 127 gives 1,005,713 modulo 1,000,000,
        // so OTC00005713. Only %1 is filled in; a second arg() call would take the %08 of the
        // printf format for a place marker.
        exec(h, contracts.constData());
        // The copy goes by column position, so both tables need the same columns in the same
        // order.
        exec(h, "insert into thisotcoptionregister select * from totcoptionregister");
        exec(h, "commit");
    }
};

// Built on the first call and kept until the process exits; later calls just return it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Filled by the benchmarks and read by main after the run. A benchmark left out by a filter leaves
// no entry.
std::map<std::string, double> meanMs;

struct ReportPage {
    otc::report::TfrmOtcoptionReportMain form;
    explicit ReportPage(bool history) {
        form.resize(1280, 800);
        form.inTransitBox()->setChecked(true);
        form.finishedBox()->setChecked(true);
        form.historyBox()->setChecked(history);
    }
};

// The page is built once, outside the clock; each pass times the reload plus a full paint through
// grab(). The row check expects kContracts with the history box ticked too, not the sum of both
// tables.
void openReport(benchmark::State& state, bool history) {
    fixture();
    ReportPage page(history);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.form.reload();
        benchmark::DoNotOptimize(page.form.grid()->grab());
        total += msSince(start);
        if (page.form.query()->recordCount() != kContracts) state.SkipWithError("wrong row count");
    }
    if (state.iterations() > 0)
        meanMs[history ? "open history" : "open"] = total / double(state.iterations());
}

void BM_ReportOpen(benchmark::State& state) { openReport(state, false); }
void BM_ReportOpenHistory(benchmark::State& state) { openReport(state, true); }

// The page is here only to supply its statement, which is translated once before timing and never
// loaded into the grid. Stepping uses the same connection handle as the fixture.
void rawStep(benchmark::State& state, bool history) {
    ReportPage page(history);
    const QByteArray sql = fixture().db->translate(page.form.listStatement()).toUtf8();
    sqlite3* h = fixture().db->handle();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const qint64 rows = stepEveryRow(h, sql);
        // A negative count means failure; the error text is read at once, before another call on
        // this handle can replace it.
        if (rows < 0) {
            state.SkipWithError(sqlite3_errmsg(h));
            break;
        }
        total += msSince(start);
        if (rows != kContracts) state.SkipWithError("wrong row count");
    }
    if (state.iterations() > 0) meanMs[history ? "raw history" : "raw"] = total / double(state.iterations());
}

void BM_RawSqliteStep(benchmark::State& state) { rawStep(state, false); }
void BM_RawSqliteStepHistory(benchmark::State& state) { rawStep(state, true); }

void BM_ReportTitleSort(benchmark::State& state) {
    fixture();
    ReportPage page(false);
    page.form.reload();
    otc::controls::DataGrid* grid = page.form.grid();
    const int column = grid->columnByField(QStringLiteral("l_fund_name"));  // a Chinese text, many ties
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The signal is raised directly in place of a mouse click. Passes build on each other: the
        // second click starts from the order the first one left.
        emit grid->titleClick(column);
        benchmark::DoNotOptimize(grid->grab());
        total += msSince(start);
    }
    if (state.iterations() > 0) meanMs["sort"] = total / double(state.iterations());
}

void BM_ReportSelectAndTotal(benchmark::State& state) {
    fixture();
    ReportPage page(false);
    page.form.reload();
    otc::controls::DataGrid* grid = page.form.grid();
    double total = 0;
    for (auto _ : state) {
        grid->clearRowSelection();
        const auto start = std::chrono::steady_clock::now();
        // Rows are spread over the list: 0, 7919, 15838, and pass 127 wraps to 5713. No row
        // repeats, which the count check below relies on. The product peaks at 79,182,081; qint64
        // keeps it right should kSelected grow past about 271,000, where an int would overflow.
        for (int i = 0; i < kSelected; ++i)  // what a Ctrl+click on an unselected row sends
            grid->selectionModel()->select(grid->model()->index(int((qint64(i) * 7919) % kContracts), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const otc::report::SelectionTotals totals = page.form.totalSelection();
        benchmark::DoNotOptimize(totals.balance);
        benchmark::DoNotOptimize(grid->grab());
        total += msSince(start);
        if (grid->selectedRowCount() != kSelected) state.SkipWithError("wrong selection");
    }
    if (state.iterations() > 0) meanMs["select"] = total / double(state.iterations());
}

// With a fixed count the library does not rerun a function to find a suitable one, so each figure
// is the mean of three passes.
BENCHMARK(BM_ReportOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportOpenHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqliteStepHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportTitleSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportSelectAndTotal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this when QApplication is constructed, so it has to come first. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // rawStep builds its page before it asks for the fixture, so it also depends on this call
    // having set the default connection.
    fixture();  // the database is built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Looks before indexing, as operator[] would insert a missing key. A benchmark that did not
    // run prints as 0.0.
    auto ms = [](const char* figure) { return meanMs.count(figure) ? meanMs[figure] : 0.0; };
    // Gives 0 when the divisor is missing, so a filtered run prints 0.00 instead of dividing by
    // zero.
    auto ratio = [&](const char* a, const char* b) { return ms(b) > 0 ? ms(a) / ms(b) : 0.0; };
    std::printf("\nreport over %d contracts: open %.1f ms, raw sqlite3 step %.1f ms, ratio %.2f\n",
                kContracts, ms("open"), ms("raw"), ratio("open", "raw"));
    std::printf("history: open %.1f ms, raw sqlite3 step %.1f ms, ratio %.2f\n", ms("open history"),
                ms("raw history"), ratio("open history", "raw history"));
    std::printf("title sort %.1f ms (%.3f of the raw step); %d rows selected and totalled %.1f ms\n",
                ms("sort"), ratio("sort", "raw"), kSelected, ms("select"));
    return 0;
}
