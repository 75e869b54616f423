#pragma once
// The packet of the service bus: an ordered list of named text fields, carried
// as "<name>value</name>" pairs with no separator, no enclosing element and no
// escaping. Requests and replies on both ends of the bus are read and written
// here, so the two ends agree on every text, well formed or not.

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace otc::host {

class BusPacket {
  public:
    BusPacket() = default;

    void clear();
    // Replaces the value of an existing name in place, or appends a new field.
    void set(const QString& name, const QString& value);

    bool contains(const QString& name) const { return index_.contains(name); }
    // The value of a name; false (and the output as it was) when it is missing.
    bool find(const QString& name, QString& value) const;
    // The value, or empty when the name is missing.
    QString value(const QString& name) const;

    int count() const { return static_cast<int>(fields_.size()); }
    const QString& nameAt(int i) const { return fields_[static_cast<size_t>(i)].first; }
    const QString& valueAt(int i) const { return fields_[static_cast<size_t>(i)].second; }

    // The text form of all fields, in order.
    QString text() const;
    // Reads the text and sets each field read, keeping the fields already present.
    // A value ends at the first closing tag of its own name; a name read twice
    // keeps the last value at its first position. Reading stops at a tag without
    // ">" or without its closing tag, keeping the fields read before. Returns
    // whether the text was well formed: nothing but blanks between and around
    // the fields, no empty name, no fault that stopped the reading.
    bool read(const QString& text);

    // One value as text() writes it. The format has no escaping and a reader ends
    // a value at its own closing tag, so a value holding that tag (a refusal
    // quoting what was sent, say) would cut the packet there and let the rest
    // pass for other fields: such a value has its "<" written full-width.
    static QString writtenValue(const QString& name, const QString& value);

  private:
    std::vector<std::pair<QString, QString>> fields_;
    QHash<QString, int> index_;
};

}  // namespace otc::host
