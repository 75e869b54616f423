// The contract entry list at 10,000 / 100,000 / 1,000,000 contracts, each step
// against its peer in the same run:
//   - page open (the list read as the pages do it, the grid's first paint
//     offscreen) against stepping the same statement with the raw sqlite3 API
//     and against QSqlQueryModel + QTableView with a full fetch;
//   - the list read in slices as the list page reads it, for the entry list
//     (ORDER BY without an index to walk) and the review list (no ORDER BY):
//     first paint (the first rows read and painted) and complete (every row
//     in, through the event loop), against the raw statement's first row and
//     whole stepping, and against QSqlQueryModel + QTableView's first paint
//     (its first fetch) and full fetch;
//   - a title sort of the held rows (and the repaint) against
//     QSortFilterProxyModel over the fully fetched QSqlQueryModel;
//   - 10,000 rows selected one by one as Ctrl+click selects them, then their
//     totals and a repaint, against QTableView's own selection model;
//   - the memory of the held rows and the peak memory of an open, each in a
//     fresh process of its own (this program run again), against the size of
//     the raw result.
// The figures and ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "RawStep.h"
#include "host/controls/DataGrid.h"
#include "host/db/SqlFunctions.h"
#include "host/db/SqliteConnection.h"
#include "host/db/TKWQuery.h"
#include "host/schema/Schema.h"
#include "module/contracts/ContractStatements.h"
#include "module/data/SqlGateway.h"

namespace {

const int kSizes[] = {10000, 100000, 1000000};
constexpr int kSelected = 10000;

// The contract entry page's list statement with its status filter and order.
const QString kList = otc::contracts::contractEntryList(
    QStringLiteral("2,3"),
    QStringLiteral(" and a.c_status in ('1','0') order by a.c_status,a.l_contract_no desc"));

// The review page's list: no ORDER BY; the status list takes in every contract of the fixture.
const QString kReviewList = otc::contracts::contractCheckList(
    QStringLiteral("2,3"), QStringLiteral(" and (a.c_status in ('0','1') ) "));

// The statements read in slices, by the benchmark's second argument.
const QString& sliceStatement(int64_t which) { return which == 0 ? kList : kReviewList; }
const char* sliceName(int64_t which) { return which == 0 ? "entry" : "review"; }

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

// The title sorted by: the contract name, a Chinese text.
const char* const kSortField = "Vc_contract_name";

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
    QString path;
    std::shared_ptr<otc::db::SqliteConnection> db;
    QSqlDatabase qt;  // the same file through Qt's SQLite driver, with our functions registered

    explicit Fixture(int contracts) {
        path = dir.filePath(QStringLiteral("list.db"));
        otc::schema::createDatabase(path, false);
        db = std::make_shared<otc::db::SqliteConnection>(path);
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
        // Contract names in a scrambled order (a multiplicative step), so that
        // sorting by them really moves the rows.
        const QByteArray contractsSql =
            QStringLiteral(
                "insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, "
                "vc_contract_name, l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, "
                "en_participation_rate, l_drawbenchmrk, l_begin_date, l_end_date, l_feepay_date, "
                "l_back_date, l_rival_id, l_valid_days, c_option_type, vc_target_type, vc_target_code, "
                "vc_target_name, en_exercise_price, c_status, c_pay_status, c_trigger, c_trigger_active, "
                "en_year_yield_rate, en_back_balance, c_advance_close_flag, l_operator_no, l_create_date) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "select i, 1, printf('OTC%08d', i), '场外期权合约' || ((i * 7919) % %1), 1 + i % 40, "
                "case when i % 10 = 0 then null else 1 + i % 80 end, 2 + i % 2, 1000000 + i, 0.05, 0.8, "
                "365, 20260101, 20261231, 20260105, 20270105, 1 + i % 30, 365, '1', '1', '000300', "
                "'沪深300', 3800.5, case when i % 7 = 0 then '0' else '1' end, '0', '0', '0', 0.035, "
                "1035000, '0', 1, 20251230 from n")
                .arg(contracts)
                .toUtf8();
        exec(h, contractsSql.constData());
        exec(h, "commit");
        // A desk's database has the engine's statistics (db init and upgrade
        // take them, a writing connection's close refreshes them): the planner
        // then walks the list's index in its order instead of sorting it.
        exec(h, "analyze");
        qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer%1").arg(contracts));
        qt.setDatabaseName(path);
        if (!qt.open()) {
            std::fprintf(stderr, "Qt SQLite driver: cannot open\n");
            std::exit(1);
        }
        auto* handle = *static_cast<sqlite3* const*>(qt.driver()->handle().constData());
        otc::db::registerOracleFunctions(handle);
    }
};

