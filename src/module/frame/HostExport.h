#pragma once
// Functions that other files of the host export, found by name at run time:
// the host executable's window and skin queries and the skin library "face".

#include <QString>
#include <functional>
#include <stdexcept>

namespace otc::frame {

// The look-up's error: its text is the host's message.
class HostExportError : public std::runtime_error {
  public:
    HostExportError(const QString& text, bool libraryMissing)
        : std::runtime_error(text.toStdString()), libraryMissing_(libraryMissing) {}
    // True when the file itself could not be loaded (else the function is missing).
    bool libraryMissing() const { return libraryMissing_; }

  private:
    bool libraryMissing_;
};

// Full path and file name of the running host executable.
QString hostExecutablePath();
QString hostExecutableName();
// The host's settings file: the executable's path with its ".exe" replaced by
// ".ini" (our executables carry no extension, so ".ini" is appended).
QString hostSettingsFile();

// Loads the file (from the host executable's folder when it lies there, else by
// bare name through the loader's search path) and returns the named function.
// The host executable itself is reached through the program's own symbol table.
// Throws HostExportError with the host's texts when the file cannot be loaded
// or the function is missing. Libraries stay loaded for the life of the process.
void* hostExport(const QString& fileName, const QString& functionName);

// Like hostExport but returns nullptr instead of throwing.
void* tryHostExport(const QString& fileName, const QString& functionName);

// Test seam: replaces the look-up (it throws HostExportError like hostExport). An empty
// function restores the loader.
using HostExportResolver = std::function<void*(const QString& fileName, const QString& functionName)>;
void setHostExportResolver(HostExportResolver resolver);

// The skin library's file name.
QString skinLibraryName();

// ---- the host executable's exports (window ids are WId values) -------------
// Each returns the fallback when the export cannot be reached.
quintptr hostMainWindowHandle(quintptr fallback = 0);  // "GetMainWindowHandle"
int hostAppFrame(int fallback = 0);                    // "GetAppFrame"
quintptr hostActiveFormHandle(quintptr fallback = 0);  // "GetActiveFormHandle"
int hostKwGetActiveWindow(int fallback = 1);           // "KwGetActiveWindow"

// Whether the host is skinned: "kwGetSkinValues", or, when it cannot be called,
// whether the executable's file name is exactly "dedavozere.exe".
bool hostSkinned();

}  // namespace otc::frame
