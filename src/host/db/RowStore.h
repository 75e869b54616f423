#pragma once
// The rows of an opened query, held compactly. Each row is one run of bytes:
// per cell a tag byte (type, and for short values the length) followed by the
// value (integers in as few bytes as they need, doubles in 8, texts as UTF-8).
// Rows sit in blocks that never move, so loading never copies what was read;
// a table of row starts gives the order of the rows (sorting permutes only it).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "host/db/Connection.h"

namespace otc::db {

class RowStore : public RowSink {
  public:
    enum Type : std::uint8_t { Null, Integer, Real, Text, Blob };

    // One cell as stored: a number, or a view of the text's bytes inside the store.
    struct CellValue {
        Type type = Null;
        qint64 i = 0;
        double d = 0;
        std::string_view bytes;
    };

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    void clear();
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(names_.size()); }
    const QStringList& names() const { return names_; }

    CellValue cell(int row, int column) const;
    Type type(int row, int column) const { return cell(row, column).type; }
    bool isNull(int row, int column) const { return cell(row, column).type == Null; }
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;  // "" for NULL; numbers in their plain form
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;

    // Puts the rows in the order of the column as the engine orders it: numbers
    // by value before texts (by their UTF-8 bytes, the engine's binary order)
    // before blobs; NULL last ascending and first descending, as the dialect
    // places it. Equal values keep the order they were read in. Answers where
    // the row that stood at `follow` stands now (-1 for none).
    int sortByColumn(int column, bool descending, int follow = -1);

    // Ends a fill: gives back what the last block and the row table hold spare.
    void finish();

    // Bytes held for the rows (blocks and row table), for the memory figures.
    size_t memoryBytes() const;

    // RowSink
    void columns(const QStringList& names) override;
    void null() override;
    void integer(qint64 value) override;
    void real(double value) override;
    void text(const char* utf8, qsizetype bytes) override;
    void blob(const char* data, qsizetype bytes) override;
    void endRow() override;

  private:
    struct FreeBytes {
        void operator()(char* p) const { std::free(p); }
    };
    struct Block {
        std::unique_ptr<char, FreeBytes> data;
        std::uint32_t size = 0;
        std::uint32_t used = 0;
    };
    // Block number in the high half, offset inside it in the low half: rows read
    // later have larger positions, which keeps equal values in read order.
    using RowPos = std::uint64_t;

    const char* rowBytes(int row) const;
    char* room(size_t bytes);
    void addBytes(std::uint8_t tag, const void* data, size_t bytes);

    QStringList names_;
    std::vector<Block> blocks_;
    std::vector<RowPos> rows_;
    std::uint32_t rowBegin_ = 0;  // offset of the row being read in the last block
    size_t lastRows_ = 0;         // rows of the last fill: a reopened query reserves them at once
};

// A number as the host shows it by default: integers plainly, decimals with up
// to 15 significant digits and no trailing zeros.
QString defaultNumberText(double value);

}  // namespace otc::db
