#pragma once
// The statements the contract pages send. The entry page's list statement: its
// select list and outer joins, the ticked option types, then the page's own
// condition tail (status filter, query condition, order). The tests and
// benchmarks that run the page's list read this one text.

#include <QString>

namespace otc::contracts {

inline QString contractEntryList(const QString& typeList, const QString& tail = QString()) {
    return QStringLiteral(R"(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id ,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       a.l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.c_trigger_active,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.c_advance_close_flag,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in ()") +
           typeList + QStringLiteral(R"()
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+))") +
           tail;
}

}  // namespace otc::contracts
