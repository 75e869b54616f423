#pragma once
// What differs between the engines when an Oracle statement is translated.
// The translator does the shared work (outer joins, rownum, dual, '' as NULL,
// exact division, NULL ordering, minus, blocks) and asks the dialect for the
// engine's own forms of the rest.

#include <vector>

#include "host/db/SqlTree.h"

namespace otc::db {

class SqlDialect {
  public:
    virtual ~SqlDialect() = default;

    // seq.nextval (next = true) or seq.currval; the name comes in lower case.
    virtual Seq sequenceValue(const QString& sequence, bool next) const = 0;
    // sysdate / systimestamp.
    virtual Seq currentDate() const = 0;
    // a || b || c with Oracle's meaning: NULL parts count as empty, all NULL gives NULL.
    virtual Seq concatenation(const std::vector<Seq>& operands) const = 0;
    // Whether a select's "for update" stays (the engine locks rows) or goes
    // (the engine's write transaction already excludes other writers).
    virtual bool keepsRowLocks() const = 0;
    // What joins the tables of an outer-join FROM that are joined normally: the
    // LEFT JOINs after them may name any of them in their ON clauses.
    virtual Seq innerJoinBeforeOuter() const { return {symbol(QStringLiteral(","))}; }
    // Whether select items that are expressions get their text as column name
    // (the embedded engine names them so itself).
    virtual bool namesExpressionItems() const { return false; }
    // The engine's own rewrites of one bracket level, after the shared ones
    // (its inner levels are done already).
    virtual void rewriteLevel(Seq& seq) const { (void)seq; }
};

// The embedded engine: Oracle's functions are registered on the connection.
const SqlDialect& sqliteDialect();
// The server engine: native functions where they mean what Oracle's do, the
// schema's own functions otherwise.
const SqlDialect& postgresDialect();

}  // namespace otc::db
