#pragma once
// The demo database plus a few contracts of the shark-fin type (5) for the
// entry and review pages: 2001 awaiting exercise with early termination, 2002
// awaiting exercise without it, 2003 valid past its end date with zero yield,
// return amount and exercise price and a monitoring formula that is met, 2004
// valid with one that is not, 2005 unreviewed with observation dates and
// attachments. Operator 2 is logged in, so the demo contracts operator 1
// entered may be reviewed.

#include <QString>
#include <QStringList>

#include "common/TestEnv.h"

class QAbstractButton;
class QTreeWidget;

namespace otc::controls {
class DataGrid;
}

namespace otc::contracts {
class ContractListPage;
}

namespace otc::contracts::testing {

inline const char* const kTradeFixtureSql = R"SQL(
INSERT INTO totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, en_fee, en_check_fee, en_participation_rate, l_drawbenchmrk, l_date, l_begin_date, l_end_date, l_feepay_date, l_back_date, l_rival_id, l_valid_days, c_option_type, vc_target_type, vc_target_code, vc_target_name, en_exercise_price, c_status, c_pay_status, c_trigger, c_trigger_active, c_advance_close_flag, en_year_yield_rate, en_back_balance, l_operator_no, l_create_date, vc_summary) VALUES
    (2001, 1, 'T2001', '提前终止待行权', 1, 1, 5, 1000000, 0.02, 20000, 20000, 1.0, 365, 20260101, 20260101, 20991231, 20260105, 20991231, 1, 365, '2', '1', '600519', '贵州茅台', 1500, '2', '2', '1', '1', '1', 0.05, 1000, 1, 20260101, ''),
    (2002, 1, 'T2002', '不可提前待行权', 1, 1, 5, 1000000, 0.02, 20000, 20000, 1.0, 365, 20260101, 20260101, 20991231, 20260105, 20991231, 1, 365, '2', '1', '600519', '贵州茅台', 1500, '2', '2', '1', '1', '0', 0.05, 1000, 1, 20260101, ''),
    (2003, 1, 'T2003', '到期有效', 1, 1, 5, 1234567.891, 0.0125, 20000, 20000, 0.8, 365, 20190101, 20190101, 20200101, 20190105, 20200105, 1, 365, '2', '1', '600519', '贵州茅台', 0, '1', '2', '1', '0', '0', 0, 0, 1, 20190101, ''),
    (2004, 1, 'T2004', '监控未触发', 1, 1, 5, 1000000, 0.02, 20000, 20000, 1.0, 365, 20260101, 20260101, 20991231, 20260105, 20991231, 1, 365, '2', '1', '600519', '贵州茅台', 1500, '1', '0', '1', '0', '0', 0.05, NULL, 1, 20260101, ''),
    (2005, 1, 'T2005', '待复核鲨鱼鳍', 1, 1, 5, 2500000, 0.031, 77500, 77500, 0.9, 365, 20261221, 20261222, 20271222, 20261225, 20271225, 2, 365, '2', '1', '600519', '贵州茅台', 1600, '0', '0', '1', '0', '1', 0.05, NULL, 1, 20261221, '待复核的备注');
INSERT INTO totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_oper_date, l_oper_time, l_flow_flag, l_transact_operator, vc_refuse_reason, d_datetime) VALUES
    (2001, 1, 1, 20260101, 20260101, 93000, 1, 1, NULL, '2026-01-01 09:30:00'),
    (2002, 1, 1, 20260101, 20260101, 93000, 1, 1, NULL, '2026-01-01 09:30:00'),
    (2003, 1, 1, 20190101, 20190101, 93000, 1, 1, NULL, '2019-01-01 09:30:00'),
    (2004, 1, 1, 20260101, 20260101, 93000, 1, 1, NULL, '2026-01-01 09:30:00'),
    (2005, 1, 1, 20261221, 20261221, 93000, 1, 1, NULL, '2026-12-21 09:30:00'),
    (2005, 1, 2, 20261221, 20261221, 94000, 4, 1, NULL, '2026-12-21 09:40:00');
INSERT INTO totcoptionobserveinfo (l_contract_no, l_serial_modify, l_observe_no, l_date, l_observe_date) VALUES
    (2005, 1, 1, 20261221, 20270322), (2005, 1, 2, 20261221, 20270622);
INSERT INTO tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, L_MODULE_ID, L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, S_FILE_EXT) VALUES
    ('/b_20261221_2005', 'f1.pdf', 1, '2026-12-21 09:31:00', 'b_20261221_2005', 0, 100, '确认书', 1, 20261221, 20991231, '1', 'C1', '.pdf'),
    ('/b_20261221_2005', 'f2.xlsx', 1, '2026-12-21 09:32:00', 'b_20261221_2005', 0, 100, '询价单', 1, 20261221, 20991231, '1', 'C2', '.xlsx');
INSERT INTO totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel) VALUES
    (2901, '监控满足', '1', '1', '1', '1'), (2902, '监控不满足', '0', '1', '0', '0');
INSERT INTO totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, l_formula_no) VALUES
    (5, 2003, 1, '1', 20190101, 2901), (5, 2004, 1, '1', 20260101, 2902);
)SQL";

class TradeTest : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        o.fixtureSql = QString::fromUtf8(kTradeFixtureSql);
        o.operatorNo = 2;
        return o;
    }
    void TearDown() override;

    // The first column of the first row as text ("" without rows).
    QString value(const QString& sql);
    QStringList rows(const QString& sql);
    // The module log so far.
    QString logText();
};

// Clicks the tree node of the type.
void clickType(QTreeWidget* tree, qint64 typeNo);
// The row of a contract version in the page's list (-1 when absent).
int rowOf(const ContractListPage& page, int contractNo, int version = 1);
// Clicks a row (ctrl held: adds it to the selection).
void clickRow(otc::controls::DataGrid* grid, int row, bool control = false);
// Selects the contract version by a click on its row; fails the test when it is not listed.
void clickContract(ContractListPage& page, int contractNo, int version = 1);
void press(QAbstractButton* button);
// The contract numbers listed, in list order.
QStringList listedContracts(const ContractListPage& page);

}  // namespace otc::contracts::testing
