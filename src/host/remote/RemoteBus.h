#pragma once
// The host's service bus when the back end runs as a server: one TLS connection
// per host client, a log-in checked by the server, then every call sent over
// it and answered in order. The server's certificate must chain to the CA the
// client is configured with and name the host it was reached by; a client that
// cannot verify the server sends no password and no request.
//
// Calls block the calling thread until the reply comes, as the in-process bus
// does. One RemoteBus serves one thread at a time.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "host/remote/BusFrame.h"

class QSslSocket;

namespace otc::host::remote {

struct ServerAddress {
    QString host;
    quint16 port = 0;
    // Parses "host:port" (an IPv6 host in brackets); false with a message otherwise.
    static bool parse(const QString& text, ServerAddress& out, QString* error = nullptr);
    QString text() const;
};

struct RemoteOptions {
    ServerAddress server;
    QString caFile;  // PEM file of the CA(s) that signed the server's certificate
    int connectTimeoutMs = 10000;
    int replyTimeoutMs = 120000;
};

struct LoginResult {
    int code = 0;  // 0 logged in; negative refused (BusCode or the server's)
    QString message;
    bool ok() const { return code == 0; }
};

class RemoteBus {
  public:
    explicit RemoteBus(RemoteOptions options);
    ~RemoteBus();
    RemoteBus(const RemoteBus&) = delete;
    RemoteBus& operator=(const RemoteBus&) = delete;

    // Opens the TLS connection and verifies the server. False with error() set
    // when it cannot be reached or verified.
    bool connectToServer();
    QString error() const { return error_; }

    // Logs the operator in on the connection (connecting first when needed).
    LoginResult login(int operatorNo, const QString& password);
    bool loggedIn() const { return operatorNo_ != 0; }
    QString serverText() const { return options_.server.text(); }
    int operatorNo() const { return operatorNo_; }

    // One service call; a failure of the connection is a negative code with an
    // "ErrMsg" in the reply, as the in-process bus answers.
    int call(const QString& service, const QString& request, QString& reply, int flag = 1,
             const QString& route = QStringLiteral("0"));

    // Ends the session and closes the connection.
    void logout();

  private:
    struct Answer {
        bool ok = false;
        int code = 0;
        QString text;
    };
    Answer exchange(const QByteArray& frame);
    std::optional<Frame> nextFrame(bool& bad);
    void drop(const QString& why);

    RemoteOptions options_;
    std::unique_ptr<QSslSocket> socket_;
    QByteArray buffer_;
    QString error_;
    QString endedMessage_;  // why the server ended the session, when it said so
    int operatorNo_ = 0;
};

// The reply text of a failure, in the form services answer.
QString errorReply(int code, const QString& message);

// When set, the host's service-bus call (_Zyt_CallServiceF) goes to the server.
void setRemoteBus(std::shared_ptr<RemoteBus> bus);
std::shared_ptr<RemoteBus> remoteBus();

}  // namespace otc::host::remote
