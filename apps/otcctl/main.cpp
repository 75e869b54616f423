// otcctl: the command line for administrators and support.
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "Command.h"
#include "host/db/Connection.h"

namespace otcctl {
namespace {

struct Entry {
    QString usage;
    Handler handler;
};

// A static inside a function is built on first use, so the map exists for the first Registration
// whatever order the files' static objects are constructed in. The map is sorted, which makes
// usage() list commands by name.
std::map<QString, Entry>& registry() {
    static std::map<QString, Entry> commands;
    return commands;
}

void usage() {
    printErr("usage: otcctl [--db PATH|postgresql://...] COMMAND ...");
    for (const auto& [name, entry] : registry()) printErr("  " + entry.usage);
}

}  // namespace

Registration::Registration(const char* name, const char* usage, Handler handler) {
    // Registering a name a second time replaces the earlier entry.
    registry()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usage), std::move(handler)};
}

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Writes by byte count, so a NUL character inside the text does not cut the output short.
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

void printErr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
    std::fputc('\n', stderr);
}

QString escapeValue(QString text, bool keepTabs) {
    // Backslashes must be doubled first. Done last, this would also double the ones added below,
    // and a tab would come out as two backslashes and a t.
    text.replace('\\', QStringLiteral("\\\\"));
    if (!keepTabs) text.replace('\t', QStringLiteral("\\t"));
    text.replace('\r', QStringLiteral("\\r"));
    text.replace('\n', QStringLiteral("\\n"));
    return text;
}

QString readSecret(const QString& prompt) {
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        // The prompt goes to stderr, so redirected standard output holds only the command's
        // results.
        std::fprintf(stderr, "%s", prompt.toUtf8().constData());
        std::fflush(stderr);
        // Saved so that the terminal gets its echo back after the line is read.
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The user's Enter was not echoed, so the line break is supplied here.
        std::fprintf(stderr, "\n");
    }
    return line;
}

bool openDatabase(const Context& ctx, bool mustExist) {
    QString path = ctx.dbPath;
    if (path.isEmpty()) {
        const QString base = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + "/.local/share");
        path = base + "/otcoption/demo.db";
    }
    // Applies to files only; a server address has nothing to look up on disk.
    if (mustExist && !otc::db::isServerAddress(path) && !QFileInfo::exists(path)) {
        printErr("数据库文件不存在: " + path);
        return false;
    }
    try {
        otc::db::setDefaultConnection(otc::db::openDatabase(path));
    } catch (const otc::db::DbError& e) {
        printErr(e.message());
        return false;
    }
    return true;
}

}  // namespace otcctl

int main(int argc, char** argv) {
    // Widgets are only rendered offscreen (screenshots); no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    otcctl::Context ctx;
    QStringList words = app.arguments().mid(1);
    // The index moves on only when nothing was removed, because a removal brings the next word to
    // position i. "--db a.db sql X" thus leaves "sql X", and with several --db options the last
    // one wins.
    for (int i = 0; i < words.size();) {
        if (words[i] == "--db" && i + 1 < words.size()) {
            ctx.dbPath = words[i + 1];
            words.remove(i, 2);
        } else if (words[i].startsWith("--db=")) {
            ctx.dbPath = words[i].mid(5);
            words.remove(i);
        } else {
            ++i;
        }
    }
    if (words.isEmpty()) {
        otcctl::usage();
        return 2;
    }
    const auto it = otcctl::registry().find(words.first());
    if (it == otcctl::registry().end()) {
        otcctl::printErr("unknown command: " + words.first());
        otcctl::usage();
        return 2;
    }
    // Handlers do not see the command name; their args[0] is the first word after it.
    ctx.args = words.mid(1);
    return it->second.handler(ctx);
}
