#pragma once
// The module log: trace lines go to the host's log library, reached by name at
// run time. Level 0 errors, level 5 traces.

#include <QString>

namespace otc::log {

// Raises std::runtime_error with the host's texts when the log library or its
// function is missing (the load is retried at the next call).
void Log(int level, const QString& text);
void LogError(const QString& text);

}  // namespace otc::log
