#pragma once
// The status colour dialog of the contract entry and review lists: six rows
// under "OtcRegisterChk_Direct"; rows 5 and 6 are hidden unless the page shows
// them. The page sets the caption, the rows' texts and colours.

#include "module/query/StatusColourDialog.h"

namespace otc::contracts {

class TfrmOtcoptionRegChkColorDlg : public otc::query::StatusColourDialog {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRegChkColorDlg(QWidget* parent = nullptr);
};

}  // namespace otc::contracts
