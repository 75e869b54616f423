#pragma once
// Translation of statement texts in the Oracle dialect into an engine's SQL.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace otc::db {

// One statement text may hold several statements: a batch ("a; b;") or an
// anonymous block ("begin a; b; commit; exception when others then rollback;
// raise; end;"). Both run as one transaction.
// One step of a block's exception handler.
struct HandlerStep {
    enum Kind { Statement, Commit, Rollback, Raise };
    Kind kind = Statement;
    QString sql;  // engine SQL of a statement
};

// "when zero_divide or dup_val_on_index then ...": the exceptions it takes
// (lower-case, "others" for every error) and its steps.
struct ExceptionHandler {
    QStringList exceptions;
    std::vector<HandlerStep> steps;
};

// The engine statements one statement of the text became (a merge: up to
// four), and which of them count the rows the statement reports.
struct EngineSteps {
    QStringList sql;
    std::vector<bool> countsRows;
    void add(const QString& statement, bool counts) {
        sql << statement;
        countsRows.push_back(counts);
    }
};

struct Translation {
    QStringList statements;      // engine SQL, one entry per statement, without ";"
    bool transactional = false;  // block or batch of several statements
    // A block with handlers: when a statement fails, that statement alone is
    // undone and the steps of the first handler that takes its error run;
    // without a Raise among them the block then ends normally, keeping what
    // the statements before the failing one did. An error no handler takes
    // undoes the whole block and is raised.
    bool hasHandler = false;
    std::vector<ExceptionHandler> handlers;
    // How many engine statements each statement of the text became, in order
    // (a merge: up to three), so that a failing one is undone wholly.
    std::vector<int> engineSteps;
    // Per entry of statements: whether the rows it changes count among those
    // its statement reports (a merge's bookkeeping steps and its delete do not).
    std::vector<bool> countsRows;
    void add(const EngineSteps& steps);
    // A statement creates, alters or drops something: the connection reads
    // its catalog again after running it.
    bool changesSchema = false;
    // Binds compared with a text value (lower case, without ":"). How they
    // compare depends on what is bound: a text compares as a text (a key
    // lookup keeps its index); given a number, the statement is translated
    // again with numberBinds, so that the text converts to a number.
    QStringList textBinds;
};

// Whether an error is the named exception (lower-case, as a handler names it).
bool raisesException(const QString& message, const QString& sqlState, const QString& exception);

class SqlDialect;
class SchemaCatalog;

// Raises DbError when the text cannot be understood (unbalanced brackets, a
// "(+)" that cannot be turned into an outer join). With the catalog of the
// database the text runs on, what depends on the schema is translated as the
// columns' types say (a text column compared with a number, an unqualified
// "(+)" column, ORDER BY over columns that hold no NULL); without one, each
// such form is translated as it reads.
Translation translateOracle(const QString& oracleSql);  // into SQLite SQL
// numberBinds: binds of textBinds that the caller gives a number.
Translation translateOracle(const QString& oracleSql, const SqlDialect& dialect,
                            const SchemaCatalog* catalog = nullptr, const QStringList& numberBinds = {});

// The binds of t.textBinds that params give a number (none: t holds as it is).
QStringList numberBoundTextBinds(const Translation& t, const QVariantMap& params);

}  // namespace otc::db
