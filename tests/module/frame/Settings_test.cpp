// The settings table, colour texts and the list pages' filter boxes.
#include "module/frame/Settings.h"

#include <QCheckBox>

#include "common/TestEnv.h"
#include "host/core/HostFunctions.h"

using namespace otc::frame::settings;

namespace {

// Adds nothing to the base environment; it serves the tests that store preferences, while the
// colour and table tests run as plain TESTs without it.
class SettingsTest : public otc::test::SchemaOnlyTestEnv {};

TEST(SettingsColours, DecimalBgrTextsAndBack) {
    // A colour that none of the valid texts yields, so a fallback can't be mistaken for a parsed
    // value.
    const QColor fallback(1, 2, 3);
    // The number holds red in the low byte and blue in the high one: 32768 is 0x008000, green 128.
    // Spaces around the digits are accepted. Empty, non-numeric and negative texts give the
    // fallback, and so does 16777216, one past the largest colour 0xFFFFFF.
    const struct {
        const char* text;
        QColor colour;
    } cases[] = {
        {"16711680", QColor(0, 0, 255)},
        {"255", QColor(255, 0, 0)},
        {"32768", QColor(0, 128, 0)},
        {"8421376", QColor(0, 128, 128)},
        {"16711935", QColor(255, 0, 255)},
        {" 0 ", QColor(0, 0, 0)},
        {"", fallback},
        {"abc", fallback},
        {"-2147483640", fallback},
        {"16777216", fallback},
    };
    for (const auto& c : cases) EXPECT_EQ(colorFromText(c.text, fallback), c.colour) << c.text;
    // Red 0x12 ends up in the low byte and blue 0x56 in the high byte, hence 0x563412.
    EXPECT_EQ(colorToText(QColor(0x12, 0x34, 0x56)), QString::number(0x563412));
    EXPECT_EQ(colorToText(colorFromText("8421376", fallback)), "8421376");
}

// The closing loop compares addresses, not contents: if two entries shared a section and key, the
// lookup could return only one of them and the other would fail.
TEST(SettingsTable, KeysAndDefaults) {
    EXPECT_EQ(defaultOf(60617), "111");
    EXPECT_EQ(defaultOf(60621), "/");
    // Checked first because the next line dereferences the result, and because a known parameter
    // without a default differs from an unknown one.
    ASSERT_NE(findSystemParameter(60619), nullptr);
    EXPECT_EQ(findSystemParameter(60619)->defaultValue, nullptr);  // must be configured
    EXPECT_EQ(defaultOf("Entrust_new", "TradeNewRowHeight"), "16");
    EXPECT_EQ(defaultOf("OtcRegisterMgt_Direct", "QueryNotReviewedColor"), "16711935");
    EXPECT_EQ(defaultOf("OtcRegisterChk_Direct", "QueryOptFeePayedColor"), "8421376");
    // An operator without preferences sees exercised, awaiting-exercise, fee-paid and
    // valid contracts in the in-transit list, and not the others.
    for (const char* key : {"chkListExercised", "chkListNoExercise", "chkListOptFeepayed", "chkOptValid"})
        EXPECT_EQ(defaultOf("OtcRegisterMgt_Direct", key), "1") << key;
    for (const char* key : {"chkListCanceled", "chkListModify", "chkListFinished", "chkRetNotReviewed"})
        EXPECT_EQ(defaultOf("OtcRegisterMgt_Direct", key), "0") << key;
    // Every entry is listed once.
    for (const Preference& p : preferences())
        EXPECT_EQ(findPreference(p.section, p.key), &p) << p.section << "/" << p.key;
}

TEST_F(SettingsTest, ColourPreferenceFallsBackToTheTableDefault) {
    EXPECT_EQ(preferenceColor(kSectionRegisterMgt, "QueryCancelColor"), QColor(255, 0, 0));
    kwSetOpConfig(kSectionRegisterMgt, "QueryCancelColor", "32768");
    EXPECT_EQ(preferenceColor(kSectionRegisterMgt, "QueryCancelColor"), QColor(0, 128, 0));
    // Not a decimal number, so the result is the table's red again and not the 32768 stored
    // before.
    kwSetOpConfig(kSectionRegisterMgt, "QueryCancelColor", "red");
    EXPECT_EQ(preferenceColor(kSectionRegisterMgt, "QueryCancelColor"), QColor(255, 0, 0));
}

TEST_F(SettingsTest, FilterBoxesRestoreWithoutReloadingAndStoreOnClick) {
    const QString section = kSectionRegisterMgt;
    kwSetOpConfig(section, "chkListCanceled", "1");
    // The object name is the key each box is stored under, so it must be set before the boxes are
    // attached.
    QCheckBox canceled, exercised, valid;
    canceled.setObjectName("chkListCanceled");
    exercised.setObjectName("chkListExercised");
    exercised.setChecked(true);  // as built
    valid.setObjectName("chkOptValid");
    valid.setChecked(true);
    int reloads = 0;
    restoreAndAttachFilterBoxes(section, {&canceled, &exercised, &valid}, nullptr, [&] { ++reloads; });
    EXPECT_TRUE(canceled.isChecked());   // stored "1"
    EXPECT_TRUE(exercised.isChecked());  // nothing stored: the built state
    EXPECT_TRUE(valid.isChecked());
    EXPECT_EQ(reloads, 0);

    // Restored as ticked, so this click unticks it and stores "0".
    canceled.click();
    EXPECT_EQ(kwGetOpConfig(section, "chkListCanceled", "?"), "0");
    exercised.click();
    EXPECT_EQ(kwGetOpConfig(section, "chkListExercised", "?"), "0");
    valid.click();  // unticking "显示有效" still stores "1"
    EXPECT_FALSE(valid.isChecked());
    EXPECT_EQ(kwGetOpConfig(section, "chkOptValid", "?"), "1");
    // One reload for each of the three clicks, none from restoring.
    EXPECT_EQ(reloads, 3);

    // Built unticked, so the tick can only come from the "1" stored by the click that unticked the
    // other box.
    QCheckBox again;
    again.setObjectName("chkOptValid");
    restoreFilterBox(section, &again);
    EXPECT_TRUE(again.isChecked());
}

TEST_F(SettingsTest, ReportBoxesUseTheirOwnDefaults) {
    QCheckBox onLine, finished;
    onLine.setObjectName("on_line");
    finished.setObjectName("finished");
    // Nothing is stored, so the third argument decides. Both boxes are built unticked, which makes
    // the tick on onLine proof that the default was applied.
    restoreFilterBox(kSectionReportFilter, &onLine, defaultOf(kSectionReportFilter, "on_line"));
    restoreFilterBox(kSectionReportFilter, &finished, defaultOf(kSectionReportFilter, "finished"));
    EXPECT_TRUE(onLine.isChecked());
    EXPECT_FALSE(finished.isChecked());
}

}  // namespace
