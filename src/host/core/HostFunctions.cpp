// Message boxes, session values, system parameters, preferences, dictionaries
// and the operation log of the host's function library.
#include "host/core/HostFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QStandardPaths>
#include <QTextStream>
#include <QtDebug>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "host/core/HostContext.h"
#include "host/core/Prompter.h"
#include "host/core/ServiceBus.h"
#include "host/db/Connection.h"
#include "host/remote/RemoteBus.h"

using otc::db::Connection;
using otc::host::Prompt;
using otc::host::PromptKind;

namespace {

QString g_title;
// Stays 0 until kwSetOperatorNo() is called. Preferences and operation log entries are stored
// under this number.
int g_operatorNo = 0;

// The message box functions all end here and differ in the kind, the caption, the icon and the
// preselected button. An empty caption is replaced by the application title.
otc::host::PromptAnswer ask(PromptKind kind, const QString& text, const QString& caption = QString(),
                            const QString& defaultText = QString(),
                            otc::host::PromptIcon icon = otc::host::PromptIcon::Default,
                            int defaultButton = otc::host::ButtonYes) {
    Prompt p;
    p.kind = kind;
    p.caption = caption.isEmpty() ? otc::host::applicationTitle() : caption;
    p.text = text;
    p.defaultText = defaultText;
    p.icon = icon;
    p.defaultButton = defaultButton;
    return otc::host::prompter().ask(p, nullptr);
}

// Caches that belong to one connection: a reopened or another database starts empty.
struct ConnectionCache {
    // A weak pointer, so the cache does not keep a connection alive that the rest of the program
    // has dropped.
    std::weak_ptr<Connection> owner;
    QHash<int, std::map<QString, QString>> dictionaries;   // number -> code -> name
    // The flag is false for a preference with no row. Caching that answer too saves a query each
    // time an unset preference is read.
    QHash<QString, std::pair<bool, QString>> preferences;  // "operator\nsection\nkey" -> (stored, value)
};

std::mutex g_cacheMutex;
ConnectionCache g_cache;

// The cache of the current default connection, emptied when that connection changed.
ConnectionCache& cacheFor(const std::shared_ptr<Connection>& c) {
    // The caller must hold g_cacheMutex, also while it uses the returned reference. A weak pointer
    // that was never set counts as expired, so the first call takes this branch too.
    if (g_cache.owner.expired() || g_cache.owner.lock() != c) {
        g_cache = ConnectionCache();
        g_cache.owner = c;
    }
    return g_cache;
}

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Writes a value under a key of a two-column settings table (update, else insert).
void upsert(Connection& c, const QString& updateSql, const QString& insertSql, const QVariantMap& params) {
    // Inside a transaction the caller has opened, the write joins it, and commit or rollback is
    // left to the caller. Otherwise the update and the insert get a transaction of their own.
    const bool own = !c.inTransaction();
    if (own) c.begin();
    try {
        // The first write of a key updates 0 rows and so inserts one; a second write updates that
        // row and skips the insert. Both statements get the same parameters.
        if (c.execute(updateSql, params) == 0) c.execute(insertSql, params);
        if (own) c.commit();
    } catch (...) {
        if (own) c.rollback();
        throw;
    }
}

}  // namespace

// ---- session state of the host ----------------------------------------------------------------

