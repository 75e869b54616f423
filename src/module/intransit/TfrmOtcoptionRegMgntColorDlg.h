#pragma once
// The in-transit page's colour dialog: seven rows under "OtcRegisterMgt_Direct".
// The page presets each row's colour from its status boxes.

#include "module/query/StatusColourDialog.h"

namespace otc::intransit {

class TfrmOtcoptionRegMgntColorDlg : public otc::query::StatusColourDialog {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRegMgntColorDlg(QWidget* parent = nullptr);
};

}  // namespace otc::intransit
