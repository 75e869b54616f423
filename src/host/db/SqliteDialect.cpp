#include "host/db/SqlDialect.h"

namespace otc::db {

namespace {

// Sequences, the clock, arithmetic and concatenation are functions of our own
// that the connection registers (SqlFunctions).
class SqliteDialect : public SqlDialect {
  public:
    Seq sequenceValue(const QString& sequence, bool next) const override {
        return {word(next ? QStringLiteral("otc_nextval") : QStringLiteral("otc_currval")),
                groupOf({leaf(SqlToken::String, u'\'' + sequence + u'\'')})};
    }
    Seq currentDate() const override { return {word(QStringLiteral("otc_sysdate")), groupOf({})}; }
    // An immediate write transaction holds the whole file.
    bool keepsRowLocks() const override { return false; }
};

}  // namespace

const SqlDialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

}  // namespace otc::db
