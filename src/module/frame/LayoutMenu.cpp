/*
 * Adds a layout button and a narrow arrow with a drop-down menu to a page's top panel.
 * InstallLayoutMenu picks the panel and the grid among the components the page owns, then creates
 * a hidden TLayoutBtn that handles the grid's layouts; the visible buttons and menu entries only
 * pass clicks on to it. The new objects live below the panel and are destroyed with it. The menu's
 * object name marks a panel as equipped, so a second call changes nothing.
 */
#include "module/frame/LayoutMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "host/controls/DataGrid.h"
#include "host/controls/TLayoutBtn.h"
#include "host/controls/TPanel.h"
#include "module/frame/TKWForm.h"

namespace otc::frame {

using otc::controls::DataGrid;
using otc::controls::TLayoutBtn;
using otc::controls::TPanel;

namespace {

const char* const kMenuName = "PMLay";
const char* const kButtonCaption = "布局设置";

// The components a page owns: everything below it except what belongs to the
// forms embedded in it.
template <typename T>
QList<T*> ownedBy(QWidget* page) {
    QList<T*> out;
    QList<QObject*> pending = page->children();
    while (!pending.isEmpty()) {
        QObject* o = pending.takeFirst();
        // Skipping a form also skips its whole subtree, as its children are never queued. The page
        // itself is not tested, so it may be a TKWForm too.
        if (qobject_cast<TKWForm*>(o)) continue;
        if (auto* t = qobject_cast<T*>(o)) out << t;
        pending << o->children();
    }
    return out;
}

// Keeps a child at a fixed distance from its parent's right and bottom edges.
class RightBottomAnchor : public QObject {
  public:
    RightBottomAnchor(QWidget* child, QWidget* parent)
        : QObject(child),
          child_(child),
          right_(parent->width() - child->geometry().right()),
          bottom_(parent->height() - child->geometry().bottom()) {
        parent->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == child_->parentWidget()) {
            const QWidget* p = child_->parentWidget();
            child_->move(p->width() - right_ - child_->width() + 1,
                         p->height() - bottom_ - child_->height() + 1);
        }
        // Returning false lets the parent handle its own resize as well.
        return false;
    }

  private:
    QWidget* child_;
    int right_;
    int bottom_;
};

QToolButton* flatButton(QWidget* panel, const QRect& geometry) {
    auto* button = new QToolButton(panel);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    // The anchor measures its distances when it is constructed, so the geometry must be set
    // before. The button owns it.
    new RightBottomAnchor(button, panel);
    // A child added to a panel that is already visible stays hidden until it is shown explicitly.
    button->show();
    return button;
}

}  // namespace

void InstallLayoutMenu(const QString& layoutName, QWidget* page) {
    if (!page) return;
    TPanel* panel = nullptr;
    {
        QList<TPanel*> panels = ownedBy<TPanel>(page);
        // Sorting by creation serial makes the choice independent of the order in the widget tree:
        // the earliest created panel aligned to the top wins.
        std::stable_sort(panels.begin(), panels.end(), [](const TPanel* a, const TPanel* b) {
            return a->creationSerial() < b->creationSerial();
        });
        for (TPanel* p : panels)
            if (p->align() == TPanel::alTop) {
                panel = p;
                break;
            }
    }
    if (!panel) return;
    for (QMenu* menu : panel->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (menu->objectName() == QLatin1String(kMenuName)) return;  // equipped already

    DataGrid* grid = nullptr;
    // The grid is chosen the other way round, the latest created one: of the serials 3, 9 and 5 it
    // takes 9.
    for (DataGrid* g : ownedBy<DataGrid>(page))
        if (!grid || g->creationSerial() > grid->creationSerial()) grid = g;

    auto* layout = new TLayoutBtn(panel);
    layout->hide();
    // Without a grid there are no layouts to register, but the button and the menu are still
    // added.
    if (grid) {
        layout->registerGrid(grid, layoutName, layoutName + QStringLiteral("_Main"));
        layout->loadDefaultLayouts();
        layout->setActiveGrid(grid);
    }

    // Placed from the panel's present width, with the anchor following later changes. On a panel
    // 1000 wide the button covers 900 to 970 and the arrow starts right beside it at 971.
    QToolButton* button = flatButton(panel, QRect(panel->width() - 100, 10, 71, 25));
    button->setText(QString::fromUtf8(kButtonCaption));
    QObject::connect(button, &QToolButton::clicked, layout, &TLayoutBtn::click);

    auto* menu = new QMenu(panel);
    menu->setObjectName(QString::fromLatin1(kMenuName));
    const struct {
        const char* name;
        QString caption;
    } items[] = {{"mnLoad", TLayoutBtn::loadCaption()},
                 {"mnSave", TLayoutBtn::saveCaption()},
                 {"mnDefault", TLayoutBtn::defaultCaption()}};
    for (const auto& item : items) {
        QAction* action = menu->addAction(item.caption);
        action->setObjectName(QString::fromLatin1(item.name));
        // Copied because the items array is gone by the time the action fires. The caption is the
        // link to the layout button's own menu: the entry with the same text is triggered, and
        // without a match nothing happens.
        const QString caption = item.caption;
        QObject::connect(action, &QAction::triggered, layout, [layout, caption] {
            for (QAction* own : layout->menu()->actions())
                if (own->text() == caption) {
                    own->trigger();
                    break;
                }
        });
    }

    QToolButton* arrow = flatButton(panel, QRect(button->geometry().right() + 1, 10, 13, 25));
    arrow->setArrowType(Qt::DownArrow);
    QObject::connect(arrow, &QToolButton::clicked, panel, [panel, menu] {
        // Finds the layout button by its caption; the arrow has no text and is passed over. The
        // menu opens at the button's left edge, 19 pixels below its top.
        for (QToolButton* b : panel->findChildren<QToolButton*>())
            if (b->text() == QString::fromUtf8(kButtonCaption)) {
                menu->popup(b->mapToGlobal(QPoint(0, 19)));
                return;
            }
    });
}

}  // namespace otc::frame
