#include "host/db/RowStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace otc::db {

QString defaultNumberText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

namespace {

// Blocks of this size hold many rows each; a longer row gets a block of its own.
constexpr std::uint32_t kBlockBytes = 256 * 1024;
// The tag: the type in the low three bits, a length in the high five. Texts
// shorter than kLongText keep their length there; longer ones write it after
// the tag in four bytes. Integers keep there how many low bytes they need.
constexpr unsigned kTypeBits = 3;
constexpr unsigned kTypeMask = 7;
constexpr unsigned kLongText = 31;

// The fewest low bytes from which the value comes back by sign extension.
unsigned integerBytes(qint64 v) {
    if (v == 0) return 0;
    unsigned n = 8;
    while (n > 1) {
        const int shift = int(64 - 8 * (n - 1));
        const qint64 back = qint64(std::uint64_t(v) << shift) >> shift;
        if (back != v) break;
        --n;
    }
    return n;
}

qint64 readInteger(const char* p, unsigned n) {
    if (n == 0) return 0;
    std::uint64_t u = 0;
    std::memcpy(&u, p, n);  // little-endian hosts only (static_assert below)
    const int shift = int(64 - 8 * n);
    return qint64(u << shift) >> shift;
}

static_assert(std::endian::native == std::endian::little, "the cell encoding assumes little-endian");

// Decodes the cell at p into out and answers the byte after it.
const char* decode(const char* p, RowStore::CellValue* out) {
    const auto tag = static_cast<std::uint8_t>(*p++);
    const auto type = RowStore::Type(tag & kTypeMask);
    const unsigned extra = tag >> kTypeBits;
    switch (type) {
        case RowStore::Integer:
            if (out) out->i = readInteger(p, extra);
            p += extra;
            break;
        case RowStore::Real:
            if (out) std::memcpy(&out->d, p, sizeof(double));
            p += sizeof(double);
            break;
        case RowStore::Text:
        case RowStore::Blob: {
            std::uint32_t bytes = extra;
            if (extra == kLongText) {
                std::memcpy(&bytes, p, sizeof bytes);
                p += sizeof bytes;
            }
            if (out) out->bytes = std::string_view(p, bytes);
            p += bytes;
            break;
        }
        default:
            break;
    }
    if (out) out->type = type;
    return p;
}

}  // namespace

void RowStore::clear() {
    if (!rows_.empty()) lastRows_ = rows_.size();
    names_.clear();
    std::vector<Block>().swap(blocks_);
    std::vector<RowPos>().swap(rows_);
    rowBegin_ = 0;
}

void RowStore::columns(const QStringList& names) {
    names_ = names;
    rows_.reserve(lastRows_ + lastRows_ / 8);
}

char* RowStore::room(size_t bytes) {
    if (!blocks_.empty()) {
        Block& last = blocks_.back();
        if (last.size - last.used >= bytes) return last.data.get() + last.used;
    }
    // A new block; the part of the row already written moves along, so that a
    // row never spans two blocks.
    const size_t partial = blocks_.empty() ? 0 : blocks_.back().used - rowBegin_;
    const size_t size = std::max<size_t>(kBlockBytes, partial + bytes);
    if (size > UINT32_MAX) throw DbError(QStringLiteral("row too large to hold"));
    Block block;
    block.data.reset(static_cast<char*>(std::malloc(size)));
    if (!block.data) throw std::bad_alloc();
    block.size = std::uint32_t(size);
    if (partial) {
        Block& last = blocks_.back();
        std::memcpy(block.data.get(), last.data.get() + rowBegin_, partial);
        last.used = rowBegin_;
    }
    block.used = std::uint32_t(partial);
    rowBegin_ = 0;
    blocks_.push_back(std::move(block));
    return blocks_.back().data.get() + blocks_.back().used;
}

void RowStore::addBytes(std::uint8_t tag, const void* data, size_t bytes) {
    char* p = room(1 + bytes);
    *p = char(tag);
    if (bytes) std::memcpy(p + 1, data, bytes);
    blocks_.back().used += std::uint32_t(1 + bytes);
}

void RowStore::null() { addBytes(Null, nullptr, 0); }

