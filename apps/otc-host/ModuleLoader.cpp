/*
 * Fills the fixed workspace list, then loads the module library and resolves each entry by its
 * exported name. The list comes first, so a failed load still leaves captions to show, with null
 * entries.
 */
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace otchost {

bool ModuleLoader::load() {
    workspaces_ = {
        {"OtcoptionTrade", QStringLiteral("场外期权合约")},
        {"OtcoptionRegisterMgt", QStringLiteral("场外期权在途管理")},
        {"OtcoptionTypeset", QStringLiteral("期权类型设置")},
        {"OtcoptionPapamset", QStringLiteral("参数设置")},
        {"OtcoptionReport", QStringLiteral("合约报表")},
    };
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/libotcoption.so");
    // For the bare name QLibrary tries the platform's prefix and suffix.
    library_.setFileName(QFileInfo::exists(beside) ? beside : QStringLiteral("otcoption"));
    if (!library_.load()) {
        error_ = library_.errorString();
        return false;
    }
    for (auto& w : workspaces_) w.entry = reinterpret_cast<EntryPoint>(library_.resolve(w.symbol));
    return true;
}

}  // namespace otchost
