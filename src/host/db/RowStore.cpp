#include "host/db/RowStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace otc::db {

QString defaultNumberText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

void RowStore::clear() {
    if (!cells_.empty()) {
        lastCells_ = cells_.size();
        lastText_ = text_.size();
    }
    names_.clear();
    std::vector<Cell>().swap(cells_);
    std::string().swap(text_);
    rows_ = 0;
}

void RowStore::columns(const QStringList& names) {
    names_ = names;
    cells_.reserve(std::max<size_t>(lastCells_ + lastCells_ / 8, 1024));
    text_.reserve(lastText_ + lastText_ / 8);
}

void RowStore::null() {
    Cell c{};
    c.type = Null;
    cells_.push_back(c);
}

void RowStore::integer(qint64 value) {
    Cell c{};
    c.i = value;
    c.type = Integer;
    cells_.push_back(c);
}

void RowStore::real(double value) {
    Cell c{};
    c.d = value;
    c.type = Real;
    cells_.push_back(c);
}

void RowStore::addText(const char* data, qsizetype bytes, Type type) {
    Cell c{};
    c.offset = text_.size();
    c.bytes = std::uint32_t(bytes);
    c.type = type;
    text_.append(data, size_t(bytes));
    cells_.push_back(c);
}

void RowStore::text(const char* utf8, qsizetype bytes) { addText(utf8, bytes, Text); }
void RowStore::blob(const char* data, qsizetype bytes) { addText(data, bytes, Blob); }
void RowStore::endRow() { ++rows_; }

QVariant RowStore::value(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Integer:
            return QVariant(qlonglong(c.i));
        case Real:
            return QVariant(c.d);
        case Text:
            return QVariant(QString::fromUtf8(text_.data() + c.offset, qsizetype(c.bytes)));
        case Blob:
            return QVariant(QByteArray(text_.data() + c.offset, qsizetype(c.bytes)));
        default:
            return QVariant();
    }
}

QString RowStore::text(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Integer:
            return QString::number(c.i);
        case Real:
            return defaultNumberText(c.d);
        case Text:
        case Blob:
            return QString::fromUtf8(text_.data() + c.offset, qsizetype(c.bytes));
        default:
            return QString();
    }
}

qint64 RowStore::integer(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Integer:
            return c.i;
        case Real:
            return qint64(c.d);
        case Text:
            return QString::fromUtf8(text_.data() + c.offset, qsizetype(c.bytes)).trimmed().toLongLong();
        default:
            return 0;
    }
}

double RowStore::real(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.type) {
        case Integer:
            return double(c.i);
        case Real:
            return c.d;
        case Text:
            return QString::fromUtf8(text_.data() + c.offset, qsizetype(c.bytes)).trimmed().toDouble();
        default:
            return 0;
    }
}

}  // namespace otc::db
