/*
 * Hosts the in-transit list and the settlement review list on two tabs. The first page is embedded
 * at once, the second only when its tab is first activated; after that, switching to a tab
 * refreshes its page.
 */
#include "module/intransit/TfrmOtcoptionRegMgtMain.h"

#include "module/frame/EmbedPage.h"
#include "module/intransit/TfrmOtcoptionRegisterCheck.h"
#include "module/intransit/TfrmOtcoptionRegmgt.h"

namespace otc::intransit {

TfrmOtcoptionRegMgtMain::TfrmOtcoptionRegMgtMain(QWidget* parent) : Workspace(parent) {
    setObjectName(QStringLiteral("frmOtcoptionRegMgtMain"));
    setWindowTitle(QStringLiteral("场外期权在途管理"));
    resize(1200, 720);
    tsRegmgt_ = addTabSheet(QStringLiteral("tsRegmgt"), QStringLiteral("场外期权在途管理"));
    tsRegisterCheck_ = addTabSheet(QStringLiteral("tsRegisterCheck"), QStringLiteral("在途管理复核"));
    setActiveTabSheet(tsRegmgt_);
    otc::frame::EmbedPage(frmRegmgt_, tsRegmgt_);
}

void TfrmOtcoptionRegMgtMain::installLayoutMenus() {
    otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionRegmgt"), frmRegmgt_);
}

void TfrmOtcoptionRegMgtMain::tabChanged(QWidget* sheet) {
    if (sheet == tsRegmgt_) {
        frmRegmgt_->refresh();
    } else if (sheet == tsRegisterCheck_) {
        // The pointer doubles as the "already built" mark. The layout menu is installed right
        // after embedding because installLayoutMenus() covers only the in-transit page.
        if (frmRegisterCheck_) {
            frmRegisterCheck_->refresh();
            return;
        }
        otc::frame::EmbedPage(frmRegisterCheck_, tsRegisterCheck_);
        otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionRegisterCheck"), frmRegisterCheck_);
    }
}

}  // namespace otc::intransit
