#pragma once
// Subcommands of otcctl register themselves by name; each lives in its own file.

#include <QString>
#include <QStringList>
#include <functional>

namespace otcctl {

struct Context {
    QString dbPath;    // --db PATH (empty when not given)
    QStringList args;  // the words after the subcommand name
};

// Returns the process exit code.
using Handler = std::function<int(const Context&)>;

struct Registration {
    Registration(const char* name, const char* usage, Handler handler);
};

// Opens the database named by --db (or the default demo database) and makes it
// the host's default connection. Prints the error and returns false on failure.
bool openDatabase(const Context& ctx, bool mustExist = true);

// One line of standard input, not echoed when it is a terminal (the prompt
// then goes to standard error).
QString readSecret(const QString& prompt);

void printOut(const QString& text);  // UTF-8 to stdout, with a final newline
void printErr(const QString& text);  // UTF-8 to stderr, with a final newline

// One value on one output line: backslashes, line breaks and (unless keepTabs)
// tabs are written as \\, \r, \n and \t, so a value cannot break the line or
// field format of the output.
QString escapeValue(QString text, bool keepTabs = false);

}  // namespace otcctl

#define OTCCTL_COMMAND(ident, name, usage, handler) \
    static ::otcctl::Registration otcctl_registration_##ident(name, usage, handler)
