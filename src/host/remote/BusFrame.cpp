/*
 * Turns frames into bytes for the connection and back. encodeFrame writes the kind and that kind's
 * fields behind a length; takeFrame cuts one frame off the front of a growing receive buffer and
 * reads the same fields in the same order. The two switches must therefore change together, along
 * with knownKind.
 */
#include "host/remote/BusFrame.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace otc::host::remote {

namespace {

// Fixed so that both ends lay out strings and numbers alike even when built with different Qt
// releases.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

bool knownKind(quint8 k) {
    switch (FrameKind(k)) {
        case FrameKind::Login:
        case FrameKind::Call:
        case FrameKind::Logout:
        case FrameKind::Reply:
        case FrameKind::Ended:
            return true;
    }
    return false;
}

}  // namespace

QByteArray encodeFrame(const Frame& frame) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << quint8(frame.kind);
        switch (frame.kind) {
            case FrameKind::Login:
                out << qint32(frame.operatorNo) << frame.password;
                break;
            case FrameKind::Call:
                out << frame.service << frame.text << qint32(frame.flag) << frame.route;
                break;
            case FrameKind::Logout:
                break;
            case FrameKind::Reply:
            case FrameKind::Ended:
                out << qint32(frame.code) << frame.text;
                break;
        }
    }
    // The length counts the body without these 4 bytes: a Logout has a body of 1 byte, the kind,
    // so its frame is 5 bytes.
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), out.data());
    return out + body;
}

std::optional<Frame> takeFrame(QByteArray& buffer, bool& bad, qsizetype maxBytes) {
    bad = false;
    if (buffer.size() < 4) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Tested before the body has arrived, so an oversized frame is refused without collecting its
    // bytes. Zero is refused because the kind alone takes one byte.
    if (length == 0 || qsizetype(length) > maxBytes) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() < 4 + qsizetype(length)) return std::nullopt;
    const QByteArray body = buffer.mid(4, length);
    // The frame leaves the buffer before it is decoded; bytes of a following frame stay for the
    // next call.
    buffer.remove(0, 4 + length);

    QDataStream in(body);
    in.setVersion(kStreamVersion);
    quint8 kind = 0;
    in >> kind;
    if (!knownKind(kind)) {
        bad = true;
        return std::nullopt;
    }
    Frame f;
    f.kind = FrameKind(kind);
    qint32 a = 0;
    switch (f.kind) {
        case FrameKind::Login:
            in >> a >> f.password;
            f.operatorNo = a;
            break;
        case FrameKind::Call:
            in >> f.service >> f.text >> a >> f.route;
            f.flag = a;
            break;
        case FrameKind::Logout:
            break;
        case FrameKind::Reply:
        case FrameKind::Ended:
            in >> a >> f.text;
            f.code = a;
            break;
    }
    // Every field must read, and nothing may follow them.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        bad = true;
        return std::nullopt;
    }
    return f;
}

}  // namespace otc::host::remote
