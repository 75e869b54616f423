#pragma once
// The back end's side of the bus packet: "<name>value</name>" fields in order,
// no separator, no escaping. Read by the same rules as the module's packet, so
// both ends agree on every text, well formed or not.

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace otc::backend {

class Packet {
  public:
    Packet() = default;
    explicit Packet(const QString& text) { read(text); }

    // Sets each field read. Returns false when the text is not well formed (a tag
    // without ">" or without its closing tag, or other text between fields);
    // the fields read before the fault are kept.
    bool read(const QString& text);
    QString text() const;

    void set(const QString& name, const QString& value);
    void set(const QString& name, qint64 value) { set(name, QString::number(value)); }
    void set(const QString& name, int value) { set(name, QString::number(value)); }

    bool has(const QString& name) const { return index_.contains(name); }
    QString value(const QString& name) const;  // empty when missing

    int count() const { return static_cast<int>(fields_.size()); }

  private:
    std::vector<std::pair<QString, QString>> fields_;
    QHash<QString, int> index_;
};

}  // namespace otc::backend
