#pragma once
// The host's function library and in-memory data library, as the module calls
// them. Boxes go through the prompter; data comes from the default connection.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
class QObject;

// ---- message boxes -------------------------------------------------------
void AppMsgBox(const QString& text);
void AppMsgWarn(const QString& text);
void AppMsgStop(const QString& text);
int AppMsgYesNo(const QString& text);  // 1 yes, 2 no
// The question before a step that deletes, withdraws, rolls back or refuses: Enter answers no.
int AppMsgYesNoDefaultNo(const QString& text);  // 1 yes, 2 no
int AppMsgYesNoCancel(const QString& text);     // 1 yes, 2 no, 3 cancel
bool AppMsgOkCancel(const QString& text, const QString& caption = QString());
namespace otc::host {
enum class PromptIcon : int;
}
// The OK/cancel box with the caller's caption and icon (warning, stop, ...): true on OK.
bool AppMsgOkCancel(const QString& text, const QString& caption, otc::host::PromptIcon icon);
void AppMsgDebug(const QString& text);  // debug log, no box
// Returns whether the user confirmed; the typed text goes to value (which holds the default on entry).
bool kwInputBox(const QString& caption, const QString& prompt, QString& value);

// ---- operator, database, dates --------------------------------------------
QString kwGetOperatorNo();
QString kwGetOperatorName();
void kwSetOperatorNo(int operatorNo);  // host client log-in
QString kwGetDbName();
int kwGetInitDate();               // business date YYYYMMDD
void kwSetInitDate(int yyyymmdd);  // raises otc::db::DbError for an invalid date or a failed write
int kwGetDate();                   // today YYYYMMDD
int kwGetTime();                   // now HHMMSS
QDateTime kwGetSysDateTime();

// ---- workstation -----------------------------------------------------------
struct ComputerInfo {
    QString mac;
    QString volSerialNo;
    QString ipAddress;
};
void kwGetComputerInfo(ComputerInfo& info);
QString kwGetTerminalInfo();

// ---- system parameters, preferences, dictionaries ---------------------------
QVariant GetSysParameter(int number, const QVariant& defaultValue = QVariant());
void SetSysParameter(int number, const QString& value);  // raises otc::db::DbError
QString kwGetOpConfig(const QString& section, const QString& key, const QString& defaultValue);
// A failed write goes to the debug log (AppMsgDebug) and leaves the stored value as it was.
void kwSetOpConfig(const QString& section, const QString& key, const QString& value, int flag = 0);
void FreeOpConfigure();

struct DictionaryItem {
    int dictionaryNo = 0;
    QString code;
    QString name;
    bool found = false;
};
// Dictionaries are read once per connection and kept (otc::host::clearHostCaches() drops them).
DictionaryItem DictionaryA(int dictionaryNo, const QString& itemCode);
// Items "code|name" of a dictionary, in code order.
void kwGetDictList(const QString& dictionaryNo, QStringList& items);
QString kwGetDictName(const QString& dictionaryNo, const QString& code);

struct CombiRecord {
    int combiId = 0;
    QString combiNo;
    QString combiName;
    int fundId = 0;
    QString property;
    bool found = false;
};
CombiRecord CombiA(int combiId);

struct OperatorRecord {
    int operatorNo = 0;
    QString name;
    int orgId = 0;
    bool found = false;
};
OperatorRecord OperatorA(int operatorNo);

// kind, category, detail, then the host's fixed "1", 0, 0, 1.
void WriteOperateLog(int kind, const QString& category, const QString& detail, const QString& flag = "1",
                     int a = 0, int b = 0, int c = 1);

// ---- statements ----------------------------------------------------------------
// Runs one statement or block on the default connection; raises otc::db::DbError.
void ExecuteSQL(const QString& statement, int flag = 20);
// First column of the first row; an invalid QVariant when there is no row.
QVariant FetchSQL(const QString& sql, int flag = 20);

// ---- helpers ----------------------------------------------------------------------
QString FormatFloatEx(const QString& mask, double value);  // Delphi FormatFloat masks
double TruncEx(double value, int decimals);
QString GetFormatedDate(int yyyymmdd, const QString& format = QStringLiteral("yyyy-MM-dd"));
int DateTimeToInt(const QDateTime& dt);  // YYYYMMDD
QDateTime IntToDateTime(int yyyymmdd);
QString IntToTime(int hhmmss);  // "HH:mm:ss"
QStringList SplitStrBySubStr(const QString& text, const QString& separator);
QString kwGetCol(const QString& text, int index, const QString& separator);  // field index from 0
int HowMany(const QString& sub, const QString& text);
QString GetSpellStr(const QString& text);  // pinyin initials (upper case) of Chinese text
double StrToFloatNE(const QString& text);  // 0 instead of failing
int StrToIntNE(const QString& text);
QString GetStringLeft(const QString& text, const QString& separator);   // before the first separator
QString GetStringRight(const QString& text, const QString& separator);  // after the first separator
QString kwCommaTrim(const QString& text);                               // trims surrounding commas
int kwposex(const QString& sub, const QString& text, int from = 1);     // 1-based, 0 when absent
int GbkLength(const QString& text);  // bytes of the text in GBK (two per Chinese character)
QVariant IIF(bool condition, const QVariant& whenTrue, const QVariant& whenFalse);

// ---- service bus ------------------------------------------------------------------------
// Result code (negative on failure) and the reply text.
int _Zyt_CallServiceF(const QString& service, const QString& request, QString& reply, int flag,
                      const QString& route);
QString CheckUseZyt(const QString& combiProperty);
// The route of a combination record (CombiA); an unknown combination takes the default route "0".
QString CheckUseZyt(const CombiRecord& combi);
