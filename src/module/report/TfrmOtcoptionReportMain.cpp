/*
 * Builds the report page on top of ListPage: a grid with footer sums, three boxes that shape the
 * statement, a label with the sums of the selection and a detail view. The boxes and the stored
 * query condition meet in listStatement, which composes the SQL for a reload. Once all rows have
 * arrived, listComplete leads to fillFooter; a move of the query's current row loads the detail,
 * and a mouse release over the grid sums the selected rows. Footer and label share sumOf, so both
 * treat values alike.
 */
#include "module/report/TfrmOtcoptionReportMain.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"
#include "module/frame/DisplayTexts.h"
#include "module/frame/EmbedPage.h"
#include "module/frame/GridColumns.h"
#include "module/frame/LayoutMenu.h"
#include "module/report/ReportSql.h"
#include "module/report/TfrmOtcoptionReportQuery.h"

namespace otc::report {

namespace {

// The preference section, followed by the box names. The same names add the boxes in the
// constructor and find them again in inTransitBox, finishedBox and historyBox.
const QString kSection = QStringLiteral("option_Bool_finish");
const QString kInTransit = QStringLiteral("on_line");
const QString kFinished = QStringLiteral("finished");
const QString kHistory = QStringLiteral("chkHistory");
const QString kAmountMask = QStringLiteral("###,##0.00");

// Field, title and width of each column, in display order. fillFooter places its texts by field
// name, so l_fund_name, en_balance, en_fee and en_back_balance must stay in this table for the
// footer to have its cells.
const otc::frame::ColumnSpec kColumns[] = {
    {"l_contract_no", "合约序号", 70},
    {"L_fund_id", "基金编号", 70},
    {"l_fund_name", "基金名称", 150},
    {"L_COMBI_ID", "组合编号", 70},
    {"l_combi_name", "组合名称", 130},
    {"Vc_contract_code", "期权编号", 100},
    {"VC_WARRANT_NAME", "期权类型", 100},
    {"en_balance", "名义本金", 120},
    {"en_fee_type", "币种", 50},
    {"en_fee_rate", "期权费率（非年化）", 120},
    {"en_participation_rate", "参与率", 70},
    {"l_drawbenchmrk", "年度计息基数", 90},
    {"l_date", "合约日期", 85},
    {"L_begin_date", "起始日期", 85},
    {"L_end_date", "到期日期", 85},
    {"L_feepay_date", "期权费支付日期", 100},
    {"l_feepay_actual_date", "期权实际支付日期", 110},
    {"L_back_date", "回款日期", 85},
    {"l_back_sure_date", "回款确认日期", 95},
    {"l_rival_id", "交易对手编号", 90},
    {"l_rival_name", "交易对手", 120},
    {"L_valid_days", "交易期限（天）", 95},
    {"c_option_type", "行权方式", 80},
    {"vc_target_code", "标的代码", 80},
    {"vc_target_name", "标的名称", 100},
    {"vc_target_type", "标的类型", 80},
    {"c_status", "合约状态", 90},
    {"en_fee", "期权费金额", 110},
    {"en_back_balance", "回款金额", 110},
};

// The fields buildColumns gives the date display. l_feepay_actual_date and l_back_sure_date are
// among them although the list statement selects both as ''.
const char* const kDateFields[] = {"l_date",          "L_begin_date",         "L_end_date",
                                   "L_feepay_date",   "l_feepay_actual_date", "L_back_date",
                                   "l_back_sure_date"};

// The sum of a field over the given rows (values that are no number count 0).
double sumOf(const otc::db::TKWQuery& query, const QString& field, const QList<int>& rows) {
    const int column = query.fieldIndex(field);
    // A field that is not in the result sums to 0 instead of reading column -1.
    if (column < 0) return 0;
    double sum = 0;
    for (int row : rows) {
        // Numbers as they are held; only a text goes through its digits.
        const QVariant v = query.value(row, column);
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
        sum += number ? v.toDouble() : v.toString().toDouble();
    }
    return sum;
}

}  // namespace

// Formats the three sums with the mask the footer also uses, so selecting all rows shows the same
// figures in both places.
QString SelectionTotals::text() const {
    return QStringLiteral("选中项期权费：") + FormatFloatEx(kAmountMask, fee) +
           QStringLiteral("元，选中项回款费:") + FormatFloatEx(kAmountMask, backBalance) +
           QStringLiteral("元，选中项名义本金：") + FormatFloatEx(kAmountMask, balance) +
           QStringLiteral("元");
}

// Sets up the page without calling reload itself; showEvent does that. The order matters in
// places: the boxes are added before their state is restored, and the detail view and the label
// exist before the signal and the event filter that use them are connected.
TfrmOtcoptionReportMain::TfrmOtcoptionReportMain(QWidget* parent) : ListPage(parent) {
    setObjectName(QStringLiteral("frmOtcoptionReportMain"));
    setWindowTitle(QStringLiteral("场外期权报表"));
    resize(1200, 720);

    auto* bar = new QHBoxLayout(toolPanel());
    bar->setContentsMargins(6, 8, 110, 8);  // the layout menu's buttons sit at the right edge
    // Caption and handler of each button, in toolbar order. refresh is inherited from ListPage;
    // its member pointer converts to one of this class, so it fits the same table.
    const std::pair<const char*, void (TfrmOtcoptionReportMain::*)()> actions[] = {
        {"高级查询(&F)", &TfrmOtcoptionReportMain::advancedQuery},
        {"刷新(F5)", &TfrmOtcoptionReportMain::refresh},
        {"打印(&P)", &TfrmOtcoptionReportMain::print},
        {"导出(&E)", &TfrmOtcoptionReportMain::exportRows},
    };
    for (const auto& [caption, action] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(caption), toolPanel());
        b->setAutoDefault(false);
        // The init capture copies the handler, since a structured binding cannot be captured by
        // its plain name before C++20.
        connect(b, &QPushButton::clicked, this, [this, action = action] { (this->*action)(); });
        bar->addWidget(b);
        buttons_ << b;
    }
    bar->addStretch(1);

