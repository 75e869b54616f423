#pragma once
// The module's settings: every system parameter and operator preference it
// reads, with its key and default, and the helpers the pages share for them.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <span>
#include <utility>

class QCheckBox;
class QObject;

namespace otc::frame::settings {

// ---- system parameters ------------------------------------------------------
inline constexpr int kTradeShowsReview =
    63166;  // the trade workspace shows the review page when it contains "1"
inline constexpr int kFileServerAddress = 60616;
inline constexpr int kFileServerPort = 60617;
inline constexpr int kFileServerUser = 60618;
inline constexpr int kFileServerPassword = 60619;  // must be configured; no default
inline constexpr int kFileServerRoot = 60621;
inline constexpr int kFundWord = 60077;
inline constexpr int kCompanyWord = 61020;
inline constexpr int kCombinationWord = 61057;

struct SystemParameter {
    int number;
    const char* defaultValue;  // nullptr: none (the value must be configured)
    const char* meaning;
};

// ---- operator preferences ----------------------------------------------------
inline constexpr const char* kSectionContractEntry = "Otcoption_Contract_Entry";
inline constexpr const char* kSectionContractCheck = "Otcoption_Contract_Check";
inline constexpr const char* kSectionRegisterCheck = "OtcRegisterChk_Direct";
inline constexpr const char* kSectionRegisterMgt = "OtcRegisterMgt_Direct";
inline constexpr const char* kSectionReportFilter = "option_Bool_finish";
inline constexpr const char* kSectionTypeQuery = "OtcOption";
inline constexpr const char* kSectionTradeScreens = "Entrust_new";

struct Preference {
    const char* section;
    const char* key;
    const char* defaultValue;
    const char* meaning;
};

// The tables, in the order of the settings list.
std::span<const SystemParameter> systemParameters();
std::span<const Preference> preferences();

// A table entry (nullptr when the setting is not in the table).
const SystemParameter* findSystemParameter(int number);
const Preference* findPreference(const QString& section, const QString& key);

// The table's default of a setting ("" when it has none or is not listed).
QString defaultOf(int number);
QString defaultOf(const QString& section, const QString& key);

// Reads a system parameter with the table's default (a parameter without a
// default is read without one: an invalid value when unset).
QVariant systemParameter(int number);
QString systemParameterText(int number);
// Reads a preference with the table's default.
QString preference(const QString& section, const QString& key);

// Writes the values and then releases the host's preference store once, as a
// dialog does after its last write.
void writePreferences(const QString& section, const QList<std::pair<QString, QString>>& values);

// ---- colours -------------------------------------------------------------------
// Preference colours are decimal texts of 0x00BBGGRR numbers.
QColor colorFromText(const QString& text, const QColor& fallback);
QString colorToText(const QColor& color);
// A colour preference, with the table's default when the stored text is no colour.
QColor preferenceColor(const QString& section, const QString& key);

// ---- filter boxes -----------------------------------------------------------------
// The tick box whose state is always stored as ticked, and the property that
// marks any other box so.
inline constexpr const char* kAlwaysTickedBox = "chkOptValid";
inline constexpr const char* kAlwaysTickedProperty = "alwaysStoredTicked";

// Ticks a box from its preference (key: the box's object name; default: the
// box's own state, or the given default) without running its click action.
void restoreFilterBox(const QString& section, QCheckBox* box);
void restoreFilterBox(const QString& section, QCheckBox* box, const QString& defaultValue);
// The value a click stores: "1" or "0", "1" for an always-ticked box.
QString filterBoxValue(const QCheckBox* box);
// Attaches the click action: store the box's value under its name, then run
// afterClick (clear the condition text and reload). Attach after restoring.
void attachFilterBox(const QString& section, QCheckBox* box, QObject* context,
                     std::function<void()> afterClick);
// Restores every box and then attaches the click action to each.
void restoreAndAttachFilterBoxes(const QString& section, const QList<QCheckBox*>& boxes, QObject* context,
                                 std::function<void()> afterClick);
// Stores the boxes' states ("1"/"0", as pages do when they are destroyed).
void storeFilterBoxes(const QString& section, const QList<QCheckBox*>& boxes);

}  // namespace otc::frame::settings
