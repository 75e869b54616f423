/*
 * Hosts an entry page and a review page on two tabs, and drops the review tab when a system
 * parameter does not allow it. From then on the review pointers are null, and the later methods
 * depend on that.
 */
#include "module/contracts/TfrmOtcoptionTradeMain.h"

#include "host/core/HostFunctions.h"
#include "module/contracts/TfrmOtcoptionContractCheck.h"
#include "module/contracts/TfrmOtcoptionContractEntry.h"
#include "module/frame/EmbedPage.h"
#include "module/frame/Settings.h"
#include "module/frame/TypeChange.h"

namespace otc::contracts {

TfrmOtcoptionTradeMain::TfrmOtcoptionTradeMain(QWidget* parent) : Workspace(parent) {
    setObjectName(QStringLiteral("frmOtcoptionTradeMain"));
    setWindowTitle(QStringLiteral("场外期权合约"));
    resize(1200, 720);
    tsEntry_ = addTabSheet(QStringLiteral("tsContractEntry"), QStringLiteral("场外期权合约录入"));
    tsCheck_ = addTabSheet(QStringLiteral("tsContractCheck"), QStringLiteral("场外期权合约复核"));
    otc::frame::EmbedPage(frmEntry_, tsEntry_);
    otc::frame::EmbedPage(frmCheck_, tsCheck_);
    setActiveTabSheet(tsEntry_);
    if (!reviewAllowed()) {
        destroyTabSheet(tsCheck_);  // the page goes with its sheet
        tsCheck_ = nullptr;
        frmCheck_ = nullptr;
    }
}

bool TfrmOtcoptionTradeMain::reviewAllowed() const {
    // One '1' anywhere in the text is enough, so "1" and "21" both allow review while an empty
    // text does not.
    return otc::frame::settings::systemParameterText(otc::frame::settings::kTradeShowsReview).contains(u'1');
}

void TfrmOtcoptionTradeMain::installLayoutMenus() {
    otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionContractEntry"), frmEntry_);
    // The parameter is read again here, so the pointer is tested too: the page may already be
    // gone.
    if (frmCheck_ && reviewAllowed())
        otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionContractCheck"), frmCheck_);
}

// A null sheet must not match the cleared tsCheck_, or the null frmCheck_ would be used.
void TfrmOtcoptionTradeMain::tabChanged(QWidget* sheet) {
    if (sheet == tsEntry_) {
        otc::frame::setTypeChangeTarget(frmEntry_);
        frmEntry_->refresh();
    } else if (sheet && sheet == tsCheck_) {
        otc::frame::setTypeChangeTarget(frmCheck_);
        frmCheck_->refresh();
    }
}

}  // namespace otc::contracts