    buildColumns();
    setListTag(QStringLiteral("[场外期权_报表]查询SQL语句:"));
    setKeyFields(QStringLiteral("l_contract_no"));
    setDefaultOrder(QStringLiteral("a.l_contract_no desc"));
    setTitleSort(true);
    setListKeys(AllKeys);
    // The footer's count and sums are the whole list's: filled once it is all in.
    connect(this, &ListPage::listComplete, this, &TfrmOtcoptionReportMain::fillFooter);
    setExportLog(QStringLiteral("导出合约报表列表"), QStringLiteral("合约报表查询导出：共导出"));

    // The boxes: the first two kept in the operator's preferences, 历史合约 not.
    setPreferenceSection(kSection, BoxStoring::OnDestroy);
    otc::frame::StatusBox inTransit;
    inTransit.name = kInTransit;
    inTransit.caption = QStringLiteral("在途");
    inTransit.ticked = true;
    inTransit.colour = QColor(0, 128, 0);
    // These codes go with the row colour, while the filter codes are written separately in
    // reportStatusCondition. Change both together, or rows would be listed under one box and
    // painted as the other.
    inTransit.rowCodes = {"0", "1", "2", "3", "6", "7", "8"};
    addStatusBox(inTransit);
    otc::frame::StatusBox finished;
    finished.name = kFinished;
    finished.caption = QStringLiteral("已完结");
    finished.colour = QColor(255, 0, 0);
    finished.rowCodes = {"4", "5"};
    addStatusBox(finished);
    otc::frame::StatusBox history;
    history.name = kHistory;
    history.caption = QStringLiteral("历史合约");
    history.remembered = false;  // it adds no status and paints no row
    addStatusBox(history);
    // Comes after the last addStatusBox, so that each remembered box exists when its state is put
    // back.
    restoreStatusBoxes();

    lblTotals_ = new QLabel(QStringLiteral("选中项期权费：0.00元，选中项回款费:0.00元，选中项名义本金0.00元"),
                            boxPanel());
    lblTotals_->setObjectName(QStringLiteral("lblTotals"));
    // If the panel has no horizontal layout, the label stays a child of the panel but is not
    // placed in a row.
    if (auto* row = qobject_cast<QHBoxLayout*>(boxPanel()->layout())) {
        row->addSpacing(24);
        row->addWidget(lblTotals_);
        row->addStretch(1);
    }

