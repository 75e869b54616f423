/*
 * Builds the host's frame from the module's workspace list and holds at most one tab for each
 * workspace symbol. Menu and toolbar share one action per workspace, which leads to openWorkspace;
 * that reuses the open form or calls the module's entry point and records the result in open_.
 * Closing a tab removes the form from the tabs and from open_ before it is deleted. Tab changes
 * pass the front form to the shared host state, where the exported functions read it. The status
 * bar is read afresh after a new log-in or a date change.
 */
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <exception>

#include "HostState.h"
#include "host/core/HostContext.h"
#include "host/core/HostFunctions.h"
#include "host/core/ModalRunner.h"
#include "host/db/Connection.h"
#include "host/remote/RemoteBus.h"

namespace otchost {

// Only a reference to the loader is kept, so it must outlive the window, and load() must have run,
// because the actions are built here once. The default database connection must be set too:
// refreshStatus dereferences it.
MainWindow::MainWindow(const ModuleLoader& module, QWidget* parent) : QMainWindow(parent), module_(module) {
    setObjectName(QStringLiteral("TfrmHostMain"));
    setWindowTitle(otc::host::applicationTitle());
    tabs_ = new QTabWidget(this);
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    setCentralWidget(tabs_);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int i) { closeWorkspace(tabs_->widget(i)); });
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onCurrentTabChanged);

    auto* system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    systemMenu_ = system;
    auto* changeDate = system->addAction(QStringLiteral("修改业务日期(&D)..."));
    connect(changeDate, &QAction::triggered, this, &MainWindow::changeBusinessDate);
    system->addSeparator();
    auto* quit = system->addAction(QStringLiteral("退出(&X)"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto* otcMenu = menuBar()->addMenu(QStringLiteral("场外期权(&O)"));
    auto* toolbar = addToolBar(QStringLiteral("场外期权"));
    toolbar->setObjectName(QStringLiteral("otcToolbar"));
    toolbar->setMovable(false);
    for (const auto& w : module_.workspaces()) {
        // A workspace the module does not export is shown, but not offered.
        const QString text = w.entry ? w.caption : w.caption + QStringLiteral("（未提供）");
        auto* action = new QAction(text, this);
        action->setEnabled(w.entry != nullptr);
        action->setObjectName(QString::fromLatin1(w.symbol));
        // The action's lambda keeps its own copy of the symbol and looks the workspace up again
        // when triggered.
        const QString symbol = QString::fromLatin1(w.symbol);
        connect(action, &QAction::triggered, this, [this, symbol] { openWorkspace(symbol); });
        otcMenu->addAction(action);
        toolbar->addAction(action);
    }

    sessionLabel_ = new QLabel(this);
    dateLabel_ = new QLabel(this);
    statusBar()->addWidget(sessionLabel_, 1);
    statusBar()->addPermanentWidget(dateLabel_);
    // Without a timeout the message covers the session label until it is cleared or replaced; the
    // date label is a permanent widget and stays visible.
    if (!module_.errorString().isEmpty())
        statusBar()->showMessage(QStringLiteral("场外期权模块未能装载：%1").arg(module_.errorString()));
    refreshStatus();
}

QWidget* MainWindow::openWorkspace(const QString& symbol) {
    // The pointer is null when the symbol was never opened and also when its form was destroyed
    // elsewhere. Both cases go on to open a new form, and insert then replaces the stale entry.
    if (auto existing = open_.value(symbol)) {
        tabs_->setCurrentWidget(existing);
        return existing;
    }
    for (const auto& w : module_.workspaces()) {
        if (QLatin1String(w.symbol) != symbol || !w.entry) continue;
        QWidget* form = nullptr;
        // Module code may throw, and Qt does not support exceptions that leave a slot, so they end
        // here as a message and nullptr.
        try {
            form = w.entry(0, "");
        } catch (const std::exception& e) {
            AppMsgStop(QStringLiteral("打开%1失败：%2").arg(w.caption, QString::fromUtf8(e.what())));
            return nullptr;
        } catch (...) {
            AppMsgStop(QStringLiteral("打开%1失败").arg(w.caption));
            return nullptr;
        }
        if (!form) {
            AppMsgStop(QStringLiteral("打开%1失败").arg(w.caption));
            return nullptr;
        }
        // The workspace has no owner; from here on the host holds it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // addTab makes the tab widget's page stack the form's parent, so a form still open goes
        // away with the window.
        open_.insert(symbol, form);
        const int index = tabs_->addTab(form, w.caption);
        tabs_->setCurrentIndex(index);
        setActiveForm(form);
        form->show();
        return form;
    }
    return nullptr;
}

// removeTab does not delete the page, so the form is deleted here. If the front tab goes,
// currentChanged moves the active form to the next front tab.
void MainWindow::closeWorkspace(QWidget* workspace) {
    if (!workspace) return;
    const int index = tabs_->indexOf(workspace);
    if (index >= 0) tabs_->removeTab(index);
    // Entries whose form has already been destroyed are dropped in the same pass. erase returns
    // the following iterator, so only the other branch advances.
    for (auto it = open_.begin(); it != open_.end();) {
        if (it.value() == workspace || it.value().isNull())
            it = open_.erase(it);
        else
            ++it;
    }
    // Deletion waits for the event loop, as the call may come from an event or signal that is
    // still being handled.
    workspace->deleteLater();
}

void MainWindow::onCurrentTabChanged(int index) {
    // Qt reports index -1 when the last tab is gone; the active form then becomes null.
    setActiveForm(index >= 0 ? tabs_->widget(index) : nullptr);
}

void MainWindow::refreshStatus() {
    // One arg call fills all three places in a single pass, so a percent sign in a name or path is
    // not taken for a place marker.
    QString session = QStringLiteral("操作员：%1 %2    数据库：%3")
                          .arg(kwGetOperatorNo(), kwGetOperatorName(), otc::db::defaultConnection()->path());
    if (const auto bus = otc::host::remote::remoteBus())
        session += QStringLiteral("    后台服务器：%1").arg(bus->serverText());
    sessionLabel_->setText(session);
    dateLabel_->setText(QStringLiteral("业务日期：%1").arg(GetFormatedDate(kwGetInitDate())));
}

void MainWindow::offerLogInAgain(std::function<bool()> logIn) {
    auto* action = new QAction(QStringLiteral("重新登录(&L)..."), this);
    action->setObjectName(QStringLiteral("actLogInAgain"));
    // The item goes to the top of the system menu; in an empty menu value(0) is null and
    // insertAction appends.
    systemMenu_->insertAction(systemMenu_->actions().value(0), action);
    connect(action, &QAction::triggered, this, [this, logIn] {
        logIn();
        // Runs whatever logIn answers, so the label follows the operator now set.
        refreshStatus();
    });
}

void MainWindow::changeBusinessDate() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TfrmHostBusinessDate"));
    dialog.setWindowTitle(QStringLiteral("修改业务日期"));
    auto* edit = new QDateEdit(IntToDateTime(kwGetInitDate()).date(), &dialog);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("业务日期:"), edit);
    layout->addRow(buttons);
    // The dialog lives on the stack until the function returns, so edit can still be read after it
    // closes. Any result but Accepted leaves the date alone.
    if (otc::host::showModal(&dialog) != QDialog::Accepted) return;
    try {
        kwSetInitDate(DateTimeToInt(edit->date().startOfDay()));
    } catch (const otc::db::DbError& e) {
        AppMsgStop(QStringLiteral("修改业务日期失败：%1").arg(e.message()));
    }
    // Also reached after a database error, so that the label shows the date the host holds and not
    // the one that was picked.
    refreshStatus();
}

}  // namespace otchost
