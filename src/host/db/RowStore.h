#pragma once
// The rows of an opened query, held compactly: 16 bytes a cell, texts as
// UTF-8 in one shared buffer, converted only when a cell is read.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

#include "host/db/Connection.h"

namespace otc::db {

class RowStore : public RowSink {
  public:
    enum Type : std::uint8_t { Null, Integer, Real, Text, Blob };

    void clear();
    int rowCount() const { return rows_; }
    int columnCount() const { return int(names_.size()); }
    const QStringList& names() const { return names_; }

    Type type(int row, int column) const { return Type(cell(row, column).type); }
    bool isNull(int row, int column) const { return cell(row, column).type == Null; }
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;  // "" for NULL; numbers in their plain form
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;

    // RowSink
    void columns(const QStringList& names) override;
    void null() override;
    void integer(qint64 value) override;
    void real(double value) override;
    void text(const char* utf8, qsizetype bytes) override;
    void blob(const char* data, qsizetype bytes) override;
    void endRow() override;

  private:
    struct Cell {
        union {
            qint64 i;
            double d;
            std::uint64_t offset;
        };
        std::uint32_t bytes;
        std::uint8_t type;
    };
    static_assert(sizeof(Cell) == 16);

    const Cell& cell(int row, int column) const {
        return cells_[size_t(row) * names_.size() + size_t(column)];
    }
    void addText(const char* data, qsizetype bytes, Type type);

    QStringList names_;
    std::vector<Cell> cells_;
    std::string text_;
    int rows_ = 0;
    // Sizes of the last fill: a reopened query reserves them at once.
    size_t lastCells_ = 0;
    size_t lastText_ = 0;
};

// A number as the host shows it by default: integers plainly, decimals with up
// to 15 significant digits and no trailing zeros.
QString defaultNumberText(double value);

}  // namespace otc::db
