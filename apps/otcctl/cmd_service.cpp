// otcctl service [--server HOST:PORT --server-ca FILE --operator N] NAME '<packet text>':
// calls a back-end service through the bus as the module does and prints the
// result code and the reply's fields. With --server the call goes to the
// back-end server, logged in as the operator (password read from standard input).
// otcctl service --stream: many calls, one per line of standard input.
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "Command.h"
#include "backend/Services.h"
#include "host/remote/RemoteBus.h"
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

const char* kUsage =
    "usage: otcctl service [--server HOST:PORT --server-ca FILE --operator N] NAME '<packet text>'\n"
    "       (packet text - reads it from stdin; with --server the password is read from stdin)";

int service(const Context& ctx) {
    if (ctx.args.size() == 1 && ctx.args.first() == QLatin1String("--stream")) {
        if (!openDatabase(ctx)) return 1;
        return serviceStream();
    }
    QStringList args = ctx.args;
    QString server, ca, op;
    for (const auto& [flag, value] :
         {std::pair{QStringLiteral("--server"), &server}, std::pair{QStringLiteral("--server-ca"), &ca},
          std::pair{QStringLiteral("--operator"), &op}}) {
        const int i = args.indexOf(flag);
        if (i < 0) continue;
        if (i + 1 >= args.size()) {
            printErr(kUsage);
            return 2;
        }
        *value = args.at(i + 1);
        args.remove(i, 2);
    }
    if (args.size() != 2 || args.first().trimmed().isEmpty() || (server.isEmpty() != op.isEmpty()) ||
        (!server.isEmpty() && args.at(1) == QLatin1String("-"))) {
        printErr(kUsage);
        return 2;
    }
    QString request = args.at(1);
    std::shared_ptr<otc::host::remote::RemoteBus> bus;
    if (!server.isEmpty()) {
        otc::host::remote::RemoteOptions o;
        QString error;
        bool ok = false;
        const int no = op.toInt(&ok);
        if (!otc::host::remote::ServerAddress::parse(server, o.server, &error) || !ok) {
            printErr(ok ? error : QStringLiteral("操作员编号无效: %1").arg(op));
            return 2;
        }
        o.caFile = ca;
        bus = std::make_shared<otc::host::remote::RemoteBus>(o);
        // The server is verified before the password is asked for.
        if (!bus->connectToServer()) {
            printErr(bus->error());
            return 1;
        }
        const auto login = bus->login(no, readSecret(QStringLiteral("密码: ")));
        if (!login.ok()) {
            printErr(QStringLiteral("登录失败(%1): %2").arg(login.code).arg(login.message));
            return 1;
        }
        otc::host::remote::setRemoteBus(bus);
    } else {
        if (!openDatabase(ctx)) return 1;
        if (request == QLatin1String("-")) {
            QFile in;
            if (!in.open(stdin, QIODevice::ReadOnly)) {
                printErr("cannot read stdin");
                return 1;
            }
            request = QString::fromUtf8(in.readAll());
        }
        otc::backend::registerServices();
    }
    QString reply;
    const int code = CallService(args.first(), request, reply, 1, QStringLiteral("0"));
    otc::data::shutdownServiceLog();
    if (bus) {
        otc::host::remote::setRemoteBus(nullptr);
        bus->logout();
    }
    printOut(QStringLiteral("result_code=%1").arg(code));
    const TkwPackage packet(reply);
    for (int i = 0; i < packet.Count(); ++i)
        printOut(packet.NameAt(i) + "=" + escapeValue(packet.ValueAt(i)));
    return code == 0 ? 0 : 1;
}

}  // namespace

OTCCTL_COMMAND(service, "service",
               "service [--server HOST:PORT --server-ca FILE --operator N] NAME '<packet text>' | service "
               "--stream   call back-end services, print codes and reply fields",
               service);

}  // namespace otcctl
