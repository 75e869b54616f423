// The entry query and the status colour dialog of the contract lists.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "common/TestEnv.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/core/HostFunctions.h"
#include "module/contracts/TfmOtcoptionEntryQuery.h"
#include "module/contracts/TfrmOtcoptionRegChkColorDlg.h"
#include "module/frame/Settings.h"
#include "module/query/ConditionSql.h"

// Lets gtest print a QString as readable text in failure messages. It stands in the global
// namespace, where QString lives, so that argument-dependent lookup finds it.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace otc::contracts {
namespace {

using otc::host::PromptKind;

// Shared by both openings of the dialog; the caption reappears inside the detail label's sentence.
const otc::query::QueryOptions kEntry{
    .mode = 0, .caption = "合约查询", .ownerKey = "frmOtcoptionContractEntry"};

class EntryQueryTest : public otc::test::TestEnv {};

// Fills in the dialog, checks the condition text and the SQL made from it, then reopens the dialog
// with that text to show that nothing is lost on the way back.
TEST_F(EntryQueryTest, DefaultsListsAndTheTextOfItsConditions) {
    QString text;
    modals().on<TfmOtcoptionEntryQuery>([&](TfmOtcoptionEntryQuery* q) {
        EXPECT_EQ(q->detailLabel()->text(), "设置合约查询的详细查询条件");
        for (auto* picker : {q->dateFrom(), q->dateTo()}) {
            EXPECT_EQ(picker->dateInt(), 20261222);
            EXPECT_FALSE(picker->isChecked());
        }
        EXPECT_EQ(q->payStatusList()->itemCount(), 0);  // filled on first use
        // Emitted twice on purpose: the second focus must not append the three entries again.
        emit q->payStatusList()->focusEntered();
        emit q->payStatusList()->focusEntered();
        EXPECT_EQ(q->payStatusList()->items(), QStringList({"0|未支付", "1|已支付未复核", "2|已支付"}));
        emit q->statusList()->focusEntered();
        EXPECT_EQ(q->statusList()->itemValue(0), "0");
        EXPECT_EQ(q->statusList()->itemCount(), 9);

        q->dateFrom()->checkbox()->click();  // ticking the start ticks the end
        EXPECT_TRUE(q->dateTo()->isChecked());
        // Set after the tick, so the range runs from the default 20261222 to 20270131.
        q->dateTo()->setDateInt(20270131);
        q->fundSelector()->setText("1,2");
        q->combiSelector()->setText("2");
        q->statusList()->setText("1,2");
        q->payStatusList()->setText("0");
        // The quote in the code checks the escaping: OTC'1 has to come out as 'OTC''1'.
        q->codeEdit()->setText("OTC'1");
        q->okButton()->click();
    });
    ASSERT_EQ(TfmOtcoptionEntryQuery::Open(nullptr, text, kEntry), 1);
    // Conditions are joined by '^' and their parts by '|'. In the date conditions the comparison
    // is split, '>' staying with the field and '=' standing as the operator. Pay status and code
    // carry quotes, the ids and the status do not.
    EXPECT_EQ(text,
              "a.l_fund_id|IN|1,2^a.l_combi_id|IN|2^a.c_status|IN|1,2^a.c_pay_status|IN|'0'"
              "^a.L_end_date>|=|20261222^a.L_end_date<|=|20270131^a.vc_contract_code|=|'OTC''1'");
    EXPECT_EQ(
        otc::query::conditionToSql(text),
        "  and a.l_fund_id IN (1,2)  and a.l_combi_id IN (2)  and a.c_status IN (1,2)  and a.c_pay_status IN "
        "('0')  and a.L_end_date> = 20261222  and a.L_end_date< = 20270131  and a.vc_contract_code = "
        "'OTC''1'  ");

    // Opened again with that text, the lists that fill themselves on first use show their ticks.
    const QString before = text;
    modals().on<TfmOtcoptionEntryQuery>([&](TfmOtcoptionEntryQuery* q) {
        // No focusEntered is emitted this time, so the values must be there before the lists are
        // first used.
        EXPECT_EQ(q->payStatusList()->text(), "0");
        EXPECT_EQ(q->statusList()->text(), "1,2");
        EXPECT_TRUE(q->dateFrom()->isChecked());
        q->okButton()->click();
    });
    ASSERT_EQ(TfmOtcoptionEntryQuery::Open(nullptr, text, kEntry), 1);
    EXPECT_EQ(text, before);
}

// The colour keys each way of leaving the dialog writes.
TEST_F(EntryQueryTest, TheColourDialogWritesEveryKeyOnlyOnOk) {
    const char* section = "OtcRegisterChk_Direct";
    // In the order of the dialog's rows: row 0 writes the first key, row 5 the last.
    const QStringList keys = {"QueryModifyColor",    "QueryCancelColor",      "QueryNoExerciseColor",
                              "QueryExercisedColor", "QueryOptFeePayedColor", "QueryFinishColor"};
    auto stored = [&] {
        QStringList values;
        // The default "-" marks a key that was not written, which a stored colour number cannot be
        // mistaken for.
        for (const QString& key : keys) values << kwGetOpConfig(section, key, "-");
        return values;
    };
    // The colour a row writes when none was set for it. It is taken from a dialog's palette
    // because it depends on the style in use.
    const QString windowText = QString::number(
        otc::frame::settings::colorToText(TfrmOtcoptionRegChkColorDlg().palette().color(QPalette::WindowText))
            .toInt());

    {  // 恢复默认 then 取消: nothing written
        // Has to come first: the blocks share one database, and only here are the keys still
        // unwritten.
        TfrmOtcoptionRegChkColorDlg dialog;
        dialog.resetButton()->click();
        dialog.cancelButton()->click();
        EXPECT_EQ(stored(), QStringList(6, "-"));
    }
    {  // as the review page fills it: three rows, three hidden; all six written
        TfrmOtcoptionRegChkColorDlg dialog;
        dialog.setWindowTitle("合约复核颜色设置");
        dialog.setRowText(0, "未复核");
        dialog.setRowColour(0, Qt::blue);
        dialog.setRowText(1, "复核拒绝");
        dialog.setRowColour(1, Qt::red);
        dialog.setRowText(2, "复核通过");
        // Hiding a row does not exclude it from saving; its key receives the window text colour.
        for (int row : {3, 4, 5}) dialog.setRowVisible(row, false);
        prompter().expect(PromptKind::Colour, "",
                          otc::host::testing::ScriptedPrompter::colour(QColor(0, 128, 0)));
        dialog.rowButton(2)->click();
        EXPECT_EQ(dialog.rowTextColour(2), QColor(0, 128, 0));
        dialog.okButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The numbers hold blue * 65536 + green * 256 + red: blue gives 255 * 65536 = 16711680,
        // red 255, and the picked QColor(0, 128, 0) gives 128 * 256 = 32768.
        EXPECT_EQ(stored(), QStringList({"16711680", "255", "32768", windowText, windowText, windowText}));
    }
    {  // 恢复默认 then 确定
        TfrmOtcoptionRegChkColorDlg dialog;
        EXPECT_TRUE(dialog.rowLabel(4)->isHidden());
        dialog.resetButton()->click();
        dialog.okButton()->click();
        // The defaults replace the values of the block before, the hidden row 4 included. In the
        // same coding 8421376 is blue and green at 128, and 32896 is green and red at 128.
        EXPECT_EQ(stored(), QStringList({"16711680", "255", "8421376", "128", "32768", "32896"}));
    }
}

}  // namespace
}  // namespace otc::contracts
