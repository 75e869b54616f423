#pragma once
// How the contract lists (entry and review) show their fields: amounts and
// rates formatted, "N/A" where a value is no number or a zero that means "not
// known yet", codes as their dictionary or fixed texts.

#include <QString>
#include <QVariant>

namespace otc::db {
class TKWQuery;
}

namespace otc::contracts {

// The texts of c_trigger: the entry list says what the contract includes, the
// review list answers yes or no.
enum class TriggerWording { Includes, YesNo };

struct ContractListTexts {
    TriggerWording trigger = TriggerWording::Includes;
    bool formatEndDate = true;  // l_end_date arrives as YYYYMMDD (the review list formats it in SQL)
};

// The shown text of one field of a contract list ("" fields not listed show their value).
QString amountText(const QVariant& value);  // "###,##0.00", "N/A" when no number
QString rateText(const QVariant& value);    // × 100 "0.00" + "%", "N/A" when no number
QString unknownWhenZero(const QVariant& value, QString (*format)(const QVariant&));
QString exercisePriceText(const QVariant& value);  // "###,##0.000"
QString payStatusText(const QVariant& value);
QString triggerText(const QVariant& value, TriggerWording wording);

// Installs the display hooks of every formatted field on the list's query.
void installContractListTexts(otc::db::TKWQuery& query, const ContractListTexts& texts);

}  // namespace otc::contracts