Fixture& fixture(int contracts) {
    static std::map<int, std::unique_ptr<Fixture>> all;
    auto& f = all[contracts];
    if (!f) f = std::make_unique<Fixture>(contracts);
    return *f;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Mean milliseconds by figure and size, over every repetition (with
// --benchmark_repetitions and --benchmark_enable_random_interleaving the
// figures' runs alternate, so a change in the machine's load meets all peers).
std::map<std::string, std::map<int, double>> meanMs;
std::map<std::string, std::map<int, std::pair<double, qint64>>> timed;  // total ms, iterations

void record(benchmark::State& state, const char* figure, double totalMs) {
    if (state.iterations() == 0) return;
    auto& [ms, iterations] = timed[figure][int(state.range(0))];
    ms += totalMs;
    iterations += qint64(state.iterations());
    meanMs[figure][int(state.range(0))] = ms / double(iterations);
}

void setUpGrid(otc::controls::DataGrid& grid, otc::db::TKWQuery& query) {
    grid.setMultiSelect(true);
    for (const auto& c : kColumns) grid.addColumn(QString::fromUtf8(c[1]), QString::fromUtf8(c[0]), 90);
    grid.setDataSource(&query);
    grid.resize(1280, 600);
}

bool openList(benchmark::State& state, otc::db::TKWQuery& query, otc::controls::DataGrid& grid) {
    QString error;
    if (!otc::data::ReopenList(query, kList, QStringLiteral("bench_list_sql:"),
                               QStringLiteral("vc_contract_code"), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return false;
    }
    grid.selectCurrentRow();
    return true;
}

void BM_ListPageOpen(benchmark::State& state) {
    const int n = int(state.range(0));
    otc::db::TKWQuery query;
    query.setConnection(fixture(n).db);
    otc::controls::DataGrid grid;
    setUpGrid(grid, query);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!openList(state, query, grid)) break;
        benchmark::DoNotOptimize(grid.grab());  // first paint, offscreen
        total += msSince(start);
        if (grid.rowCount() != n) state.SkipWithError("wrong row count");
    }
    record(state, "page", total);
}

void BM_RawSqliteStep(benchmark::State& state) {
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    const QByteArray sql = f.db->translate(sliceStatement(state.range(1))).toUtf8();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const qint64 rows = stepEveryRow(f.db->handle(), sql);
        if (rows < 0) {
            state.SkipWithError(sqlite3_errmsg(f.db->handle()));
            break;
        }
        total += msSince(start);
        if (rows != n) state.SkipWithError("wrong row count");
    }
    record(state, state.range(1) == 0 ? "raw" : "raw review", total);
}

// How long the engine takes to give the first row of the statement: its ORDER BY
// has no index to follow, so the engine reads and sorts every row first.
void BM_RawSqliteFirstRow(benchmark::State& state) {
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    const QByteArray sql = f.db->translate(sliceStatement(state.range(1))).toUtf8();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(f.db->handle(), sql.constData(), int(sql.size()), &stmt, nullptr);
        if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("no first row");
        benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        total += msSince(start);
    }
    record(state, state.range(1) == 0 ? "firstrow" : "firstrow review", total);
}

