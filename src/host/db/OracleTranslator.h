#pragma once
// Translation of statement texts in the Oracle dialect into an engine's SQL.

#include <QString>
#include <QStringList>

namespace otc::db {

// One statement text may hold several statements: a batch ("a; b;") or an
// anonymous block ("begin a; b; commit; exception when others then rollback;
// raise; end;"). Both run as one transaction.
struct Translation {
    QStringList statements;      // engine SQL, one entry per statement, without ";"
    bool transactional = false;  // block or batch of several statements
    bool reraise =
        true;  // a block's handler raises the error again (else it is swallowed after the rollback)
};

class SqlDialect;

// Raises DbError when the text cannot be understood (unbalanced brackets, a
// "(+)" that cannot be turned into an outer join).
Translation translateOracle(const QString& oracleSql);  // into SQLite SQL
Translation translateOracle(const QString& oracleSql, const SqlDialect& dialect);

}  // namespace otc::db