    QWidget* panel = detailPanel();
    detail_ = new otc::contracts::TfrmOtcoptionContractDeatil(panel);
    otc::frame::placePage(detail_, panel);
    // Connected after detail_ is set, because currentRowChanged uses the pointer without a check.
    connect(query(), &otc::db::TKWQuery::currentRowChanged, this,
            &TfrmOtcoptionReportMain::currentRowChanged);
    // A scroll area receives its mouse events on the viewport, so a filter on the grid itself
    // would miss the releases.
    grid()->viewport()->installEventFilter(this);
    clearCondition();
}

TfrmOtcoptionReportMain::~TfrmOtcoptionReportMain() = default;

// Gives the grid its columns and the query its display hooks. The hooks are bound by field name
// and shape what is shown; sumOf reads the query's values, not the displayed texts.
void TfrmOtcoptionReportMain::buildColumns() {
    grid()->setObjectName(QStringLiteral("dbgReport"));
    grid()->setMultiSelect(true);
    grid()->setColumns(otc::frame::gridColumns(kColumns));
    grid()->setFooterRowCount(1);
    query()->setObjectName(QStringLiteral("qryReport"));
    // The statement selects this field as '', so the shown currency comes from the hook alone.
    query()->setDisplayHook(QStringLiteral("en_fee_type"), otc::frame::fixedText(QStringLiteral("CNY")));
    query()->setDisplayHook(QStringLiteral("en_balance"),
                            otc::frame::amountText(kAmountMask, QStringLiteral("0.00")));
    query()->setDisplayHook(QStringLiteral("en_fee_rate"), otc::frame::percentText());
    query()->setDisplayHook(QStringLiteral("en_participation_rate"), otc::frame::percentText());
    for (const char* field : kDateFields)
        query()->setDisplayHook(QString::fromLatin1(field), otc::frame::dateText());
    // The dictionaries 61187 and 61189 also fill the status and underlying type lists of the
    // report query, so the texts chosen there match those in the list.
    query()->setDisplayHook(QStringLiteral("c_status"), otc::frame::dictionaryText(61187, true));
    query()->setDisplayHook(QStringLiteral("c_option_type"), otc::frame::dictionaryText(61190));
    query()->setDisplayHook(QStringLiteral("vc_target_type"), otc::frame::dictionaryText(61189));
}

// Compares the whole caption, including the shortcut mark: "打印(&P)" finds the button, "打印" gives
// nullptr.
QPushButton* TfrmOtcoptionReportMain::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

QCheckBox* TfrmOtcoptionReportMain::inTransitBox() const { return statusBox(kInTransit); }
QCheckBox* TfrmOtcoptionReportMain::finishedBox() const { return statusBox(kFinished); }
QCheckBox* TfrmOtcoptionReportMain::historyBox() const { return statusBox(kHistory); }

// The test is a plain text search in any letter case. If only 在途 is ticked and the query asks for
// status '4', the boxes' codes would exclude each match, so the boxes step back. The report query
// writes its status under the key a.c_status, which this search finds.
QString TfrmOtcoptionReportMain::statusCondition() const {
    // A query condition on the status replaces the boxes' filter.
    if (!conditionText().isEmpty() &&
        conditionText().contains(QLatin1String("c_status"), Qt::CaseInsensitive))
        return QString();
    return reportStatusCondition(inTransitBox()->isChecked(), finishedBox()->isChecked());
}

QString TfrmOtcoptionReportMain::listStatement() const {
    // The order is fixed by SQL: reportListSql ends inside its where clause, the conditions extend
    // it and the order clause closes the statement.
    return reportListSql(historyBox()->isChecked()) + conditionSql() + statusCondition() + orderClause();
}

// Adds two things to the base reload: a first row is chosen when rows arrived without a current
// one, and the footer is emptied while rows are still to come, so that no sums of a former list
// stay visible. The base result is returned unchanged.
bool TfrmOtcoptionReportMain::reload() {
    const bool ok = ListPage::reload();
    if (query()->isActive() && !query()->isEmpty() && query()->currentRow() < 0) {
        query()->first();
        grid()->selectCurrentRow();
    }
    if (!query()->isComplete()) grid()->clearFooter();  // filled when the rest has arrived
    return ok;
}

