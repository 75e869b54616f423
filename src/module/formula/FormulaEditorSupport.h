#pragma once
// Small helpers the formula editor and the formula panel share: traces that
// never fail the caller, and row reads that tell the user when the database
// refuses.

#include <QString>
#include <exception>
#include <functional>

namespace otc::db {
class TKWQuery;
}

namespace otc::formula {

// Opens the statement on the host's database and calls each with the query
// standing on every row in turn. On a failure it shows failureMessage in an
// information box (or, without one, the error itself as a warning), writes the
// message, the error and the statement to the debug output, and answers false.
bool readRows(const QString& sql, const std::function<void(const otc::db::TKWQuery&)>& each,
              const QString& failureMessage = QString());

}  // namespace otc::formula
