#pragma once
// The host's layout component: loads, saves and resets the column layout
// (order, widths, visibility) of the grids registered with it, per operator,
// in the operator's preferences. Each grid is registered under a layout name,
// which holds the operator's saved layout, and a main-layout name, which tells
// which layout the grid opens with; resetting goes back to the layout the grid
// had when it was registered.

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace otc::controls {

class DataGrid;

class TLayoutBtn : public QWidget {
    Q_OBJECT

  public:
    // Preference section of all layouts.
    static QString section() { return QStringLiteral("TLayoutBtn"); }
    static QString loadCaption() { return QStringLiteral("加载布局"); }
    static QString saveCaption() { return QStringLiteral("保存布局"); }
    static QString defaultCaption() { return QStringLiteral("缺省布局"); }

    explicit TLayoutBtn(QWidget* parent = nullptr);

    void registerGrid(DataGrid* grid, const QString& layoutName, const QString& mainLayoutName);
    bool isRegistered(const DataGrid* grid) const;
    QString layoutName(const DataGrid* grid) const;
    QString mainLayoutName(const DataGrid* grid) const;
    // Every registered grid opens with the layout its main-layout entry names.
    void loadDefaultLayouts();
    void setActiveGrid(DataGrid* grid);
    DataGrid* activeGrid() const { return active_; }

    // The component's own menu: 加载布局, 保存布局, 缺省布局 (acting on the active grid).
    QMenu* menu() const { return menu_; }
    // The component's click action: drops its menu down at the mouse.
    void click();

    bool loadLayout();  // the saved layout; false (and a note) when there is none
    bool saveLayout();
    void resetLayout();  // the registered layout, and the grid opens with it from now on

    // "field,width,visible;..." in the order shown; columns without a field are "#index".
    static QString layoutText(const DataGrid* grid);
    // Applies a layout text; false and nothing changed when the text is not a layout.
    static bool applyLayoutText(DataGrid* grid, const QString& text);

  private:
    struct Entry {
        QPointer<DataGrid> grid;
        QString name;
        QString mainName;
        QString designLayout;
    };
    Entry* entryOf(const DataGrid* grid);
    const Entry* entryOf(const DataGrid* grid) const;

    QList<Entry> entries_;
    QPointer<DataGrid> active_;
    QMenu* menu_;
};

}  // namespace otc::controls
