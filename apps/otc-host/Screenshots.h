#pragma once
// Unattended run: opens every available workspace, saves one PNG each, exits.

#include <QString>

namespace otchost {

class MainWindow;
class ModuleLoader;

// Returns the process exit code (0 when every available workspace was saved).
int takeScreenshots(MainWindow& window, const ModuleLoader& module, const QString& dir);

}  // namespace otchost
