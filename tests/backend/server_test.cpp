// The back end as a server on loopback: log-in against the server, sessions
// bound to their connection, the request's operator held to the session's,
// the slow-down after failed log-ins, the end of a session, and a server that
// dies in the middle of a request.
#include <signal.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <thread>

#include "BackendFixture.h"
#include "backend/server/BackendServer.h"
#include "backend/server/LoginThrottle.h"
#include "common/BackendServerProcess.h"
#include "common/PgTestServer.h"
#include "host/core/HostFunctions.h"
#include "host/core/LoginDialog.h"
#include "host/db/PgConnection.h"
#include "host/remote/BusFrame.h"
#include "host/remote/RemoteBus.h"
#include "module/data/ServiceRequest.h"

namespace {

using otc::host::remote::RemoteBus;
using otc::test::BackendServerProcess;
using otc::test::Reply;
using otc::test::TestPki;
namespace remote = otc::host::remote;

// Runs the back end as a process of its own on the test's database and hands out clients for it.
// SetUp does not start the server: each test calls startServer itself, after any database change
// the server has to find. client needs the server's port, so it comes after startServer; on then
// sends the fixture's helpers through one client until it is called again.
class ServerTest : public otc::test::BackendTest {
  protected:
    static void SetUpTestSuite() {
        pkiDir_ = new QTemporaryDir;
        // One set of certificates serves the suite. The error is kept rather than asserted here,
        // so that SetUp can fail each test with its text.
        pkiError_ = TestPki::make(pkiDir_->path(), pki_);
    }
    static void TearDownTestSuite() {
        delete pkiDir_;
        pkiDir_ = nullptr;
    }
    void SetUp() override {
        BackendTest::SetUp();
        ASSERT_TRUE(pkiError_.isEmpty()) << pkiError_.toStdString();
    }
    void TearDown() override {
        // The bus is global and would carry over into the next test. The server stops before the
        // base class clears up, while its log can still be printed for a failed test.
        remote::setRemoteBus(nullptr);
        server_.stop();
        if (HasFailure()) std::fprintf(stderr, "server log:\n%s\n", server_.log().toUtf8().constData());
        BackendTest::TearDown();
    }

