/*
 * Turns the raw values of a contract list query into the texts its cells show.
 * installContractListTexts attaches one hook per formatted field to the query, and each hook hands
 * the field's value to a formatter here. The number formatters share toNumber, which decides
 * between a formatted number and "N/A". Nothing is stored between calls, and the settings in
 * ContractListTexts are read once, at installation.
 */
#include "module/contracts/ContractListTexts.h"

#include "codes/Codes.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"

namespace otc::contracts {

namespace {

constexpr int kStatusDictionary = 61187;
constexpr int kTargetTypeDictionary = 61189;
constexpr int kOptionTypeDictionary = 61190;

const QString kNotAvailable = QStringLiteral("N/A");

// The value as a number; no value when it is empty or does not convert.
bool toNumber(const QVariant& value, double& number) {
    if (!value.isValid() || value.isNull()) return false;
    bool ok = false;
    // The whole text has to convert: "12.5" gives 12.5, while "1,250" or an empty text clears ok
    // and the callers show "N/A".
    number = value.toString().trimmed().toDouble(&ok);
    return ok;
}

QString dictionaryText(int dictionary, const QVariant& value) {
    return DictionaryA(dictionary, value.toString()).name;
}

}  // namespace

QString amountText(const QVariant& value) {
    double number = 0;
    return toNumber(value, number) ? FormatFloatEx(QStringLiteral("###,##0.00"), number) : kNotAvailable;
}

// The stored rate is a fraction, so it is scaled before formatting: 0.0525 becomes 5.25 and shows
// as "5.25%".
QString rateText(const QVariant& value) {
    double number = 0;
    return toNumber(value, number) ? FormatFloatEx(QStringLiteral("0.00"), number * 100) + u'%'
                                   : kNotAvailable;
}

QString exercisePriceText(const QVariant& value) {
    double number = 0;
    return toNumber(value, number) ? FormatFloatEx(QStringLiteral("###,##0.000"), number) : kNotAvailable;
}

// Compares the text, not the number: exactly "0" gives "N/A", while "0.00" or an empty value goes
// on to format, which applies its own rule.
QString unknownWhenZero(const QVariant& value, QString (*format)(const QVariant&)) {
    // A zero stands for a value the back end could not work out yet.
    if (value.toString() == QLatin1String("0")) return kNotAvailable;
    return format(value);
}

QString payStatusText(const QVariant& value) {
    const QString caption = codes::PayStatus::caption(value.toString());
    return caption.isEmpty() ? kNotAvailable : caption;
}

// Codes other than "0" and "1", the empty one included, give "N/A" in both wordings.
QString triggerText(const QVariant& value, TriggerWording wording) {
    const QString code = value.toString();
    const bool yesNo = wording == TriggerWording::YesNo;
    if (code == QLatin1String("0")) return yesNo ? QStringLiteral("否") : QStringLiteral("不含行权监控");
    if (code == QLatin1String("1")) return yesNo ? QStringLiteral("是") : QStringLiteral("含行权监控");
    return kNotAvailable;
}

void installContractListTexts(otc::db::TKWQuery& query, const ContractListTexts& texts) {
    using otc::db::TKWQuery;
    // The formatter is captured by value because the hook runs after this function has returned;
    // the reference to query is used only while installing.
    auto hook = [&query](const char* field, auto text) {
        query.setDisplayHook(QString::fromLatin1(field),
                             [text](const TKWQuery&, int, const QVariant& value) { return text(value); });
    };
    hook("en_balance", amountText);
    hook("en_fee_rate", rateText);
    hook("en_participation_rate", rateText);
    hook("en_year_yield_rate", [](const QVariant& v) { return unknownWhenZero(v, rateText); });
    hook("en_back_balance", [](const QVariant& v) { return unknownWhenZero(v, amountText); });
    hook("en_exercise_price", [](const QVariant& v) { return unknownWhenZero(v, exercisePriceText); });
    hook("c_status", [](const QVariant& v) { return dictionaryText(kStatusDictionary, v); });
    // An empty code stays blank without a dictionary lookup, unlike c_status, which is looked up
    // even when empty.
    hook("c_option_type", [](const QVariant& v) {
        return v.toString().isEmpty() ? QString() : dictionaryText(kOptionTypeDictionary, v);
    });
    hook("vc_target_type", [](const QVariant& v) {
        return v.toString().isEmpty() ? QString() : dictionaryText(kTargetTypeDictionary, v);
    });
    hook("c_pay_status", payStatusText);
    const TriggerWording wording = texts.trigger;
    hook("c_trigger", [wording](const QVariant& v) { return triggerText(v, wording); });
    // Without this hook the field keeps the text from the query. A date already written as
    // "2024-01-31" must not get here, since toInt would turn it into 0.
    if (texts.formatEndDate)
        hook("l_end_date", [](const QVariant& v) { return GetFormatedDate(v.toString().toInt()); });
}

}  // namespace otc::contracts
