/*
 * Builds the parameter window: two tab sheets, each with one embedded page. Both pages are created
 * in the constructor; the base page reads its rows at that moment, the custom page when it is
 * shown. The sheets must exist before the pages are embedded, and the pages before
 * installLayoutMenus hands them on.
 */
#include "module/formula/params/TfrmOtcoptionPPMain.h"

#include <QTabBar>
#include <QTabWidget>

#include "module/formula/params/TfrmOtcoptionBasepaset.h"
#include "module/formula/params/TfrmOtcoptionCustompaset.h"
#include "module/frame/EmbedPage.h"

namespace otc::formula {

TfrmOtcoptionPPMain::TfrmOtcoptionPPMain(QWidget* parent) : Workspace(parent) {
    setObjectName(QStringLiteral("frmOtcoptionPPMain"));
    setWindowTitle(QStringLiteral("场外期权参数设置"));
    resize(1000, 640);
    tsBase_ = addTabSheet(QStringLiteral("tsBasepaset"), QStringLiteral("场外期权基础参数设置"));
    tsCustom_ = addTabSheet(QStringLiteral("tsCustompaset"), QStringLiteral("场外期权自定义参数设置"));
    // Tabs drawn as flat buttons: no frame around the pages, the active one pressed.
    pageControl()->setDocumentMode(true);
    pageControl()->tabBar()->setDrawBase(false);
    pageControl()->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid transparent; border-radius: 3px; padding: 5px 14px; margin: 3px "
        "2px; }"
        "QTabBar::tab:hover { border-color: palette(mid); }"
        "QTabBar::tab:selected { background: palette(midlight); border-color: palette(dark); }"));
    // EmbedPage creates the page only while the member is null and then stores it there, so both
    // members have to start as nullptr.
    otc::frame::EmbedPage(frmBasepaset_, tsBase_);
    otc::frame::EmbedPage(frmCustompaset_, tsCustom_);
    setActiveTabSheet(tsBase_);
}

void TfrmOtcoptionPPMain::installLayoutMenus() {
    // Each page has its own layout name, which keeps the two grids' layouts apart; this one is
    // registered as OtcoptionBasepaset_Main.
    otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionBasepaset"), frmBasepaset_);
    otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionCustompaset"), frmCustompaset_);
}

}  // namespace otc::formula
