#include "Screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

#include "MainWindow.h"
#include "host/core/ModalRunner.h"
#include "host/core/Prompter.h"

namespace otchost {

namespace {

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

// Nobody is there to answer: boxes are written to stderr and answered "no"/"cancel".
class UnattendedPrompter : public otc::host::Prompter {
  public:
    otc::host::PromptAnswer ask(const otc::host::Prompt& p, QWidget*) override {
        say(QStringLiteral("[prompt] %1").arg(p.text));
        otc::host::PromptAnswer a;
        // Questions get the declining button, while plain notices, which decide nothing, get OK
        // below. accepted stays false for both.
        a.button = p.kind == otc::host::PromptKind::YesNo ? otc::host::ButtonNo : otc::host::ButtonCancel;
        if (p.kind == otc::host::PromptKind::Information || p.kind == otc::host::PromptKind::Warning ||
            p.kind == otc::host::PromptKind::Stop)
            a.button = otc::host::ButtonOk;
        a.accepted = false;
        return a;
    }
};

class UnattendedRunner : public otc::host::ModalRunner {
  public:
    int run(QDialog* form) override {
        // The form is never executed; callers see the same result as after a cancel.
        say(QStringLiteral("[modal] %1 not shown").arg(QString::fromLatin1(form->metaObject()->className())));
        return QDialog::Rejected;
    }
};

// Lets queued work (show-time loads, timers) run before the picture is taken.
void settle(int ms) {
    // Events are handled in rounds of up to 20 ms until ms have passed; one slow handler can make
    // the wait longer.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int takeScreenshots(MainWindow& window, const ModuleLoader& module, const QString& dir) {
    UnattendedPrompter prompter;
    UnattendedRunner runner;
    // Both objects live on this stack frame, so they must be unset before the return. Failures
    // therefore set rc and run on to the end instead of returning early.
    otc::host::setPrompter(&prompter);
    otc::host::setModalRunner(&runner);
    int rc = 0;
    if (!QDir().mkpath(dir)) {
        say(QStringLiteral("无法创建截图目录: %1").arg(dir));
        rc = 1;
    }
    window.resize(1280, 800);
    window.show();
    settle(100);
    int saved = 0;
    // The host's own window first: it shows which workspaces the module offers.
    if (rc == 0) {
        const QString file = QDir(dir).filePath(QStringLiteral("otc-host.png"));
        if (window.grab().save(file)) {
            ++saved;
            say(QStringLiteral("otc-host: %1").arg(file));
        } else {
            say(QStringLiteral("otc-host: 无法保存 %1").arg(file));
            rc = 1;
        }
    }
    for (const auto& w : module.workspaces()) {
        if (rc != 0) break;
        if (!w.entry) {
            say(QStringLiteral("%1: 未提供").arg(QString::fromLatin1(w.symbol)));
            // A workspace without an entry is no failure: with one of five missing, five pictures
            // are saved, the host's own included, and rc stays 0.
            continue;
        }
        // Opening also brings the tab to the front, so grabbing the whole window shows this
        // workspace.
        QWidget* form = window.openWorkspace(QString::fromLatin1(w.symbol));
        if (!form) {
            say(QStringLiteral("%1: 打开失败").arg(QString::fromLatin1(w.symbol)));
            rc = 1;
            continue;
        }
        // A new page can raise the window's minimum size and make it grow, so the common size is
        // asked for again.
        window.resize(1280, 800);
        settle(300);
        const QString file = QDir(dir).filePath(QString::fromLatin1(w.symbol) + QStringLiteral(".png"));
        if (window.grab().save(file)) {
            ++saved;
            say(QStringLiteral("%1: %2").arg(QString::fromLatin1(w.symbol), file));
        } else {
            say(QStringLiteral("%1: 无法保存 %2").arg(QString::fromLatin1(w.symbol), file));
            rc = 1;
        }
    }
    say(QStringLiteral("截图 %1 张").arg(saved));
    otc::host::setPrompter(nullptr);
    otc::host::setModalRunner(nullptr);
    return rc;
}

}  // namespace otchost
