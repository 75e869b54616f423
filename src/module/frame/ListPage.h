#pragma once
// The base of every list screen: a tool panel on top, a data grid bound to a
// query component, a row of status tick boxes under the list and, when the
// screen has one, a detail panel below a splitter. The page composes its
// statement (base text + query condition + status list + order), reads it
// keeping the current row, restores and stores the boxes in the operator's
// preferences under their object names, paints rows in their status colours,
// sorts by a click on a title, answers F5 / Ctrl+D / Ctrl+Alt+P, and prints and
// exports the list. A screen states only its statement, columns, boxes,
// colours and actions; each step is virtual where screens differ.

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "module/frame/TKWForm.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QSplitter;
class QVBoxLayout;

namespace otc::db {
class TKWQuery;
}
namespace otc::controls {
class DataGrid;
class TPanel;
}  // namespace otc::controls

namespace otc::frame {

// One status tick box of a list page.
struct StatusBox {
    QString name{};             // object name, and the key of its operator preference
    QString caption{};          // text shown
    QString code{};             // the status code it adds to the list ("" for none)
    bool ticked = false;        // design state; the default when nothing is stored
    QColor colour{};            // design font colour, also the colour of its rows (invalid: window text)
    QString colourKey{};        // colour preference key ("" for none)
    QString colourDefault{};    // its default, a decimal 0x00BBGGRR text
    QStringList rowCodes{};     // statuses whose rows take the box's colour (empty: code)
    bool alwaysTicked = false;  // always stored as "1", so it starts ticked every time
    bool hidden = false;
    bool remembered = true;  // restored from and stored to the preferences
};

class ListPage : public TKWForm {
    Q_OBJECT

  public:
    // When the boxes are stored: on every click, or when the page is destroyed.
    enum class BoxStoring { OnClick, OnDestroy };
    enum ListKey { NoKeys = 0, ReloadKey = 1, DetailKey = 2, SqlKey = 4, AllKeys = 7 };
    Q_DECLARE_FLAGS(ListKeys, ListKey)

    // Shows a list's SQL text; the query subsystem installs its SQL display
    // dialog here. Without one the text goes to the host's information box.
    using SqlViewer = std::function<void(QWidget* owner, const QString& sql)>;
    static void setSqlViewer(SqlViewer viewer);

    explicit ListPage(QWidget* parent = nullptr);
    ~ListPage() override;

    otc::controls::DataGrid* grid() const { return grid_; }
    otc::db::TKWQuery* query() const { return query_; }
    otc::controls::TPanel* toolPanel() const { return pnlTool_; }
    QWidget* boxPanel() const { return pnlBoxes_; }
    // The column of tool panel, list and boxes (its layout's spacing is the screen's).
    QVBoxLayout* columnLayout() const { return columnLayout_; }
    // Puts a widget (a type tree) left of the column, behind a splitter.
    QSplitter* placeBeside(QWidget* side);
    // The panel under the list behind a splitter, made on first use.
    QWidget* detailPanel();
    bool detailShown() const;

    // ---- the statement ------------------------------------------------------------
    void setBaseStatement(const QString& sql) { baseStatement_ = sql; }
    QString baseStatement() const { return baseStatement_; }
    // The tag the list read is traced with.
    void setListTag(const QString& tag) { listTag_ = tag; }
    QString listTag() const { return listTag_; }
    // The fields ("a;b") the current row is remembered by across reloads.
    void setKeyFields(const QString& fields) { keyFields_ = fields; }
    QString keyFields() const { return keyFields_; }
    // The order used while no title sort is chosen ("" for none).
    void setDefaultOrder(const QString& order) { defaultOrder_ = order; }

    // The query condition text of the page's query dialog ("" for none).
    QString conditionText() const { return conditionText_; }
    void setConditionText(const QString& text) { conditionText_ = text; }
    void clearCondition() { conditionText_.clear(); }
    // Turns a condition text into SQL; the query-condition builder installs its
    // translation. A page without one offers no query dialog.
    using ConditionTranslator = std::function<QString(const QString& conditionText)>;
    static void setConditionTranslator(ConditionTranslator translator);

    // The pieces of the statement and their composition, in this order:
    // base + condition + status list + order.
    virtual QString conditionSql() const;
    // " and <status column> in ('a','b')" of the ticked boxes in box order,
    // " and 1=2 " when none is ticked; nothing when the page has no coded boxes
    // or the query condition already speaks of the status column.
    virtual QString statusCondition() const;
    virtual QString orderClause() const;
    virtual QString listStatement() const;
    // The statement the list shows now.
    QString currentSql() const;

