#pragma once
// What differs between the engines when an Oracle statement is translated.
// The translator does the shared work (outer joins, rownum, dual, '' as NULL,
// NULL ordering, minus, column headings, blocks) and asks the dialect for the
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
    // One chain of operands and the operators between them (ops holds one of
    // "+-*/|" per operator, "|" for ||), with Oracle's meaning: * and / bind
    // closer than +, - and ||, which go from left to right; division is
    // exact; || skips NULL parts. The default is the embedded engine's
    // (calls of its own functions).
    virtual Seq chain(const std::vector<Seq>& operands, const QString& ops) const;
    // The identity of a row of a FROM table (its qualifier and lower-case
    // name), by which a join's rows read first under a rownum limit are joined
    // back; with check, as read in that first read, which must refuse a
    // relation that has no row identity rather than give NULL for it.
    virtual Seq rowIdentity(const Node& qualifier, const QString& table, bool check) const;
    // Whether a select's "for update" stays (the engine locks rows) or goes
    // (the engine's write transaction already excludes other writers).
    virtual bool keepsRowLocks() const = 0;
    // What joins the tables of an outer-join FROM that are joined normally: the
    // LEFT JOINs after them may name any of them in their ON clauses.
    virtual Seq innerJoinBeforeOuter() const { return {symbol(QStringLiteral(","))}; }
    // Calls written with words (trim(leading 'x' from t), extract(year from d),
    // listagg ... within group): rewritten into functions of our own, or left
    // to an engine that reads them itself.
    virtual bool rewritesWordCalls() const { return true; }
    // Whether a subquery used as a value is made to refuse a second row (an
    // engine that takes the first row in silence), or the engine refuses it itself.
    virtual bool checksScalarSubqueries() const { return true; }
    // Whether Oracle's NULL place in an ORDER BY over a table column is written
    // as a sort key of its own ("(x IS NULL), x"): an engine that cannot read an
    // index for a NULLS clause other than its default can read one built on
    // those two expressions.
    virtual bool ordersNullsByFlag() const { return false; }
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
