/*
 * Keeps named text fields in the order they were first set and turns them into tagged text and
 * back. A vector holds the pairs and a hash maps each name to its position, so the two must change
 * together; a position stays valid because fields are removed only all at once. Writing alters a
 * value that holds its own closing tag, because reading ends the value at that tag.
 */
#include "host/core/BusPacket.h"

namespace otc::host {

namespace {

QString closingTag(const QString& name) { return QLatin1String("</") + name + QLatin1Char('>'); }

bool blank(const QString& text, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (!text[i].isSpace()) return false;
    return true;
}

}  // namespace

void BusPacket::clear() {
    fields_.clear();
    index_.clear();
}

void BusPacket::set(const QString& name, const QString& value) {
    const auto it = index_.constFind(name);
    if (it != index_.constEnd()) {
        fields_[static_cast<size_t>(*it)].second = value;
        return;
    }
    index_.insert(name, static_cast<int>(fields_.size()));
    fields_.emplace_back(name, value);
}

bool BusPacket::find(const QString& name, QString& value) const {
    const auto it = index_.constFind(name);
    if (it == index_.constEnd()) return false;
    value = fields_[static_cast<size_t>(*it)].second;
    return true;
}

QString BusPacket::value(const QString& name) const {
    QString v;
    find(name, v);
    return v;
}

QString BusPacket::writtenValue(const QString& name, const QString& value) {
    // Only the field's own tag matters: under the name a, "x</b>" is kept, while in "x</a>" the
    // "<" is replaced.
    if (!value.contains(closingTag(name))) return value;
    return QString(value).replace(QLatin1Char('<'), QChar(0xFF1C));
}

QString BusPacket::text() const {
    qsizetype size = 0;
    // Five counts the brackets and the slash: "<a>1</a>" takes 2 * 1 + 1 + 5 = 8 characters.
    for (const auto& [name, value] : fields_) size += 2 * name.size() + value.size() + 5;
    QString out;
    out.reserve(size);
    for (const auto& [name, value] : fields_) {
        out += QLatin1Char('<');
        out += name;
        out += QLatin1Char('>');
        out += writtenValue(name, value);
        out += closingTag(name);
    }
    return out;
}

bool BusPacket::read(const QString& text) {
    qsizetype pos = 0;
    bool wellFormed = true;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0) return wellFormed && blank(text, pos, text.size());
        wellFormed = wellFormed && blank(text, pos, open);
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0) return false;
        const QString name = text.mid(open + 1, close - open - 1);
        const QString closing = closingTag(name);
        // For "<a>1</a>" open is 0, close 2 and end 4, so the value is "1" and pos becomes 8.
        const qsizetype end = text.indexOf(closing, close + 1);
        if (end < 0) return false;
        // A field with an empty name is still stored; only the result turns false.
        if (name.isEmpty()) wellFormed = false;
        set(name, text.mid(close + 1, end - close - 1));
        pos = end + closing.size();
    }
    return wellFormed;
}

}  // namespace otc::host
