/*
 * Exercises service calls from the module against an in-process service, test_echo, that records
 * each request and answers with a refusal and code -7. The trace hooks around a call are replaced
 * by recording ones, so the tests can count how often the host is opened, which function is looked
 * up and what reaches the service log. On top of that, ServiceRequest is checked for the fields it
 * sends, the reply it reads back and the lines it traces. Registration and hooks outlive a single
 * test object, so SetUp installs and TearDown removes them around every fixture test. The client
 * library check at the end needs none of this and runs without the fixture.
 */
#include "module/data/CallService.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "common/TestEnv.h"
#include "host/core/ServiceBus.h"
#include "module/data/ServiceRequest.h"
#include "module/log/HostPaths.h"

namespace {

const QString kMissingFunction = QStringLiteral("[E] 框架链路跟踪库函数加载失败, 如未配置，请忽略该提示");

// Kept at file level because the trace function is a plain C function and has no argument through
// which it could reach the fixture. SetUp empties it, so a test sees only its own calls.
QStringList g_traced;
// Handed out by the lookup hook as a bare pointer, so the compiler cannot check the signature
// against the caller: parameters and linkage must be kept in step by hand. An empty text shows up
// as two bars in a row, as in "module||test_echo".
extern "C" void recordingRunningLog(const char* module, const char* text, const char* service) {
    g_traced << QString::fromUtf8(module) + "|" + QString::fromUtf8(text) + "|" + QString::fromUtf8(service);
}

class CallServiceTest : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        o.demo = false;
        return o;
    }

    void SetUp() override {
        TestEnv::SetUp();
        g_traced.clear();
        otc::host::registerService("test_echo", [this](const QString& request, QString& reply) {
            requests << request;
            // Returns the start of the request in v, so a test can see which request a reply
            // belongs to. Twenty characters hold "<a>1</a>" whole but cut longer requests.
            reply = "<ErrMsg>拒绝</ErrMsg><ErrCode>-7</ErrCode><v>" + request.left(20) + "</v>";
            return -7;
        });
    }
    // The service and the hooks hold a pointer to this fixture, so both have to go before the
    // object does.
    void TearDown() override {
        otc::host::unregisterService("test_echo");
        otc::data::resetCallTraceHooks();
        TestEnv::TearDown();
    }

    // Hooks whose service log goes to logged; openHost and lookup as given.
    void install(bool hostLoads, void* symbol) {
        otc::data::CallTraceHooks hooks;
        // A null result stands for a host that cannot be loaded. Otherwise the fixture's own
        // address serves as the handle; it only has to be non-null, as the lookup below ignores
        // it.
        hooks.openHost = [this, hostLoads]() -> void* {
            ++opens;
            return hostLoads ? reinterpret_cast<void*>(this) : nullptr;
        };
        hooks.lookup = [symbol](void*, const char* name) -> void* {
            EXPECT_STREQ(name, "running_log");
            return symbol;
        };
        // The level is put in front of the text, so one comparison covers both: "0:" marks an
        // entry at level 0.
        hooks.serviceLog = [this](const QString& text, int level) {
            logged << QString::number(level) + ":" + text;
        };
        otc::data::setCallTraceHooks(std::move(hooks));
    }

    QStringList requests;
    QStringList logged;
    int opens = 0;
};

// Five calls give three lookups and three log lines: after the third miss the search is given up.
// The calls themselves still reach the service, five times, and return its code.
TEST_F(CallServiceTest, MissingTraceFunctionIsLookedUpThreeTimesAndCallsGoOn) {
    install(true, nullptr);
    for (int i = 0; i < 5; ++i) {
        // Starts with old text to show that the reply replaces what the caller's string held and
        // is not appended to it.
        QString reply = "old";
        EXPECT_EQ(CallService("test_echo", "<a>1</a>", reply, 1, "0"), -7);
        EXPECT_EQ(reply, "<ErrMsg>拒绝</ErrMsg><ErrCode>-7</ErrCode><v><a>1</a></v>");
    }
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(logged,
              (QStringList{"0:" + kMissingFunction, "0:" + kMissingFunction, "0:" + kMissingFunction}));
    EXPECT_EQ(requests.size(), 5);
}

TEST_F(CallServiceTest, HostThatCannotBeLoaded) {
    // With no host there is nothing to look a function up in, so the log names the failed load
    // instead. The limit of three holds here too: the fourth call adds no line.
    install(false, nullptr);
    QString reply;
    for (int i = 0; i < 4; ++i) CallService("test_echo", "", reply);
    EXPECT_EQ(logged, (QStringList{"0:[E] 框架加载失败", "0:[E] 框架加载失败", "0:[E] 框架加载失败"}));
}

TEST_F(CallServiceTest, ServiceLogFileIsCreatedOnFirstUseBesideTheHost) {
    otc::data::CallTraceHooks hooks;
    // Only openHost is set; the service log hook stays empty, so the entry goes to the real file.
    hooks.openHost = []() -> void* { return nullptr; };
    otc::data::setCallTraceHooks(std::move(hooks));
    const QString file = otc::log::folderOf(otc::log::hostExecutablePath()) + "/Logs/CallService_" +
                         QDate::currentDate().toString("yyyy-MM-dd") + ".log";
    // The name changes only with the date, so a file from an earlier run on the same day could
    // otherwise satisfy the checks.
    QFile::remove(file);
    QString reply;
    CallService("test_echo", "", reply);
    otc::data::shutdownServiceLog();  // as the module's unload does: queued lines are written
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("[0]") && text.contains("[E] 框架加载失败")) << text.toStdString();
}

