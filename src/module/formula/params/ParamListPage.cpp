/*
 * Prepares what a parameter list needs before it is read: the statement, the trace tag, the key
 * column and two display hooks that turn stored codes into words. The constructor only configures
 * and reads no rows, so a derived page sets its columns first and then calls LoadList.
 */
#include "module/formula/params/ParamListPage.h"

#include "host/controls/TPanel.h"
#include "host/db/TKWQuery.h"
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

ParamListPage::ParamListPage(const QString& statement, const QString& tag, QWidget* parent)
    : ListPage(parent) {
    toolPanel()->setFixedHeight(44);
    query()->setObjectName(QStringLiteral("qryParam"));
    // Hooks are attached by field name, so a row with c_param_type 2 shows 通用自定义参数 in place of the
    // bare code.
    query()->setDisplayHook(QStringLiteral("c_param_type"), paramTypeHook);
    query()->setDisplayHook(QStringLiteral("c_value_type"), valueTypeHook);
    grid()->setObjectName(QStringLiteral("dbgParam"));
    setBaseStatement(statement);
    setListTag(tag);
    setKeyFields(QStringLiteral("l_param_no"));
}

otc::controls::GridColumn ParamListPage::column(const char* field, const char* title, int width,
                                                bool visible) {
    otc::controls::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    // Titles hold Chinese text and must be decoded as UTF-8; Latin-1 would turn each byte into a
    // character of its own.
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.visible = visible;
    return c;
}

void ParamListPage::setColumns(const QList<otc::controls::GridColumn>& columns) {
    grid()->setColumns(columns);
}

}  // namespace otc::formula
