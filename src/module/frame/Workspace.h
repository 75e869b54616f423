#pragma once
// What every workspace container shares: tab sheets holding embedded pages, a
// notification when the user changes the active tab, and the grid layout menu
// installed on its pages each time the workspace is shown.

#include "module/frame/LayoutMenu.h"
#include "module/frame/TKWForm.h"

class QTabWidget;

namespace otc::frame {

class Workspace : public TKWForm {
    Q_OBJECT

  public:
    explicit Workspace(QWidget* parent = nullptr);

    // The page control ("pcMain"), created with the first tab sheet.
    QTabWidget* pageControl() const { return pageControl_; }
    // Adds a tab sheet (a plain container for one page) and returns it.
    QWidget* addTabSheet(const QString& objectName, const QString& caption);
    // Destroys a tab sheet and the page it holds.
    void destroyTabSheet(QWidget* sheet);
    // Activates a tab sheet without reporting a tab change, as code does.
    void setActiveTabSheet(QWidget* sheet);
    QWidget* activeTabSheet() const;

  protected:
    // The user changed the active tab to this sheet.
    virtual void tabChanged(QWidget* sheet) { Q_UNUSED(sheet); }
    // Installs the layout menus of the pages (InstallLayoutMenu, which equips a
    // page once); runs at every showing.
    virtual void installLayoutMenus() {}

    void showEvent(QShowEvent* event) override;

  private:
    QTabWidget* pageControl_ = nullptr;
    int quiet_ = 0;
};

}  // namespace otc::frame
