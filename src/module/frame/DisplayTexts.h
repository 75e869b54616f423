#pragma once
// The "shown as" rules the list screens give their query fields: dictionary
// names, dates, amounts and rates. One place, so every list shows a code, a
// date or an amount the same way.

#include <QString>

#include "host/db/TKWQuery.h"

namespace otc::frame {

// The name of the code in the dictionary; an empty value stays empty, an
// unknown code is shown as it stands. With asInteger the code is read as a
// whole number first ("04" is item "4").
otc::db::TKWQuery::DisplayHook dictionaryText(int dictionaryNo, bool asInteger = false);
// A YYYYMMDD number through the host's date format ("" for no date).
otc::db::TKWQuery::DisplayHook dateText();
// FormatFloatEx with the mask; fallback when the value is no number.
otc::db::TKWQuery::DisplayHook amountText(const QString& mask, const QString& fallback);
// The rate times 100 with "0.00" and "%"; "0.00%" when it is no number.
otc::db::TKWQuery::DisplayHook percentText();
// The same text for every row.
otc::db::TKWQuery::DisplayHook fixedText(const QString& text);

}  // namespace otc::frame