    void startServer() {
        const QString error =
            server_.start(QFileInfo(otc::test::binPath("otc-backend")).absolutePath(), env().dbPath(), pki_);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    std::unique_ptr<RemoteBus> client(const QString& ca = QString(), const QString& host = "127.0.0.1") {
        remote::RemoteOptions o;
        o.server = {host, server_.port()};
        // Only a null name means the suite's own CA. An empty but non-null one, QString(""), is
        // passed on as given, which lets a test try a client without a CA file.
        o.caFile = ca.isNull() ? pki_.ca() : ca;
        o.replyTimeoutMs = 60000;
        return std::make_unique<RemoteBus>(o);
    }
    std::unique_ptr<RemoteBus> loggedIn(int op) {
        auto c = client();
        const auto r = c->login(op, "123456");
        // A refused log-in is recorded as a failure but the client is returned all the same, so
        // the test goes on with a client that has no session.
        EXPECT_EQ(r.code, 0) << r.message.toStdString();
        return c;
    }
    // The fixture's request helpers go over this connection from now on.
    void on(RemoteBus& c) {
        // The lambda keeps a reference, so the client must live as long as the helpers are used,
        // or until on names another.
        sendVia([&c](const QString& s, const QString& request, QString& reply) {
            return c.call(s, request, reply);
        });
    }
    QString passwordHash(int op) {
        return db()
            ->query(QString("select vc_password_hash from toperator where l_operator_no = %1").arg(op))
            .rows[0][0]
            .toString();
    }

    static inline QTemporaryDir* pkiDir_ = nullptr;
    static inline TestPki pki_;
    static inline QString pkiError_;
    BackendServerProcess server_;
};

TEST_F(ServerTest, TwoOperatorsOnTwoConnectionsCarryAContractWithFourEyesOnTheSessions) {
    startServer();
    ASSERT_FALSE(passwordHash(1).startsWith("$argon2id$"));  // the demo rows' old form
    auto entrant = loggedIn(1);
    auto reviewer = loggedIn(2);
    // The server upgraded the old hashes at these log-ins, and only those.
    EXPECT_TRUE(passwordHash(1).startsWith("$argon2id$"));
    EXPECT_TRUE(passwordHash(2).startsWith("$argon2id$"));
    EXPECT_FALSE(passwordHash(3).startsWith("$argon2id$"));

    on(*entrant);
    const qint64 no = enter(1);
    ASSERT_GT(no, 0);
    EXPECT_EQ(review(1, "1", "1", {{no, 1}}).code, -5);  // the entrant may not review
    // A request that names no operator acts for the session's.
    EXPECT_EQ(formula(no, 1, "2").field("en_value").toStdString(), "50000");
    on(*reviewer);
    EXPECT_EQ(review(2, "1", "1", {{no, 1}}).code, 0);
    on(*entrant);
    EXPECT_EQ(registerMgt(1, "1", no, 1, {{"en_fee_balance", "50000.0000"}}).code, 0);
    EXPECT_EQ(review(1, "2", "1", {{no, 1}}).code, -5);
    on(*reviewer);
    EXPECT_EQ(review(2, "2", "1", {{no, 1}}).code, 0);

    EXPECT_EQ(column(no, 1, "c_status"), "1");
    EXPECT_EQ(column(no, 1, "c_pay_status"), "2");
    // Entry, review, fee payment and fee review. The two reviews refused with -5 left no flow
    // record.
    EXPECT_EQ(flows(no, 1), (QList<int>{1, 2, 5, 6}));
    QList<int> operators;
    for (const auto& row :
         db()->query(
                 QString("select l_transact_operator from totcoptionflow where l_contract_no = %1 order by "
                         "l_serial_no")
                     .arg(no))
             .rows)
        operators << row[0].toInt();
    EXPECT_EQ(operators, (QList<int>{1, 2, 1, 2}));
}

TEST_F(ServerTest, ARequestNamingAnotherOperatorIsRefusedAndChangesNothing) {
    startServer();
    auto entrant = loggedIn(1);
    on(*entrant);
    const qint64 no = enter(1);
    const QStringList before = snapshot();
    const QString items = QString(
                              "<c_busin_flag>1</c_busin_flag><c_oper_type>1</c_oper_type><review_count>1"
                              "</review_count><l_contract_no_1>%1</l_contract_no_1><l_serial_modify_1>1"
                              "</l_serial_modify_1>")
                              .arg(no);
    const QString terminal = "<vc_reason></vc_reason><vc_ip_address>10.0.0.8</vc_ip_address>";
    // Operator 1 entered the contract and poses as operator 2 to review it.
    for (const QString& forged : {
             // Operator 2 written bare, with blanks around it, with text after it, and as the
             // second of two fields. None of these may slip past the comparison with the session's
             // operator 1.
             items + "<l_operator_no>2</l_operator_no>" + terminal,
             items + "<l_operator_no> 2 </l_operator_no>" + terminal,
             items + "<l_operator_no>2 or 1=1</l_operator_no>" + terminal,
             // a name given twice counts with its last value
             items + "<l_operator_no>1</l_operator_no>" + terminal + "<l_operator_no>2</l_operator_no>",
         }) {
        const Reply r = callText("svc_cwopt_review", forged);
        EXPECT_EQ(r.code, remote::kBusWrongOperator) << forged.toStdString();
        EXPECT_TRUE(r.field("ErrMsg").contains("不是本连接登录的操作员[1]")) << r.text.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(column(no, 1, "c_status"), "0");

    // The same forgery from the admin command line, logged in as operator 1.
    QProcess ctl;
    ctl.start(otc::test::binPath("otcctl"),
              {"service", "--server", QString("127.0.0.1:%1").arg(server_.port()), "--server-ca", pki_.ca(),
               "--operator", "1", "svc_cwopt_review", items + "<l_operator_no>2</l_operator_no>" + terminal});
    ASSERT_TRUE(ctl.waitForStarted());
    // The password is read from standard input, so it does not appear in the argument list.
    ctl.write("123456\n");
    ctl.closeWriteChannel();
    ASSERT_TRUE(ctl.waitForFinished(60000));
    const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("result_code=-7\n"))
        << out.toStdString() << ctl.readAllStandardError().toStdString();
    EXPECT_EQ(snapshot(), before);

    // A connection that never logged in gets nothing done either, whatever it sends.
    QSslSocket raw;
    // A bare TLS socket sends the frame by hand, so the refusal is the server's own and not one
    // the client class made up before sending.
    auto tls = raw.sslConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(pki_.ca()));
    raw.setSslConfiguration(tls);
    raw.connectToHostEncrypted("127.0.0.1", server_.port());
    ASSERT_TRUE(raw.waitForEncrypted(10000)) << raw.errorString().toStdString();
    remote::Frame call;
    call.kind = remote::FrameKind::Call;
    call.service = "svc_cwopt_review";
    call.text = items + "<l_operator_no>2</l_operator_no>" + terminal;
    raw.write(remote::encodeFrame(call));
    QByteArray buffer;
    std::optional<remote::Frame> answer;
    bool bad = false;
    // One read may bring only part of a frame. The bytes pile up in buffer until takeFrame finds a
    // whole frame or sets bad, or until nothing comes for ten seconds.
    while (!answer && !bad && raw.waitForReadyRead(10000)) {
        buffer += raw.readAll();
        answer = remote::takeFrame(buffer, bad);
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, remote::kBusNotLoggedIn);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ServerTest, FailedLogInsSlowDownFurtherTriesForThatOperatorFromAnyConnection) {
    startServer();
    auto first = client();
    auto second = client();
    EXPECT_EQ(first->login(1, "wrong").code, remote::kBusBadPassword);
    // Right password, other connection, at once: still held off.
    auto r = second->login(1, "123456");
    EXPECT_EQ(r.code, remote::kBusLoginDelayed);
    EXPECT_TRUE(r.message.contains("秒后再试")) << r.message.toStdString();
    // Another operator is not held up.
    EXPECT_EQ(loggedIn(2)->operatorNo(), 2);

    // The first failure costs one second, so a try 1.1 seconds later is checked again, and its
    // failure costs two. The right password is then held off after 1.1 seconds and taken after
    // 2.2, which also shows that a held-off try does not start the wait anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(first->login(1, "wrong").code, remote::kBusBadPassword);  // second failure: two seconds
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(second->login(1, "123456").code, remote::kBusLoginDelayed);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    r = second->login(1, "123456");
    EXPECT_EQ(r.code, 0) << r.message.toStdString();
    EXPECT_TRUE(second->loggedIn());
    // The success cleared the count: a later mistake waits one second again, not four.
    EXPECT_EQ(first->login(1, "wrong").code, remote::kBusBadPassword);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(first->login(1, "123456").code, 0);
}

TEST_F(ServerTest, AClientThatCannotVerifyTheServerSendsNoPassword) {
    startServer();
    // A CA that did not sign the server's certificate, a file that does not exist, and no file
    // name at all. Each must end the connection before the password goes out.
    for (const QString& ca : {pki_.otherCa(), env().dir() + "/no-such-ca.pem", QString("")}) {
        auto c = client(ca);
        const auto r = c->login(1, "123456");
        EXPECT_EQ(r.code, remote::kBusTransport) << ca.toStdString();
        EXPECT_FALSE(c->loggedIn());
        QString reply;
        EXPECT_EQ(c->call("xvc_cwopt_formulacal", "<l_contract_no>1</l_contract_no>", reply),
                  remote::kBusNotLoggedIn);
    }
    EXPECT_FALSE(server_.log().contains("登录")) << server_.log().toStdString();  // no try reached the server
    // The name the certificate carries verifies as well as the address.
    EXPECT_EQ(client(pki_.ca(), "localhost")->login(1, "123456").code, 0);
}

TEST_F(ServerTest, TheHostClientLogsInThroughTheServer) {
    startServer();
    // The log-in dialog with the server's check, as the host client builds it.
    auto bus = client();
    // The dialog calls this for each try and shows the returned message. It borrows bus, which is
    // declared first and so outlives it.
    otc::host::LoginDialog dialog(nullptr, [&](int no, const QString& password) {
        const auto r = bus->login(no, password);
        return otc::host::LoginCheck{r.ok(), r.message};
    });
    dialog.show();
    auto tryPassword = [&](int op, const QString& password) {
        auto* combo = dialog.findChild<QComboBox*>("cbOperator");
        combo->setCurrentIndex(combo->findData(op));
        dialog.findChild<QLineEdit*>("edPassword")->setText(password);
        dialog.findChild<QPushButton*>("btnLogin")->click();
    };
    tryPassword(2, "wrong");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.findChild<QLabel*>("lbMessage")->text().contains("密码错误"));
    tryPassword(2, "123456");  // within the server's delay after the failure
    EXPECT_TRUE(dialog.findChild<QLabel*>("lbMessage")->text().contains("秒后再试"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    tryPassword(2, "123456");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(bus->operatorNo(), 2);

    // The host client itself will not start on a server it cannot verify, nor
    // log an operator in without a password.
    auto runHost = [&](const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(otc::test::binPath("otc-host"), QStringList{"--db", env().dbPath(), "--offscreen"} + args);
        // A host that starts after all would run on, so it is killed after a minute. The second
        // wait lets the process end before its exit code is read.
        if (!p.waitForFinished(60000)) p.kill();
        p.waitForFinished();
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
    };
    const QString address = QString("127.0.0.1:%1").arg(server_.port());
    auto [code, out] = runHost({"--server", address, "--server-ca", pki_.otherCa()});
    EXPECT_EQ(code, 1) << out.toStdString();
    EXPECT_TRUE(out.contains("无法连接或验证后台服务器")) << out.toStdString();
    // The right CA this time, so exit code 2 comes from the missing password and not from the
    // check of the server.
    std::tie(code, out) = runHost({"--server", address, "--server-ca", pki_.ca(), "--operator", "1"});
    EXPECT_EQ(code, 2) << out.toStdString();
}

TEST_F(ServerTest, ASessionEndsAtLogOutAndAfterTheIdleTime) {
    // Goes in before the server starts, so the server finds it whenever it looks. With this value
    // a pause of 2.6 seconds is enough to end a session.
    db()->execute("insert into tsysparameter (l_param_no, vc_value) values (63902, '1')");
    startServer();
    auto idle = loggedIn(1);
    auto leaving = loggedIn(2);
    on(*idle);
    EXPECT_EQ(formula(1, 1, "2").code, -2);  // a live session: the service answers
    leaving->logout();
    EXPECT_FALSE(leaving->loggedIn());
    QString reply;
    EXPECT_EQ(leaving->call("xvc_cwopt_formulacal", "<l_contract_no>1</l_contract_no>", reply),
              remote::kBusNotLoggedIn);

    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    // The request that got -2 from the service before the pause is now turned away for its
    // session.
    const Reply r = formula(1, 1, "2");
    EXPECT_EQ(r.code, remote::kBusNotLoggedIn);
    EXPECT_TRUE(r.field("ErrMsg").contains("空闲")) << r.text.toStdString();
    // The same client logs in again on a new connection and goes on.
    EXPECT_EQ(idle->login(1, "123456").code, 0);
    EXPECT_EQ(formula(1, 1, "2").code, -2);
    EXPECT_TRUE(server_.log().contains("操作员2退出登录"));
}

TEST_F(ServerTest, AServerKilledDuringABatchReviewLeavesNothingHalfWrittenAndTheClientSaysSo) {
    startServer();
    auto entrant = loggedIn(1);
    on(*entrant);
    std::vector<std::pair<qint64, int>> items;
    for (int i = 0; i < 20; ++i)
        items.emplace_back(enter(1, {{"vc_contract_code", QString("K-%1").arg(i)}}), 1);
    // Each reviewed contract now costs the database a moment, so that the kill
    // finds the server inside the batch's transaction with part of it written.
    sqlite3* raw = nullptr;
    // Both branches slow each status update by a trigger in the database itself, so the server
    // program runs unchanged. raw stays null on PostgreSQL and later tells which clean-up to run.
    if (otc::test::onServer()) {
        auto* server = dynamic_cast<otc::db::PgConnection*>(db().get());
        ASSERT_NE(server, nullptr);
        // 20 contracts at 0.05 seconds each take at least one second, well past the kill at about
        // 150 ms.
        server->executeNative(
            "create function slow_review() returns trigger language plpgsql as "
            "$$ begin perform pg_sleep(0.05); return new; end $$;"
            "create trigger slow_review after update of c_status on totcoptionregister "
            "for each row execute function slow_review();");
    } else {
        ASSERT_EQ(sqlite3_open(env().dbPath().toUtf8().constData(), &raw), SQLITE_OK);
        // SQLite has no built-in sleep in its SQL, so the trigger counts a cross join instead:
        // 1000 by 1000 rows are a million pairs for each status change. x starts at 1, so a.x +
        // b.x > 0 holds for every pair and none is skipped.
        ASSERT_EQ(sqlite3_exec(
                      raw,
                      "create table slow_step (x integer);"
                      "insert into slow_step with recursive n(x) as (select 1 union all select x + 1 from n "
                      "where x < 1000) select x from n;"
                      "create trigger slow_review after update of c_status on totcoptionregister begin "
                      "select count(*) from slow_step a, slow_step b where a.x + b.x > 0; end;",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(raw);
    }
    // Logged in before the timer starts, so the 150 ms are not spent on the log-in.
    auto reviewer = loggedIn(2);
    const pid_t pid = pid_t(server_.pid());
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ::kill(pid, SIGKILL);
    });
    on(*reviewer);
    const Reply r = review(2, "1", "1", items);
    // A std::thread destroyed without a join would end the whole test program.
    killer.join();
    server_.kill();

    EXPECT_EQ(r.code, remote::kBusTransport);
    // The client cannot know whether the commit came before the break, so it reports an unknown
    // result and not a failure.
    EXPECT_TRUE(r.field("ErrMsg").contains("结果未知")) << r.text.toStdString();
    auto reviewedCount = [&] {
        int n = 0;
        for (const auto& [no, serial] : items) n += column(no, serial, "c_status") == "1";
        return n;
    };
    // No commit took place, so the database drops the whole batch, the contracts already reviewed
    // included.
    EXPECT_EQ(reviewedCount(), 0);
    // Entry wrote flow kind 1, so another kind on a contract from the first number up would be a
    // leftover of the batch.
    EXPECT_EQ(db()->query(QString("select count(*) from totcoptionflow where l_contract_no >= %1 and "
                                  "l_flow_flag <> 1")
                              .arg(items.front().first))
                  .rows[0][0]
                  .toInt(),
              0);

    // The screens' own request path on the remote bus: the lost session comes back as a refusal to show.
    remote::setRemoteBus(std::shared_ptr<RemoteBus>(std::move(reviewer)));
    // Takes no client: it finds the one set as the global bus above. reviewer was moved from and
    // is empty now; TearDown lets the bus go.
    otc::data::ServiceRequest request("svc_cwopt_review");
    request.packet().SetValue("c_busin_flag", "1");
    request.addTerminalFields(ComputerInfo{});
    EXPECT_EQ(request.send(), remote::kBusNotLoggedIn);
    EXPECT_TRUE(request.errMsg().contains("重新登录")) << request.errMsg().toStdString();

    // A server started again finds the database whole, and the batch goes through.
    if (raw) {
        ASSERT_EQ(sqlite3_exec(raw, "drop trigger slow_review;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    } else {
        dynamic_cast<otc::db::PgConnection&>(*db()).executeNative(
            "drop trigger slow_review on totcoptionregister");
    }
    startServer();
    auto again = loggedIn(2);
    on(*again);
    // The same items with serial 1 are accepted, which a half-written batch would have prevented.
    EXPECT_EQ(review(2, "1", "1", items).code, 0);
    EXPECT_EQ(reviewedCount(), 20);
}

TEST(ServerRules, TheRequestActsForTheSessionOperator) {
    using otc::backend::server::vetRequest;
    auto v = vetRequest("<a>1</a><l_operator_no>3</l_operator_no><b>2</b>", 3);
    EXPECT_TRUE(v.accepted);
    EXPECT_EQ(v.text, "<a>1</a><l_operator_no>3</l_operator_no><b>2</b>");
    v = vetRequest("<a>1</a>", 3);  // none named: the session's goes in
    EXPECT_EQ(v.text, "<a>1</a><l_operator_no>3</l_operator_no>");
    v = vetRequest("<l_operator_no>+3</l_operator_no>",
                   3);  // the same number, written one way for the service
    EXPECT_EQ(v.text, "<l_operator_no>3</l_operator_no>");
    // Another number, a number with text after it, and two fields of which the last counts: 3x
    // must not be read as 3, nor the first field hide the second.
    for (const char* bad : {"<l_operator_no>4</l_operator_no>", "<l_operator_no>3x</l_operator_no>",
                            "<l_operator_no>3</l_operator_no><l_operator_no>4</l_operator_no>"}) {
        v = vetRequest(bad, 3);
        EXPECT_FALSE(v.accepted) << bad;
        EXPECT_EQ(v.code, remote::kBusWrongOperator) << bad;
    }
    v = vetRequest("<a>1</a><l_operator_no>3", 3);
    EXPECT_FALSE(v.accepted);
    EXPECT_EQ(v.code, -1);
}

TEST(ServerRules, LoginDelaysDoubleUpToTheLimitAndASuccessClearsThem) {
    using namespace std::chrono;
    // The first wait is one second and the limit four. Times are passed in, so nothing sleeps.
    otc::backend::server::LoginThrottle t(milliseconds(1000), milliseconds(4000));
    const auto t0 = steady_clock::now();
    // admit returns the wait still left. Zero means the try is taken, and the operator then stays
    // blocked until finished reports how it ended.
    EXPECT_EQ(t.admit(1, t0), milliseconds(0));
    // Arguments: operator, success, whether the operator exists, time.
    t.finished(1, false, true, t0);
    // 400 ms of the 1000 have passed, so 600 are left.
    EXPECT_EQ(t.admit(1, t0 + milliseconds(400)), milliseconds(600));
    EXPECT_EQ(t.admit(1, t0 + milliseconds(1000)), milliseconds(0));
    // While that try is checked no other of the operator is taken.
    EXPECT_GT(t.admit(1, t0 + milliseconds(1000)).count(), 0);
    t.finished(1, false, true, t0 + milliseconds(1000));
    // The second failure in a row doubles the wait to 2000 ms, counted from that failure.
    EXPECT_EQ(t.admit(1, t0 + milliseconds(1000)), milliseconds(2000));
    for (int i = 0; i < 5; ++i) {
        // Tries at 10, 20, 30, 40 and 50 seconds, each past the longest wait, so each is admitted.
        // Doubling alone would give 4, 8, 16, 32 and 64 seconds.
        const auto now = t0 + seconds(10 * (i + 1));
        ASSERT_EQ(t.admit(1, now), milliseconds(0));
        t.finished(1, false, true, now);
    }
    EXPECT_EQ(t.admit(1, t0 + seconds(50)), milliseconds(4000));  // no longer than the limit
    EXPECT_EQ(t.admit(2, t0), milliseconds(0));                   // other operators go on
    t.finished(9999, false, false, t0);                           // unknown operators are not kept
    EXPECT_EQ(t.admit(9999, t0), milliseconds(0));
    ASSERT_EQ(t.admit(1, t0 + seconds(60)), milliseconds(0));
    t.finished(1, true, true, t0 + seconds(60));
    // Asked at the very moment of the success: no wait is left, where a further failure would have
    // cost four seconds.
    EXPECT_EQ(t.admit(1, t0 + seconds(60)), milliseconds(0));
}

}  // namespace