// The list page's read: the first rows read and painted, then the rest in
// slices through the event loop (the grid told of each slice) until every row
// is in, and the last paint.
void BM_ListPageSlices(benchmark::State& state) {
    const int n = int(state.range(0));
    otc::db::TKWQuery query;
    query.setConnection(fixture(n).db);
    query.setStreamed(true);
    otc::controls::DataGrid grid;
    setUpGrid(grid, query);
    const QString& sql = sliceStatement(state.range(1));
    double first = 0, complete = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QString error;
        if (!otc::data::ReopenList(query, sql, QStringLiteral("bench_list_sql:"),
                                   QStringLiteral("vc_contract_code"), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        grid.selectCurrentRow();
        benchmark::DoNotOptimize(grid.grab());
        first += msSince(start);
        while (query.isFetching()) QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid.grab());
        complete += msSince(start);
        if (grid.rowCount() != n || !query.isComplete()) state.SkipWithError("wrong row count");
    }
    const bool entry = state.range(1) == 0;
    record(state, entry ? "slices first" : "slices first review", first);
    record(state, entry ? "slices complete" : "slices complete review", complete);
}

// Qt's model and view: its first fetch (256 rows) painted, or every row
// fetched before the view shows them.
void qtModelAndView(benchmark::State& state, bool fullFetch) {
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    const QString sql = f.db->translate(sliceStatement(state.range(1)));
    QTableView view;
    view.resize(1280, 600);
    double total = 0;
    for (auto _ : state) {
        auto model = std::make_unique<QSqlQueryModel>();
        const auto start = std::chrono::steady_clock::now();
        model->setQuery(sql, f.qt);
        while (fullFetch && model->canFetchMore()) model->fetchMore();
        view.setModel(model.get());
        benchmark::DoNotOptimize(view.grab());
        total += msSince(start);
        if (fullFetch ? model->rowCount() != n : model->rowCount() == 0)
            state.SkipWithError("wrong row count");
        view.setModel(nullptr);
        model.reset();  // a statement still open ends here, outside the time
    }
    const bool entry = state.range(1) == 0;
    if (fullFetch)
        record(state, entry ? "qtmodel" : "qtmodel review", total);
    else
        record(state, entry ? "qtfirst" : "qtfirst review", total);
}

void BM_QSqlQueryModelFirstPaint(benchmark::State& state) { qtModelAndView(state, false); }
void BM_QSqlQueryModelFullFetch(benchmark::State& state) { qtModelAndView(state, true); }

void BM_TitleSortHeldRows(benchmark::State& state) {
    const int n = int(state.range(0));
    otc::db::TKWQuery query;
    query.setConnection(fixture(n).db);
    otc::controls::DataGrid grid;
    setUpGrid(grid, query);
    if (!openList(state, query, grid)) return;
    const int field = query.fieldIndex(QString::fromLatin1(kSortField));
    bool descending = true;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        query.sortRows(field, descending);
        grid.selectCurrentRow();
        benchmark::DoNotOptimize(grid.grab());
        total += msSince(start);
        descending = !descending;
    }
    record(state, "sort", total);
}

void BM_TitleSortQtProxy(benchmark::State& state) {
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    QSqlQueryModel model;
    model.setQuery(f.db->translate(kList), f.qt);
    while (model.canFetchMore()) model.fetchMore();
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.resize(1280, 600);
    view.setModel(&proxy);
    int column = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal)
                .toString()
                .compare(QString::fromLatin1(kSortField), Qt::CaseInsensitive) == 0)
            column = c;
    bool descending = true;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        proxy.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        benchmark::DoNotOptimize(view.grab());
        total += msSince(start);
        descending = !descending;
    }
    record(state, "proxy", total);
}

// Rows spread over the whole list, as a user Ctrl+clicks them here and there.
int selectedRow(int i, int rows) { return int((qint64(i) * 7919) % rows); }

