#pragma once
// What the in-transit page and the settlement review page share on top of the
// list page: the tool bar (actions on the left, print, export and colours on the
// right), the contract columns with their display texts, the contract detail
// view under the list, the workstation information read at creation, F5,
// Ctrl+D and Ctrl+Alt+P, restoring the boxes and loading the list when shown,
// and the export. Each page states its boxes, statement and actions.

#include <QMap>
#include <QString>

#include "host/core/HostFunctions.h"
#include "module/frame/ListPage.h"

class QHBoxLayout;
class QPushButton;

namespace otc::query {
class StatusColourDialog;
}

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
    // 查询(&F): the in-transit query with the page's condition text, offering the
    // statuses of the page; a new condition reads the list again.
    void search();
    // 颜色设置: the colour dialog preset from the boxes; confirmed, the boxes take
    // the stored colours and the list is painted in them.
    void chooseColours();

  protected:
    // The page's component name, caption, preference section, list trace tag and
    // the statuses its query offers ("1,2,3,8").
    InTransitListPage(const QString& objectName, const QString& caption, const QString& section,
                      const QString& listTag, const QString& queryStatuses, QWidget* parent);

    // A status box whose colour the colour dialog's row of the same key shows.
    QCheckBox* addBox(const otc::frame::StatusBox& box);
    // The colour dialog of the page (created by the caller, owned by it).
    virtual otc::query::StatusColourDialog* createColourDialog() = 0;

    QPushButton* addToolButton(const QString& caption, const QString& objectName, bool right = false);
    // Sets the actions from the current row (runs when it changes and the list has rows).
    virtual void updateActions() = 0;

    void showEvent(QShowEvent* event) override;

    ComputerInfo computerInfo_;

  private:
    void currentRowChanged();

    QString queryStatuses_;
    QMap<QString, QCheckBox*> boxByColourKey_;
    otc::contracts::TfrmOtcoptionContractDeatil* detail_ = nullptr;
    QHBoxLayout* leftButtons_ = nullptr;
    QHBoxLayout* rightButtons_ = nullptr;
};

}  // namespace otc::intransit
