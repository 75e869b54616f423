/*
 * Shows one contract version, read-only, on five tabs: its elements, three lists and its
 * attachments. Load and a tab change both end in loadPage, which stores the contract key and then
 * fills just the page asked for, so the other tabs catch up when they are opened. The elements are
 * read into line edits, each list has its own query and grid, and the attachment list is created
 * on first use. The tab order, the DetailPage values and the slots in lists_ have to agree,
 * because the code converts between them by casting.
 */
#include "module/contracts/TfrmOtcoptionContractDeatil.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/attachments/Tadjuncts.h"
#include "module/contracts/ContractStatements.h"
#include "module/data/Reads.h"
#include "module/data/SqlGateway.h"
#include "module/frame/EmbedPage.h"
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

using otc::controls::DataGrid;
using otc::controls::GridColumn;

// Titles are converted with fromUtf8 and field names with fromLatin1, so a field name has to stay
// plain ASCII while a title may hold Chinese text.
struct ListColumn {
    const char* field;
    const char* title;
    int width;
};

// The columns of the three list pages, in page order.
const QList<ListColumn>& listColumns(DetailPage page) {
    static const QList<ListColumn> formulas = {
        {"L_FORMULA_NO", "公式序号", 70},         {"C_CAL_FIELD_TYPE", "计算类型", 150},
        {"VC_FORMULA_NAME", "公式名称", 120},     {"VC_FORMULA_CAPTION", "公式描述", 200},
        {"VC_FORMULA_ORALCE", "oracle公式", 200}, {"VC_FORMULA_EXCEL", "excel公式", 200},
    };
    static const QList<ListColumn> observeDates = {
        {"L_CONTRACT_NO", "合约序号", 80},  {"l_serial_modify", "合约修改序号", 90},
        {"L_OBSERVE_NO", "观察日序号", 80}, {"L_DATE", "业务日期", 90},
        {"L_OBSERVE_DATE", "观察日", 90},
    };
    static const QList<ListColumn> flow = {
        {"L_CONTRACT_NO", "合约序号", 70},       {"L_SERIAL_NO", "流程序号", 70},
        {"l_serial_modify", "合约修改序号", 90}, {"L_DATE", "业务日期", 80},
        {"L_OPER_DATE", "操作日期", 80},         {"L_OPER_TIME", "操作时间", 70},
        {"L_FLOW_FLAG", "操作标记", 120},        {"L_TRANSACT_OPERATOR", "操作人", 60},
        {"VC_REFUSE_REASON", "备注", 160},       {"D_DATETIME", "时间戳", 140},
        {"VC_IP_ADDRESS", "网卡地址", 110},      {"VC_MAC", "Mac地址", 120},
        {"VC_VOLSERIAL_NO", "硬盘序列号", 100},  {"VC_TERMINALINFO_EXTEND", "委托扩展信息", 160},
    };
    switch (page) {
        case DetailPage::Formulas:
            return formulas;
        case DetailPage::ObserveDates:
            return observeDates;
        default:
            return flow;
    }
}

// Anything that is not one of the two named pages gets the flow statement, as in listColumns, so
// callers pass list pages only.
QString listStatement(DetailPage page, bool withContract) {
    switch (page) {
        case DetailPage::Formulas:
            return detailFormulas(withContract);
        case DetailPage::ObserveDates:
            return detailObserveDates(withContract);
        default:
            return detailFlow(withContract);
    }
}

// Counts from Formulas, which gets slot 0. The other two list pages must follow it directly in the
// enum to get slots 1 and 2. The remaining pages have no slot, hence the isList test in list().
int listIndex(DetailPage page) { return static_cast<int>(page) - static_cast<int>(DetailPage::Formulas); }

bool isList(DetailPage page) {
    return page == DetailPage::Formulas || page == DetailPage::ObserveDates || page == DetailPage::Flow;
}

}  // namespace

