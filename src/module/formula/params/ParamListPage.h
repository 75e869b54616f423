#pragma once
// What the two parameter pages share: a tool panel on top (where the layout
// menu goes), the list of totcoptionparam rows bound to its query, the display
// texts of the code columns, selected rows painted in the highlight colour, and
// the load that returns to the same row.

#include "host/controls/DataGrid.h"
#include "module/frame/TKWForm.h"

namespace otc::db {
class TKWQuery;
}
namespace otc::controls {
class TPanel;
}

namespace otc::formula {

class ParamListPage : public otc::frame::TKWForm {
    Q_OBJECT

  public:
    explicit ParamListPage(QWidget* parent = nullptr);

    otc::controls::DataGrid* grid() const { return grid_; }
    otc::db::TKWQuery* query() const { return query_; }
    otc::controls::TPanel* toolPanel() const { return pnlTool_; }

    // Reopens the list, traced with the page's tag, and moves back to the row
    // that was current (by l_param_no). False when the query failed.
    bool LoadList();

  protected:
    virtual QString listSql() const = 0;
    virtual QString listTag() const = 0;
    void setColumns(const QList<otc::controls::GridColumn>& columns);
    static otc::controls::GridColumn column(const char* field, const char* title, int width,
                                            bool visible = true);

  private:
    otc::controls::TPanel* pnlTool_ = nullptr;
    otc::controls::DataGrid* grid_ = nullptr;
    otc::db::TKWQuery* query_ = nullptr;
};

}  // namespace otc::formula