void BM_SelectAndTotalHeldRows(benchmark::State& state) {
    const int n = int(state.range(0));
    otc::db::TKWQuery query;
    query.setConnection(fixture(n).db);
    otc::controls::DataGrid grid;
    setUpGrid(grid, query);
    if (!openList(state, query, grid)) return;
    const int balance = query.fieldIndex(QStringLiteral("en_balance"));
    double total = 0;
    for (auto _ : state) {
        grid.clearRowSelection();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSelected; ++i)  // what a Ctrl+click on an unselected row sends
            grid.selectionModel()->select(grid.model()->index(selectedRow(i, n), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        double sum = 0;
        const QList<int> rows = grid.selectedRows();
        for (int row : rows) sum += query.field(row, balance).asFloat();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(grid.grab());
        total += msSince(start);
        if (rows.size() != std::min(kSelected, n)) state.SkipWithError("wrong selection");
    }
    record(state, "select", total);
}

void BM_SelectAndTotalQtView(benchmark::State& state) {
    const int n = int(state.range(0));
    Fixture& f = fixture(n);
    QSqlQueryModel model;
    model.setQuery(f.db->translate(kList), f.qt);
    while (model.canFetchMore()) model.fetchMore();
    QTableView view;
    view.resize(1280, 600);
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    int balance = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal)
                .toString()
                .compare(QStringLiteral("en_balance"), Qt::CaseInsensitive) == 0)
            balance = c;
    double total = 0;
    for (auto _ : state) {
        view.selectionModel()->clearSelection();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSelected; ++i)
            view.selectionModel()->select(model.index(selectedRow(i, n), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        double sum = 0;
        const QModelIndexList rows = view.selectionModel()->selectedRows(balance);
        for (const QModelIndex& index : rows) sum += index.data().toDouble();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(view.grab());
        total += msSince(start);
        if (rows.size() != std::min(kSelected, n)) state.SkipWithError("wrong selection");
    }
    record(state, "qtselect", total);
}

void registerAll() {
    struct Figure {
        const char* name;
        void (*fn)(benchmark::State&);
    };
    // Figures run for both statements (the entry list, 0, and the review list, 1).
    const Figure bothLists[] = {{"BM_ListPageSlices", BM_ListPageSlices},
                                {"BM_RawSqliteStep", BM_RawSqliteStep},
                                {"BM_RawSqliteFirstRow", BM_RawSqliteFirstRow},
                                {"BM_QSqlQueryModelFirstPaint", BM_QSqlQueryModelFirstPaint},
                                {"BM_QSqlQueryModelFullFetch", BM_QSqlQueryModelFullFetch}};
    for (const int n : kSizes)
        for (const int list : {0, 1})
            for (const Figure& f : bothLists)
                benchmark::RegisterBenchmark(f.name, f.fn)
                    ->Args({n, list})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(n >= 1000000 ? 2 : 5);
    const Figure figures[] = {{"BM_ListPageOpen", BM_ListPageOpen},
                              {"BM_TitleSortHeldRows", BM_TitleSortHeldRows},
                              {"BM_TitleSortQtProxy", BM_TitleSortQtProxy},
                              {"BM_SelectAndTotalHeldRows", BM_SelectAndTotalHeldRows},
                              {"BM_SelectAndTotalQtView", BM_SelectAndTotalQtView}};
    for (const int n : kSizes)
        for (const Figure& f : figures)
            benchmark::RegisterBenchmark(f.name, f.fn)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(n >= 1000000 ? 2 : 5);
}

// ---- memory -----------------------------------------------------------------------------------

// The raw result: 8 bytes a number, the bytes of each text, nothing for NULL.
qint64 rawResultBytes(Fixture& f) {
    const QByteArray sql = f.db->translate(kList).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(f.db->handle(), sql.constData(), int(sql.size()), &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    qint64 bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const int type = sqlite3_column_type(stmt, i);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                bytes += 8;
            else if (type != SQLITE_NULL)
                bytes += sqlite3_column_bytes(stmt, i);
        }
    }
    sqlite3_finalize(stmt);
    return bytes;
}

// A figure of /proc/self/status in KiB (VmRSS now, VmHWM the peak so far).
long statusKiB(const char* field) {
    long value = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                value = std::atol(line + length + 1);
        std::fclose(f);
    }
    return value;
}

struct MemoryFigures {
    double heldMB = 0;  // what the row store holds after the open
    double peakMB = 0;  // peak resident memory of the process above what it had before the open
};

// The child: a fresh process that opens the list once and writes its figures.
int memoryChild(const char* path) {
    auto db = std::make_shared<otc::db::SqliteConnection>(QString::fromUtf8(path));
    otc::db::TKWQuery query;
    query.setConnection(db);
    query.setSql(kList);
    const long before = statusKiB("VmRSS");
    query.open();
    std::printf("%.3f %.3f\n", double(query.heldBytes()) / 1e6,
                double(statusKiB("VmHWM") - before) * 1024 / 1e6);
    return 0;
}

