/*
 * Finds the module's host settings in two constant tables and reads or writes their values through
 * the host's functions, handing a default along where one exists. System parameters are found by
 * number, operator preferences by section and key together. The colour helpers convert preference
 * texts to QColor and back, and the filter box helpers use a check box's object name as its
 * preference key. Boxes are restored before their click action is attached. No value is cached
 * here, so a read asks the host again.
 */
#include "module/frame/Settings.h"

#include <QCheckBox>
#include <array>

#include "host/core/HostFunctions.h"

namespace otc::frame::settings {

namespace {

// A null default differs from an empty one: systemParameter passes the empty string on as a valid
// QVariant, but asks for the file server password, whose default is null, with an invalid one.
constexpr std::array kSystemParameters{
    SystemParameter{kTradeShowsReview, "",
                    "the trade workspace shows the contract review page when the value contains \"1\""},
    SystemParameter{kFileServerAddress, "127.0.0.1", "file server address (name or IP address)"},
    SystemParameter{kFileServerPort, "111", "file server port (read as an integer)"},
    SystemParameter{kFileServerUser, "username", "file server user name"},
    SystemParameter{kFileServerPassword, nullptr, "file server password (must be configured)"},
    SystemParameter{kFileServerRoot, "/", "root folder on the file server"},
    SystemParameter{kFundWord, "基金", "the host's word for fund"},
    SystemParameter{kCompanyWord, "公司", "the host's word for company"},
    SystemParameter{kCombinationWord, "组合", "the host's word for combination"},
};

constexpr const char* E = kSectionContractEntry;
constexpr const char* C = kSectionContractCheck;
constexpr const char* RC = kSectionRegisterCheck;
constexpr const char* RM = kSectionRegisterMgt;

// A key alone is not unique: Contract_UnCheck defaults to "0" in the entry section and to "1" in
// the check section. Colours have red in the lowest byte, so 255 is red, 32768 (0x008000) is green
// and 16711680 (0xFF0000) is blue.
constexpr std::array kPreferences{
    Preference{E, "Contract_Good", "1", "entry list filter box"},
    Preference{E, "Contract_UnCheck", "0", "entry list filter box"},
    Preference{E, "Contract_Check_Modify", "0", "entry list filter box"},
    Preference{E, "Contract_Check_Del", "0", "entry list filter box"},
    Preference{E, "Contract_Check_Unpass", "0", "entry list filter box"},
    Preference{E, "Contract_Check_Exercise", "0", "entry list filter box"},
    Preference{E, "Contract_Check_Exercised", "0", "entry list filter box"},
    Preference{C, "Contract_UnCheck", "1", "review list filter box"},
    Preference{C, "Contract_Check_Ok", "0", "review list filter box"},
    Preference{C, "Contract_Check_No", "0", "review list filter box"},
    Preference{RC, "QueryModifyColor", "16711680", "row colour: modified"},
    Preference{RC, "QueryCancelColor", "255", "row colour: cancelled"},
    Preference{RC, "QueryNoExerciseColor", "32768", "row colour: awaiting exercise"},
    Preference{RC, "QueryExercisedColor", "8421376", "row colour: exercised"},
    Preference{RC, "QueryOptFeePayedColor", "8421376", "row colour: option fee paid"},
    Preference{RC, "QueryFinishColor", "8421376", "row colour: finished"},
    Preference{RC, "chkCheckRefused", "0", "filter box 显示复核拒绝"},
    Preference{RC, "chkCheckRetMoney", "1", "filter box 显示回款待复核"},
    Preference{RC, "chkCheckOptFee", "1", "filter box 显示支付待复核"},
    Preference{RC, "chkOptValid", "1", "filter box 显示有效 (always stored as \"1\")"},
    Preference{RM, "QueryModifyColor", "16711680", "row colour: modified"},
    Preference{RM, "QueryCancelColor", "255", "row colour: cancelled"},
    Preference{RM, "QueryNoExerciseColor", "32768", "row colour: awaiting exercise"},
    Preference{RM, "QueryExercisedColor", "8421376", "row colour: exercised"},
    Preference{RM, "QueryOptFeePayedColor", "16711935", "row colour: option fee paid"},
    Preference{RM, "QueryFinishColor", "16711935", "row colour: finished"},
    Preference{RM, "QueryNotReviewedColor", "16711935", "row colour: return of money not reviewed"},
    Preference{RM, "chkListExercised", "1", "filter box 显示已行权"},
    Preference{RM, "chkListNoExercise", "1", "filter box 显示待行权"},
    Preference{RM, "chkListOptFeepayed", "1", "filter box 显示期权费已支付"},
    Preference{RM, "chkListCanceled", "0", "filter box 显示已注销"},
    Preference{RM, "chkListModify", "0", "filter box 显示已修改"},
    Preference{RM, "chkListFinished", "0", "filter box 显示已完成"},
    Preference{RM, "chkRetNotReviewed", "0", "filter box 显示回款未复核"},
    Preference{RM, "chkOptValid", "1", "filter box 显示有效 (always stored as \"1\")"},
    Preference{kSectionReportFilter, "on_line", "1", "report filter box 在途"},
    Preference{kSectionReportFilter, "finished", "0", "report filter box 已完结"},
    Preference{kSectionTypeQuery, "TypeQuery", "", "last top-level types of the template query"},
    Preference{kSectionTypeQuery, "TypeQueryCustom", "", "last properties of the template query"},
    Preference{kSectionTypeQuery, "TypeQuerySun", "", "last templates of the template query"},
    Preference{kSectionTradeScreens, "ColFontSize", "9", "grid font size of the host's trading screens"},
    Preference{kSectionTradeScreens, "ColFontSizeOld", "9",
               "previous grid font size of the host's trading screens"},
    Preference{kSectionTradeScreens, "TradeNewRowHeight", "16",
               "grid row height of the host's trading screens"},
};

}  // namespace

std::span<const SystemParameter> systemParameters() { return kSystemParameters; }
std::span<const Preference> preferences() { return kPreferences; }

const SystemParameter* findSystemParameter(int number) {
    for (const SystemParameter& p : kSystemParameters)
        if (p.number == number) return &p;
    return nullptr;
}

// Section and key must both match exactly, including case.
const Preference* findPreference(const QString& section, const QString& key) {
    for (const Preference& p : kPreferences)
        if (section == QLatin1String(p.section) && key == QLatin1String(p.key)) return &p;
    return nullptr;
}

QString defaultOf(int number) {
    const SystemParameter* p = findSystemParameter(number);
    // An unlisted number, a null default and an empty default all give an empty string here, which
    // is why systemParameter looks the row up itself.
    return p && p->defaultValue ? QString::fromUtf8(p->defaultValue) : QString();
}

QString defaultOf(const QString& section, const QString& key) {
    const Preference* p = findPreference(section, key);
    return p ? QString::fromUtf8(p->defaultValue) : QString();
}

QVariant systemParameter(int number) {
    const SystemParameter* p = findSystemParameter(number);
    if (p && p->defaultValue) return GetSysParameter(number, QString::fromUtf8(p->defaultValue));
    // Unlisted numbers end here too, not only null defaults.
    return GetSysParameter(number, QVariant());
}

QString systemParameterText(int number) {
    const QVariant v = systemParameter(number);
    return v.isValid() ? v.toString() : QString();
}

QString preference(const QString& section, const QString& key) {
    return kwGetOpConfig(section, key, defaultOf(section, key));
}

void writePreferences(const QString& section, const QList<std::pair<QString, QString>>& values) {
    for (const auto& [key, value] : values) kwSetOpConfig(section, key, value, 0);
    // Runs once after the loop, even when the list was empty.
    FreeOpConfigure();
}

// Reads base 10 only, so empty text or a form such as "#FF0000" gives the fallback. "8421376" is
// 0x808000, hence red 0, green 128, blue 128.
QColor colorFromText(const QString& text, const QColor& fallback) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Negative numbers are the host's system colours and larger ones carry flags; neither is a plain colour.
    if (!ok || value < 0 || value > 0xFFFFFF) return fallback;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString colorToText(const QColor& color) {
    const QColor c = color.toRgb();
    // Alpha is dropped. QColor(0, 128, 128) gives 128 * 256 + 128 * 65536 = 8421376, which
    // colorFromText turns back into the same colour.
    const qlonglong value = qlonglong(c.red()) | (qlonglong(c.green()) << 8) | (qlonglong(c.blue()) << 16);
    return QString::number(value);
}

QColor preferenceColor(const QString& section, const QString& key) {
    // The default is parsed first, so an unusable stored text falls back to the table's colour,
    // and to black only when the table has no usable one either.
    const QColor fallback = colorFromText(defaultOf(section, key), QColor(Qt::black));
    return colorFromText(preference(section, key), fallback);
}

void restoreFilterBox(const QString& section, QCheckBox* box) {
    // The box's state at this moment serves as the default, not the table's entry, so the initial
    // tick must be set before this call.
    restoreFilterBox(section, box, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void restoreFilterBox(const QString& section, QCheckBox* box, const QString& defaultValue) {
    const QString stored = kwGetOpConfig(section, box->objectName(), defaultValue);
    // Restoring must not run the click action (that would reload the list).
    const QSignalBlocker blocker(box);
    // Only the exact text "1" ticks the box; an empty or different value clears it.
    box->setChecked(stored == QLatin1String("1"));
}

QString filterBoxValue(const QCheckBox* box) {
    // Such a box may look unticked on screen and still store "1", so the next restore from that
    // value ticks it again.
    if (box->objectName() == QLatin1String(kAlwaysTickedBox) || box->property(kAlwaysTickedProperty).toBool())
        return QStringLiteral("1");
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void attachFilterBox(const QString& section, QCheckBox* box, QObject* context,
                     std::function<void()> afterClick) {
    // Listens to clicked, which setChecked does not emit, so only user clicks (or click() calls)
    // store a value. The connection ends with the box or the context, whichever is destroyed
    // first. Attaching twice would store and run afterClick twice.
    QObject::connect(box, &QCheckBox::clicked, context ? context : box, [section, box, afterClick] {
        // Stored before afterClick runs, so that a reload reading the preference sees the new
        // state.
        kwSetOpConfig(section, box->objectName(), filterBoxValue(box), 0);
        if (afterClick) afterClick();
    });
}

void restoreAndAttachFilterBoxes(const QString& section, const QList<QCheckBox*>& boxes, QObject* context,
                                 std::function<void()> afterClick) {
    // Two passes, so that every box shows its restored state before the first click action is
    // attached.
    for (QCheckBox* box : boxes) restoreFilterBox(section, box);
    for (QCheckBox* box : boxes) attachFilterBox(section, box, context, afterClick);
}

void storeFilterBoxes(const QString& section, const QList<QCheckBox*>& boxes) {
    // The object name is the key, so boxes sharing a section need distinct names or the last one
    // overwrites the others.
    for (QCheckBox* box : boxes) kwSetOpConfig(section, box->objectName(), filterBoxValue(box), 0);
}

}  // namespace otc::frame::settings