TEST_F(CallServiceTest, TraceFunctionGetsModuleNameAndServiceOnEveryCall) {
    install(true, reinterpret_cast<void*>(&recordingRunningLog));
    QString reply;
    CallService("test_echo", "<x>1</x>", reply);
    CallService("test_echo", "<x>2</x>", reply);
    // Once found, the function is kept: the second call is traced without opening the host again.
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(logged.isEmpty());
    const QString expected = otc::data::moduleFileName() + "||test_echo";
    EXPECT_EQ(g_traced, (QStringList{expected, expected}));
    EXPECT_FALSE(otc::data::moduleFileName().contains('/'));
}

TEST_F(CallServiceTest, RequestHelperAppendsTerminalFieldsAndReadsTheReply) {
    install(true, nullptr);
    ComputerInfo info;
    info.ipAddress = "10.1.1.1";
    info.mac = "AA-BB";
    info.volSerialNo = "VOL9";
    otc::data::ServiceRequest req("test_echo");
    req.packet().SetValue("c_oper_type", "1");
    req.addTerminalFields(info);
    EXPECT_EQ(req.send(otc::data::ReplyTrace::CallReturned), -7);
    ASSERT_EQ(requests.size(), 1);
    // Start and end are compared separately, because the extended terminal value between them is
    // not fixed by this test. The caller's own field comes first and the terminal fields follow in
    // this order.
    EXPECT_TRUE(
        requests[0].startsWith("<c_oper_type>1</c_oper_type><l_operator_no>" + kwGetOperatorNo() +
                               "</l_operator_no><vc_ip_address>10.1.1.1</vc_ip_address><vc_mac>AA-BB</vc_mac>"
                               "<vc_volserial_no>VOL9</vc_volserial_no><vc_terminalinfo_extend>"))
        << requests[0].toStdString();
    EXPECT_TRUE(requests[0].endsWith("</vc_terminalinfo_extend>"));
    // The packet now holds the reply alone.
    EXPECT_EQ(req.packet().Count(), 3);
    EXPECT_EQ(req.errMsg(), "拒绝");
    int code = 0;
    EXPECT_TRUE(req.packet().GetInteger("ErrCode", code));
    EXPECT_EQ(code, -7);
    EXPECT_EQ(req.replyValue("missing", "kept"), "kept");
}

TEST_F(CallServiceTest, RequestHelperTracesRequestAndReplyInTheChosenWording) {
    install(true, nullptr);
    // Reads the files anew at each call, so a text taken before traceReply and one taken after it
    // can be compared.
    const auto logText = [this] {
        QString text;
        const QDir dir(env().logDir());
        for (const QString& name : dir.entryList({"*.log"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
        }
        return text;
    };
    const struct {
        otc::data::ReplyTrace trace;
        const char* field;
        QString replyPrefix;  // empty: no reply line until traceReply()
    } cases[] = {
        {otc::data::ReplyTrace::CallReturned, "first", QStringLiteral("调用服务返回：")},
        {otc::data::ReplyTrace::Returned, "second", QStringLiteral("调用返回")},
        {otc::data::ReplyTrace::Deferred, "third", QString()},
    };
    // The cases write to the same log. The different field names make each request, and the reply
    // that echoes it, findable on its own.
    for (const auto& c : cases) {
        otc::data::ServiceRequest req("test_echo");
        req.packet().SetValue(c.field, "1");
        req.send(c.trace);
        const QString log = logText();
        const qsizetype request = log.indexOf("调用服务test_echo请求数据:" + req.requestText());
        EXPECT_GE(request, 0) << c.field << "\n" << log.toStdString();
        const QString replyLine = req.replyText();
        if (c.replyPrefix.isEmpty()) {
            // A negative index means the line is absent: a deferred reply must leave no trace
            // until traceReply is called.
            EXPECT_LT(log.indexOf("调用返回" + replyLine), 0) << c.field;
            req.traceReply(otc::data::ReplyTrace::Returned);
            EXPECT_GT(logText().indexOf("调用返回" + replyLine), request) << c.field;
        } else {
            EXPECT_GT(log.indexOf(c.replyPrefix + replyLine), request) << c.field << "\n"
                                                                       << log.toStdString();
        }
    }
}

TEST(ClientLibraryCheck, NamedHostsNeedTheBusClient) {
    using otc::data::clientLibraryError;
    const QString missing = QStringLiteral("找不到文件wtuxws32.dll, 请确认是否已经安装Tuxedo客户端!");
    const QString broken = QStringLiteral("请安装Tuxedo客户端程序！");
    // The first three hosts need the client even with no library in their folder. For otc-host it
    // matters only when the library lies there but cannot be used. The entry mytrade.exe shows
    // that a name merely ending in a listed one does not count.
    const struct {
        const char* exe;
        bool available;
        bool inFolder;
        QString error;
    } cases[] = {
        {"/opt/host/Trade.exe", false, false, missing},     {"/opt/host/QORV.EXE", false, true, missing},
        {"/opt/host/dedavozere", false, false, missing},    {"/opt/host/trade.exe", true, true, QString()},
        {"/opt/host/otc-host", false, true, broken},        {"/opt/host/otc-host", false, false, QString()},
        {"/opt/host/mytrade.exe", false, false, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clientLibraryError(c.exe, c.available, c.inFolder), c.error) << c.exe;
    // Starts with a text to show that success clears the message.
    QString error = "unset";
    EXPECT_TRUE(otc::data::checkServiceClientLibrary(&error));
    EXPECT_EQ(error, "");
}

}  // namespace
