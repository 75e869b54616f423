// The report query: its lists, the combinations following the funds, and the
// controls that select nothing.
#include <QCheckBox>
#include <QPushButton>

#include "common/TestEnv.h"
#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "module/query/ConditionSql.h"
#include "module/report/TfrmOtcoptionReportQuery.h"

// gtest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace where QString lives. A failed comparison then shows the quoted text instead of gtest's
// generic print of the string.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace otc::report {
namespace {

class ReportQueryTest : public otc::test::TestEnv {};

// The values keep the list's own order, so the comparisons below check order as well as content.
QStringList values(const otc::controls::Tkwcheckcombo* list) {
    QStringList out;
    for (int i = 0; i < list->itemCount(); ++i) out << list->itemValue(i);
    return out;
}

TEST_F(ReportQueryTest, ListsCombinationsAndTheTextOfItsConditions) {
    QString text;
    modals().on<TfrmOtcoptionReportQuery>([&](TfrmOtcoptionReportQuery* q) {
        EXPECT_EQ(q->combiSelector()->itemCount(), 0);  // no fund chosen: no combination
        q->fundSelector()->setText("2");
        EXPECT_EQ(values(q->combiSelector()), QStringList({"3", "4"}));
        emit q->typeList()->focusEntered();
        EXPECT_EQ(values(q->typeList()), QStringList({"2", "3", "5", "6"}));
        emit q->targetTypeList()->focusEntered();
        EXPECT_EQ(values(q->targetTypeList()), QStringList({"1", "4"}));
        for (QWidget* control : q->controlsWithoutCondition()) EXPECT_FALSE(control->isEnabled());
        EXPECT_EQ(q->controlsWithoutCondition().size(), 11);
        // An unticked picker still holds a date. The begin-date pair stays unticked, and no
        // condition for it appears in the text at the end, so the tick decides and not the date.
        for (auto* picker : {q->dateFrom(), q->dateTo(), q->feeDateFrom(), q->feeDateTo()}) {
            EXPECT_EQ(picker->dateInt(), 20261222);
            EXPECT_FALSE(picker->isChecked());
        }

        q->combiSelector()->setText("4");
        q->typeList()->setText("5,6");
        q->targetTypeList()->setText("4");
        q->stockSelector()->setText("000300");
        // One click on the upper bound ticks the lower bound too, which is why the text has both a
        // >= and a <= part for the fee date.
        q->feeDateTo()->checkbox()->click();
        EXPECT_TRUE(q->feeDateFrom()->isChecked());
        EXPECT_FALSE(q->dateFrom()->isChecked());  // another pair
        q->okButton()->click();
    });
    ASSERT_EQ(TfrmOtcoptionReportQuery::Open(
                  nullptr, text, {.mode = 0, .caption = "报表查询", .ownerKey = "frmOtcoptionReportMain"}),
              1);
    // Each condition is field|operator|value and ^ joins them. A multiple choice such as 5,6 stays
    // one IN value, and the target type is quoted while the warrant types are not.
    EXPECT_EQ(text,
              "a.l_fund_id|IN|2^a.l_combi_id|IN|4^a.l_warrant_type_no|IN|5,6^vc_target_type|IN|'4'"
              "^a.vc_target_code|=|'000300'^a.L_feepay_date>|=|20261222^a.L_feepay_date<|=|20261222");
    EXPECT_TRUE(otc::query::conditionToSql(text).contains(" and a.vc_target_code = '000300' "));
}

}  // namespace
}  // namespace otc::report
