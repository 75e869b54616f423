#pragma once
// The back-end services as a server: host clients connect over TLS, log an
// operator in (the password checked here, against the operators' table), and
// then send the bus's service calls over the same connection. The session is
// bound to the connection: every request acts for the session's operator, and
// one that names another is refused unchanged. A session ends at log-out, when
// the connection is lost, and after the idle time of system parameter 63902.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "backend/server/LoginThrottle.h"

class QSslServer;
class QSslSocket;
class QTimer;

namespace otc::db {
class Connection;
}

namespace otc::backend::server {

class WorkerPool;

// System parameter: seconds a logged-in session may stay without a request.
constexpr int kSessionIdleParameter = 63902;
constexpr int kDefaultSessionIdleSeconds = 1800;

struct ServerOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;  // 0 picks a free port (see BackendServer::port())
    QString certFile;  // PEM certificate chain of the server
    QString keyFile;   // PEM private key
    int workers = 1;   // database connections, one per worker thread
    // Opens one connection of the pool (called workers + 1 times at start; the
    // extra one serves the server's own reads).
    std::function<std::shared_ptr<db::Connection>()> openDatabase;
    std::chrono::milliseconds loginDelay{1000};        // after the first failure
    std::chrono::milliseconds loginDelayLimit{60000};  // longest wait
};

// What a call frame's request becomes before it reaches a service.
struct VettedRequest {
    bool accepted = false;
    QString text;  // the request to run, l_operator_no set to the session's operator
    int code = 0;  // refusal code
    QString message;
};
VettedRequest vetRequest(const QString& requestText, int sessionOperator);

class BackendServer : public QObject {
    Q_OBJECT
  public:
    explicit BackendServer(ServerOptions options, QObject* parent = nullptr);
    ~BackendServer() override;

    // Loads the certificate and key, opens the pool and listens. False with error().
    bool start();
    // Tells every session that the server stops, then closes them.
    void stop();
    QString error() const { return error_; }
    quint16 port() const;
    int sessionCount() const { return int(sessions_.size()); }

  private:
    struct Session;
    void accept();
    void readFrom(quint64 id);
    void process(Session& s);
    void login(Session& s, int operatorNo, const QString& password);
    void call(Session& s, const QString& service, const QString& request);
    void reply(Session& s, int code, const QString& text);
    void end(Session& s, const QString& message);
    void drop(quint64 id);
    void sweep();
    int idleSeconds();

    ServerOptions options_;
    QString error_;
    QSslServer* server_ = nullptr;
    QTimer* sweepTimer_ = nullptr;
    std::unique_ptr<WorkerPool> pool_;
    std::shared_ptr<db::Connection> ownConnection_;
    QHash<quint64, std::shared_ptr<Session>> sessions_;
    quint64 nextId_ = 1;
    LoginThrottle throttle_;
    int idleSeconds_ = kDefaultSessionIdleSeconds;
    std::chrono::steady_clock::time_point idleReadAt_;
};

}  // namespace otc::backend::server