void RowStore::integer(qint64 value) {
    const unsigned n = integerBytes(value);
    addBytes(std::uint8_t(Integer | (n << kTypeBits)), &value, n);
}

void RowStore::real(double value) { addBytes(Real, &value, sizeof value); }

void RowStore::text(const char* utf8, qsizetype bytes) {
    const auto n = std::uint32_t(bytes);
    const bool isLong = n >= kLongText;
    char* p = room(1 + (isLong ? 4 : 0) + n);
    *p++ = char(Text | ((isLong ? kLongText : n) << kTypeBits));
    if (isLong) {
        std::memcpy(p, &n, 4);
        p += 4;
    }
    if (n) std::memcpy(p, utf8, n);
    blocks_.back().used += 1 + (isLong ? 4 : 0) + n;
}

void RowStore::blob(const char* data, qsizetype bytes) {
    // Blobs always carry their length after the tag.
    const auto n = std::uint32_t(bytes);
    char* p = room(5 + n);
    *p++ = char(Blob | (kLongText << kTypeBits));
    std::memcpy(p, &n, 4);
    if (n) std::memcpy(p + 4, data, n);
    blocks_.back().used += 5 + n;
}

void RowStore::endRow() {
    if (blocks_.empty()) room(0);
    rows_.push_back((RowPos(blocks_.size() - 1) << 32) | rowBegin_);
    rowBegin_ = blocks_.back().used;
}

void RowStore::finish() {
    if (!blocks_.empty()) {
        Block& last = blocks_.back();
        if (last.used == 0 && rows_.empty()) {
            blocks_.pop_back();
        } else if (last.used > 0 && last.used < last.size) {
            if (auto* shrunk = static_cast<char*>(std::realloc(last.data.get(), last.used))) {
                (void)last.data.release();
                last.data.reset(shrunk);
                last.size = last.used;
            }
        }
    }
    rows_.shrink_to_fit();
    blocks_.shrink_to_fit();
}

size_t RowStore::memoryBytes() const {
    size_t bytes = rows_.capacity() * sizeof(RowPos) + blocks_.capacity() * sizeof(Block);
    for (const Block& b : blocks_) bytes += b.size;
    return bytes;
}

const char* RowStore::rowBytes(int row) const {
    const RowPos pos = rows_[size_t(row)];
    return blocks_[size_t(pos >> 32)].data.get() + std::uint32_t(pos);
}

RowStore::CellValue RowStore::cell(int row, int column) const {
    const char* p = rowBytes(row);
    for (int c = 0; c < column; ++c) p = decode(p, nullptr);
    CellValue v;
    decode(p, &v);
    return v;
}

QVariant RowStore::value(int row, int column) const {
    const CellValue c = cell(row, column);
    switch (c.type) {
        case Integer:
            return QVariant(qlonglong(c.i));
        case Real:
            return QVariant(c.d);
        case Text:
            return QVariant(QString::fromUtf8(c.bytes.data(), qsizetype(c.bytes.size())));
        case Blob:
            return QVariant(QByteArray(c.bytes.data(), qsizetype(c.bytes.size())));
        default:
            return QVariant();
    }
}

QString RowStore::text(int row, int column) const {
    const CellValue c = cell(row, column);
    switch (c.type) {
        case Integer:
            return QString::number(c.i);
        case Real:
            return defaultNumberText(c.d);
        case Text:
        case Blob:
            return QString::fromUtf8(c.bytes.data(), qsizetype(c.bytes.size()));
        default:
            return QString();
    }
}

qint64 RowStore::integer(int row, int column) const {
    const CellValue c = cell(row, column);
    switch (c.type) {
        case Integer:
            return c.i;
        case Real:
            return qint64(c.d);
        case Text:
            return QString::fromUtf8(c.bytes.data(), qsizetype(c.bytes.size())).trimmed().toLongLong();
        default:
            return 0;
    }
}

double RowStore::real(int row, int column) const {
    const CellValue c = cell(row, column);
    switch (c.type) {
        case Integer:
            return double(c.i);
        case Real:
            return c.d;
        case Text:
            return QString::fromUtf8(c.bytes.data(), qsizetype(c.bytes.size())).trimmed().toDouble();
        default:
            return 0;
    }
}

