#pragma once
// Loads the OTC option module by name at run time and resolves its entry points.

#include <QLibrary>
#include <QList>
#include <QString>

class QWidget;

namespace otchost {

using EntryPoint = QWidget* (*)(int, const char*);

struct Workspace {
    const char* symbol;  // exported name
    QString caption;     // menu and tab text
    EntryPoint entry = nullptr;
};

class ModuleLoader {
  public:
    // libotcoption.so from the executable's folder, else by bare name.
    bool load();
    QString errorString() const { return error_; }
    QString fileName() const { return library_.fileName(); }
    // The five workspaces in menu order; entry is null where the module exports none.
    const QList<Workspace>& workspaces() const { return workspaces_; }

  private:
    QLibrary library_;
    QString error_;
    QList<Workspace> workspaces_;
};

}  // namespace otchost