    // ---- reading --------------------------------------------------------------------
    // Reads the list with listStatement() and the list tag. False when it failed
    // (the list keeps what it showed; the error was shown in the stop box).
    virtual bool reload();
    // The list read itself: clears the row selection, suspends painting,
    // reopens keeping the current row by the key fields, marks the current row.
    // The first rows are shown at once; a long list goes on arriving in slices
    // (the progress line under the list counts them) until listComplete.
    bool reopen(const QString& sql, const QString& tag);
    // Whether the list is still arriving, and waiting for the rest of it here
    // (what needs every row: totals over the list, say). False when the read
    // failed part-way (its message was shown; the rows read stay).
    bool listFetching() const;
    bool completeList();
    // The progress line under the list while it arrives ("pnlProgress").
    QWidget* progressPanel() const { return pnlProgress_; }

    // ---- status boxes ---------------------------------------------------------------
    void setPreferenceSection(const QString& section, BoxStoring storing = BoxStoring::OnClick);
    QCheckBox* addStatusBox(const StatusBox& box);
    QList<QCheckBox*> statusBoxes() const;
    QCheckBox* statusBox(const QString& name) const;
    // Ticks the remembered boxes from the preferences without running their click action.
    void restoreStatusBoxes();
    void storeStatusBoxes() const;
    // The codes of the ticked boxes, in box order.
    QStringList tickedCodes() const;
    // The column the status list filters ("a.c_status") and the field of the
    // row whose status picks the row colour ("c_status").
    void setStatusColumn(const QString& column) { statusColumn_ = column; }
    void setStatusField(const QString& field) { statusField_ = field; }
    // Reads the boxes' colours from their colour keys (the colour dialog confirmed).
    void setColourSection(const QString& section) { colourSection_ = section; }
    void readBoxColours();
    QColor boxColour(const QCheckBox* box) const;
    void setBoxColour(QCheckBox* box, const QColor& colour);
    // The font colour of a row: the colour of the box of its status, else the window text.
    virtual QColor rowColour(int row) const;

    // ---- sorting ----------------------------------------------------------------------
    // A click on a title with a field sorts by it: descending first, then
    // ascending, descending again; only the clicked column's marker changes.
    void setTitleSort(bool on) { titleSort_ = on; }
    QString sortText() const { return sortText_; }
    void setSortText(const QString& text) { sortText_ = text; }
    // Sets the marker and the sort text, then sorts the rows held (sortHeldRows) or reloads.
    virtual void sortByColumn(int column);
    // The ORDER BY text of a column (its field name unless the page maps it).
    virtual QString sortField(int column) const;
    // Sorts the rows held instead of reading again, when that gives the same
    // list; false when the list has to be read.
    bool sortHeldRows(int column, bool descending);

    // ---- keys, print, export --------------------------------------------------------------
    // Binds F5 (refresh), Ctrl+D (detail panel) and Ctrl+Alt+P (the list's SQL) in the list.
    void setListKeys(ListKeys keys);
    virtual void refresh();
    virtual void toggleDetailPanel();
    virtual void showListSql();
    // Prints through the grid printer (portrait, the title line, preview first);
    // the current row is remembered by keyFields and marked again afterwards.
    void printList(const QString& title, const QString& keyFields);
    // Saves the list through the grid's save-to-file; when it saved, writes the
    // operation-log entry (kind 9) logTitle, logText + rows + "条。". True when saved.
    bool exportList(const QString& logTitle, const QString& logText);
    // The operation-log entry of an export made through the grid's context menu
    // (the same entry exportList writes); without it such an export is not logged.
    void setExportLog(const QString& logTitle, const QString& logText);

  signals:
    // After each read, with the first rows in.
    void listReloaded(bool ok);
    // The list read has every row (at once after a short list; after the last
    // slice of a long one). Not emitted for a read that failed or was stopped.
    void listComplete();

  protected:
    // A click on a status box: store it (when stored on click), clear the query
    // condition, reload.
    virtual void statusBoxClicked(QCheckBox* box);

  private:
    QString exportLogTitle_;
    QString exportLogText_;
    struct Box;
    const Box* boxOf(const QCheckBox* box) const;
    void titleClicked(int column);
    bool hasCodedBoxes() const;
    void showProgress();
    void fetchEnded();

    otc::controls::TPanel* pnlTool_ = nullptr;
    otc::controls::DataGrid* grid_ = nullptr;
    otc::db::TKWQuery* query_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    QWidget* listArea_ = nullptr;
    QWidget* pnlBoxes_ = nullptr;
    QHBoxLayout* boxLayout_ = nullptr;
    QSplitter* detailSplitter_ = nullptr;
    QWidget* pnlDetail_ = nullptr;
    QWidget* pnlProgress_ = nullptr;
    QLabel* lblProgress_ = nullptr;
    QProgressBar* barProgress_ = nullptr;

    QString baseStatement_;
    QString listTag_;
    QString keyFields_;
    QString defaultOrder_;
    QString conditionText_;
    QString sortText_;
    bool titleSort_ = false;

    QString section_;
    BoxStoring storing_ = BoxStoring::OnClick;
    QString colourSection_;
    QString statusColumn_ = QStringLiteral("c_status");
    QString statusField_ = QStringLiteral("c_status");
    QList<Box*> boxes_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ListPage::ListKeys)

}  // namespace otc::frame
