/*
 * Offers the host's service bus to remote clients over TLS. Each connection gets a Session;
 * received bytes collect in its buffer, process() cuts frames from it, and logins and service
 * calls go to the worker pool, whose results return to the server's thread as queued calls.
 * Workers touch neither sessions nor sockets. A job carries the session's id, not a reference,
 * because the client may be gone when the result arrives. The busy flag lets a session have one
 * job at a time, so its requests are answered in the order sent.
 */
#include "backend/server/BackendServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <cstdio>

#include "backend/Packet.h"
#include "backend/ServiceCall.h"
#include "backend/Services.h"
#include "backend/server/WorkerPool.h"
#include "host/core/HostFunctions.h"
#include "host/core/Operators.h"
#include "host/core/ServiceBus.h"
#include "host/db/Connection.h"
#include "host/remote/BusFrame.h"
#include "host/remote/RemoteBus.h"

namespace otc::backend::server {

using host::remote::encodeFrame;
using host::remote::Frame;
using host::remote::FrameKind;

namespace {

// A connection that never logs in is closed after this long.
constexpr int kLoginWaitSeconds = 120;
// Least time between two reads of the idle limit, which sweep() asks for every second; a changed
// parameter takes effect within about this long.
constexpr auto kIdleReread = std::chrono::seconds(30);

void log(const QString& text) {
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + text +
         QLatin1Char('\n'))
            .toUtf8();
    // Written as one block and flushed at once, so the line is out even if the process ends
    // abruptly.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

QString peerOf(const QSslSocket* socket) {
    return QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
}

}  // namespace

// State of one connection, held in sessions_ under its id. The socket has no Qt parent, so drop()
// or the server's destructor has to delete it.
struct BackendServer::Session {
    quint64 id = 0;
    QSslSocket* socket = nullptr;
    QString peer;
    // Bytes received but not yet taken as frames; also holds requests sent while a job is running.
    QByteArray buffer;
    // 0 until a login succeeds, and the test for being logged in throughout.
    int operatorNo = 0;
    bool busy = false;    // a job of this session is with the workers
    bool ending = false;  // closing; nothing more is read
    // Restarted by each complete frame and when a job ends.
    QElapsedTimer idle;
};

// Ties a request to the operator logged in on its connection. With operator 1001 logged in, a
// request naming 1002 is refused, one naming "01001" is accepted and rewritten as 1001, and one
// naming nobody gets 1001 filled in. Callers must pass on the returned text, not the one received.
VettedRequest vetRequest(const QString& requestText, int sessionOperator) {
    Packet packet;
    if (!packet.read(requestText)) return {false, {}, kBadRequest, QStringLiteral("请求报文格式不正确")};
    const QString named = packet.value(QStringLiteral("l_operator_no")).trimmed();
    if (!named.isEmpty()) {
        bool ok = false;
        const qint64 no = named.toLongLong(&ok);
        if (!ok || no != sessionOperator)
            return {false,
                    {},
                    host::remote::kBusWrongOperator,
                    QStringLiteral("请求中的操作员[%1]不是本连接登录的操作员[%2]，请求被拒绝")
                        .arg(named.left(20))
                        .arg(sessionOperator)};
    }
    // The service reads the operator from here: always the session's, in one spelling.
    packet.set(QStringLiteral("l_operator_no"), sessionOperator);
    return {true, packet.text(), 0, {}};
}

// throttle_ reads the options_ member because the parameter has been moved from by then; options_
// must therefore be declared ahead of throttle_ in the class.
BackendServer::BackendServer(ServerOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      throttle_(options_.loginDelay, options_.loginDelayLimit) {}

BackendServer::~BackendServer() {
    // Running jobs finish (their transactions commit or roll back) before the pool goes.
    pool_.reset();
    // accept() took these sockets away from their Qt parent, so nothing else would delete them.
    for (const auto& s : std::as_const(sessions_)) delete s->socket;
}

quint16 BackendServer::port() const { return server_ ? server_->serverPort() : 0; }

// Prepares everything a request needs before it listens, so no client is accepted while the
// services or the workers are absent. On false, error_ holds the reason.
bool BackendServer::start() {
    QFile certFile(options_.certFile), keyFile(options_.keyFile);
    if (!certFile.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取证书文件 %1").arg(options_.certFile);
        return false;
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取私钥文件 %1").arg(options_.keyFile);
        return false;
    }
    const auto chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    const QByteArray keyPem = keyFile.readAll();
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    // QSslKey has to be told the algorithm and is null when it does not match, so EC is tried
    // first and RSA second.
    if (key.isNull()) key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        error_ = QStringLiteral("证书或私钥无法识别(需PEM格式，私钥不加密)");
        return false;
    }
    if (!QSslSocket::supportsSsl()) {
        error_ = QStringLiteral("没有可用的TLS库");
        return false;
    }
    if (!options_.openDatabase) {
        error_ = QStringLiteral("没有指定数据库");
        return false;
    }
    std::vector<std::shared_ptr<db::Connection>> connections;
    try {
        // The server's thread keeps a connection of its own for the idle parameter, apart from
        // those given to the workers. At least one worker connection is opened even if the option
        // is 0 or negative.
        ownConnection_ = options_.openDatabase();
        for (int i = 0; i < std::max(1, options_.workers); ++i)
            connections.push_back(options_.openDatabase());
        // Shows before listening that the database answers and has the operator table; a failure
        // here ends in the error below.
        ownConnection_->query(QStringLiteral("select count(*) from toperator"));
    } catch (const std::exception& e) {
        error_ = QStringLiteral("无法打开数据库: %1").arg(db::errorMessage(e));
        return false;
    }
    registerServices();
    pool_ = std::make_unique<WorkerPool>(std::move(connections));
    // Called for its effect: it fills idleSeconds_, which the start message prints.
    idleSeconds();

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients prove themselves by logging in
    server_ = new QSslServer(this);
    server_->setSslConfiguration(tls);
    // Milliseconds: a client has 10 seconds to complete the TLS handshake.
    server_->setHandshakeTimeout(10000);
    connect(server_, &QSslServer::pendingConnectionAvailable, this, &BackendServer::accept);
    connect(server_, &QSslServer::errorOccurred, this, [](QSslSocket* socket, QAbstractSocket::SocketError) {
        log(QStringLiteral("连接 %1 出错: %2").arg(peerOf(socket), socket->errorString()));
    });
    if (!server_->listen(options_.address, options_.port)) {
        error_ = QStringLiteral("无法在 %1:%2 监听: %3")
                     .arg(options_.address.toString())
                     .arg(options_.port)
                     .arg(server_->errorString());
        return false;
    }
    sweepTimer_ = new QTimer(this);
    connect(sweepTimer_, &QTimer::timeout, this, &BackendServer::sweep);
    // Every second, so a session is ended about a second at most after its limit.
    sweepTimer_->start(1000);
    log(QStringLiteral("后台服务启动: %1:%2, %3个数据库连接, 会话空闲时限%4秒")
            .arg(server_->serverAddress().toString())
            .arg(server_->serverPort())
            .arg(pool_->size())
            .arg(idleSeconds_));
    return true;
}

// Closes the listener and tells the clients, but leaves the pool running; the destructor waits for
// the jobs.
void BackendServer::stop() {
    log(QStringLiteral("后台服务停止, 关闭%1个会话").arg(sessions_.size()));
    if (server_) server_->close();
    // Closing a socket may drop its session at once: go by a copy.
    const auto all = sessions_;
    for (const auto& s : all) end(*s, QStringLiteral("后台服务器已停止，请稍后重新登录"));
}

void BackendServer::accept() {
    // Takes all waiting connections, as one signal may stand for several.
    while (server_->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(server_->nextPendingConnection());
        if (!socket) continue;
        // A pending socket belongs to the server object; from here on the session decides when it
        // is deleted.
        socket->setParent(nullptr);
        auto s = std::make_shared<Session>();
        s->id = nextId_++;
        s->socket = socket;
        s->peer = peerOf(socket);
        s->idle.start();
        sessions_.insert(s->id, s);
        // The handlers capture the id and look the session up each time, so a late signal finds
        // nothing instead of a freed session.
        const quint64 id = s->id;
        connect(socket, &QSslSocket::readyRead, this, [this, id] { readFrom(id); });
        connect(socket, &QSslSocket::disconnected, this, [this, id] { drop(id); });
        log(QStringLiteral("连接 %1 建立 (会话%2)").arg(s->peer).arg(id));
        // Data that arrived before readyRead was connected raises no new signal for this handler
        // and would lie unread until more came.
        if (socket->bytesAvailable() > 0) readFrom(id);
    }
}

void BackendServer::readFrom(quint64 id) {
    const auto it = sessions_.constFind(id);
    if (it == sessions_.constEnd()) return;
    Session& s = **it;
    // Input after the decision to close is read and thrown away, so it cannot start another job.
    if (s.ending) {
        s.socket->readAll();
        return;
    }
    // Appended even while a job runs; process() then returns at once and is called again when the
    // job's result is in.
    s.buffer += s.socket->readAll();
    process(s);
}

// Takes frames until the buffer holds no complete one, a job starts or the session ends. Closing
// the socket can run drop() at once and free the session, so s must not be used after abort() or
// disconnectFromHost(), and callers make this their last use of s.
void BackendServer::process(Session& s) {
    while (!s.busy && !s.ending) {
        bool bad = false;
        // Before login only the smaller login frame size is accepted, which limits what an unknown
        // client can make the server buffer.
        const auto frame = host::remote::takeFrame(
            s.buffer, bad, s.operatorNo ? host::remote::kMaxFrameBytes : host::remote::kMaxLoginFrameBytes);
        if (bad) {
            log(QStringLiteral("会话%1: 无法识别的数据，连接关闭").arg(s.id));
            // Set before abort(), which may emit disconnected straight away.
            s.ending = true;
            s.socket->abort();
            return;
        }
        if (!frame) return;
        // Counts complete frames only; a frame still arriving in pieces does not extend the
        // session.
        s.idle.restart();
        switch (frame->kind) {
            case FrameKind::Login:
                login(s, frame->operatorNo, frame->password);
                break;
            case FrameKind::Call:
                call(s, frame->service, frame->text);
                break;
            case FrameKind::Logout:
                log(QStringLiteral("会话%1: 操作员%2退出登录").arg(s.id).arg(s.operatorNo));
                s.operatorNo = 0;
                // Written before the disconnect: disconnectFromHost() sends pending data first,
                // whereas abort() would discard it.
                reply(s, 0, QString());
                s.ending = true;
                s.socket->disconnectFromHost();
                return;
            default:
                log(QStringLiteral("会话%1: 意外的报文，连接关闭").arg(s.id));
                s.ending = true;
                s.socket->abort();
                return;
        }
    }
}

// Checks the throttle, has a worker test the password and finishes on the server's thread. Each
// login admitted here is reported back through throttle_.finished(), whatever its outcome.
void BackendServer::login(Session& s, int operatorNo, const QString& password) {
    if (s.operatorNo != 0) {
        reply(s, kBadRequest, QStringLiteral("此连接已有操作员%1登录，请先退出登录").arg(s.operatorNo));
        return;
    }
    const auto wait = throttle_.admit(operatorNo);
    if (wait.count() > 0) {
        // Rounds milliseconds up to whole seconds: 1500 gives 2 and 1 gives 1, so the message does
        // not ask for a wait of 0 seconds.
        const auto seconds = (wait.count() + 999) / 1000;
        log(QStringLiteral("会话%1: 操作员%2登录过于频繁，拒绝").arg(s.id).arg(operatorNo));
        reply(s, host::remote::kBusLoginDelayed,
              QStringLiteral("操作员%1登录失败次数过多，请%2秒后再试").arg(operatorNo).arg(seconds));
        return;
    }
    // Set before posting, so the loop in process() stops and later frames wait in the buffer for
    // the result.
    s.busy = true;
    const quint64 id = s.id;
    // The hash is slow on purpose: it is checked on a worker, not on the thread that serves the sockets.
    pool_->post([this, id, operatorNo, password] {
        bool ok = false;
        bool exists = false;
        QString name, failure;
        try {
            ok = host::checkOperatorPassword(operatorNo, password);
            const auto op = OperatorA(operatorNo);
            exists = op.found;
            name = op.name;
        } catch (const std::exception& e) {
            // Kept as text and carried to the server's thread, where it is logged and answered.
            failure = db::errorMessage(e);
        }
        QMetaObject::invokeMethod(
            this,
            [this, id, operatorNo, ok, exists, name, failure] {
                // Comes before the session lookup, so an attempt counts even if the client hung up
                // before the answer.
                throttle_.finished(operatorNo, ok, exists);
                const auto it = sessions_.constFind(id);
                if (it == sessions_.constEnd()) return;
                Session& s = **it;
                s.busy = false;
                s.idle.restart();
                // Tested before ok: if the password matched but reading the operator then failed,
                // the session is not logged in.
                if (!failure.isEmpty()) {
                    log(QStringLiteral("会话%1: 操作员%2登录检查出错: %3")
                            .arg(id)
                            .arg(operatorNo)
                            .arg(failure));
                    reply(s, kDatabaseError, QStringLiteral("登录检查失败: %1").arg(failure));
                } else if (ok) {
                    s.operatorNo = operatorNo;
                    log(QStringLiteral("会话%1: 操作员%2登录").arg(id).arg(operatorNo));
                    reply(s, 0, name);
                } else {
                    log(QStringLiteral("会话%1: 操作员%2登录失败").arg(id).arg(operatorNo));
                    // An unknown operator and a wrong password get the same answer; the difference
                    // goes only to the throttle.
                    reply(s, host::remote::kBusBadPassword, QStringLiteral("操作员编号或密码错误"));
                }
                // Handles frames that arrived during the check. It comes last because it may free
                // the session.
                process(s);
            },
            Qt::QueuedConnection);
    });
}

// Refusals here leave the connection open, so the client can log in or send a corrected request.
void BackendServer::call(Session& s, const QString& service, const QString& request) {
    if (s.operatorNo == 0) {
        reply(s, host::remote::kBusNotLoggedIn,
              host::remote::errorReply(host::remote::kBusNotLoggedIn, QStringLiteral("尚未登录，请先登录")));
        return;
    }
    const VettedRequest v = vetRequest(request, s.operatorNo);
    if (!v.accepted) {
        log(QStringLiteral("会话%1: 操作员%2的请求%3被拒绝: %4")
                .arg(s.id)
                .arg(s.operatorNo)
                .arg(service, v.message));
        reply(s, v.code, host::remote::errorReply(v.code, v.message));
        return;
    }
    s.busy = true;
    const quint64 id = s.id;
    // Posts the vetted text, in which the operator is the session's own.
    pool_->post([this, id, service, text = v.text] {
        QString out;
        const int code = host::callService(service, text, out);
        QMetaObject::invokeMethod(
            this,
            [this, id, service, code, out] {
                const auto it = sessions_.constFind(id);
                // A lost connection does not cancel a job: the service has run to its end and only
                // the answer is lost, so the log keeps its code.
                if (it == sessions_.constEnd()) {
                    log(QStringLiteral("会话%1已断开，请求%2的应答(%3)未送达")
                            .arg(id)
                            .arg(service)
                            .arg(code));
                    return;
                }
                Session& s = **it;
                s.busy = false;
                s.idle.restart();
                reply(s, code, out);
                process(s);
            },
            Qt::QueuedConnection);
    });
}

void BackendServer::reply(Session& s, int code, const QString& text) {
    Frame f;
    f.kind = FrameKind::Reply;
    f.code = code;
    f.text = text;
    s.socket->write(encodeFrame(f));
}

// Sends a last message and closes. The ending flag makes a second call do nothing, so stop() and
// sweep() can both reach the same session.
void BackendServer::end(Session& s, const QString& message) {
    if (s.ending) return;
    s.ending = true;
    Frame f;
    f.kind = FrameKind::Ended;
    f.code = host::remote::kBusNotLoggedIn;
    f.text = message;
    s.socket->write(encodeFrame(f));
    s.socket->disconnectFromHost();
}

void BackendServer::drop(quint64 id) {
    // take() gives a null pointer if the session has already gone, so a repeated call is harmless.
    const auto s = sessions_.take(id);
    if (!s) return;
    log(QStringLiteral("连接 %1 关闭 (会话%2%3)")
            .arg(s->peer)
            .arg(id)
            .arg(s->operatorNo ? QStringLiteral(", 操作员%1").arg(s->operatorNo) : QString()));
    // Deletion waits for the event loop, since this runs inside the socket's own disconnected
    // signal.
    s->socket->deleteLater();
}

int BackendServer::idleSeconds() {
    const auto now = std::chrono::steady_clock::now();
    if (idleReadAt_ != std::chrono::steady_clock::time_point() && now - idleReadAt_ < kIdleReread)
        return idleSeconds_;
    // Noted before the query, so a failing database is also asked only once in 30 seconds and the
    // last known limit stays in force meanwhile.
    idleReadAt_ = now;
    try {
        const auto rs =
            ownConnection_->query(QStringLiteral("select vc_value from tsysparameter where l_param_no = :n"),
                                  {{QStringLiteral("n"), kSessionIdleParameter}});
        bool ok = false;
        const int v = rs.rows.empty() ? 0 : rs.rows.front().front().toString().trimmed().toInt(&ok);
        // A missing row, text that is no number, 0 and negative values all give the default, so
        // the parameter cannot switch the limit off.
        idleSeconds_ = ok && v > 0 ? v : kDefaultSessionIdleSeconds;
    } catch (const std::exception& e) {
        log(QStringLiteral("读取系统参数%1出错: %2").arg(kSessionIdleParameter).arg(db::errorMessage(e)));
    }
    return idleSeconds_;
}

void BackendServer::sweep() {
    // Widened to 64 bits before multiplying; a large number of seconds would overflow an int as
    // milliseconds.
    const qint64 limitMs = qint64(idleSeconds()) * 1000;
    const auto all = sessions_;  // closing a socket may drop its session at once
    for (const auto& s : all) {
        // A running job is not idleness, however long it takes; the clock restarts when its result
        // arrives.
        if (s->busy || s->ending) continue;
        if (s->operatorNo != 0 && s->idle.elapsed() > limitMs) {
            log(QStringLiteral("会话%1: 操作员%2空闲超时").arg(s->id).arg(s->operatorNo));
            end(*s, QStringLiteral("会话空闲超过%1秒，已退出登录，请重新登录").arg(idleSeconds_));
        } else if (s->operatorNo == 0 && s->idle.elapsed() > kLoginWaitSeconds * 1000) {
            end(*s, QStringLiteral("连接后没有登录，连接关闭"));
        }
    }
    throttle_.prune();
}

}  // namespace otc::backend::server
