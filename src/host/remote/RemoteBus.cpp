/*
 * Carries service calls to the back-end server over one blocking TLS connection. login connects
 * when needed and records the operator; call and logout then send their frames through exchange,
 * which writes one frame and reads through nextFrame until the reply is there. When the connection
 * fails or the server ends the session, drop clears the operator and the socket and leaves the
 * reason in error_, so a new login is needed before the next call. A shared pointer guarded by a
 * mutex holds the bus the process uses.
 */
#include "host/remote/RemoteBus.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <mutex>

#include "host/remote/BusFrame.h"

namespace otc::host::remote {

namespace {

std::mutex g_busMutex;
std::shared_ptr<RemoteBus> g_bus;

QString sslErrorsText(const QList<QSslError>& errors) {
    QStringList texts;
    for (const auto& e : errors) texts << e.errorString();
    return texts.join(QStringLiteral("; "));
}

}  // namespace

QString errorReply(int code, const QString& message) {
    return QStringLiteral("<ErrCode>%1</ErrCode><ErrMsg>%2</ErrMsg>").arg(code).arg(message);
}

void setRemoteBus(std::shared_ptr<RemoteBus> bus) {
    std::lock_guard lock(g_busMutex);
    g_bus = std::move(bus);
}

// Returns a copy of the pointer, so a bus stays alive for its holder after setRemoteBus replaces
// it. The mutex guards the pointer, not the calls made on the bus.
std::shared_ptr<RemoteBus> remoteBus() {
    std::lock_guard lock(g_busMutex);
    return g_bus;
}

bool ServerAddress::parse(const QString& text, ServerAddress& out, QString* error) {
    const QString t = text.trimmed();
    // The last colon splits off the port, so "[::1]:9000" gives host ::1 and port 9000; ":9000"
    // fails because its colon is at 0.
    const int colon = t.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = colon > 0 ? t.mid(colon + 1).toUInt(&ok) : 0;
    QString host = colon > 0 ? t.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (!ok || port == 0 || port > 65535 || host.isEmpty()) {
        if (error) *error = QStringLiteral("服务器地址应为 主机:端口 : %1").arg(text);
        return false;
    }
    out.host = host;
    out.port = quint16(port);
    return true;
}

QString ServerAddress::text() const {
    // Brackets go back around a host with colons, so that parse can read the text again.
    return (host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host) + QLatin1Char(':') +
           QString::number(port);
}

RemoteBus::RemoteBus(RemoteOptions options) : options_(std::move(options)) {}

// Defined where QSslSocket is a complete type, which the unique_ptr needs to delete it. The abort
// closes at once, with no Logout frame.
RemoteBus::~RemoteBus() {
    if (socket_) socket_->abort();
}

bool RemoteBus::connectToServer() {
    // State of an earlier connection goes first: leftover bytes would be read as frames of the new
    // one.
    error_.clear();
    endedMessage_.clear();
    buffer_.clear();
    operatorNo_ = 0;
    socket_.reset();
    if (!QSslSocket::supportsSsl()) {
        error_ = QStringLiteral("本机没有可用的TLS库，无法连接后台服务器");
        return false;
    }
    const auto cas = QSslCertificate::fromPath(options_.caFile, QSsl::Pem);
    if (options_.caFile.isEmpty() || cas.isEmpty()) {
        error_ = QStringLiteral("未配置后台服务器的CA证书，或文件无法读取: %1").arg(options_.caFile);
        return false;
    }
    // Held locally until the handshake succeeds, so a failed attempt leaves socket_ empty.
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Only the configured CA is trusted; the system's store plays no part.
    tls.setCaCertificates(cas);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    socket->setSslConfiguration(tls);
    socket->connectToHostEncrypted(options_.server.host, options_.server.port);
    if (!socket->waitForEncrypted(options_.connectTimeoutMs)) {
        const QString why = socket->sslHandshakeErrors().isEmpty()
                                ? socket->errorString()
                                : sslErrorsText(socket->sslHandshakeErrors());
        error_ = QStringLiteral("无法连接或验证后台服务器%1: %2").arg(options_.server.text(), why);
        socket->abort();
        return false;
    }
    socket_ = std::move(socket);
    return true;
}

// endedMessage_ is kept here, so call can still report why the server ended the session.
void RemoteBus::drop(const QString& why) {
    error_ = why;
    operatorNo_ = 0;
    if (socket_) socket_->abort();
    socket_.reset();
    buffer_.clear();
}

std::optional<Frame> RemoteBus::nextFrame(bool& bad) {
    auto frame = takeFrame(buffer_, bad);
    // drop resets socket_, so a caller must test bad before it touches the socket again.
    if (bad) drop(QStringLiteral("后台服务器的应答无法识别"));
    if (frame && frame->kind == FrameKind::Ended) {
        // The server ended the session (idle time, shutdown) and says why.
        endedMessage_ = frame->text;
        drop(frame->text);
        bad = true;
        return std::nullopt;
    }
    return frame;
}

RemoteBus::Answer RemoteBus::exchange(const QByteArray& frame) {
    bool bad = false;
    // A notice the server left while the client was idle comes before anything else.
    if (socket_) {
        buffer_ += socket_->readAll();
        nextFrame(bad);
        if (bad) return {};
    }
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState || !socket_->isEncrypted()) {
        drop(QStringLiteral("与后台服务器的连接已断开"));
        return {};
    }
    // One deadline covers the writing and the waits for the reply, each wait getting the time that
    // is left.
    QDeadlineTimer deadline(options_.replyTimeoutMs);
    socket_->write(frame);
    while (socket_->bytesToWrite() > 0 && socket_->waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    for (;;) {
        const auto reply = nextFrame(bad);
        if (bad) return {};
        if (reply && reply->kind == FrameKind::Reply) return {true, reply->code, reply->text};
        // A Login, Call or Logout frame cannot answer a request, so the two sides are out of step.
        if (reply) {
            drop(QStringLiteral("后台服务器的应答无法识别"));
            return {};
        }
        if (socket_->bytesAvailable() > 0) {
            buffer_ += socket_->readAll();
            continue;
        }
        if (!deadline.hasExpired() && socket_->waitForReadyRead(int(deadline.remainingTime()))) continue;
        if (socket_->bytesAvailable() > 0) continue;
        // A timeout also closes the connection: replies carry no request number, so a late one
        // could be taken for the answer to a later call. A limit of 120000 ms is shown as 120
        // seconds.
        if (deadline.hasExpired())
            drop(
                QStringLiteral("后台服务器在%1秒内没有应答，连接已断开").arg(options_.replyTimeoutMs / 1000));
        else
            drop(QStringLiteral("与后台服务器的连接已断开(%1)").arg(socket_->errorString()));
        return {};
    }
}

LoginResult RemoteBus::login(int operatorNo, const QString& password) {
    if (loggedIn()) return {kBusTransport, QStringLiteral("此连接已有操作员登录，请先退出登录")};
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
        if (!connectToServer()) return {kBusTransport, error_};
    }
    // The password goes only to a server whose certificate was verified.
    if (!socket_->isEncrypted() || !socket_->sslHandshakeErrors().isEmpty())
        return {kBusTransport, QStringLiteral("后台服务器未通过证书验证，不发送密码")};
    Frame f;
    f.kind = FrameKind::Login;
    f.operatorNo = operatorNo;
    f.password = password;
    const Answer a = exchange(encodeFrame(f));
    if (!a.ok) return {kBusTransport, error_};
    // A refused log-in leaves the operator at 0 and does not close the connection here, so the
    // next try can use the same socket.
    if (a.code == 0) operatorNo_ = operatorNo;
    return {a.code, a.text};
}

