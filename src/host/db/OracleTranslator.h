#pragma once
// Translation of statement texts in the Oracle dialect into an engine's SQL.

#include <QString>
#include <QStringList>
#include <vector>

namespace otc::db {

// One statement text may hold several statements: a batch ("a; b;") or an
// anonymous block ("begin a; b; commit; exception when others then rollback;
// raise; end;"). Both run as one transaction.
// One step of a block's "exception when others then ..." handler.
struct HandlerStep {
    enum Kind { Statement, Commit, Rollback, Raise };
    Kind kind = Statement;
    QString sql;  // engine SQL of a statement
};

struct Translation {
    QStringList statements;      // engine SQL, one entry per statement, without ";"
    bool transactional = false;  // block or batch of several statements
    // A block with a handler: when a statement fails, that statement alone is
    // undone and the handler's steps run; without a Raise among them the block
    // then ends normally, keeping what the statements before the failing one did.
    bool hasHandler = false;
    std::vector<HandlerStep> handler;
    // A statement creates, alters or drops something: the connection reads
    // its catalog again after running it.
    bool changesSchema = false;
};

class SqlDialect;
class SchemaCatalog;

// Raises DbError when the text cannot be understood (unbalanced brackets, a
// "(+)" that cannot be turned into an outer join). With the catalog of the
// database the text runs on, what depends on the schema is translated as the
// columns' types say (a text column compared with a number, an unqualified
// "(+)" column, ORDER BY over columns that hold no NULL); without one, each
// such form is translated as it reads.
Translation translateOracle(const QString& oracleSql);  // into SQLite SQL
Translation translateOracle(const QString& oracleSql, const SqlDialect& dialect,
                            const SchemaCatalog* catalog = nullptr);

}  // namespace otc::db
