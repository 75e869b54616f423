#pragma once
// The statements of the contract report and the status rule of its boxes.

#include <QString>

namespace otc::report {

// The list statement over the current register, or over its history: the
// select, the table and the joins (the combination join is an inner join, so
// contracts without a combination are not listed).
QString reportListSql(bool history);

// The status filter of the boxes: " and a.c_status in (...)" with the codes of
// 在途 and/or 已完结, or -1 when neither is ticked.
QString reportStatusCondition(bool inTransit, bool finished);

}  // namespace otc::report