// The open in a process of its own, so that the peak is this open's alone.
MemoryFigures measureOpen(int n) {
    MemoryFigures m;
    const QByteArray command =
        "/proc/" + QByteArray::number(getpid()) + "/exe --memory-child '" + fixture(n).path.toUtf8() + "'";
    if (FILE* p = popen(command.constData(), "r")) {
        if (std::fscanf(p, "%lf %lf", &m.heldMB, &m.peakMB) != 2) m = {};
        pclose(p);
    }
    return m;
}

double ratio(const char* a, const char* b, int n) {
    const auto& x = meanMs[a];
    const auto& y = meanMs[b];
    if (!x.count(n) || !y.count(n) || y.at(n) == 0) return 0;
    return x.at(n) / y.at(n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--memory-child") == 0) {
        QCoreApplication core(argc, argv);
        return memoryChild(argv[2]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    for (const int n : kSizes) fixture(n);  // the databases are built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "\nrows      open ms  raw ms  qt ms   open/raw open/qt | sort ms proxy ms sort/proxy | "
        "select ms qt ms select/qt\n");
    for (const int n : kSizes) {
        auto ms = [&](const char* figure) { return meanMs[figure].count(n) ? meanMs[figure][n] : 0.0; };
        std::printf("%-9d %7.1f %7.1f %7.1f %8.2f %7.2f | %7.1f %8.1f %10.3f | %9.1f %6.1f %9.3f\n", n,
                    ms("page"), ms("raw"), ms("qtmodel"), ratio("page", "raw", n),
                    ratio("page", "qtmodel", n), ms("sort"), ms("proxy"), ratio("sort", "proxy", n),
                    ms("select"), ms("qtselect"), ratio("select", "qtselect", n));
    }
    std::printf("\nrows      first row of the raw statement ms, share of the raw step\n");
    for (const int n : kSizes)
        std::printf("%-9d %7.1f %7.2f\n", n, meanMs["firstrow"].count(n) ? meanMs["firstrow"][n] : 0.0,
                    ratio("firstrow", "raw", n));
    std::printf(
        "\nread in slices: first paint (first) and every row in (complete), ms and ratios\n"
        "list   rows      first raw1st qt1st first/raw1st first/qt1st | complete raw   qt     "
        "complete/raw complete/qt\n");
    for (const int list : {0, 1}) {
        const std::string tail = list == 0 ? "" : " review";
        const std::string first = "slices first" + tail, raw1 = "firstrow" + tail, qt1 = "qtfirst" + tail;
        const std::string all = "slices complete" + tail, raw = "raw" + tail, qt = "qtmodel" + tail;
        for (const int n : kSizes) {
            auto ms = [&](const std::string& figure) {
                return meanMs[figure].count(n) ? meanMs[figure][n] : 0.0;
            };
            std::printf("%-6s %-9d %6.1f %6.1f %6.1f %12.2f %11.2f | %8.1f %6.1f %6.1f %12.2f %11.2f\n",
                        sliceName(list), n, ms(first), ms(raw1), ms(qt1),
                        ratio(first.c_str(), raw1.c_str(), n), ratio(first.c_str(), qt1.c_str(), n), ms(all),
                        ms(raw), ms(qt), ratio(all.c_str(), raw.c_str(), n),
                        ratio(all.c_str(), qt.c_str(), n));
        }
    }
    std::printf("\nrows      raw MB  held MB held/raw  peak MB peak/raw  held bytes/row\n");
    for (const int n : kSizes) {
        const double raw = double(rawResultBytes(fixture(n))) / 1e6;
        const MemoryFigures m = measureOpen(n);
        std::printf("%-9d %7.1f %7.1f %8.2f %8.1f %8.2f %8.1f\n", n, raw, m.heldMB, m.heldMB / raw, m.peakMB,
                    m.peakMB / raw, m.heldMB * 1e6 / n);
    }
    return 0;
}
