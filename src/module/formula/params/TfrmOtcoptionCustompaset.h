#pragma once
// The custom parameter page: the general custom parameters with their
// formulas, created, modified and deleted through the formula and parameter
// editor. A parameter that another formula uses is neither modified nor
// deleted.

#include "module/formula/params/ParamListPage.h"

class QPushButton;

namespace otc::formula {

class TfrmOtcoptionCustompaset : public ParamListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionCustompaset(QWidget* parent = nullptr);

    void addParameter();     // 新增
    void modifyParameter();  // 修改 and double click
    void deleteParameter();  // 删除

    QPushButton* addButton() const { return btnAdd_; }
    QPushButton* deleteButton() const { return btnDelete_; }
    QPushButton* modifyButton() const { return btnModify_; }
    QPushButton* cancelButton() const { return btnCancel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool hasRows() const;

    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnModify_ = nullptr;
    QPushButton* btnCancel_ = nullptr;  // 注销: kept on the page, hidden, without an action
};

}  // namespace otc::formula
