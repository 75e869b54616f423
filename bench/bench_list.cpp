// Opening a list page's 100,000 contracts the way the pages do it (the list
// read: remember the row, reopen the query, move back; the grid's model over
// the query; the first paint of the grid offscreen) against stepping the same
// statement through the raw SQLite API, in one run. At the end it prints the
// ratio of the two and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "host/controls/DataGrid.h"
#include "host/db/SqliteConnection.h"
#include "host/db/TKWQuery.h"
#include "host/schema/Schema.h"
#include "module/contracts/ContractStatements.h"
#include "module/data/SqlGateway.h"

namespace {

constexpr int kContracts = 100000;

// The contract entry page's list statement with its status filter and order.
const QString kList = otc::contracts::contractEntryList(
    QStringLiteral("2,3"),
    QStringLiteral(" and a.c_status in ('1','0') order by a.c_status,a.l_contract_no desc"));

// The page's columns (title, field).
const char* const kColumns[][2] = {{"合约序号", "L_CONTRACT_NO"},
                                   {"基金序号", "l_fund_id"},
                                   {"基金名称", "vc_fund_name"},
                                   {"组合编号", "l_combi_id"},
                                   {"组合名称", "vc_combi_name"},
                                   {"期权编号", "vc_contract_code"},
                                   {"期权名称", "Vc_contract_name"},
                                   {"期权类型", "vc_warrant_name"},
                                   {"名义本金", "en_balance"},
                                   {"期权费率", "en_fee_rate"},
                                   {"参与率", "en_participation_rate"},
                                   {"年度计息基数", "l_drawbenchmrk"},
                                   {"起始日期", "l_begin_date"},
                                   {"到期日期", "l_end_date"},
                                   {"期权费支付日期", "l_feepay_date"},
                                   {"回款日期", "l_back_date"},
                                   {"交易对手序号", "l_rival_id"},
                                   {"交易对手", "vc_name"},
                                   {"交易期限", "l_valid_days"},
                                   {"行权方式", "c_option_type"},
                                   {"标的类型", "vc_target_type"},
                                   {"标的代码", "vc_target_code"},
                                   {"标的名称", "vc_target_name"},
                                   {"行权价", "en_exercise_price"},
                                   {"合约状态", "c_status"},
                                   {"期权费支付状态", "c_pay_status"},
                                   {"行权监控", "c_trigger"},
                                   {"预期年化收益率", "en_year_yield_rate"},
                                   {"回款金额", "en_back_balance"},
                                   {"操作员", "l_operator_no"},
                                   {"录入日期", "l_create_date"}};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: %s\n", error ? error : "?");
        sqlite3_free(error);
        std::exit(1);
    }
}

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<otc::db::SqliteConnection> db;

    Fixture() {
        const QString path = dir.filePath(QStringLiteral("list.db"));
        otc::schema::createDatabase(path, false);
        db = std::make_shared<otc::db::SqliteConnection>(path);
        otc::db::setDefaultConnection(db);
        sqlite3* h = db->handle();
        exec(h, "begin");
        exec(h,
             "insert into tfundinfo (l_fund_id, vc_fund_code, vc_fund_name) "
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 40) "
             "select i, printf('F%03d', i), '基金' || i from n");
        exec(h,
             "insert into tcombi (l_combi_id, vc_combi_no, vc_combi_name, l_fund_id, c_market_no, "
             "l_expire_date) "
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 80) "
             "select i, printf('C%03d', i), '组合' || i, 1 + i % 40, '6', 0 from n");
        exec(h,
             "insert into ttraderival (l_rival_id, vc_name) "
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) "
             "select i, '交易对手' || i from n");
        exec(
            h,
            "insert into totcoptionwarrantype (l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, "
            "vc_warrant_name) values (-1, 1, 'T1', '场外期权'), (1, 2, 'T2', '雪球'), (1, 3, 'T3', "
            "'鲨鱼鳍')");
        exec(h,
             "insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, "
             "vc_contract_name, "
             "l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, en_participation_rate, "
             "l_drawbenchmrk, "
             "l_begin_date, l_end_date, l_feepay_date, l_back_date, l_rival_id, l_valid_days, c_option_type, "
             "vc_target_type, vc_target_code, vc_target_name, en_exercise_price, c_status, c_pay_status, "
             "c_trigger, "
             "c_trigger_active, en_year_yield_rate, en_back_balance, c_advance_close_flag, l_operator_no, "
             "l_create_date) "
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
             "select i, 1, printf('OTC%08d', i), '场外期权合约' || i, 1 + i % 40, case when i % 10 = 0 then "
             "null else 1 + i % 80 end, "
             "2 + i % 2, 1000000 + i, 0.05, 0.8, 365, 20260101, 20261231, 20260105, 20270105, 1 + i % 30, "
             "365, '1', '1', "
             "'000300', '沪深300', 3800.5, case when i % 7 = 0 then '0' else '1' end, '0', '0', '0', 0.035, "
             "1035000, '0', 1, "
             "20251230 from n");
        exec(h, "commit");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::map<std::string, double> meanMs;

void BM_ListPageOpen(benchmark::State& state) {
    otc::db::TKWQuery query;
    query.setConnection(fixture().db);
    otc::controls::DataGrid grid;
    grid.setMultiSelect(true);
    for (const auto& c : kColumns) grid.addColumn(QString::fromUtf8(c[1]), QString::fromUtf8(c[0]), 90);
    grid.setDataSource(&query);
    grid.resize(1280, 600);
    const QString sql = kList;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QString error;
        if (!otc::data::ReopenList(query, sql, QStringLiteral("bench_list_sql:"),
                                   QStringLiteral("vc_contract_code"), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        grid.selectCurrentRow();
        benchmark::DoNotOptimize(grid.grab());  // first paint, offscreen
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (grid.rowCount() != kContracts) state.SkipWithError("wrong row count");
    }
    state.counters["rows"] = grid.rowCount();
    if (state.iterations() > 0) meanMs["page"] = total / double(state.iterations());
}

void BM_RawSqliteStep(benchmark::State& state) {
    const QByteArray sql = fixture().db->translate(kList).toUtf8();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(fixture().db->handle(), sql.constData(), int(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(fixture().db->handle()));
            break;
        }
        const int columns = sqlite3_column_count(stmt);
        qint64 rows = 0, bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_INTEGER:
                        bytes += sqlite3_column_int64(stmt, i) & 1;
                        break;
                    case SQLITE_FLOAT:
                        bytes += sqlite3_column_double(stmt, i) > 0;
                        break;
                    case SQLITE_TEXT:
                        sqlite3_column_text(stmt, i);
                        bytes += sqlite3_column_bytes(stmt, i);
                        break;
                    default:
                        break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (rows != kContracts) state.SkipWithError("wrong row count");
    }
    if (state.iterations() > 0) meanMs["raw"] = total / double(state.iterations());
}

BENCHMARK(BM_ListPageOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();  // the database is built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (meanMs.count("page") && meanMs.count("raw"))
        std::printf("list page open %.1f ms, raw sqlite3 step %.1f ms, ratio %.2f\n", meanMs["page"],
                    meanMs["raw"], meanMs["page"] / meanMs["raw"]);
    std::printf("peak memory (ru_maxrss) %ld KiB\n", usage.ru_maxrss);
    return 0;
}
