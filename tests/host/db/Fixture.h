#pragma once
// A small database of the module's tables, built with plain statements, with
// rows chosen so that every outer join has matched and unmatched rows; on the
// server engine a copy of it there.

#include <QTemporaryDir>
#include <memory>

#include "host/db/Connection.h"

namespace otc::db::testing {

// Rows as "a|b|c" texts (NULL shown as "~"), to compare whole results at once.
QStringList rowsOf(const ResultSet& rs);

class Fixture {
  public:
    Fixture();
    std::shared_ptr<Connection> db;
    int count(const QString& table);

  private:
    QTemporaryDir dir_;
};

}  // namespace otc::db::testing
