#pragma once
// The host's skin: whether the host is skinned, and the skin library "face"
// that paints forms and hands out the title image of the base dialog. Without
// the library nothing is painted and the image stays empty.

#include <QPixmap>

class QWidget;

namespace otc::frame {

// The module-wide skin flag, refreshed from the host by every new form.
bool skinFlag();
bool refreshSkinFlag();

// Applies "SkinFormAndCtrl" (a form) or "SkinCtrl" (an MDI child) of the skin
// library; the functions are looked up once per module.
void skinForm(QWidget* form, bool mdiChild);

// A "Jpg" resource of the skin library as an image. Returns false (and leaves
// the image empty) without the library; throws std::runtime_error ("加载资源文件"
// + name + ".jpg失败,请检查face.dll文件是否正确！") when the library has no such
// resource or it is not an image.
bool loadSkinImage(const QString& name, QPixmap& image);

}  // namespace otc::frame
