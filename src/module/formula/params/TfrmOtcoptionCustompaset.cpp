/*
 * Shows the custom parameters and runs the add, modify and delete actions on them. Modify and
 * delete pass the same gates: a current row, then the in-use check by name, and only then the
 * editor or the statement, both keyed by l_param_no. Adding needs neither gate. The constructor
 * reads no rows; showEvent does, and the list is read again after an action has gone through.
 */
#include "module/formula/params/TfrmOtcoptionCustompaset.h"

#include <QPushButton>
#include <QShowEvent>

#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/data/SqlGateway.h"
#include "module/formula/FormulaSql.h"
#include "module/formula/TfrmOtcoptionPapamset.h"
#include "module/formula/params/ParamLists.h"

namespace otc::formula {

TfrmOtcoptionCustompaset::TfrmOtcoptionCustompaset(QWidget* parent)
    : ParamListPage(customParamListSql(), QStringLiteral("[场外期权_自定义参数维护]查询SQL语句:"), parent) {
    setObjectName(QStringLiteral("frmOtcoptionCustompaset"));
    setWindowTitle(QStringLiteral("自定义参数设置"));
    setColumns({
        column("l_param_no", "序号", 60),
        column("vc_param_no", "自定义参数编号", 110),
        column("vc_param_name", "自定义参数名称", 130),
        column("vc_value", "自定义参数公式", 260),
        column("vc_formula_oralce", "Oracle公式", 220),
        column("vc_describe", "备注", 200),
        column("c_param_type", "参数类型", 100, false),
        column("c_value_type", "取值类型", 80, false),
    });

    // The tool panel is the parent and so owns the buttons. Each is 75 wide and they start 80
    // apart (8, 88, 168, 248), which leaves a gap of 5.
    auto makeButton = [this](const char* name, const char* caption, int left) {
        auto* button = new QPushButton(QString::fromUtf8(caption), toolPanel());
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 9, 75, 26);
        // Inside a dialog, Enter can press an auto-default button; switching this off keeps a
        // stray Enter from starting an action.
        button->setAutoDefault(false);
        return button;
    };
    btnAdd_ = makeButton("btnAdd", "新增", 8);
    btnDelete_ = makeButton("btnDelete", "删除", 88);
    btnModify_ = makeButton("btnModify", "修改", 168);
    btnCancel_ = makeButton("btnCancel", "注销", 248);
    btnCancel_->hide();
    connect(btnAdd_, &QPushButton::clicked, this, &TfrmOtcoptionCustompaset::addParameter);
    connect(btnDelete_, &QPushButton::clicked, this, &TfrmOtcoptionCustompaset::deleteParameter);
    connect(btnModify_, &QPushButton::clicked, this, &TfrmOtcoptionCustompaset::modifyParameter);
    // The lambda drops the clicked index, since modifyParameter works on the query's current row.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { modifyParameter(); });
}

void TfrmOtcoptionCustompaset::showEvent(QShowEvent* event) {
    ParamListPage::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show made by the program, such as switching to this tab, reads the list
    // again.
    if (!event->spontaneous()) LoadList();
}

bool TfrmOtcoptionCustompaset::hasRows() const {
    // Rows can exist without a current one, so the position is tested too. This guards the field
    // reads in modifyParameter and deleteParameter.
    return query()->isActive() && !query()->isEmpty() && query()->currentRow() >= 0;
}

void TfrmOtcoptionCustompaset::addParameter() {
    TfrmOtcoptionPapamset::NewCustomParameter(this);
    LoadList();
}

void TfrmOtcoptionCustompaset::modifyParameter() {
    if (!hasRows()) return;
    const QString name = query()->fieldByName(QStringLiteral("vc_param_name")).asString();
    // Stops on Failed as well as on the two in-use results; the user has already been told by the
    // check itself.
    if (checkParamInUse(name) != ParamUse::Free) return;
    TfrmOtcoptionPapamset::ModifyCustomParameter(
        query()->fieldByName(QStringLiteral("l_param_no")).asInteger(), this);
    LoadList();
}

void TfrmOtcoptionCustompaset::deleteParameter() {
    if (!hasRows()) return;
    const QString name = query()->fieldByName(QStringLiteral("vc_param_name")).asString();
    if (checkParamInUse(name) != ParamUse::Free) return;
    if (AppMsgYesNoDefaultNo(QStringLiteral("确认删除参数[") + name + QStringLiteral("]吗？")) != 1) return;
    const qint64 number = query()->fieldByName(QStringLiteral("l_param_no")).asInteger();
    // On failure the list is not reloaded and keeps the rows it had.
    if (!otc::data::ExecuteSql(cancelParamSql(number))) {
        AppMsgWarn(QStringLiteral("sql执行出错"));
        return;
    }
    AppMsgBox(QStringLiteral("删除成功！"));
    LoadList();
}

}  // namespace otc::formula
