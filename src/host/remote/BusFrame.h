#pragma once
// The frames that the host's service bus and the back-end server exchange over
// their TLS connection. Each frame is a 4-byte big-endian length followed by
// that many bytes of a QDataStream (Qt 6.4 format): the frame kind and its
// fields. A call carries the bus's request packet text unchanged; the reply
// carries the result code and the reply packet text.

#include <QByteArray>
#include <QString>
#include <optional>

namespace otc::host::remote {

enum class FrameKind : quint8 {
    Login = 1,   // operator number, password -> Reply (0, operator name) or (negative, message)
    Call = 2,    // service, request text, flag, route -> Reply (result code, reply text)
    Logout = 3,  // -> Reply (0, "")
    Reply = 10,  // answer to the frame before
    Ended = 11,  // sent by the server before it closes a session (idle time, shutdown): code, message
};

struct Frame {
    FrameKind kind = FrameKind::Reply;
    int operatorNo = 0;  // Login
    QString password;    // Login
    QString service;     // Call
    QString text;        // Call: request text; Reply, Ended: reply text or message
    int flag = 0;        // Call
    QString route;       // Call
    int code = 0;        // Reply, Ended
};

// Frames above this size are refused by both sides (the connection is closed).
constexpr qsizetype kMaxFrameBytes = 32 * 1024 * 1024;
// Before a log-in the server accepts only small frames.
constexpr qsizetype kMaxLoginFrameBytes = 64 * 1024;

QByteArray encodeFrame(const Frame& frame);

// Takes one whole frame from the front of buffer. Returns nothing while the
// frame is incomplete; sets bad when the data cannot be a frame (too long,
// unknown kind, fields that do not read), after which the connection is dropped.
std::optional<Frame> takeFrame(QByteArray& buffer, bool& bad, qsizetype maxBytes = kMaxFrameBytes);

// Result codes of the bus itself, beside the services' own (all negative).
enum BusCode : int {
    kBusNotLoggedIn = -8,    // no session on the connection, or it has ended
    kBusWrongOperator = -7,  // the request names another operator than the session's
    kBusTransport = -10,     // the server cannot be reached, verified or understood
    kBusLoginDelayed = -11,  // too many failed log-ins: wait before the next try
    kBusBadPassword = -12,
};

}  // namespace otc::host::remote
