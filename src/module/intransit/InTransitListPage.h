#pragma once
// What the in-transit page and the settlement review page share on top of the
// list page: the tool bar (actions on the left, print, export and colours on the
// right), the contract columns with their display texts, the contract detail
// view under the list, the workstation information read at creation, F5,
// Ctrl+D and Ctrl+Alt+P, restoring the boxes and loading the list when shown,
// and the export. Each page states its boxes, statement and actions.

#include <QString>

#include "host/core/HostFunctions.h"
#include "module/frame/ListPage.h"

class QHBoxLayout;
class QPushButton;

namespace otc::contracts {
class TfrmOtcoptionContractDeatil;
}

namespace otc::intransit {

class InTransitListPage : public otc::frame::ListPage {
    Q_OBJECT

  public:
    // The tool bar button with this caption (nullptr when there is none).
    QPushButton* button(const QString& caption) const;
    otc::contracts::TfrmOtcoptionContractDeatil* detailView() const { return detail_; }

    // Whether the list is open and has rows: every action checks it first.
    bool hasRows() const;
    // A field of the current row as text ("" without rows or for null).
    QString rowText(const QString& field) const;

    void exportRows();

  protected:
    // The page's component name, caption, preference section and list trace tag.
    InTransitListPage(const QString& objectName, const QString& caption, const QString& section,
                      const QString& listTag, QWidget* parent);

    QPushButton* addToolButton(const QString& caption, const QString& objectName, bool right = false);
    // Sets the actions from the current row (runs when it changes and the list has rows).
    virtual void updateActions() = 0;

    void showEvent(QShowEvent* event) override;

    ComputerInfo computerInfo_;

  private:
    void currentRowChanged();

    otc::contracts::TfrmOtcoptionContractDeatil* detail_ = nullptr;
    QHBoxLayout* leftButtons_ = nullptr;
    QHBoxLayout* rightButtons_ = nullptr;
};

}  // namespace otc::intransit
