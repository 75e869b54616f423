// otcctl operator list | passwd N: the operators who may log in to the host
// client, and setting one's password. The password is read from standard input
// (without echo on a terminal), never from the command line, where other users
// of the machine could see it.
#include <unistd.h>

#include "Command.h"
#include "host/core/Operators.h"
#include "host/db/Connection.h"

namespace otcctl {
namespace {

int operatorCommand(const Context& ctx) {
    const QString sub = ctx.args.value(0);
    if (sub == "list" && ctx.args.size() == 1) {
        if (!openDatabase(ctx)) return 1;
        try {
            printOut(QStringLiteral("l_operator_no\tvc_operator_name"));
            for (const auto& op : otc::host::loginOperators())
                printOut(QStringLiteral("%1\t%2").arg(op.operatorNo).arg(op.name));
        } catch (const otc::db::DbError& e) {
            printErr(e.message());
            return 1;
        }
        return 0;
    }
    if (sub == "passwd" && ctx.args.size() == 2) {
        bool ok = false;
        const int no = ctx.args[1].toInt(&ok);
        if (!ok) {
            printErr(QStringLiteral("操作员编号无效: %1").arg(ctx.args[1]));
            return 2;
        }
        if (!openDatabase(ctx)) return 1;
        const QString password = readSecret(QStringLiteral("新密码: "));
        if (password.isEmpty()) {
            printErr(QStringLiteral("密码不能为空"));
            return 1;
        }
        if (isatty(STDIN_FILENO) && readSecret(QStringLiteral("再输入一次: ")) != password) {
            printErr(QStringLiteral("两次输入的密码不一致"));
            return 1;
        }
        try {
            otc::host::setOperatorPassword(no, password);
        } catch (const otc::db::DbError& e) {
            printErr(e.message());
            return 1;
        }
        printOut(QStringLiteral("操作员%1的密码已修改").arg(no));
        return 0;
    }
    printErr(QStringLiteral("usage: otcctl operator list | operator passwd N  (password on standard input)"));
    return 2;
}

}  // namespace
}  // namespace otcctl

OTCCTL_COMMAND(operator_, "operator",
               "operator list | operator passwd N  (password read from standard input)",
               otcctl::operatorCommand);