TfrmOtcoptionContractDeatil::TfrmOtcoptionContractDeatil(QWidget* parent) : TKWForm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionContractDeatil"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcDetail_ = new QTabWidget(this);
    pgcDetail_->setObjectName(QStringLiteral("pgcDetail"));
    layout->addWidget(pgcDetail_);
    pgcDetail_->addTab(buildElementsPage(), QString::fromUtf8(detailPageTexts(DetailPage::Elements).caption));
    // The tabs are added in enum order because activePage and setActivePage cast between the tab
    // index and DetailPage. A tab inserted elsewhere would make them load the wrong page.
    for (DetailPage page : {DetailPage::Formulas, DetailPage::ObserveDates, DetailPage::Flow})
        pgcDetail_->addTab(buildListPage(page), QString::fromUtf8(detailPageTexts(page).caption));
    // Stays empty until ensureAttachmentList places the attachment list in it.
    tsAttachments_ = new QWidget;
    tsAttachments_->setObjectName(QStringLiteral("tsAttachments"));
    auto* attachmentLayout = new QVBoxLayout(tsAttachments_);
    attachmentLayout->setContentsMargins(0, 0, 0, 0);
    pgcDetail_->addTab(tsAttachments_, QString::fromUtf8(detailPageTexts(DetailPage::Attachments).caption));
    // Connected last because adding the first tab already changes the current index, which would
    // start a load while the form is still being built.
    connect(pgcDetail_, &QTabWidget::currentChanged, this, &TfrmOtcoptionContractDeatil::onPageChanged);
}

TfrmOtcoptionContractDeatil::~TfrmOtcoptionContractDeatil() = default;

QWidget* TfrmOtcoptionContractDeatil::buildElementsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsContract"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Each label and edit pair takes two grid columns, so a row has eight. Field 5 lands in row 1
    // with its label in column 2 and its edit in column 3. If the last label is in column 4, its
    // edit starts at column 5 and spans 8 - 4 - 1 = 3 columns.
    constexpr int kPairsPerRow = 4;
    for (size_t i = 0; i < kDetailFields.size(); ++i) {
        const DetailField& f = kDetailFields[i];
        auto* label = new QLabel(QString::fromUtf8(f.caption) + QStringLiteral(":"), page);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(f.objectName));
        edit->setReadOnly(true);
        label->setBuddy(edit);
        const int row = static_cast<int>(i) / kPairsPerRow;
        const int col = (static_cast<int>(i) % kPairsPerRow) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight);
        // The summary takes the rest of its row.
        if (i + 1 == kDetailFields.size())
            grid->addWidget(edit, row, col + 1, 1, kPairsPerRow * 2 - col - 1);
        else
            grid->addWidget(edit, row, col + 1);
        // fields_ runs parallel to kDetailFields; field() and loadElements rely on the shared
        // index.
        fields_[i] = edit;
    }
    // This row lies below the last field row and takes the spare height, which keeps the fields
    // together at the top.
    grid->setRowStretch(static_cast<int>(kDetailFields.size()) / kPairsPerRow + 1, 1);
    return page;
}

QWidget* TfrmOtcoptionContractDeatil::buildListPage(DetailPage page) {
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    ListPart& part = lists_[static_cast<size_t>(listIndex(page))];
    // The form owns the query while the sheet owns the grid. The query stays closed until loadList
    // opens it.
    part.query = new otc::db::TKWQuery(kwGetDbName(), this);
    part.grid = new DataGrid(sheet);
    QList<GridColumn> columns;
    for (const ListColumn& c : listColumns(page)) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(c.field);
        column.title = QString::fromUtf8(c.title);
        column.width = c.width;
        column.titleButton = false;
        columns << column;
    }
    part.grid->setColumns(columns);
    part.grid->setDataSource(part.query);

    layout->addWidget(part.grid);
    // The hooks turn the raw codes of these two columns into text for display.
    if (page == DetailPage::Formulas)
        part.query->setDisplayHook(
            QStringLiteral("C_CAL_FIELD_TYPE"),
            [](const otc::db::TKWQuery&, int, const QVariant& v) { return formulaKindText(v); });
    if (page == DetailPage::Flow)
        part.query->setDisplayHook(
            QStringLiteral("L_FLOW_FLAG"),
            [](const otc::db::TKWQuery&, int, const QVariant& v) { return flowFlagText(v); });
    return sheet;
}

// Null for the elements and attachment pages, which grid() and query() pass on to their callers.
TfrmOtcoptionContractDeatil::ListPart* TfrmOtcoptionContractDeatil::list(DetailPage page) {
    return isList(page) ? &lists_[static_cast<size_t>(listIndex(page))] : nullptr;
}

