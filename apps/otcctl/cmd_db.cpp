// otcctl db init|upgrade, sysparam get|set, pref get|set: creating and
// migrating database files and the settings kept in them.
#include <QFileInfo>
#include <QTextStream>

#include "Command.h"
#include "host/db/Connection.h"
#include "host/schema/Schema.h"

namespace otcctl {
namespace {

using otc::db::DbError;

// PATH from the words, else from --db.
QString pathArgument(const Context& ctx, const QStringList& words) {
    if (!words.isEmpty()) return words.first();
    return ctx.dbPath;
}

// Splits --demo from the other words wherever it stands, so "--demo a.db" and "a.db --demo" mean
// the same. The exit code is 2 for a usage mistake, 1 when the database reports an error and 0 on
// success.
int dbInit(const Context& ctx, const QStringList& words) {
    bool demo = false;
    QStringList rest;
    for (const QString& w : words) {
        if (w == "--demo")
            demo = true;
        else
            rest << w;
    }
    // A single leftover word that starts with "--" is a mistyped option; without this test it
    // would be taken as the path and a database of that name would be asked for.
    if (rest.size() > 1 || (rest.size() == 1 && rest.first().startsWith("--"))) {
        printErr("usage: otcctl db init [--demo] PATH|postgresql://...");
        return 2;
    }
    const QString path = pathArgument(ctx, rest);
    // Empty only when neither a word nor --db named a target. There is no fallback to the default
    // demo path here, unlike in openDatabase.
    if (path.isEmpty()) {
        printErr("usage: otcctl db init [--demo] PATH|postgresql://...");
        return 2;
    }
    try {
        otc::schema::createDatabase(path, demo);
    } catch (const DbError& e) {
        printErr(e.message());
        return 1;
    }
    // A file path is printed in absolute form so that the user sees where a relative name ended
    // up; a server address is not a file name and is printed as given.
    printOut(QStringLiteral("已创建数据库 %1 (版本 %2%3)")
                 .arg(otc::db::isServerAddress(path) ? path : QFileInfo(path).absoluteFilePath())
                 .arg(otc::schema::currentSchemaVersion())
                 .arg(demo ? QStringLiteral(", 含演示数据") : QString()));
    if (otc::db::isServerAddress(path)) {
        // The roles are the server's; each workstation and the back-end server log in as a member of one.
        printOut(QStringLiteral(
            "数据库角色: otc_client (工作站: 只读合约, 不能读密码散列) 与 otc_server (后台服务器: 写合约)。\n"
            "为每个登录名授权, 例如:\n"
            "  CREATE ROLE desk01 LOGIN PASSWORD '...' IN ROLE otc_client;\n"
            "  CREATE ROLE otcserver LOGIN PASSWORD '...' IN ROLE otc_server;\n"
            "工作站以 --server 连接后台服务器; 密码放在 ~/.pgpass 或 PGPASSWORD 中。"));
    }
    return 0;
}

// Reads the stored version, upgrades, and chooses the message by comparing the two versions. The
// exit code is 0 even when nothing had to be changed.
int dbUpgrade(const Context& ctx, const QStringList& words) {
    if (words.size() > 1) {
        printErr("usage: otcctl db upgrade PATH|postgresql://...");
        return 2;
    }
    const QString path = pathArgument(ctx, words);
    if (path.isEmpty()) {
        printErr("usage: otcctl db upgrade PATH|postgresql://...");
        return 2;
    }
    try {
        // Has to be read before the upgrade, since the old version is needed for the message and
        // for telling whether anything changed.
        const int before = otc::schema::storedSchemaVersion(path);
        const int after = otc::schema::upgradeDatabase(path);
        // Tested before equality. With 9 stored and 7 supported, before and after can both be 9,
        // and the equality test would then report the database as up to date.
        if (after > otc::schema::currentSchemaVersion())
            printOut(QStringLiteral("数据库版本 %1 比本程序支持的版本 %2 新, 未做修改")
                         .arg(after)
                         .arg(otc::schema::currentSchemaVersion()));
        else if (after == before)
            printOut(QStringLiteral("数据库已是最新版本 %1").arg(after));
        else
            printOut(QStringLiteral("数据库已从版本 %1 升级到 %2").arg(before).arg(after));
    } catch (const DbError& e) {
        printErr(e.message());
        return 1;
    }
    return 0;
}

int dbCommand(const Context& ctx) {
    // value(0) gives an empty string when there are no words, so a bare "otcctl db" reaches the
    // usage message instead of indexing an empty list.
    const QString sub = ctx.args.value(0);
    const QStringList words = ctx.args.mid(1);
    if (sub == "init") return dbInit(ctx, words);
    if (sub == "upgrade") return dbUpgrade(ctx, words);
    printErr(
        "usage: otcctl db init [--demo] PATH|postgresql://... | otcctl db upgrade PATH|postgresql://...");
    return 2;
}

// Parameters that hold secrets: shown masked unless asked for explicitly.
bool isSecretParameter(qint64 number) {
    return number == 60619;  // file server password
}

// Accepts surrounding blanks but otherwise needs the whole text to be a number: " 12 " gives 12,
// while "12a" and "" fail. On failure *value is set to 0, so callers must look at the result
// first.
bool toInt(const QString& text, qint64* value) {
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

// Runs fn on the --db database; database errors end with exit code 1.
template <typename Fn>
int withDatabase(const Context& ctx, Fn fn) {
    // openDatabase has already printed its reason, so nothing more is reported here.
    if (!openDatabase(ctx)) return 1;
    try {
        // The value fn returns becomes the exit code. fn runs inside the try, so a DbError that it
        // rethrows after a rollback is also reported here.
        return fn(*otc::db::defaultConnection());
    } catch (const DbError& e) {
        printErr(e.message());
        return 1;
    }
}

// Checks the shape of the command and the number before the database is opened, so a usage mistake
// ends with 2 and leaves the database alone.
int sysparam(const Context& ctx) {
    QStringList args = ctx.args;
    // Taken out before the words are counted, so the option may stand anywhere: "get --reveal 5"
    // and "get 5 --reveal" both leave the two words that isGet expects.
    const bool reveal = args.removeAll(QStringLiteral("--reveal")) > 0;
    const QString sub = args.value(0);
    qint64 number = 0;
    const bool isGet = sub == "get" && args.size() == 2;
    const bool isSet = sub == "set" && args.size() == 3;
    if (!isGet && !isSet) {
        printErr("usage: otcctl sysparam get [--reveal] N | otcctl sysparam set N VALUE|-");
        return 2;
    }
    if (!toInt(args[1], &number)) {
        printErr(QStringLiteral("参数编号必须是整数: %1").arg(args[1]));
        return 2;
    }
    QString value = args.value(2);
    if (isSet && value == "-") {
        // From standard input, so that a password stays out of the shell history.
        QTextStream in(stdin);
        // Takes one line without its line ending; further input is not part of the value.
        value = in.readLine();
    }
    // Capturing by reference works because withDatabase calls the lambda before it returns, while
    // number, value and the flags still exist.
    return withDatabase(ctx, [&](otc::db::Connection& db) {
        const QVariantMap key{{"no", number}};
        if (isGet) {
            const auto rows = db.query("select vc_value from tsysparameter where l_param_no = :no", key);
            // A missing row is an error with exit code 1, whereas a row with an empty value prints
            // an empty line and ends with 0. Scripts can tell the two apart.
            if (rows.rows.empty()) {
                printErr(QStringLiteral("系统参数 %1 未设置").arg(number));
                return 1;
            }
            const QString stored = rows.rows.front().front().toString();
            // An empty secret is printed as empty, not as asterisks, so one can see that no value
            // is stored without using --reveal.
            printOut(isSecretParameter(number) && !reveal && !stored.isEmpty() ? QStringLiteral("******")
                                                                               : stored);
            return 0;
        }
        QVariantMap values = key;
        values["value"] = value;
        db.begin();
        try {
            // The update doubles as the test for existence: 0 changed rows means the parameter has
            // no row yet, and the insert creates it. Both run in one transaction.
            if (db.execute("update tsysparameter set vc_value = :value where l_param_no = :no", values) == 0)
                db.execute("insert into tsysparameter (l_param_no, vc_value) values (:no, :value)", values);
            db.commit();
        } catch (...) {
            db.rollback();
            // Passes the error on to withDatabase, which prints it and returns 1; without the
            // rethrow a failed write would end as success.
            throw;
        }
        return 0;
    });
}

// Works like sysparam, but a setting is identified by operator, section and key together. The word
// counts of 4 and 5 include the subcommand itself.
int pref(const Context& ctx) {
    const QString sub = ctx.args.value(0);
    const bool isGet = sub == "get" && ctx.args.size() == 4;
    const bool isSet = sub == "set" && ctx.args.size() == 5;
    if (!isGet && !isSet) {
        printErr("usage: otcctl pref get OPERATOR SECTION KEY | otcctl pref set OPERATOR SECTION KEY VALUE");
        return 2;
    }
    qint64 op = 0;
    if (!toInt(ctx.args[1], &op)) {
        printErr(QStringLiteral("操作员编号必须是整数: %1").arg(ctx.args[1]));
        return 2;
    }
    return withDatabase(ctx, [&](otc::db::Connection& db) {
        QVariantMap key{{"op", op}, {"section", ctx.args[2]}, {"key", ctx.args[3]}};
        if (isGet) {
            const auto rows = db.query(
                "select vc_value from topconfig where l_operator_no = :op and vc_section = :section and "
                "vc_key = :key",
                key);
            if (rows.rows.empty()) {
                // The two-argument form of arg fills %2 and %3 in one pass, so a section named
                // "%3" is printed as it is and not replaced by the key.
                printErr(QStringLiteral("操作员 %1 没有设置 [%2] %3").arg(op).arg(ctx.args[2], ctx.args[3]));
                return 1;
            }
            printOut(rows.rows.front().front().toString());
            return 0;
        }
        // Only set makes this check, so that a mistyped number does not leave settings for an
        // operator who does not exist. For get, such a number is simply reported as having no
        // setting.
        if (db.query("select 1 from toperator where l_operator_no = :op", key).rows.empty()) {
            printErr(QStringLiteral("操作员 %1 不存在").arg(op));
            return 1;
        }
        // Added only now because the statements above use no :value; the update and the insert
        // below share the extended map.
        key["value"] = ctx.args[4];
        db.begin();
        try {
            // Updates first and inserts only when no row matched, so repeating the same set
            // command changes the existing row.
            if (db.execute("update topconfig set vc_value = :value where l_operator_no = :op and vc_section "
                           "= :section "
                           "and vc_key = :key",
                           key) == 0)
                db.execute(
                    "insert into topconfig (l_operator_no, vc_section, vc_key, vc_value) "
                    "values (:op, :section, :key, :value)",
                    key);
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
        return 0;
    });
}

}  // namespace
}  // namespace otcctl

OTCCTL_COMMAND(db, "db", "db init [--demo] PATH | db upgrade PATH", otcctl::dbCommand);
OTCCTL_COMMAND(sysparam, "sysparam", "sysparam get [--reveal] N | sysparam set N VALUE|-", otcctl::sysparam);
OTCCTL_COMMAND(pref, "pref", "pref get OPERATOR SECTION KEY | pref set OPERATOR SECTION KEY VALUE",
               otcctl::pref);
