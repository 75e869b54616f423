/*
 * Builds the sample database that the database tests query, and turns results into text they can
 * compare. The constructor writes the tables and rows into a SQLite file in a temporary directory,
 * lets go of that connection, and then opens the database the tests use from the finished file.
 * Everything else goes through that second connection, held in db. rowsOf flattens a whole result
 * for one comparison, and count gives a table's size, for instance to see whether a statement
 * added or removed rows.
 */
#include "Fixture.h"

#include "common/PgTestServer.h"

namespace otc::db::testing {

// The schema and rows are written through SQLite whichever engine is under test, so there is one
// script to maintain and it must stay in SQLite's syntax. Each Fixture has its own directory and
// file, so changes one test makes to the file do not reach another's.
Fixture::Fixture() {
    const QString file = dir_.filePath(QStringLiteral("fixture.db"));
    db = openSqlite(file);
    // Few constraints are declared, so odd rows are accepted on purpose or by mistake: observe
    // rows for contract 5555 have no register row, and parameter 1 is linked to type 2 on two
    // dates. Flow and observe rows match a contract by l_contract_no and l_serial_modify together,
    // hence the 2 in those of 1003. Figures agree across tables: formula 501 multiplies parameters
    // 1 and 15, which name en_balance and en_fee_rate, and for 1001 that is 1000000 * 0.05 =
    // 50000, its en_fee. Tests may rely on such values, so change related rows together. The text
    // must not contain a closing parenthesis followed by a double quote, which would end the
    // literal.
    db->execute(QStringLiteral(R"(
create table otc_sequence (name text primary key, value integer not null default 0, increment integer not null default 1);
insert into otc_sequence (name) values ('seqotcoptionparam');
insert into otc_sequence (name) values ('seqgeneral');
create table ttraderival (l_rival_id integer, vc_name text);
create table tcombi (l_combi_id integer, vc_combi_no text, vc_combi_name text);
create table tfundinfo (l_fund_id integer, vc_fund_name text);
create table totcoptionwarrantype (l_warrant_type_parent_no integer, l_warrant_type_no integer, vc_warrant_code text,
  vc_warrant_name text, c_status text);
create table totcoptionwarrantypecustom (l_warrant_type_no integer, vc_property_types text, vc_stock_types text);
create table totcoptionregister (l_contract_no integer, l_serial_modify integer, vc_contract_code text, vc_contract_name text,
  l_fund_id integer, l_combi_id integer, l_warrant_type_no integer, en_balance number, en_fee_rate number, en_fee number,
  en_check_fee number, en_participation_rate number, l_drawbenchmrk integer, l_date integer, l_begin_date integer,
  l_end_date integer, l_feepay_date integer, l_back_date integer, l_rival_id integer, l_valid_days integer,
  c_option_type text, vc_target_type text, vc_target_code text, vc_target_name text, en_exercise_price number,
  c_status text, c_pay_status text, c_trigger text, c_trigger_active text, c_advance_close_flag text,
  en_year_yield_rate number, en_back_balance number, l_operator_no integer, l_create_date integer, vc_summary text,
  vc_ip_address text, vc_mac text, vc_volserial_no text, vc_terminalinfo_extend text);
create table totcoptionflow (l_contract_no integer, l_serial_modify integer, l_serial_no integer, l_date integer,
  l_oper_date integer, l_oper_time integer, l_flow_flag integer, l_transact_operator integer, vc_refuse_reason text,
  d_datetime text, vc_ip_address text, vc_mac text, vc_volserial_no text, vc_terminalinfo_extend text);
create table totcoptionobserveinfo (l_contract_no integer, l_serial_modify integer, l_observe_no integer, l_date integer,
  l_observe_date integer);
create table totcoptionformula (l_formula_no integer, vc_formula_name text, vc_formula_caption text, c_cal_field_type text,
  vc_formula_oralce text, vc_formula_excel text);
create table totcoptionlinkformula (l_warrant_type_no integer, l_contract_no integer, l_serial_modify integer,
  c_cal_field_type text, l_date integer, l_formula_no integer);
create table totcoptionparam (l_param_no integer, vc_param_no text, vc_param_name text, c_param_type text,
  c_value_type text, vc_value text, vc_formula_oralce text, vc_describe text, c_status text);
create table totcoptionlinkparam (l_warrant_type_no integer, l_contract_no integer, l_date integer, l_param_no integer);
create table tadjunctlist (S_SVR_PATH text, S_SVR_FILE text, L_OPERATOR_NO integer, D_ADDTIME text, S_GROUP_ID text,
  L_MODULE_ID integer, L_FILE_SIZE integer, S_FILE_NAME text, L_FILE_TYPE text, L_AVAIL_DATE integer,
  L_INVAL_DATE integer, C_ENABLE text, S_FILE_CODE text, S_FILE_EXT text);
create view user_tab_cols as
  select upper(m.name) as table_name, upper(p.name) as column_name
    from sqlite_master m, pragma_table_info(m.name) p where m.type in ('table', 'view');

insert into ttraderival values (1, '对手甲');
insert into ttraderival values (2, '对手乙');
insert into tcombi values (11, 'C11', '组合十一');
insert into tfundinfo values (100, '基金一百');
insert into totcoptionwarrantype values (-1, 1, 'T1', '顶层', '1');
insert into totcoptionwarrantype values (1, 2, 'W2', '雪球', '1');
insert into totcoptionwarrantype values (1, 3, 'W3', '鲨鱼鳍', '1');
insert into totcoptionwarrantypecustom values (2, '139', '(,)');
insert into totcoptionwarrantypecustom values (3, '', '(,)');
-- 1001 has everything; 1002 has no rival, fund or combination; 1003 an unknown type.
insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id, l_combi_id,
  l_warrant_type_no, en_balance, en_fee_rate, en_fee, l_drawbenchmrk, l_begin_date, l_end_date, l_feepay_date, l_back_date,
  l_rival_id, c_status, c_pay_status, l_create_date)
  values (1001, 1, 'C1001', '合约一', 100, 11, 2, 1000000, 0.05, 50000, 365, 20260101, 20261231, 20260105, 20270105, 1, '1', '0', 20251230);
insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id, l_combi_id,
  l_warrant_type_no, l_begin_date, l_end_date, l_feepay_date, l_back_date, l_rival_id, c_status, l_create_date)
  values (1002, 1, 'C1002', '合约二', 999, null, 2, 20260201, 20260801, 20260205, 20260810, 9, '0', 20260130);
insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id, l_combi_id,
  l_warrant_type_no, l_begin_date, l_end_date, l_feepay_date, l_back_date, l_rival_id, c_status, l_create_date)
  values (1003, 2, 'C1003', '合约三', 100, 11, 77, 20260301, 20260901, 20260305, 20260910, 2, '8', 20260228);
insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_flow_flag, d_datetime)
  values (1001, 1, 1, 20260301, 8, '2026-03-01 10:00:00');
insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_flow_flag, d_datetime)
  values (1001, 1, 2, 20260310, 8, '2026-03-10 10:00:00');
insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_flow_flag, d_datetime)
  values (1001, 1, 3, 20260401, 9, '2026-04-01 09:00:00');
insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_flow_flag, d_datetime)
  values (1003, 2, 1, 20260320, 7, '2026-03-20 09:00:00');
insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_flow_flag, d_datetime)
  values (1003, 2, 2, 20260321, 12, '2026-03-21 09:00:00');
insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_flow_flag, d_datetime)
  values (1003, 2, 3, 20260322, 7, '2026-03-22 09:00:00');
insert into totcoptionobserveinfo values (1001, 1, 1, 20260101, 20260601);
insert into totcoptionobserveinfo values (1001, 1, 2, 20260101, 20261201);
insert into totcoptionobserveinfo values (5555, 1, 1, 20260101, 20260701);
insert into totcoptionformula values (501, '期权费', '{名义本金}*{期权费率}', '2', '@1@*@15@', '{名义本金}*{期权费率}');
insert into totcoptionformula values (502, '回款金额', '{名义本金}', '4', '@1@', '{名义本金}');
insert into totcoptionlinkformula values (2, 1001, 1, '2', 20260101, 501);
insert into totcoptionlinkformula values (2, -1, -1, '4', 20260101, 502);
insert into totcoptionparam values (1, null, '名义本金', '1', '2', 'totcoptionregister.en_balance', null, null, '1');
insert into totcoptionparam values (15, null, '期权费率', '1', '2', 'totcoptionregister.en_fee_rate', null, null, '1');
insert into totcoptionlinkparam values (2, -1, 20260101, 1);
insert into totcoptionlinkparam values (2, -1, 20260102, 1);
insert into totcoptionlinkparam values (2, -1, 20260101, 15);
)"));
    // The same rows on the engine under test.
    db.reset();
    // The reset comes first so that this object no longer holds the connection that wrote the file
    // when the file is handed over. From here on db is the connection the tests see.
    db = otc::test::openTestCopyOf(file);
}

// Keeps the order of the result, so a query without an ORDER BY has no dependable text to compare
// with. A result without rows gives an empty list. Separators inside values are not escaped.
QStringList rowsOf(const ResultSet& rs) {
    QStringList out;
    for (const auto& row : rs.rows) {
        QStringList cells;
        // An invalid variant counts as NULL as well as a null one. The mark keeps NULL apart from
        // an empty text: the values 1 and NULL give "1|~", while 1 and '' give "1|".
        for (const QVariant& v : row)
            cells << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("~"));
        out << cells.join(u'|');
    }
    return out;
}

// The name is joined into the statement because a table name cannot be bound as a parameter, so it
// must come from the test's own code. Reading the first cell needs no check for rows: count(*)
// without grouping yields exactly one row, with 0 for an empty table. On a fresh fixture
// totcoptionregister gives 3 and totcoptionflow 6.
int Fixture::count(const QString& table) {
    return db->query(QStringLiteral("select count(*) from ") + table).rows.at(0).at(0).toInt();
}

}  // namespace otc::db::testing
