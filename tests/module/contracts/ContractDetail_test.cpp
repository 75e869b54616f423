// The contract detail view: its pages, what each reads and when, and what it shows.
#include "module/contracts/ContractDetail.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include "common/TestEnv.h"
#include "host/controls/DataGrid.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/TfrmOtcoptionContractDeatil.h"

using otc::contracts::DetailPage;
using otc::contracts::TfrmOtcoptionContractDeatil;
using otc::host::PromptKind;

namespace {

// Loads contracts into the detail view and checks what its pages show, which queries run and what
// is logged. The view keeps the last contract number and version; Load reads them for the active
// page only, and changing the page reads the kept pair for the new one. Tests therefore depend on
// the order of setActivePage and Load. Expected texts come from the demo data plus one extra
// formula that the fixture inserts.
QString u8(const char* text) { return QString::fromUtf8(text); }

class ContractDetail : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        // Formula 990 has kind 7 and is linked to contract 1002, version 1, which gives that
        // contract a fourth formula whose kind has no text.
        otc::test::TestEnvOptions o;
        // Contract 1002 gets a formula of a kind no screen knows.
        o.fixtureSql = QStringLiteral(
            "insert into totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, "
            "c_cal_field_type, "
            "vc_formula_oralce, vc_formula_excel) values (990, 'x', 'x', '7', '1', '1');"
            "insert into totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, "
            "c_cal_field_type, l_date, l_formula_no) values (3, 1002, 1, '7', 20270622, 990);");
        return o;
    }

    void SetUp() override {
        // The environment comes first, because the view is created against the database it sets
        // up.
        TestEnv::SetUp();
        view = std::make_unique<TfrmOtcoptionContractDeatil>();
        view->resize(900, 300);
        view->show();
    }
    void TearDown() override {
        // The view goes before the environment, so that its queries don't outlive the database
        // they read.
        view.reset();
        TestEnv::TearDown();
    }

    // Reads an element field by its column name; the name must be one the view knows, since the
    // pointer is used unchecked.
    QString text(const char* column) const { return view->field(QString::fromLatin1(column))->text(); }

    // Column texts of a list page as the grid shows them.
    QStringList cells(DetailPage page, const char* field) const {
        // Goes through the grid and not the query, so the result has the texts a user sees, such
        // as names in place of codes, in the order of the rows.
        otc::controls::DataGrid* grid = view->grid(page);
        const int column = grid->columnByField(QString::fromLatin1(field));
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) out << grid->cellText(r, column);
        return out;
    }

    QString logText() {
        QString out;
        QDir dir(env().logDir());
        // Joins all log files in name order and skips one that can't be opened. The text covers
        // everything logged so far, so a match may stem from an earlier step of the same test.
        for (const QString& name : dir.entryList({"*.log"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out += QString::fromUtf8(f.readAll());
        }
        return out;
    }

    std::unique_ptr<TfrmOtcoptionContractDeatil> view;
};

TEST_F(ContractDetail, ElementsShowTheLatestFlowDatesOrNothing) {
    EXPECT_EQ(view->pages()->tabText(0), u8("合约明细"));
    // 1008: exercised (9), return confirmed (10) and its review passed (11); no trigger (8).
    view->Load("1008", "1");
    EXPECT_EQ(text("L_FUND_ID"), "2");
    EXPECT_EQ(text("L_COMBI_ID"), "3");
    EXPECT_EQ(text("C_STATUS"), u8("已完成"));
    EXPECT_EQ(text("EN_BALANCE"), "2,000,000.00");
    EXPECT_EQ(text("EN_FEE_RATE"), "3.0000%");
    EXPECT_EQ(text("C_OPTION_TYPE"), u8("欧式"));
    EXPECT_EQ(text("VC_TARGET_TYPE"), u8("指数"));
    EXPECT_EQ(text("VC_TARGET_CODE"), "399006");
    EXPECT_EQ(text("L_BEGIN_DATE"), "2026-02-02");
    EXPECT_EQ(text("L_END_DATE"), "2026-11-02");
    EXPECT_EQ(text("L_CREATE_DATE"), "2026-02-02");
    EXPECT_EQ(text("L_FEEPAY_DATE"), "2026-02-05");
    // These two dates come from flow records of kind 9 and 10; the trigger date below is empty
    // because 1008 has no record of kind 8.
    EXPECT_EQ(text("L_EXRTCISE_DATE"), "2026-11-02");
    EXPECT_EQ(text("L_BACK_SURE_DATE"), "2026-11-06");
    EXPECT_EQ(text("L_TRIGGER_DATE"), "");
    EXPECT_EQ(text("VC_SUMMARY"), u8("演示: 已完成"));
    EXPECT_EQ(view->field("VC_SUMMARY")->toolTip(), u8("演示: 已完成"));

    // 1005: triggered only.
    view->Load("1005", "1");
    EXPECT_EQ(text("L_TRIGGER_DATE"), "2026-12-18");
    // Also shows that loading 1005 clears the exercise date left by 1008.
    EXPECT_EQ(text("L_EXRTCISE_DATE"), "");
    EXPECT_EQ(text("L_BACK_SURE_DATE"), "");
    EXPECT_EQ(text("C_STATUS"), u8("待行权"));

    // A version that does not exist keeps what the page showed.
    view->Load("1005", "9");
    EXPECT_EQ(text("L_TRIGGER_DATE"), "2026-12-18");
    // A missing part empties the page; the pair kept is the last one given.
    view->Load("", "1");
    EXPECT_EQ(text("C_STATUS"), "");
    // Only non-empty parts replace what is kept. The loads gave 1005 with 1, then 1005 with 9,
    // then an empty number with 1, so 1005 and 1 remain although the page itself was emptied.
    EXPECT_EQ(view->contractNo(), "1005");
    EXPECT_EQ(view->version(), "1");

    const QString log = logText();
    EXPECT_TRUE(log.contains("TfrmOtcoptionContractDeatil.RefreshFooterHint_SQL:\nselect a.L_CONTRACT_NO"));
    // The failed lookup of version 9 is still traced with its parameters.
    EXPECT_TRUE(log.contains("and a.l_serial_modify = :sModifyNo\nFsInsNo=1005\nFsMOdifyNo=9"));
    EXPECT_TRUE(log.contains("TfrmOtcoptionContractDeatil.RefreshFooterHint:FsInsNo or FsMOdifyNo is null:"));
}

TEST_F(ContractDetail, OnlyTheActivePageIsReadAndAPageChangeReadsTheKeptContract) {
    view->Load("1005", "1");
    // None of the list pages has been opened yet, so their queries must still be closed after the
    // load.
    for (DetailPage page : {DetailPage::Formulas, DetailPage::ObserveDates, DetailPage::Flow})
        EXPECT_FALSE(view->query(page)->isActive());
    EXPECT_FALSE(logText().contains("RefreshFORMULA_SQL"));

    // No Load follows: changing the page alone has to fetch the dates of the kept contract 1005.
    view->setActivePage(DetailPage::ObserveDates);
    EXPECT_EQ(cells(DetailPage::ObserveDates, "L_OBSERVE_DATE"),
              QStringList({"20260901", "20261201", "20270301", "20270601"}));
    EXPECT_FALSE(view->query(DetailPage::Formulas)->isActive());
    // The first row is selected after reading, without a click.
    EXPECT_TRUE(view->grid(DetailPage::ObserveDates)->isRowSelected(0));

    // The next row of the list reaches the active page only.
    view->Load("1003", "2");
    EXPECT_EQ(cells(DetailPage::ObserveDates, "L_OBSERVE_DATE"), QStringList({"20261015", "20270415"}));
    EXPECT_EQ(text("C_STATUS"), u8("待行权"));  // 合约明细 was not read again

    view->setActivePage(DetailPage::Formulas);
    EXPECT_EQ(cells(DetailPage::Formulas, "L_FORMULA_NO").size(), 4);
    // Going back to the first page reads it again, and only now the status of 1003 replaces that
    // of 1005.
    view->setActivePage(DetailPage::Elements);
    EXPECT_EQ(text("C_STATUS"), u8("有效"));

    const QString log = logText();
    // A page change logs the kept pair, so these lines show which contract was current at each
    // change.
    EXPECT_TRUE(log.contains("pgcDetailChange:fsinso:1005fsmodifyno:1"));
    EXPECT_TRUE(log.contains("pgcDetailChange:fsinso:1003fsmodifyno:2"));
    EXPECT_TRUE(log.contains("TfrmOtcoptionContractDeatil.RefreshDetail_SQL:\n"));
    // The formula page's trace gives the number only.
    const qsizetype formulas = log.indexOf("TfrmOtcoptionContractDeatil.RefreshFORMULA_SQL:\n");
    ASSERT_GE(formulas, 0);
    const qsizetype tail = log.indexOf("\nFsInsNo=1003", formulas);
    ASSERT_GT(tail, formulas);
    // Forty characters are enough to cover the place where the version would follow the number.
    EXPECT_FALSE(log.mid(tail, 40).contains("FsMOdifyNo"));
}

TEST_F(ContractDetail, ListCellsShowKindsAndFlowMarksAsTexts) {
    view->setActivePage(DetailPage::Formulas);
    view->Load("1002", "1");
    const QStringList kinds = cells(DetailPage::Formulas, "C_CAL_FIELD_TYPE");
    // Three known kinds and the one added by the fixture; the unknown kind keeps its row and just
    // has an empty cell.
    EXPECT_EQ(kinds.size(), 4);
    EXPECT_TRUE(kinds.contains(u8("期权费计算公式")));
    EXPECT_TRUE(kinds.contains(u8("年化收益率计算公式")));
    EXPECT_TRUE(kinds.contains(u8("回款金额计算公式")));
    EXPECT_TRUE(kinds.contains(""));  // kind 7

    // Flow kinds 9, 10 and 11 and the earlier steps, by their dictionary 61188 texts.
    view->setActivePage(DetailPage::Flow);
    view->Load("1008", "1");
    EXPECT_EQ(cells(DetailPage::Flow, "L_FLOW_FLAG"),
              QStringList({u8("合约录入"), u8("合约复核通过"), u8("期权费支付"), u8("期权费支付复核通过"),
                           u8("已行权"), u8("回款确认"), u8("回款复核通过")}));
    // A contract without records of kinds 8, 9 or 11.
    view->Load("1002", "1");
    // The same page now shows a single step, so the seven rows of 1008 were replaced and not added
    // to.
    EXPECT_EQ(cells(DetailPage::Flow, "L_FLOW_FLAG"), QStringList({u8("合约录入")}));

    // An empty version closes the list.
    view->Load("1002", "");
    // An incomplete load must not leave the old contract's steps on screen, so the query is closed
    // and the reason logged.
    EXPECT_FALSE(view->query(DetailPage::Flow)->isActive());
    EXPECT_TRUE(logText().contains("TfrmOtcoptionContractDeatil.RefreshFLOW:FsInsNo or FsMOdifyNo is null:"));
}

TEST_F(ContractDetail, AFailedReadShowsThePageTextAndTheViewStaysUsable) {
    view->setActivePage(DetailPage::Flow);
    view->Load("1008", "1");
    ASSERT_EQ(cells(DetailPage::Flow, "L_SERIAL_NO").size(), 7);
    // Renaming the table makes the next read fail with a real database error.
    db()->execute("alter table totcoptionflow rename to totcoptionflow_gone");
    prompter().expectContaining(PromptKind::Information, u8("查询操作流程出错,出错信息:"));
    view->Load("1002", "1");
    // Confirms that the notice did appear before the next one is expected, so the two failures
    // can't be mixed up.
    env().verify();
    prompter().expectContaining(PromptKind::Information, u8("查询合约明细出错,出错信息:"));
    // The first page fails as well, because its dates are taken from the same flow table.
    view->setActivePage(DetailPage::Elements);
    env().verify();
    db()->execute("alter table totcoptionflow_gone rename to totcoptionflow");
    // With the table back, the same view must load normally, without being created again.
    view->Load("1002", "1");
    EXPECT_EQ(text("C_STATUS"), u8("未复核"));
    EXPECT_TRUE(logText().contains(u8("查询操作流程出错,出错信息:")));
}

TEST(ContractDetailKey, NumbersAndTheKeptPair) {
    EXPECT_EQ(otc::contracts::contractKeyNumber("1005"), 1005);
    // Anything that isn't a number, the empty text included, becomes -1.
    EXPECT_EQ(otc::contracts::contractKeyNumber("abc"), -1);
    EXPECT_EQ(otc::contracts::contractKeyNumber(""), -1);
    otc::contracts::DetailContractKey key;
    // An empty part doesn't overwrite the kept one. After 7 with nothing the key lacks a version;
    // nothing with 2 then completes it to 7 and 2.
    key.store("7", "");
    EXPECT_FALSE(key.complete());
    key.store("", "2");
    EXPECT_TRUE(key.complete());
    EXPECT_EQ(key.params().value("sInsNo").toLongLong(), 7);
    EXPECT_EQ(key.params().value("sModifyNo").toLongLong(), 2);
    // The group name joins date and contract number behind b_, the form the attachment rules treat
    // as a contract's group.
    EXPECT_EQ(otc::contracts::contractAttachmentGroup("20260202", "1008"), "b_20260202_1008");
}

}  // namespace
