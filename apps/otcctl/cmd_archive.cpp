// otcctl archive --before YYYYMMDD: the end-of-day move of finished and
// cancelled contracts to the history table, through the back end's service.
#include "Command.h"
#include "backend/Services.h"
#include "host/core/ServiceBus.h"
#include "module/data/TkwPackage.h"

namespace otcctl {
namespace {

int archive(const Context& ctx) {
    QString before;
    const QStringList& a = ctx.args;
    // Both spellings are taken: in the second, the prefix is nine characters, so --before=20240131
    // leaves 20240131. Extra or other words leave before empty and end in the usage text with code
    // 2.
    if (a.size() == 2 && a[0] == QLatin1String("--before"))
        before = a[1];
    else if (a.size() == 1 && a[0].startsWith(QLatin1String("--before=")))
        before = a[0].mid(9);
    if (before.isEmpty()) {
        printErr("usage: otcctl archive --before YYYYMMDD");
        return 2;
    }
    if (!openDatabase(ctx)) return 1;
    // The services must be on the bus before callService looks one up by name.
    otc::backend::registerServices();
    TkwPackage request;
    request.SetValue(QStringLiteral("l_before_date"), before);
    QString reply;
    const int code = otc::host::callService(QStringLiteral("svc_cwopt_archive"), request.ToText(), reply);
    // The reply is parsed before the code is checked, because the error text travels in the same
    // package as the counts.
    const TkwPackage answer(reply);
    if (code != 0) {
        printErr(QStringLiteral("归档失败(%1)：%2").arg(code).arg(answer.Value(QStringLiteral("ErrMsg"))));
        return 1;
    }
    printOut(
        QStringLiteral("已归档合约%1个，共%2个版本")
            .arg(answer.Value(QStringLiteral("archive_count")), answer.Value(QStringLiteral("row_count"))));
    return 0;
}

}  // namespace

// The static object's constructor registers the handler at program start, before main runs.
OTCCTL_COMMAND(archive, "archive",
               "archive --before YYYYMMDD          move finished and cancelled contracts to history",
               archive);

}  // namespace otcctl