const TfrmOtcoptionContractDeatil::ListPart* TfrmOtcoptionContractDeatil::list(DetailPage page) const {
    return isList(page) ? &lists_[static_cast<size_t>(listIndex(page))] : nullptr;
}

DetailPage TfrmOtcoptionContractDeatil::activePage() const {
    return static_cast<DetailPage>(pgcDetail_->currentIndex());
}

// Moving to another tab emits currentChanged and so loads that page with the stored key. Setting
// the tab that is already active loads nothing.
void TfrmOtcoptionContractDeatil::setActivePage(DetailPage page) {
    pgcDetail_->setCurrentIndex(static_cast<int>(page));
}

// Matches the column name without regard to case and returns null for a column that is not in
// kDetailFields.
QLineEdit* TfrmOtcoptionContractDeatil::field(const QString& column) const {
    for (size_t i = 0; i < kDetailFields.size(); ++i)
        if (column.compare(QLatin1String(kDetailFields[i].column), Qt::CaseInsensitive) == 0)
            return fields_[i];
    return nullptr;
}

DataGrid* TfrmOtcoptionContractDeatil::grid(DetailPage page) const {
    const ListPart* part = list(page);
    return part ? part->grid : nullptr;
}

otc::db::TKWQuery* TfrmOtcoptionContractDeatil::query(DetailPage page) const {
    const ListPart* part = list(page);
    return part ? part->query : nullptr;
}

// Fills the visible page only. The others keep their old contents until onPageChanged loads them
// with the key stored here.
void TfrmOtcoptionContractDeatil::Load(const QString& contractNo, const QString& version) {
    loadPage(activePage(), contractNo, version);
}

// Reads again on every tab change, even when the contract is the same as before.
void TfrmOtcoptionContractDeatil::onPageChanged() {
    otc::log::Trace(5, QStringLiteral("pgcDetailChange:fsinso:") + key_.contractNo() +
                           QStringLiteral("fsmodifyno:") + key_.version());
    loadPage(activePage(), key_.contractNo(), key_.version());
}

void TfrmOtcoptionContractDeatil::loadPage(DetailPage page, const QString& contractNo,
                                           const QString& version) {
    // Stored before any early return, so a later tab change uses this key even if it is empty or
    // the load fails.
    key_.store(contractNo, version);
    const DetailPageTexts& texts = detailPageTexts(page);
    // Handled ahead of the empty-key test because loadAttachments closes its own list and writes
    // its own trace in that case.
    if (page == DetailPage::Attachments) {
        loadAttachments(!contractNo.isEmpty() && !version.isEmpty());
        return;
    }
    if (contractNo.isEmpty() || version.isEmpty()) {
        if (page == DetailPage::Elements) clearElements();
        // list() is null on the elements page, so only a list page has a query to close.
        if (ListPart* part = list(page)) part->query->close();
        otc::log::Trace(5, QString::fromUtf8(texts.nullTrace));
        return;
    }
    if (page == DetailPage::Elements)
        loadElements();
    else if (isList(page))
        loadList(page);
}

void TfrmOtcoptionContractDeatil::reportFailure(DetailPage page, const QString& error) {
    const QString text = QString::fromUtf8(detailPageTexts(page).errorText) + error;
    otc::log::Trace(5, text);
    AppMsgBox(text);
}

void TfrmOtcoptionContractDeatil::clearElements() {
    for (QLineEdit* edit : fields_) {
        edit->clear();
        // loadElements gives the summary a tooltip, which would otherwise outlive its text.
        edit->setToolTip(QString());
    }
}

void TfrmOtcoptionContractDeatil::loadElements() {
    const DetailPage page = DetailPage::Elements;
    const QString sql = detailElements(key_.complete());
    otc::log::Trace(5, QString::fromUtf8(detailPageTexts(page).traceTag) + QLatin1Char('\n') + sql +
                           detailTraceTail(page, key_));
    // The row is gathered here first and copied to the fields only after a successful read, so a
    // failed read leaves the previous contents on screen.
    std::array<QString, kDetailFields.size()> texts;
    const auto read = otc::data::readRows(sql, key_.params(), [&](const otc::db::TKWQuery& q) {
        for (size_t i = 0; i < kDetailFields.size(); ++i)
            texts[i] = detailFieldText(kDetailFields[i],
                                       q.fieldByName(QLatin1String(kDetailFields[i].column)).value());
    });
    if (read.failed()) {
        reportFailure(page, read.error());
        return;
    }
    if (read.value() == 0) return;  // not found: the fields keep what they showed
    for (size_t i = 0; i < kDetailFields.size(); ++i) {
        fields_[i]->setText(texts[i]);
        // setText leaves the cursor at the end, which would scroll a long text to its tail;
        // position 0 shows its beginning.
        fields_[i]->setCursorPosition(0);
    }
    // The pointer is used unchecked, so VC_SUMMARY has to remain in kDetailFields. The tooltip
    // gives the full text when the edit is too narrow for it.
    QLineEdit* summary = field(QStringLiteral("VC_SUMMARY"));
    summary->setToolTip(summary->text());
}

