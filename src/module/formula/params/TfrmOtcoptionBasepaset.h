#pragma once
// The base parameter page ("基础参数设置"): the values the back end supplies for
// a contract, listed and not edited.

#include "module/formula/params/ParamListPage.h"

namespace otc::formula {

class TfrmOtcoptionBasepaset : public ParamListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionBasepaset(QWidget* parent = nullptr);
};

}  // namespace otc::formula
