/*
 * Keeps the host's skinned state in a module-wide flag and calls the skin library through function
 * pointers looked up by name. The painting functions are looked up once, the image function on
 * each call.
 */
#include "module/frame/Skin.h"

#include <QWidget>
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "module/frame/HostExport.h"

namespace otc::frame {

namespace {

using SkinFn = void (*)(QWidget*);
// Returns the resource's bytes (nullptr when it has none) and their count.
using ResourceFn = const char* (*)(const char* type, const char* name, int* size);

std::atomic<bool> g_skinned{false};

struct SkinFunctions {
    SkinFn formAndCtrl = nullptr;
    SkinFn ctrl = nullptr;
};

const SkinFunctions& skinFunctions() {
    static std::once_flag once;
    static SkinFunctions fns;
    // Null results are kept as well, so a function not found the first time is not looked up
    // again.
    std::call_once(once, [] {
        fns.formAndCtrl =
            reinterpret_cast<SkinFn>(tryHostExport(skinLibraryName(), QStringLiteral("SkinFormAndCtrl")));
        fns.ctrl = reinterpret_cast<SkinFn>(tryHostExport(skinLibraryName(), QStringLiteral("SkinCtrl")));
    });
    return fns;
}

}  // namespace

bool skinFlag() { return g_skinned.load(); }

bool refreshSkinFlag() {
    const bool skinned = hostSkinned();
    g_skinned.store(skinned);
    return skinned;
}

void skinForm(QWidget* form, bool mdiChild) {
    const SkinFunctions& fns = skinFunctions();
    // A null pointer means there is nothing to paint with, and the form stays as it is.
    if (SkinFn fn = mdiChild ? fns.ctrl : fns.formAndCtrl) fn(form);
}

bool loadSkinImage(const QString& name, QPixmap& image) {
    image = QPixmap();
    void* fn = nullptr;
    try {
        fn = hostExport(skinLibraryName(), QStringLiteral("GetResourceData"));
    } catch (const HostExportError& e) {
        // Other lookup errors leave fn null and end in the throw below.
        if (e.libraryMissing()) return false;  // no skin library: no image
    }
    const QString failure =
        QStringLiteral("加载资源文件") + name + QStringLiteral(".jpg失败,请检查face.dll文件是否正确！");
    if (!fn) throw std::runtime_error(failure.toStdString());
    int size = 0;
    const char* data = reinterpret_cast<ResourceFn>(fn)("Jpg", name.toLatin1().constData(), &size);
    // The size is checked before the cast, since a negative count would become a huge unsigned
    // one.
    if (!data || size <= 0 ||
        !image.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<uint>(size), "JPG")) {
        // Callers that catch the exception find an empty image.
        image = QPixmap();
        throw std::runtime_error(failure.toStdString());
    }
    return true;
}

}  // namespace otc::frame
