// The in-transit query and the in-transit colour dialog.
#include <QCheckBox>
#include <QPushButton>

#include "common/TestEnv.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/core/HostFunctions.h"
#include "module/intransit/TfrmOtcoptionRegMgntColorDlg.h"
#include "module/intransit/TfrmOtcoptionRegmgtQuery.h"

// Lets a failed comparison print the text itself. GoogleTest finds the function by the namespace
// of its argument, and QString lives in the global one, so this must stay outside the namespace
// below.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace otc::intransit {
namespace {

using otc::host::PromptKind;

class RegmgtQueryTest : public otc::test::TestEnv {};

// The page decides which statuses its query offers by passing them in the EntryStatus parameter,
// while the pay statuses are the same three for both pages.
TEST_F(RegmgtQueryTest, TheStatusListOffersThePagesCodes) {
    struct Case {
        const char* page;
        QStringList params;
        QStringList codes;
    };
    // The second case puts another parameter first, so EntryStatus has to be found by its name and
    // not by its place.
    const Case cases[] = {
        {"frmOtcoptionRegmgt", {"EntryStatus=1,2,3,4,5,7,8"}, {"1", "2", "3", "4", "5", "7", "8"}},
        {"frmOtcoptionRegisterCheck", {"Other=1", "EntryStatus=1,2,3,8"}, {"1", "2", "3", "8"}},
    };
    for (const Case& c : cases) {
        QString text;
        modals().on<TfrmOtcoptionRegmgtQuery>([&](TfrmOtcoptionRegmgtQuery* q) {
            // The entries are filled in on focus, so the signal comes before the list is read.
            emit q->statusList()->focusEntered();
            QStringList codes;
            for (int i = 0; i < q->statusList()->itemCount(); ++i) codes << q->statusList()->itemValue(i);
            EXPECT_EQ(codes, c.codes) << c.page;
            emit q->payStatusList()->focusEntered();
            EXPECT_EQ(q->payStatusList()->itemCount(), 3);
            // Fields are filled in before cancelling, so that the empty text below shows they were
            // dropped.
            q->statusList()->setText("2");
            q->nameEdit()->setText("雪球");
            q->cancelButton()->click();
        });
        EXPECT_EQ(TfrmOtcoptionRegmgtQuery::Open(
                      nullptr, text, {.mode = 0, .caption = "在途管理查询", .ownerKey = c.page}, c.params),
                  0);
        EXPECT_EQ(text, "");
    }
}

TEST_F(RegmgtQueryTest, ADateRangeCountsOnlyWithBothEndsTicked) {
    QString text;
    modals().on<TfrmOtcoptionRegmgtQuery>([&](TfrmOtcoptionRegmgtQuery* q) {
        // Ticking the upper end ticks the lower one too, which is how both ends come to count from
        // a single click.
        q->dateTo()->checkbox()->click();
        EXPECT_TRUE(q->dateFrom()->isChecked());
        q->dateFrom()->setDateInt(20260101);
        q->codeEdit()->setText("C1");
        q->nameEdit()->setText("雪球");
        q->okButton()->click();
    });
    ASSERT_EQ(
        TfrmOtcoptionRegmgtQuery::Open(
            nullptr, text, {.mode = 0, .caption = "在途管理查询", .ownerKey = "frmOtcoptionRegmgt"}, {}),
        1);
    // Conditions are joined by ^ and split by bars into field, operator and value. For the dates
    // the > or < stays with the field name and = stands in the middle. Text is quoted and dates
    // are plain numbers; the upper date was not set here, so it is the one the picker came up
    // with.
    EXPECT_EQ(
        text,
        "a.vc_contract_code|=|'C1'^a.vc_contract_name|=|'雪球'^a.L_date>|=|20260101^a.L_date<|=|20261222");
}

TEST_F(RegmgtQueryTest, TheColourDialogStoresItsSevenKeys) {
    const char* section = "OtcRegisterMgt_Direct";
    const QStringList keys = {"QueryModifyColor",     "QueryCancelColor",      "QueryNoExerciseColor",
                              "QueryExercisedColor",  "QueryOptFeePayedColor", "QueryFinishColor",
                              "QueryNotReviewedColor"};
    // The fallback "-" makes a key that was not stored visible in the comparison.
    auto stored = [&] {
        QStringList values;
        for (const QString& key : keys) values << kwGetOpConfig(section, key, "-");
        return values;
    };
    TfrmOtcoptionRegMgntColorDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "场外在途管理颜色设置");
    EXPECT_EQ(dialog.rowCount(), 7);
    // Starts from the built-in colours, so the expected numbers do not depend on stored ones.
    dialog.resetButton()->click();
    prompter().expect(PromptKind::Colour, "", otc::host::testing::ScriptedPrompter::colour(QColor(1, 2, 3)));
    dialog.rowButton(6)->click();  // "6.回款未复核指令"
    EXPECT_EQ(dialog.rowColour(6), QColor(1, 2, 3));
    prompter().expect(PromptKind::Colour, "", otc::host::testing::ScriptedPrompter::cancelled());
    dialog.rowButton(0)->click();  // cancelled: unchanged
    dialog.okButton()->click();
    // Each number is red + 256 * green + 65536 * blue: (0, 128, 128) gives 8421376 and the chosen
    // (1, 2, 3) gives 197121. The first value is still the default, as its colour prompt was
    // cancelled.
    EXPECT_EQ(stored(), QStringList({"16711680", "255", "8421376", "128", "32768", "32896",
                                     QString::number(1 + 2 * 256 + 3 * 65536)}));

    TfrmOtcoptionRegMgntColorDlg again;
    // The reset replaces the colour stored a moment ago by the built-in one, 255 + 255 * 65536 =
    // 16711935.
    again.resetButton()->click();
    again.okButton()->click();
    EXPECT_EQ(stored().last(), "16711935");
}

}  // namespace
}  // namespace otc::intransit
