#pragma once
// What the two parameter pages share on top of the list page: the tool panel
// where the layout menu goes, the totcoptionparam rows with the display texts
// of their code columns, and the load that returns to the same parameter.

#include "host/controls/DataGrid.h"
#include "module/frame/ListPage.h"

namespace otc::formula {

class ParamListPage : public otc::frame::ListPage {
    Q_OBJECT

  public:
    // The page's statement and the tag its read is traced with.
    ParamListPage(const QString& statement, const QString& tag, QWidget* parent = nullptr);

    // Reopens the list and moves back to the row that was current (by
    // l_param_no). False when the query failed.
    bool LoadList() { return reload(); }

  protected:
    void setColumns(const QList<otc::controls::GridColumn>& columns);
    static otc::controls::GridColumn column(const char* field, const char* title, int width,
                                            bool visible = true);
};

}  // namespace otc::formula
