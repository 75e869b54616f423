#include "backend/Packet.h"

namespace otc::backend {

void Packet::set(const QString& name, const QString& value) {
    const auto it = index_.constFind(name);
    if (it != index_.constEnd()) {
        fields_[static_cast<size_t>(*it)].second = value;
        return;
    }
    index_.insert(name, static_cast<int>(fields_.size()));
    fields_.emplace_back(name, value);
}

QString Packet::value(const QString& name) const {
    const auto it = index_.constFind(name);
    return it == index_.constEnd() ? QString() : fields_[static_cast<size_t>(*it)].second;
}

QString Packet::text() const {
    QString out;
    for (const auto& [name, value] : fields_) {
        const QString close = QLatin1String("</") + name + QLatin1Char('>');
        // The format has no escaping and a reader ends a value at its own closing
        // tag, so a value holding that tag (a refusal quoting what was sent) would
        // let the rest pass for other fields: such a value has its "<" written full-width.
        const QString safe =
            value.contains(close) ? QString(value).replace(QLatin1Char('<'), QChar(0xFF1C)) : value;
        out += QLatin1Char('<') + name + QLatin1Char('>') + safe + close;
    }
    return out;
}

namespace {

bool blank(const QString& text, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (!text[i].isSpace()) return false;
    return true;
}

}  // namespace

bool Packet::read(const QString& text) {
    qsizetype pos = 0;
    bool wellFormed = true;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0) return wellFormed && blank(text, pos, text.size());
        wellFormed = wellFormed && blank(text, pos, open);
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0) return false;
        const QString name = text.mid(open + 1, close - open - 1);
        const QString closing = QLatin1String("</") + name + QLatin1Char('>');
        const qsizetype end = text.indexOf(closing, close + 1);
        if (end < 0) return false;
        if (name.isEmpty()) wellFormed = false;
        set(name, text.mid(close + 1, end - close - 1));
        pos = end + closing.size();
    }
    return wellFormed;
}

}  // namespace otc::backend