// ---- sorting --------------------------------------------------------------------------------------

namespace {

// An integer against a double without losing digits (the engine compares them exactly).
int compareIntegerReal(qint64 i, double r) {
    if (r < -9223372036854775808.0) return 1;
    if (r >= 9223372036854775808.0) return -1;
    const auto whole = qint64(r);  // toward zero
    if (i != whole) return i < whole ? -1 : 1;
    const double rest = r - double(whole);
    return rest > 0 ? -1 : (rest < 0 ? 1 : 0);
}

struct SortKey {
    std::uint64_t window;  // texts: 8 bytes after the column's common prefix, big-endian (0 past the end)
    std::string_view bytes;
    union {
        qint64 i;
        double d;
    };
    std::uint64_t pos;  // read position: equal values keep it
    std::uint8_t rank;  // 0 numbers, 1 texts, 2 blobs, 3 NULL (Oracle: the largest)
    bool isInteger;
};

int compareValues(const SortKey& a, const SortKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
        case 0:
            if (a.isInteger && b.isInteger) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
            if (a.isInteger) return compareIntegerReal(a.i, b.d);
            if (b.isInteger) return -compareIntegerReal(b.i, a.d);
            return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
        case 1:
        case 2: {
            // Bytes that differ inside the window decide as memcmp would (a text
            // that ends there reads as zero bytes, i.e. before any longer one);
            // equal windows go on to the whole texts.
            if (a.window != b.window) return a.window < b.window ? -1 : 1;
            const int c = a.bytes.compare(b.bytes);  // byte order, as memcmp
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        default:
            return 0;
    }
}

std::uint64_t windowAt(std::string_view bytes, size_t from) {
    std::uint64_t w = 0;
    for (size_t k = 0; k < 8; ++k) {
        const size_t at = from + k;
        w = (w << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    return w;
}

}  // namespace

int RowStore::sortByColumn(int column, bool descending, int follow) {
    if (column < 0 || column >= columnCount() || rows_.size() < 2) return follow;
    const RowPos followPos = follow >= 0 && follow < rowCount() ? rows_[size_t(follow)] : ~RowPos(0);
    std::vector<SortKey> keys(rows_.size());
    for (size_t r = 0; r < rows_.size(); ++r) {
        const CellValue c = cell(int(r), column);
        SortKey& k = keys[r];
        k.pos = rows_[r];
        k.isInteger = c.type == Integer;
        if (c.type == Real)
            k.d = c.d;
        else
            k.i = c.i;
        k.bytes = c.bytes;
        k.window = 0;
        switch (c.type) {
            case Integer:
            case Real:
                k.rank = 0;
                break;
            case Text:
                k.rank = 1;
                break;
            case Blob:
                k.rank = 2;
                break;
            default:
                k.rank = 3;
        }
    }
    // Texts of a column often start alike (names, codes): the window starts after
    // what all of them share, so most comparisons never reach the texts themselves.
    std::string_view first;
    size_t shared = SIZE_MAX;
    for (const SortKey& k : keys) {
        if (k.rank != 1 && k.rank != 2) continue;
        if (shared == SIZE_MAX) {
            first = k.bytes;
            shared = first.size();
            continue;
        }
        size_t n = std::min(shared, k.bytes.size());
        size_t m = 0;
        while (m < n && first[m] == k.bytes[m]) ++m;
        shared = m;
    }
    if (shared != SIZE_MAX)
        for (SortKey& k : keys)
            if (k.rank == 1 || k.rank == 2) k.window = windowAt(k.bytes, shared);
    std::sort(keys.begin(), keys.end(), [descending](const SortKey& a, const SortKey& b) {
        const int c = compareValues(a, b);
        if (c != 0) return descending ? c > 0 : c < 0;
        return a.pos < b.pos;
    });
    int followed = -1;
    for (size_t r = 0; r < keys.size(); ++r) {
        rows_[r] = keys[r].pos;
        if (keys[r].pos == followPos) followed = int(r);
    }
    return followed;
}

}  // namespace otc::db
