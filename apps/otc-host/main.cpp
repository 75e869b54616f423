// The host client: log-in, business date, and a main window that opens the
// OTC option module's workspaces.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

#include "HostState.h"
#include "MainWindow.h"
#include "ModuleLoader.h"
#include "Screenshots.h"
#include "host/core/HostContext.h"
#include "host/core/HostFunctions.h"
#include "host/core/Language.h"
#include "host/core/LoginDialog.h"
#include "host/core/Operators.h"
#include "host/db/Connection.h"
#include "host/remote/RemoteBus.h"

// The back end registers its services on the bus; the host builds without it.
extern "C" void otc_backend_register() __attribute__((weak));

namespace {

void fail(const QString& text) { std::fprintf(stderr, "otc-host: %s\n", text.toUtf8().constData()); }

QString defaultDatabase() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/otcoption/demo.db");
}

// The platform must be chosen before the application object exists.
void choosePlatform(int argc, char** argv) {
    bool offscreen = false, screenshots = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0) offscreen = true;
        if (std::strcmp(argv[i], "--screenshots") == 0 || std::strncmp(argv[i], "--screenshots=", 14) == 0)
            screenshots = true;
    }
    const bool noDisplay =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (offscreen || (screenshots && noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int main(int argc, char** argv) {
    choosePlatform(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("otc-host"));
    // No application display name: the window system would append it to every title, and the
    // host's own titles already carry the application's name where they should.
    otc::host::setApplicationTitle(QStringLiteral("投资交易管理系统"));
    // Chinese everywhere, also Qt's own buttons and the calendars, whatever the machine's locale.
    if (!otc::host::useChineseLanguage(app)) std::fputs("Qt's Chinese translations are missing\n", stderr);

    // Chinese text must render also where no desktop font configuration exists.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    QApplication::setFont(font);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("场外期权 host client"));
    parser.addHelpOption();
    QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("Database file, or a server address postgresql://user@host:port/dbname."),
        QStringLiteral("PATH"), defaultDatabase());
    QCommandLineOption operatorOption(QStringLiteral("operator"),
                                      QStringLiteral("Log this operator in without the log-in dialog."),
                                      QStringLiteral("N"));
    QCommandLineOption offscreenOption(QStringLiteral("offscreen"),
                                       QStringLiteral("Use Qt's offscreen platform."));
    QCommandLineOption screenshotsOption(
        QStringLiteral("screenshots"),
        QStringLiteral("Save one PNG per available workspace into DIR and exit."), QStringLiteral("DIR"));
    QCommandLineOption serverOption(
        QStringLiteral("server"),
        QStringLiteral("Back-end server (host:port); without it the back end runs in this process."),
        QStringLiteral("HOST:PORT"));
    QCommandLineOption serverCaOption(
        QStringLiteral("server-ca"),
        QStringLiteral("CA certificate (PEM) the server's certificate must chain to."),
        QStringLiteral("FILE"));
    parser.addOptions(
        {dbOption, operatorOption, offscreenOption, screenshotsOption, serverOption, serverCaOption});
    parser.process(app);

    // With a server the back end and the password check are the server's.
    std::shared_ptr<otc::host::remote::RemoteBus> bus;
    if (parser.isSet(serverOption)) {
        otc::host::remote::RemoteOptions remote;
        QString error;
        if (!otc::host::remote::ServerAddress::parse(parser.value(serverOption), remote.server, &error)) {
            fail(error);
            return 2;
        }
        if (parser.isSet(operatorOption) || parser.isSet(screenshotsOption)) {
            fail(
                QStringLiteral("连接后台服务器时须由操作员输入密码登录(--operator 和 --screenshots 不可用)"));
            return 2;
        }
        remote.caFile = parser.value(serverCaOption);
        bus = std::make_shared<otc::host::remote::RemoteBus>(remote);
    } else if (parser.isSet(serverCaOption)) {
        fail(QStringLiteral("--server-ca 只与 --server 一起使用"));
        return 2;
    }

    const QString dbPath = parser.value(dbOption);
    if (!otc::db::isServerAddress(dbPath) && !QFileInfo::exists(dbPath)) {
        fail(QStringLiteral("数据库文件不存在: %1 (create one with: otcctl db init --demo %1)").arg(dbPath));
        return 1;
    }
    try {
        otc::db::setDefaultConnection(otc::db::openDatabase(dbPath));
        otc::db::defaultConnection()->query(QStringLiteral("select count(*) from toperator"));
    } catch (const otc::db::DbError& e) {
        fail(QStringLiteral("无法打开数据库 %1: %2").arg(dbPath, e.message()));
        return 1;
    }
    if (bus) {
        // Verified before anyone types a password.
        if (!bus->connectToServer()) {
            fail(bus->error());
            return 1;
        }
    } else if (otc_backend_register) {
        otc_backend_register();
    }

    // Log-in.
    if (parser.isSet(operatorOption)) {
        bool ok = false;
        const int no = parser.value(operatorOption).toInt(&ok);
        if (!ok || !OperatorA(no).found) {
            fail(QStringLiteral("操作员不存在: %1").arg(parser.value(operatorOption)));
            return 1;
        }
        kwSetOperatorNo(no);
    } else if (parser.isSet(screenshotsOption)) {
        // An unattended run has nobody to type a password: it works as the first
        // active operator, as --operator would, and says so.
        const auto ops = otc::host::loginOperators();
        if (ops.isEmpty()) {
            fail(QStringLiteral("数据库中没有可登录的操作员"));
            return 1;
        }
        kwSetOperatorNo(ops.front().operatorNo);
        fail(QStringLiteral("截图运行, 以操作员 %1 %2 登录")
                 .arg(ops.front().operatorNo)
                 .arg(ops.front().name));
    } else {
        otc::host::LoginChecker check;
        if (bus)
            check = [bus](int no, const QString& password) {
                const auto r = bus->login(no, password);
                return otc::host::LoginCheck{r.ok(), r.message};
            };
        otc::host::LoginDialog login(nullptr, check);
        if (login.exec() != QDialog::Accepted) {
            if (login.lockedOut()) {
                fail(QStringLiteral("密码错误%1次，程序退出").arg(otc::host::LoginDialog::kMaxTries));
                return 1;
            }
            return 0;
        }
        kwSetOperatorNo(login.operatorNo());
    }
    if (bus) otc::host::remote::setRemoteBus(bus);

    otchost::ModuleLoader module;
    if (!module.load()) fail(QStringLiteral("场外期权模块未能装载: %1").arg(module.errorString()));

    otchost::MainWindow window(module);
    otchost::setMainWindow(&window);
    // Modal forms of the module are owned by the host's main window unless a dialog is in front.
    qputenv("G_HANDLE", QByteArray::number(static_cast<qulonglong>(window.winId())));
    if (bus) {
        // After the session ended (idle time, a restarted server) the operator logs in again here.
        window.offerLogInAgain([bus, &window] {
            bus->logout();
            otc::host::LoginDialog again(&window, [bus](int no, const QString& password) {
                const auto r = bus->login(no, password);
                return otc::host::LoginCheck{r.ok(), r.message};
            });
            if (again.exec() == QDialog::Accepted) {
                kwSetOperatorNo(again.operatorNo());
                return true;
            }
            if (again.lockedOut()) QApplication::quit();
            return false;
        });
    }

    if (parser.isSet(screenshotsOption)) {
        const int rc = otchost::takeScreenshots(window, module, parser.value(screenshotsOption));
        otchost::setMainWindow(nullptr);
        return rc;
    }
    window.resize(1280, 800);
    window.show();
    const int rc = QApplication::exec();
    otchost::setMainWindow(nullptr);
    if (bus) {
        otc::host::remote::setRemoteBus(nullptr);
        bus->logout();
    }
    return rc;
}
