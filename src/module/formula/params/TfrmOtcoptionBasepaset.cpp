/*
 * Fills the shared parameter list with the base parameter statement and puts a bold title in the
 * tool panel. Three of the seven columns are visible. The rows are read once, at the end of
 * construction.
 */
#include "module/formula/params/TfrmOtcoptionBasepaset.h"

#include <QLabel>

#include "host/controls/TPanel.h"
#include "module/formula/FormulaSql.h"
#include "module/formula/params/ParamLists.h"

namespace otc::formula {

TfrmOtcoptionBasepaset::TfrmOtcoptionBasepaset(QWidget* parent)
    : ParamListPage(baseParamListSql(), QStringLiteral("[场外期权_参数维护]查询SQL语句:"), parent) {
    setObjectName(QStringLiteral("frmOtcoptionBasepaset"));
    setWindowTitle(QStringLiteral("基础参数设置"));
    setColumns({
        column("l_param_no", "序号", 60),
        column("vc_param_name", "基础参数", 160),
        column("vc_describe", "备注", 320),
        column("c_param_type", "参数类型", 100, false),
        column("c_value_type", "取值类型", 100, false),
        column("vc_value", "参数取值", 240, false),
        column("vc_formula_oralce", "Oracle公式", 240, false),
    });
    // Takes its text from the window title, so setWindowTitle has to come before it.
    auto* caption = new QLabel(windowTitle(), toolPanel());
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setGeometry(12, 12, 240, 20);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // Comes last so that the columns are set before rows arrive. The result is ignored: a failed
    // query still leaves a constructed page.
    LoadList();
}

}  // namespace otc::formula
