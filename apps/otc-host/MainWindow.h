#pragma once

#include <functional>
// The host's main window: a menu and a toolbar that open the module's five
// workspaces into tabs, and the session (operator, business date) in the status bar.

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "ModuleLoader.h"

class QLabel;
class QTabWidget;

namespace otchost {

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(const ModuleLoader& module, QWidget* parent = nullptr);

    // Opens the workspace into a tab (or shows its tab when open). Returns it, nullptr when unavailable or
    // failed.
    QWidget* openWorkspace(const QString& symbol);
    void closeWorkspace(QWidget* workspace);
    void refreshStatus();
    // With a back-end server: a menu item that logs an operator in again (after the
    // session ended); logIn answers whether someone is logged in afterwards.
    void offerLogInAgain(std::function<bool()> logIn);

  private:
    void changeBusinessDate();
    void onCurrentTabChanged(int index);

    const ModuleLoader& module_;
    QTabWidget* tabs_;
    QLabel* sessionLabel_;
    QLabel* dateLabel_;
    QMenu* systemMenu_;
    QHash<QString, QPointer<QWidget>> open_;
};

}  // namespace otchost
