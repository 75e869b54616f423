#pragma once
// The back end's side of the bus packet: the host's packet, with the setters of
// numbers the services use and the rule that a text that is not well formed is
// refused as a whole.

#include <QString>

#include "host/core/BusPacket.h"

namespace otc::backend {

class Packet : public host::BusPacket {
  public:
    Packet() = default;
    explicit Packet(const QString& text) { read(text); }

    using BusPacket::set;
    void set(const QString& name, qint64 value) { set(name, QString::number(value)); }
    void set(const QString& name, int value) { set(name, QString::number(value)); }

    bool has(const QString& name) const { return contains(name); }
};

}  // namespace otc::backend
