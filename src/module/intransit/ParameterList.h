#pragma once
// The name=value lists the settlement and review dialogs are opened with: the
// parameter text "l_contract_no=12|L_SERIAL_MODIFY=1|..." of the in-transit and
// contract pages, or the review page's row as one "field=value" text per field.
// Names are looked up without regard to case.

#include <QString>
#include <QStringList>
#include <optional>

namespace otc::intransit {

class ParameterList {
  public:
    ParameterList() = default;
    // Items separated by "|"; an item without "=" is a name with an empty value.
    static ParameterList fromText(const QString& text);
    // One "name=value" text per item.
    static ParameterList fromItems(const QStringList& items);

    // The value of the first item of that name ("" when there is none).
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    // The value as a whole number; nothing when absent or not one. Values that go
    // into statements are read this way, so they can only ever be digits.
    std::optional<qint64> integer(const QString& name) const;
    const QStringList& items() const { return items_; }

  private:
    QStringList items_;
};

// A whole number in decimal digits (optional sign, blanks around); nothing otherwise.
std::optional<qint64> wholeNumber(const QString& text);

}  // namespace otc::intransit
