// The file log writer against spdlog's asynchronous file logger: 1, 4 and 16
// caller threads writing 1,000,000 lines of about 120 bytes between them.
//
// Throughput: for each run the caller's time inside one write call (median,
// 99th percentile), lines per second from the first write until every line is
// in the files (the texts are made before), and a count of the lines found in the files (each line carries
// its caller and sequence number, so losses and duplicates both show). Our
// writer runs with a queue limit that holds the whole run, so that, like
// spdlog's blocking queue, it keeps every line and the pace is the writer's.
//
// Burst memory: one caller writes the lines as fast as it can, in a process of
// its own, and the peak resident memory above the process's start is taken;
// ours with its default queue limit (lines past it are dropped and counted in
// one line) and without a limit, spdlog with its default 8192-slot queue.
//
// A plain program: every run is one long measurement, which Google Benchmark's
// repetitions would only stretch. Usage: bench_log [lines] (default 1000000);
// a --benchmark_filter that does not match "bench_log" skips it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "module/log/TkwWriteLogEx.h"

#ifdef OTC_HAVE_SPDLOG
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    double medianNs = 0;
    double p99Ns = 0;
    double seconds = 0;  // first write until every kept line is on disk
    double linesPerSecond = 0;
    qint64 found = 0;
    qint64 missing = 0;
    qint64 duplicated = 0;
    qint64 droppedByNote = 0;  // as our writer's note lines say
    qint64 peakResident = 0;   // of the process, before the files are read back
};

qint64 peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// How our writer's note of lost lines begins, before the count.
const char kDropNote[] = "\xe4\xb8\xa2\xe5\xbc\x83\xe4\xba\x86 ";  // "丢弃了 "

// "t=07 n=0001234 " then filler up to 120 characters.
std::string lineText(int thread, int seq) {
    char head[32];
    std::snprintf(head, sizeof head, "t=%02d n=%07d ", thread, seq);
    std::string s(head);
    s.resize(120, 'x');
    return s;
}

// Throughput runs make every text before the clock starts, so lines/s is the
// logger's pace and not that of making texts; a burst makes each text just
// before its call, so the memory taken is what the logger holds.
enum class Texts { MadeBefore, MadeOnTheWay };

// Runs `threads` callers, each timing only its calls of write(text), texts in
// the form each logger takes; `start` is when the first caller may write.
template <typename Make, typename Write>
std::vector<uint32_t> runCallers(int threads, int perThread, Texts texts, Clock::time_point& start, Make make,
                                 Write write) {
    using Text = decltype(make(0, 0));
    std::vector<std::vector<Text>> made(static_cast<size_t>(threads));
    if (texts == Texts::MadeBefore) {
        for (int t = 0; t < threads; ++t)
            for (int i = 0; i < perThread; ++i) made[size_t(t)].push_back(make(t, i));
    }
    std::vector<std::vector<uint32_t>> costs(static_cast<size_t>(threads));
    std::vector<std::thread> callers;
    start = Clock::now();
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            auto& mine = costs[size_t(t)];
            mine.reserve(size_t(perThread));
            for (int i = 0; i < perThread; ++i) {
                const Text text = made[size_t(t)].empty() ? make(t, i) : made[size_t(t)][size_t(i)];
                const auto start = Clock::now();
                write(text);
                const auto end = Clock::now();
                mine.push_back(
                    uint32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
            }
        });
    }
    for (auto& c : callers) c.join();
    std::vector<uint32_t> all;
    all.reserve(size_t(threads) * size_t(perThread));
    for (auto& c : costs) all.insert(all.end(), c.begin(), c.end());
    return all;
}

void percentiles(std::vector<uint32_t>& costs, Result& r) {
    if (costs.empty()) return;
    auto at = [&](double q) {
        const size_t k = std::min(costs.size() - 1, size_t(q * double(costs.size())));
        std::nth_element(costs.begin(), costs.begin() + long(k), costs.end());
        return double(costs[k]);
    };
    r.medianNs = at(0.5);
    r.p99Ns = at(0.99);
}