// Passes the row numbers 0 to count - 1 to sumOf, the same way totalSelection passes the selected
// ones. A query that is not active counts as 0 rows, which gives a count of 0 and zero sums.
void TfrmOtcoptionReportMain::fillFooter() {
    grid()->clearFooter();
    const otc::db::TKWQuery& q = *query();
    const int rows = q.isActive() ? q.recordCount() : 0;
    QList<int> all;
    all.reserve(rows);
    for (int r = 0; r < rows; ++r) all << r;
    grid()->setFooterText(grid()->columnByField(QStringLiteral("l_fund_name")),
                          QStringLiteral("共") + QString::number(rows) + QStringLiteral("条记录"));
    for (const char* field : {"en_balance", "en_fee", "en_back_balance"})
        grid()->setFooterText(grid()->columnByField(QString::fromLatin1(field)),
                              FormatFloatEx(kAmountMask, sumOf(q, QString::fromLatin1(field), all)),
                              Qt::AlignRight | Qt::AlignVCenter);
}

// Loads the contract of the current row into the detail view, by its number and l_serial_modify.
// With an empty list, or a contract number that is empty or "0", nothing is loaded and the view is
// left as it is.
void TfrmOtcoptionReportMain::currentRowChanged() {
    if (!query()->isActive() || query()->isEmpty()) return;
    const QString contractNo = query()->fieldByName(QStringLiteral("L_CONTRACT_NO")).asString();
    if (contractNo.isEmpty() || contractNo == QLatin1String("0")) return;
    detail_->Load(contractNo, query()->fieldByName(QStringLiteral("l_serial_modify")).asString());
}

SelectionTotals TfrmOtcoptionReportMain::totalSelection() {
    SelectionTotals totals;
    const QList<int> rows = grid()->selectedRows();
    // Without a selection the result is all zeros, and the label keeps its former text.
    if (rows.isEmpty() || !query()->isActive()) return totals;
    totals.fee = sumOf(*query(), QStringLiteral("en_fee"), rows);
    totals.backBalance = sumOf(*query(), QStringLiteral("en_back_balance"), rows);
    totals.balance = sumOf(*query(), QStringLiteral("en_balance"), rows);
    // Must follow the sums and the reading of the selection, as it moves the current row.
    grid()->setCurrentRow(rows.last());  // the visit ends on the last selected row
    lblTotals_->setText(totals.text());
    return totals;
}

// Only observes the release: the event still goes to ListPage, so normal mouse handling continues.
bool TfrmOtcoptionReportMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid()->viewport() && event->type() == QEvent::MouseButtonRelease) totalSelection();
    return ListPage::eventFilter(watched, event);
}

void TfrmOtcoptionReportMain::advancedQuery() {
    if (!actionAllowed()) return;
    // The dialog edits this copy. The page's own condition changes only after Open returns 1, so a
    // cancelled query leaves both the condition and the list alone.
    QString text = conditionText();
    otc::query::QueryOptions options;
    options.mode = 0;
    options.caption = QStringLiteral("报表查询");
    options.ownerKey = objectName();
    if (TfrmOtcoptionReportQuery::Open(this, text, options) != 1) return;
    setConditionText(text);
    reload();
}

void TfrmOtcoptionReportMain::print() {
    // Two key fields are named here, the contract number and its serial, whereas the list itself
    // is keyed by l_contract_no alone.
    printList(QStringLiteral("期权报表信息"), QStringLiteral("l_contract_no;l_serial_modify"));
}

void TfrmOtcoptionReportMain::exportRows() {
    exportList(QStringLiteral("导出合约报表列表"), QStringLiteral("合约报表查询导出：共导出"));
}

// Runs at each show, not just the first, so a page that is shown again reads its rows anew.
void TfrmOtcoptionReportMain::showEvent(QShowEvent* event) {
    ListPage::showEvent(event);
    otc::frame::InstallLayoutMenu(QStringLiteral("OtcoptionReport"), this);
    reload();
}

}  // namespace otc::report