namespace otc::host {

QString applicationTitle() {
    if (!g_title.isEmpty()) return g_title;
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QStringLiteral("投资交易管理系统") : display;
}

void setApplicationTitle(const QString& title) { g_title = title; }

QString logDir() {
    // The variable is read on each call, so a change applies to the next line logged. A failure of
    // mkpath is not reported here; it shows when the file cannot be opened.
    QString dir = qEnvironmentVariable("OTC_LOG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              QStringLiteral("/otcoption/log");
    QDir().mkpath(dir);
    return dir;
}

void appendHostLog(const QString& name, const QString& text) {
    static std::mutex mutex;
    // One reading of the clock gives both the file's date and the line's stamp, so a line stamped
    // 23:59:59.999 goes to the file of its own day even if the lock is obtained after midnight.
    const QDateTime now = QDateTime::currentDateTime();
    std::lock_guard lock(mutex);
    QFile file(logDir() + QStringLiteral("/%1_%2.log").arg(name, now.toString(QStringLiteral("yyyyMMdd"))));
    // A log that cannot be opened drops the line silently, so logging does not disturb the caller.
    // The file is opened and closed for each line.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) << ' ' << text << '\n';
}

void clearWorkstationCache();  // Workstation.cpp

void clearHostCaches() {
    {
        // The inner block releases this lock before clearWorkstationCache() runs. Assigning a new
        // cache also forgets the owner, so the next use binds it to the connection again.
        std::lock_guard lock(g_cacheMutex);
        g_cache = ConnectionCache();
    }
    clearWorkstationCache();
}

}  // namespace otc::host

// ---- message boxes ------------------------------------------------------------------------------

void AppMsgBox(const QString& text) { ask(PromptKind::Information, text); }
void AppMsgWarn(const QString& text) { ask(PromptKind::Warning, text); }
void AppMsgStop(const QString& text) { ask(PromptKind::Stop, text); }

// Returns 1 for yes and 2 for any other answer, so a box left without choosing yes counts as no.
int AppMsgYesNo(const QString& text) {
    return ask(PromptKind::YesNo, text).button == otc::host::ButtonYes ? 1 : 2;
}

// Same results as AppMsgYesNo(), but no is the preselected button, for questions where a hasty
// confirmation should change nothing.
int AppMsgYesNoDefaultNo(const QString& text) {
    return ask(PromptKind::YesNo, text, QString(), QString(), otc::host::PromptIcon::Default,
               otc::host::ButtonNo)
                       .button == otc::host::ButtonYes
               ? 1
               : 2;
}

int AppMsgYesNoCancel(const QString& text) {
    switch (ask(PromptKind::YesNoCancel, text).button) {
        case otc::host::ButtonYes:
            return 1;
        case otc::host::ButtonNo:
            return 2;
        default:
            // Any answer other than yes or no counts as cancel.
            return 3;
    }
}

bool AppMsgOkCancel(const QString& text, const QString& caption) {
    return ask(PromptKind::OkCancel, text, caption).button == otc::host::ButtonOk;
}

bool AppMsgOkCancel(const QString& text, const QString& caption, otc::host::PromptIcon icon) {
    return ask(PromptKind::OkCancel, text, caption, QString(), icon).button == otc::host::ButtonOk;
}

void AppMsgDebug(const QString& text) {
    // noquote() prints the text as it is; by default qDebug() puts a QString in quotes and escapes
    // some characters.
    qDebug().noquote() << text;
    otc::host::appendHostLog(QStringLiteral("debug"), text);
}

// value goes in as the proposed text and comes out as the entered one. When the box is not
// accepted it keeps its content; an accepted empty text does replace it.
bool kwInputBox(const QString& caption, const QString& prompt, QString& value) {
    const auto a = ask(PromptKind::Input, prompt, caption, value);
    if (!a.accepted) return false;
    value = a.text;
    return true;
}

// ---- operator, database, dates -------------------------------------------------------------------

QString kwGetOperatorNo() { return QString::number(g_operatorNo); }

// Reads the operator record anew on each call; the name is empty when the operator is missing or
// the read fails.
QString kwGetOperatorName() { return OperatorA(g_operatorNo).name; }

void kwSetOperatorNo(int operatorNo) { g_operatorNo = operatorNo; }

QString kwGetDbName() { return otc::db::defaultDbName(); }

// Takes the stored business date only when it is a whole number that converts to a valid date. A
// missing row, an unreadable value or a database error all end at today's date.
int kwGetInitDate() {
    try {
        const auto rs = otc::db::defaultConnection()->query(
            QStringLiteral("select vc_value from thostsetting where vc_key = 'init_date'"));
        if (!rs.rows.empty()) {
            bool ok = false;
            const int d = text(rs.rows.front().front()).trimmed().toInt(&ok);
            if (ok && IntToDateTime(d).isValid()) return d;
        }
    } catch (const otc::db::DbError&) {
        // No database or no settings table: the business date is today.
    }
    return kwGetDate();
}

void kwSetInitDate(int yyyymmdd) {
    // The check comes before any write, so a rejected date leaves the stored one as it was. This
    // failure and those of the write reach the caller as exceptions.
    if (!IntToDateTime(yyyymmdd).isValid())
        throw otc::db::DbError(QStringLiteral("无效的业务日期:%1").arg(yyyymmdd));
    upsert(*otc::db::defaultConnection(),
           QStringLiteral("update thostsetting set vc_value = :v where vc_key = 'init_date'"),
           QStringLiteral("insert into thostsetting (vc_key, vc_value) values ('init_date', :v)"),
           {{QStringLiteral("v"), QString::number(yyyymmdd)}});
}

int kwGetDate() { return DateTimeToInt(QDateTime::currentDateTime()); }

int kwGetTime() {
    const QTime t = QTime::currentTime();
    // Packs the time as hhmmss in a number: 14:30:05 gives 143005, and 09:05:07 gives 90507 with
    // no leading zero.
    return t.hour() * 10000 + t.minute() * 100 + t.second();
}

QDateTime kwGetSysDateTime() { return QDateTime::currentDateTime(); }

// ---- system parameters, preferences ------------------------------------------------------------------

QVariant GetSysParameter(int number, const QVariant& defaultValue) {
    try {
        const auto rs = otc::db::defaultConnection()->query(
            QStringLiteral("select vc_value from tsysparameter where l_param_no = :n"),
            {{QStringLiteral("n"), number}});
        // A missing row and a null value both give the default, while a stored empty text does not
        // count as missing. The value comes back as text whatever type the default has, and it is
        // queried on each call.
        if (rs.rows.empty() || rs.rows.front().front().isNull()) return defaultValue;
        return rs.rows.front().front().toString();
    } catch (const otc::db::DbError& e) {
        AppMsgDebug(QStringLiteral("读取系统参数%1出错:%2").arg(number).arg(e.message()));
        return defaultValue;
    }
}

// Unlike GetSysParameter(), which logs a database error and goes on, this lets it reach the
// caller.
void SetSysParameter(int number, const QString& value) {
    upsert(*otc::db::defaultConnection(),
           QStringLiteral("update tsysparameter set vc_value = :v where l_param_no = :n"),
           QStringLiteral("insert into tsysparameter (l_param_no, vc_value) values (:n, :v)"),
           {{QStringLiteral("n"), number}, {QStringLiteral("v"), value}});
}

namespace {
QString prefKey(const QString& section, const QString& key) {
    // The line breaks keep neighbouring parts apart: for operator 7, "ab" with "c" and "a" with
    // "bc" would otherwise both read "7abc". With the operator in the key, a change of operator
    // needs no clearing of the cache.
    return QStringLiteral("%1\n%2\n%3").arg(g_operatorNo).arg(section, key);
}
}  // namespace

QString kwGetOpConfig(const QString& section, const QString& key, const QString& defaultValue) {
    std::shared_ptr<Connection> c;
    try {
        c = otc::db::defaultConnection();
    } catch (const otc::db::DbError&) {
        return defaultValue;
    }
    const QString k = prefKey(section, key);
    {
        // The lock covers only the lookup and is released before the query, so a slow database
        // does not hold up other readers. Two threads may then query the same key, and the later
        // one overwrites the entry.
        std::lock_guard lock(g_cacheMutex);
        auto& cache = cacheFor(c);
        auto it = cache.preferences.constFind(k);
        // The default is not cached: for a preference with no row, a call with default "1" and
        // then one with "2" return "1" and "2".
        if (it != cache.preferences.constEnd()) return it->first ? it->second : defaultValue;
    }
    std::pair<bool, QString> entry{false, QString()};
    try {
        const auto rs =
            c->query(QStringLiteral("select vc_value from topconfig where l_operator_no = :op and "
                                    "vc_section = :s and vc_key = :k"),
                     {{QStringLiteral("op"), g_operatorNo},
                      {QStringLiteral("s"), section},
                      {QStringLiteral("k"), key}});
        if (!rs.rows.empty()) entry = {true, text(rs.rows.front().front())};
    } catch (const otc::db::DbError& e) {
        AppMsgDebug(QStringLiteral("读取操作员配置[%1/%2]出错:%3").arg(section, key, e.message()));
        // A failed read is not cached, so the next call asks the database again.
        return defaultValue;
    }
    std::lock_guard lock(g_cacheMutex);
    // cacheFor() is called again because the cache may have passed to another connection while the
    // lock was free; the earlier reference must not be reused.
    cacheFor(c).preferences.insert(k, entry);
    return entry.first ? entry.second : defaultValue;
}

void kwSetOpConfig(const QString& section, const QString& key, const QString& value, int /*flag*/) {
    // Screens write preferences from their event handlers, where an exception
    // would end the client; a failed write is logged and the old value stays.
    std::shared_ptr<Connection> c;
    try {
        c = otc::db::defaultConnection();
        upsert(*c,
               QStringLiteral(
                   "update topconfig set vc_value = :v where l_operator_no = :op and vc_section = :s and "
                   "vc_key = :k"),
               QStringLiteral("insert into topconfig (l_operator_no, vc_section, vc_key, vc_value) values "
                              "(:op, :s, :k, :v)"),
               {{QStringLiteral("op"), g_operatorNo},
                {QStringLiteral("s"), section},
                {QStringLiteral("k"), key},
                {QStringLiteral("v"), value}});
    } catch (const otc::db::DbError& e) {
        AppMsgDebug(QStringLiteral("保存操作员配置[%1/%2]出错:%3").arg(section, key, e.message()));
        // Leaving here keeps the cache as it was, so it does not show a value the database
        // refused.
        return;
    }
    std::lock_guard lock(g_cacheMutex);
    // Replaces an entry that says "no row" as well, so the next read returns the new value without
    // a query.
    cacheFor(c).preferences.insert(prefKey(section, key), {true, value});
}

void FreeOpConfigure() {
    // Preferences are written through at once; dropping the read cache makes
    // the next read see changes made by other clients of the same database.
    std::lock_guard lock(g_cacheMutex);
    // Only the preferences go; the dictionaries and the owner stay, and clearHostCaches() is the
    // call that drops those too.
    g_cache.preferences.clear();
}

// ---- dictionaries, combinations, operators -----------------------------------------------------------

namespace {

// The items of one dictionary, loaded once per connection.
std::map<QString, QString> dictionary(int number) {
    // Database errors leave this function before anything is cached; dictionaryOrEmpty() is the
    // form that catches them.
    auto c = otc::db::defaultConnection();
    {
        std::lock_guard lock(g_cacheMutex);
        auto& cache = cacheFor(c);
        auto it = cache.dictionaries.constFind(number);
        // Returns a copy made under the lock, since another thread may empty the cache as soon as
        // the lock is released.
        if (it != cache.dictionaries.constEnd()) return *it;
    }
    std::map<QString, QString> items;
    const auto rs = c->query(QStringLiteral("select c_lemma_item, vc_item_name from TDICTIONARY where "
                                            "L_dictionary_no = :n order by c_lemma_item"),
                             {{QStringLiteral("n"), number}});
    // A null code is stored under the empty text, and of two rows with the same code the later one
    // wins.
    for (const auto& row : rs.rows) items[text(row[0])] = text(row[1]);
    std::lock_guard lock(g_cacheMutex);
    // A dictionary without items is cached as well, so an unknown number is queried once and not
    // on each lookup.
    cacheFor(c).dictionaries.insert(number, items);
    return items;
}

// A failed read looks like an empty dictionary to the caller and differs only by the log line. It
// is not cached, so the next lookup tries again.
std::map<QString, QString> dictionaryOrEmpty(int number) {
    try {
        return dictionary(number);
    } catch (const otc::db::DbError& e) {
        AppMsgDebug(QStringLiteral("读取数据字典%1出错:%2").arg(number).arg(e.message()));
        return {};
    }
}

}  // namespace

DictionaryItem DictionaryA(int dictionaryNo, const QString& itemCode) {
    DictionaryItem item;
    item.dictionaryNo = dictionaryNo;
    item.code = itemCode;
    const auto items = dictionaryOrEmpty(dictionaryNo);
    // The code must match exactly, including case and blanks. When it does not, name stays empty
    // and found tells this apart from an item whose name is empty.
    auto it = items.find(itemCode);
    if (it != items.end()) {
        item.name = it->second;
        item.found = true;
    }
    return item;
}

void kwGetDictList(const QString& dictionaryNo, QStringList& items) {
    // Cleared before the number is checked, so a bad number leaves an empty list and not the
    // previous items.
    items.clear();
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " works, but "12a" does not.
    const int number = dictionaryNo.trimmed().toInt(&ok);
    if (!ok) return;
    // Gives one "code|name" text per item in the order of the codes as texts, so "10" comes before
    // "2".
    for (const auto& [code, name] : dictionaryOrEmpty(number)) items << code + QLatin1Char('|') + name;
}

QString kwGetDictName(const QString& dictionaryNo, const QString& code) {
    bool ok = false;
    const int number = dictionaryNo.trimmed().toInt(&ok);
    // A bad number, an unknown code and a failed read all give an empty name.
    return ok ? DictionaryA(number, code).name : QString();
}

CombiRecord CombiA(int combiId) {
    CombiRecord r;
    // The id is filled in before the query, so the record names what was asked for even when found
    // stays false.
    r.combiId = combiId;
    try {
        const auto rs = otc::db::defaultConnection()->query(
            QStringLiteral(
                "select vc_combi_no, vc_combi_name, l_fund_id, vc_combi_property from tcombi where "
                "l_combi_id = :id"),
            {{QStringLiteral("id"), combiId}});
        if (!rs.rows.empty()) {
            const auto& row = rs.rows.front();
            r.combiNo = text(row[0]);
            r.combiName = text(row[1]);
            // A null fund id becomes 0.
            r.fundId = row[2].toInt();
            r.property = text(row[3]);
            // Set after the columns are copied, so a record marked found has all its fields. A
            // missing row and a logged database error both leave it false.
            r.found = true;
        }
    } catch (const otc::db::DbError& e) {
        AppMsgDebug(QStringLiteral("读取组合%1出错:%2").arg(combiId).arg(e.message()));
    }
    return r;
}

OperatorRecord OperatorA(int operatorNo) {
    // Works like CombiA(): one query per call with no cache, and found stays false after a missing
    // row or an error.
    OperatorRecord r;
    r.operatorNo = operatorNo;
    try {
        const auto rs = otc::db::defaultConnection()->query(
            QStringLiteral("select vc_operator_name, L_ORG_ID from toperator where l_operator_no = :op"),
            {{QStringLiteral("op"), operatorNo}});
        if (!rs.rows.empty()) {
            r.name = text(rs.rows.front()[0]);
            r.orgId = rs.rows.front()[1].toInt();
            r.found = true;
        }
    } catch (const otc::db::DbError& e) {
        AppMsgDebug(QStringLiteral("读取操作员%1出错:%2").arg(operatorNo).arg(e.message()));
    }
    return r;
}

// The last three arguments are accepted but not used. The entry carries the current operator, the
// workstation's addresses and the clock's date and time, not the business date of kwGetInitDate().
void WriteOperateLog(int kind, const QString& category, const QString& detail, const QString& flag, int, int,
                     int) {
    ComputerInfo info;
    kwGetComputerInfo(info);
    try {
        otc::db::defaultConnection()->execute(
            QStringLiteral(
                "insert into toperatelog (l_operator_no, l_date, l_time, l_kind, vc_category, vc_detail, "
                "vc_flag, vc_ip_address, vc_mac) values (:op, :d, :t, :kind, :cat, :detail, :flag, :ip, "
                ":mac)"),
            {{QStringLiteral("op"), g_operatorNo},
             {QStringLiteral("d"), kwGetDate()},
             {QStringLiteral("t"), kwGetTime()},
             {QStringLiteral("kind"), kind},
             {QStringLiteral("cat"), category},
             {QStringLiteral("detail"), detail},
             {QStringLiteral("flag"), flag},
             {QStringLiteral("ip"), info.ipAddress},
             {QStringLiteral("mac"), info.mac}});
    } catch (const otc::db::DbError& e) {
        // The operation itself has happened; a lost log entry must not undo it for the user.
        AppMsgDebug(QStringLiteral("写操作日志出错:%1").arg(e.message()));
    }
}

// ---- service bus ---------------------------------------------------------------------------------------

int _Zyt_CallServiceF(const QString& service, const QString& request, QString& reply, int flag,
                      const QString& route) {
    // With a back-end server configured the call goes there; otherwise the
    // in-process bus delivers every route to the same registry.
    if (const auto bus = otc::host::remote::remoteBus())
        return bus->call(service, request, reply, flag, route);
    // flag and route are not passed on here, so without a back-end server the result of
    // CheckUseZyt() makes no difference to the call.
    return otc::host::callService(service, request, reply);
}

// The flag may stand anywhere and in either case: "AZ" and "az" give "1", while "A" and an empty
// text give "0".
QString CheckUseZyt(const QString& combiProperty) {
    // A "Z" among the property flags marks a combination whose contracts go the
    // central trading route ("1"); all others take the default route "0", the
    // one every other service call uses.
    return combiProperty.contains(QLatin1Char('Z'), Qt::CaseInsensitive) ? QStringLiteral("1")
                                                                         : QStringLiteral("0");
}

// A combination that was not found takes the default route. That includes one whose read failed,
// since CombiA() leaves found false then.
QString CheckUseZyt(const CombiRecord& combi) {
    return combi.found ? CheckUseZyt(combi.property) : QStringLiteral("0");
}
