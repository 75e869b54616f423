// Every list page narrows its list with the condition translation and shows its
// statement in the SQL display dialog. Both are installed into the list page
// when the module library is loaded, so each page has them without asking.
#include "module/frame/ListPage.h"
#include "module/query/ConditionSql.h"
#include "module/query/TfrmShowSQLDlg.h"

namespace {

const bool installed = [] {
    otc::frame::ListPage::setConditionTranslator(&otc::query::conditionToSql);
    otc::frame::ListPage::setSqlViewer(&otc::query::TfrmShowSQLDlg::Show);
    return true;
}();

}  // namespace