// Counts every caller's sequence numbers in all files of the folder.
void countLines(const QString& folder, int threads, int perThread, Result& r) {
    std::vector<std::vector<uint8_t>> seen(static_cast<size_t>(threads),
                                           std::vector<uint8_t>(static_cast<size_t>(perThread), 0));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray data = f.readAll();
        for (qsizetype at = 0; (at = data.indexOf(kDropNote, at)) >= 0;) {
            at += qsizetype(std::strlen(kDropNote));
            r.droppedByNote += std::atoll(data.constData() + at);
        }
        qsizetype pos = 0;
        while ((pos = data.indexOf("t=", pos)) >= 0) {
            const int t = std::atoi(data.constData() + pos + 2);
            const int n = std::atoi(data.constData() + pos + 7);
            pos += 2;
            if (t < 0 || t >= threads || n < 0 || n >= perThread) continue;
            uint8_t& s = seen[size_t(t)][size_t(n)];
            if (s) ++r.duplicated;
            s = 1;
            ++r.found;
        }
    }
    for (const auto& v : seen) r.missing += std::count(v.begin(), v.end(), uint8_t(0));
}

// 0: the writer's default queue limit.
Result runOurs(int threads, int perThread, Texts texts, qint64 queueLimitBytes) {
    QTemporaryDir dir(QDir::tempPath() + "/bench_log_ours_XXXXXX");
    // Level 5 lets every entry through: write the settings file beside a
    // made-up host executable in the temporary folder.
    otc::log::TkwWriteLogEx::Hooks hooks;
    hooks.hostExePath = dir.path() + "/host";
    hooks.queueLimitBytes = queueLimitBytes;
    {
        QFile ini(dir.path() + "/host.ini");
        if (!ini.open(QIODevice::WriteOnly)) std::abort();
        ini.write("[common]\nLogLevel=5\n");
    }
    const QString logs = dir.path() + "/logs";
    Result r;
    Clock::time_point start;
    {
        otc::log::TkwWriteLogEx log("Bench", "", 200, logs, hooks);
        auto costs = runCallers(
            threads, perThread, texts, start,
            [](int t, int i) { return QString::fromStdString(lineText(t, i)); },
            [&](const QString& text) { log.write(text, QString(), 5); });
        if (!log.flush(600000)) std::fprintf(stderr, "ours: flush timed out\n");
        r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        r.linesPerSecond = double(threads) * perThread / r.seconds;
        percentiles(costs, r);
    }
    r.peakResident = peakResidentBytes();
    countLines(logs, threads, perThread, r);
    return r;
}

#ifdef OTC_HAVE_SPDLOG
Result runSpdlog(int threads, int perThread, Texts texts) {
    QTemporaryDir dir(QDir::tempPath() + "/bench_log_spdlog_XXXXXX");
    Result r;
    Clock::time_point start;
    {
        // spdlog's defaults for an asynchronous logger: one worker, 8192
        // slots, callers wait when the queue is full.
        auto pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        auto sink =
            std::make_shared<spdlog::sinks::basic_file_sink_mt>((dir.path() + "/Bench.log").toStdString());
        auto logger =
            std::make_shared<spdlog::async_logger>("bench", sink, pool, spdlog::async_overflow_policy::block);
        // Same line shape as ours.
        logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(
            "[%P]%Y-%m-%d %H:%M:%S.%e[%l][%t]: %v", spdlog::pattern_time_type::local, std::string("\r\n")));
        auto costs = runCallers(
            threads, perThread, texts, start, [](int t, int i) { return lineText(t, i); },
            [&](const std::string& text) { logger->info(text); });
        logger->flush();
        logger.reset();
        pool.reset();  // the worker drains the queue before it ends
        sink.reset();  // closes the file
        r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        r.linesPerSecond = double(threads) * perThread / r.seconds;
        percentiles(costs, r);
    }
    r.peakResident = peakResidentBytes();
    countLines(dir.path(), threads, perThread, r);
    return r;
}
#endif

