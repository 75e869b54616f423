// otcctl service NAME '<packet text>': calls a back-end service through the bus
// as the module does and prints the result code and the reply's fields.
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "Command.h"
#include "backend/Services.h"
#include "module/data/CallService.h"
#include "module/data/TkwPackage.h"

namespace otcctl {
namespace {

// --stream: one request per input line, "NAME<TAB>packet text"; one answer
// per output line, "code<TAB>field=value<TAB>..." (values escaped), in order.
// Drivers and load tests keep one process and one connection for many calls.
int serviceStream() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        printErr("cannot read stdin");
        return 1;
    }
    otc::backend::registerServices();
    int failures = 0;
    while (!in.atEnd()) {
        QString line = QString::fromUtf8(in.readLine());
        if (line.endsWith(u'\n')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0) {
            printOut(QStringLiteral("-1\tErrMsg=expected NAME<TAB>packet"));
            ++failures;
            continue;
        }
        QString reply;
        const int code = CallService(line.left(tab), line.mid(tab + 1), reply, 1, QStringLiteral("0"));
        if (code != 0) ++failures;
        QStringList fields{QString::number(code)};
        const TkwPackage packet(reply);
        for (int i = 0; i < packet.Count(); ++i)
            fields << packet.NameAt(i) + "=" + escapeValue(packet.ValueAt(i));
        printOut(fields.join(u'\t'));
        std::fflush(stdout);
    }
    otc::data::shutdownServiceLog();
    return failures == 0 ? 0 : 1;
}

int service(const Context& ctx) {
    if (ctx.args.size() == 1 && ctx.args.first() == QLatin1String("--stream")) {
        if (!openDatabase(ctx)) return 1;
        return serviceStream();
    }
    if (ctx.args.size() != 2 || ctx.args.first().trimmed().isEmpty()) {
        printErr("usage: otcctl service NAME '<packet text>'   (packet text - reads it from stdin)");
        return 2;
    }
    if (!openDatabase(ctx)) return 1;
    QString request = ctx.args.at(1);
    if (request == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            printErr("cannot read stdin");
            return 1;
        }
        request = QString::fromUtf8(in.readAll());
    }
    otc::backend::registerServices();
    QString reply;
    const int code = CallService(ctx.args.first(), request, reply, 1, QStringLiteral("0"));
    otc::data::shutdownServiceLog();
    printOut(QStringLiteral("result_code=%1").arg(code));
    const TkwPackage packet(reply);
    for (int i = 0; i < packet.Count(); ++i)
        printOut(packet.NameAt(i) + "=" + escapeValue(packet.ValueAt(i)));
    return code == 0 ? 0 : 1;
}

}  // namespace

OTCCTL_COMMAND(
    service, "service",
    "service NAME '<packet text>' | service --stream   call back-end services, print codes and reply fields",
    service);

}  // namespace otcctl