int RemoteBus::call(const QString& service, const QString& request, QString& reply, int flag,
                    const QString& route) {
    if (!loggedIn()) {
        // The server's own reason comes first, then the last connection error, then the plain
        // notice that nobody has logged in.
        const QString why = !endedMessage_.isEmpty() ? endedMessage_
                            : !error_.isEmpty()      ? error_ + QStringLiteral("，请重新登录")
                                                     : QStringLiteral("尚未登录后台服务器");
        reply = errorReply(kBusNotLoggedIn, why);
        return kBusNotLoggedIn;
    }
    Frame f;
    f.kind = FrameKind::Call;
    f.service = service;
    f.text = request;
    f.flag = flag;
    f.route = route;
    const Answer a = exchange(encodeFrame(f));
    if (!a.ok) {
        // An Ended frame gives -8 with the server's message; other failures of the exchange give
        // -10.
        if (!endedMessage_.isEmpty()) {
            reply = errorReply(kBusNotLoggedIn, endedMessage_);
            return kBusNotLoggedIn;
        }
        // The request may or may not have been carried out before the line broke.
        reply = errorReply(kBusTransport,
                           error_ + QStringLiteral("，请求[%1]的结果未知，请重新登录后查看").arg(service));
        return kBusTransport;
    }
    reply = a.text;
    return a.code;
}

void RemoteBus::logout() {
    if (socket_ && loggedIn()) {
        Frame f;
        f.kind = FrameKind::Logout;
        exchange(encodeFrame(f));
    }
    // exchange may have dropped the connection and emptied socket_, so it is tested again. Its
    // answer is ignored, since the session ends here either way.
    if (socket_) socket_->disconnectFromHost();
    if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(1000);
    socket_.reset();
    operatorNo_ = 0;
    buffer_.clear();
}

}  // namespace otc::host::remote
