#pragma once
// The grid layout menu of the list pages: a "布局设置" button with a drop-down
// through which the operator loads, saves or resets the column layout of the
// page's grid.

#include <QString>

class QWidget;

namespace otc::frame {

// Equips the page once: the layout component and the two buttons on the page's
// top-aligned tool panel, the menu "PMLay". Pages without such a panel are left
// as they are. It cannot fail.
void InstallLayoutMenu(const QString& layoutName, QWidget* page);

}  // namespace otc::frame
