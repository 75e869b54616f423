/*
 * Provides ready-made widgets for tests of the frame: pages full of captioned controls, a tabbed
 * workspace that embeds them, and dialogs. The workspace builds its entry page at once and its
 * check page on first activation, then points the type-change target at the page of the active
 * tab. Public counters and the list of tab changes record which hooks ran, so a test can read them
 * without subclassing further. Captions carry markers such as @JJ@ beside plain ones, so both
 * sorts are present.
 */
#pragma once
// A small workspace with two embedded pages and two nested dialogs, built the
// way the module's screens are.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "host/controls/DataGrid.h"
#include "host/controls/TPanel.h"
#include "module/frame/EmbedPage.h"
#include "module/frame/TBaseDialogFrm.h"
#include "module/frame/TKWForm.h"
#include "module/frame/TypeChange.h"
#include "module/frame/Workspace.h"

class TestPage : public otc::frame::TKWForm {
    Q_OBJECT
  public:
    // Each control gets the page as its parent, so Qt deletes them with it and the raw pointers
    // below need no cleanup.
    explicit TestPage(QWidget* owner) : TKWForm(owner) {
        auto* layout = new QVBoxLayout(this);
        tools = new otc::controls::TPanel(this, otc::controls::TPanel::alTop);
        tools->setObjectName("pnlTools");
        tools->setMinimumHeight(40);
        layout->addWidget(tools);
        label = new QLabel("@ZH@名称", this);
        button = new QPushButton("@JJ@查询", this);
        box = new QGroupBox("@JG@信息", this);
        tick = new QCheckBox("资产单元编号", this);
        list = new QListWidget(this);
        list->addItems({"@ZH@编号", "其他"});
        grid = new otc::controls::DataGrid(this);
        grid->addColumn("vc_name", "@JJ@代码", 60);
        for (QWidget* w : std::initializer_list<QWidget*>{label, button, box, tick, list, grid})
            layout->addWidget(w);
    }
    int typeChanges = 0;
    otc::controls::TPanel* tools;
    QLabel* label;
    QPushButton* button;
    QGroupBox* box;
    QCheckBox* tick;
    QListWidget* list;
    otc::controls::DataGrid* grid;

  protected:
    void typeChanged() override { ++typeChanges; }
};

// A type of its own with its own meta-object. The typed pointer handed to EmbedPage is all that
// says which page goes on the tab.
class TestEntryPage : public TestPage {
    Q_OBJECT
  public:
    using TestPage::TestPage;
};

class TestCheckPage : public TestPage {
    Q_OBJECT
  public:
    using TestPage::TestPage;
};

// Two tabs: the entry page embedded at creation, the check page when its tab is first activated.
class TestWorkspace : public otc::frame::Workspace {
    Q_OBJECT
  public:
    TestWorkspace() {
        setWindowTitle("@JJ@场外期权");
        entrySheet = addTabSheet("tsEntry", "@ZH@录入");
        checkSheet = addTabSheet("tsCheck", "复核");
        entrySheet->setProperty("tag", 7);
        otc::frame::EmbedPage(entry, entrySheet);
    }
    // Null until EmbedPage fills it in; for check, null also means that its tab has not been
    // activated yet.
    TestEntryPage* entry = nullptr;
    TestCheckPage* check = nullptr;
    QWidget* entrySheet;
    QWidget* checkSheet;
    int installs = 0;
    QStringList changes;

  protected:
    void tabChanged(QWidget* sheet) override {
        changes << sheet->objectName();
        if (sheet == entrySheet) {
            otc::frame::setTypeChangeTarget(entry);
        } else {
            // Must be read before EmbedPage, which sets check. Taken afterwards it would be true
            // even the first time, and the layout menu would never be installed.
            const bool created = check != nullptr;
            otc::frame::EmbedPage(check, checkSheet);
            if (!created) otc::frame::InstallLayoutMenu("TestCheck", check);
            otc::frame::setTypeChangeTarget(check);
        }
    }
    // Covers the entry page only, since the check page may not exist yet; tabChanged installs that
    // one's menu when it creates the page.
    void installLayoutMenus() override {
        ++installs;
        otc::frame::InstallLayoutMenu("TestEntry", entry);
    }
};

class TestDialogA : public otc::frame::TKWTopForm {
    Q_OBJECT
  public:
    using TKWTopForm::TKWTopForm;
};

class TestDialogB : public otc::frame::TKWTopForm {
    Q_OBJECT
  public:
    using TKWTopForm::TKWTopForm;
};

// A base dialog with one grid column 60 wide titled with two Chinese characters.
class TestGridDialog : public otc::frame::TBaseDialogFrm {
    Q_OBJECT
  public:
    // The controls go into body(), the area the base dialog offers for content, not onto the
    // dialog itself. The second column, 50 wide with a Latin title, stands in contrast to the
    // first.
    TestGridDialog() {
        auto* layout = new QVBoxLayout(body());
        grid = new otc::controls::DataGrid(body());
        grid->addColumn("vc_code", "代码", 60);
        grid->addColumn("vc_no", "No", 50);
        layout->addWidget(grid);
    }
    otc::controls::DataGrid* grid;
};
