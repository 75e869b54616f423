#pragma once
// Small helpers the type workspace and its dialogs share.

#include <QString>
#include <exception>

namespace otc::templates {

// A module log line; a line that cannot be written does not stop the screen.
void trace(int level, const QString& text);
// The message of a database or other error.
QString errorText(const std::exception& e);

}  // namespace otc::templates
