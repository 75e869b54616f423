// otcctl service NAME '<packet text>': calls a back-end service through the bus
// as the module does and prints the result code and the reply's fields.
#include <QFile>
#include <QTextStream>

#include "Command.h"
#include "backend/Services.h"
#include "module/data/CallService.h"
#include "module/data/TkwPackage.h"

namespace otcctl {
namespace {

int service(const Context& ctx) {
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

OTCCTL_COMMAND(service, "service",
               "service NAME '<packet text>'   call a back-end service, print code and reply fields",
               service);

}  // namespace otcctl
