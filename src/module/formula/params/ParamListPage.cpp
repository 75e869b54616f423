#include "module/formula/params/ParamListPage.h"

#include <QVBoxLayout>

#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/data/SqlGateway.h"
#include "module/formula/params/ParamLists.h"

namespace otc::formula {

namespace {

QString paramTypeHook(const otc::db::TKWQuery&, int, const QVariant& value) {
    return paramTypeText(value.toString());
}
QString valueTypeHook(const otc::db::TKWQuery&, int, const QVariant& value) {
    return valueTypeText(value.toString());
}

}  // namespace

ParamListPage::ParamListPage(QWidget* parent) : TKWForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTool_ = new otc::controls::TPanel(this, otc::controls::TPanel::alTop);
    pnlTool_->setObjectName(QStringLiteral("pnlTool"));
    pnlTool_->setFixedHeight(44);
    layout->addWidget(pnlTool_);

    query_ = new otc::db::TKWQuery(kwGetDbName(), this);
    query_->setObjectName(QStringLiteral("qryParam"));
    query_->setDisplayHook(QStringLiteral("c_param_type"), paramTypeHook);
    query_->setDisplayHook(QStringLiteral("c_value_type"), valueTypeHook);

    grid_ = new otc::controls::DataGrid(this);
    grid_->setObjectName(QStringLiteral("dbgParam"));
    grid_->setDataSource(query_);
    grid_->setRowPainter([this](int, otc::controls::RowStyle& style) {
        if (!style.selected) return;
        const QPalette& p = grid_->palette();
        if (style.textColor == p.color(QPalette::Text) ||
            style.textColor == p.color(QPalette::HighlightedText)) {
            style.background = p.color(QPalette::Highlight);
            style.textColor = Qt::white;
        }
    });
    layout->addWidget(grid_, 1);
}

otc::controls::GridColumn ParamListPage::column(const char* field, const char* title, int width,
                                                bool visible) {
    otc::controls::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.visible = visible;
    return c;
}

void ParamListPage::setColumns(const QList<otc::controls::GridColumn>& columns) {
    grid_->setColumns(columns);
}

bool ParamListPage::LoadList() {
    grid_->clearRowSelection();
    setUpdatesEnabled(false);
    const bool ok = ReopenList(*query_, listSql(), listTag(), QStringLiteral("l_param_no"));
    setUpdatesEnabled(true);
    grid_->selectCurrentRow();
    return ok;
}

}  // namespace otc::formula