// Takes list pages only, since list() is dereferenced at once. The parameters are set before
// ReopenList runs the statement, and the old row selection is dropped before the rows change.
void TfrmOtcoptionContractDeatil::loadList(DetailPage page) {
    ListPart& part = *list(page);
    const DetailPageTexts& texts = detailPageTexts(page);
    const QVariantMap params = key_.params();
    for (auto it = params.begin(); it != params.end(); ++it) part.query->setParam(it.key(), it.value());
    part.grid->clearRowSelection();
    QString error;
    if (!otc::data::ReopenList(*part.query, listStatement(page, key_.complete()),
                               QString::fromUtf8(texts.traceTag) + QLatin1Char('\n'),
                               QString::fromLatin1(texts.rowKey), &error, detailTraceTail(page, key_))) {
        reportFailure(page, error);
        return;
    }
    // An empty result has no current row to select.
    if (!part.query->isEmpty()) part.grid->selectCurrentRow();
}

// Creates the list on the first visit to the attachment page and returns at once on later ones, so
// the hiding below happens once.
void TfrmOtcoptionContractDeatil::ensureAttachmentList() {
    if (adjuncts_) return;
    adjuncts_ = new otc::attachments::Tadjuncts(tsAttachments_);
    otc::frame::placePage(adjuncts_, tsAttachments_);
    adjuncts_->SetModule(QStringLiteral("1"));
    adjuncts_->SetState(2);
    // The view only reads: open and download stay, every action that changes a row goes.
    for (QPushButton* b : {adjuncts_->modifyButton(), adjuncts_->addButton(), adjuncts_->invalidateButton(),
                           adjuncts_->closeButton(), adjuncts_->deleteButton()})
        b->hide();
    // Menu actions are matched by their exact text, so a label changed in Tadjuncts has to be
    // changed here too or the action stays visible.
    const QStringList changing{QStringLiteral("添加..."), QStringLiteral("修改..."),
                               QStringLiteral("删除..."), QStringLiteral("作废")};
    for (QAction* action : adjuncts_->rowMenu()->actions())
        if (changing.contains(action->text())) action->setVisible(false);
    adjuncts_->show();
}

// Attachments are found by a group id built from the contract's creation date and number, so the
// date is read first. An empty key closes the list, and a failed read reports the error and leaves
// the group unchanged.
void TfrmOtcoptionContractDeatil::loadAttachments(bool withContract) {
    ensureAttachmentList();
    const DetailPageTexts& texts = detailPageTexts(DetailPage::Attachments);
    if (!withContract) {
        adjuncts_->CloseList();
        otc::log::Trace(5, QString::fromUtf8(texts.nullTrace));
        return;
    }
    const QString sql = detailCreateDate();
    otc::log::Trace(5, QString::fromUtf8(texts.traceTag) + QLatin1Char('\n') + sql);
    QString createDate;
    const auto read = otc::data::readRows(sql, key_.params(), [&createDate](const otc::db::TKWQuery& q) {
        createDate = q.fieldByName(QStringLiteral("L_CREATE_DATE")).asString();
    });
    if (read.failed()) {
        reportFailure(DetailPage::Attachments, read.error());
        return;
    }
    // No row is not treated as an error: the trace notes it, and the group is still built, with an
    // empty date.
    if (read.value() == 0)
        otc::log::Trace(5, QStringLiteral("交易附件查询,对应合约序号和合约修改序号的创建日期为空"));
    const QString group = contractAttachmentGroup(createDate, key_.contractNo());
    otc::log::Trace(5, QStringLiteral("交易附件查询,sGroupId:") + group);
    adjuncts_->SetGroup(group);
}

}  // namespace otc::contracts