// Peak resident memory above the start of a process of its own running one
// burst; the result comes back through a pipe.
struct Burst {
    double peakMb = 0;
    Result lines;
};

qint64 residentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

template <typename Run>
Burst inOwnProcess(Run run) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const qint64 before = residentBytes();
        Burst b;
        b.lines = run();
        b.peakMb = double(b.lines.peakResident - before) / 1048576.0;
        if (write(fds[1], &b, sizeof b) != ssize_t(sizeof b)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Burst b;
    if (read(fds[0], &b, sizeof b) != ssize_t(sizeof b)) std::fprintf(stderr, "burst run failed\n");
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return b;
}

void printBurst(const char* who, const Burst& b) {
    std::printf("%-16s %10.1f %9.2f %10lld %10lld %10lld\n", who, b.peakMb, b.lines.seconds,
                static_cast<long long>(b.lines.found), static_cast<long long>(b.lines.missing),
                static_cast<long long>(b.lines.droppedByNote));
    std::fflush(stdout);
}

void printRow(const char* who, int threads, const Result& r) {
    std::printf("%-7s %7d %11.0f %11.0f %14.0f %10lld %8lld %8lld\n", who, threads, r.medianNs, r.p99Ns,
                r.linesPerSecond, static_cast<long long>(r.found), static_cast<long long>(r.missing),
                static_cast<long long>(r.duplicated));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int lines = 1000000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string filter = "--benchmark_filter=";
        if (arg.rfind(filter, 0) == 0) {
            if (!std::regex_search("bench_log", std::regex(arg.substr(filter.size())))) return 0;
        } else {
            lines = std::max(16, std::atoi(arg.c_str()));
        }
    }
    // The bursts first, forked before this process starts any thread.
    std::printf("burst of %d lines from one caller\n", lines);
    std::printf("%-16s %10s %9s %10s %10s %10s\n", "logger", "peak MB", "seconds", "on disk", "missing",
                "in note");
    const Burst oursBounded = inOwnProcess([&] { return runOurs(1, lines, Texts::MadeOnTheWay, 0); });
    printBurst("ours", oursBounded);
    printBurst("ours, no limit",
               inOwnProcess([&] { return runOurs(1, lines, Texts::MadeOnTheWay, qint64(1) << 40); }));
#ifdef OTC_HAVE_SPDLOG
    const Burst spdlogBurst = inOwnProcess([&] { return runSpdlog(1, lines, Texts::MadeOnTheWay); });
    printBurst("spdlog", spdlogBurst);
    std::printf("ratio (ours / spdlog) peak memory %.2f\n",
                oursBounded.peakMb / std::max(0.1, spdlogBurst.peakMb));
#endif

    std::printf("\n%d lines of 120 characters per run\n", lines);
    std::printf("%-7s %7s %11s %11s %14s %10s %8s %8s\n", "logger", "callers", "median ns", "p99 ns",
                "lines/s", "found", "missing", "dup");
    for (int threads : {1, 4, 16}) {
        const int perThread = lines / threads;
        const Result ours = runOurs(threads, perThread, Texts::MadeBefore, qint64(1) << 40);
        printRow("ours", threads, ours);
#ifdef OTC_HAVE_SPDLOG
        const Result theirs = runSpdlog(threads, perThread, Texts::MadeBefore);
        printRow("spdlog", threads, theirs);
        std::printf("ratio   %7d %11.2f %11.2f %14.3f\n", threads,
                    ours.medianNs / std::max(1.0, theirs.medianNs), ours.p99Ns / std::max(1.0, theirs.p99Ns),
                    ours.linesPerSecond / theirs.linesPerSecond);
#endif
    }
    return 0;
}
