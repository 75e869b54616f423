#pragma once
// The statements the contract pages send. The entry page's list statement: its
// select list and outer joins, the ticked option types, then the page's own
// condition tail (status filter, query condition, order). The tests and
// benchmarks that run the page's list read this one text.
//
// The detail view's and the element editor's statements follow it. Where a
// statement names :sInsNo and :sModifyNo, they are integer parameters of the
// query; other values are written in as literals.

#include <QString>

#include "module/data/SqlGateway.h"

namespace otc::contracts {

// What the entry and review lists differ in: the entry list reads the end date
// as stored and also the monitoring state and the early termination flag.
enum class ContractListKind { Entry, Review };

// A contract list: its select list and outer joins, the ticked option types,
// then the page's own condition tail.
inline QString contractList(ContractListKind kind, const QString& typeList, const QString& tail) {
    const bool entry = kind == ContractListKind::Entry;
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
)") +
           (entry ? QStringLiteral("       a.l_end_date,\n")
                  : QStringLiteral(
                        "       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,\n")) +
           QStringLiteral(R"(       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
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
)") + (entry ? QStringLiteral("       a.c_trigger_active,\n") : QString()) +
           QStringLiteral(R"(       a.en_year_yield_rate,
       a.en_back_balance,
)") + (entry ? QStringLiteral("       a.c_advance_close_flag,\n") : QString()) +
           QStringLiteral(R"(       a.l_operator_no,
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

inline QString contractEntryList(const QString& typeList, const QString& tail = QString()) {
    return contractList(ContractListKind::Entry, typeList, tail);
}

// ---- one contract version (detail view, element editor, review dialog) -------------------

// The elements of a contract version up to its return date, as the one-contract
// statements read them (aliases b type, d fund, e combination).
inline QString contractVersionColumns() {
    return QStringLiteral(R"(       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
)");
}

// The counterparty (alias c), term, exercise style, underlying and exercise price.
inline QString contractVersionPartyColumns() {
    return QStringLiteral(R"(       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
)");
}

// ---- contract detail view ---------------------------------------------------------------

// The contract condition the detail pages add when both numbers are known.
inline QString detailContractCondition(const QString& alias, bool withContract) {
    if (!withContract) return QString();
    return QStringLiteral("\n and ") + alias + QStringLiteral(".L_CONTRACT_NO = :sInsNo and ") + alias +
           QStringLiteral(".l_serial_modify = :sModifyNo");
}

// 合约明细: the contract version with the business dates of its latest flow
// records of kinds 11 (return confirmed), 8 (monitoring triggered) and 9 (exercised).
inline QString detailElements(bool withContract) {
    return QStringLiteral(R"(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
)") + contractVersionColumns() +
           QStringLiteral(R"(       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 11 order by b.D_DATETIME desc ) m where rownum=1) as L_BACK_SURE_DATE,
)") + contractVersionPartyColumns() +
           QStringLiteral(R"(       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo  and  b.L_FLOW_FLAG= 8 order by b.D_DATETIME desc ) m where rownum=1) as L_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW  b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 9 order by b.D_DATETIME desc ) m where rownum=1) as L_EXRTCISE_DATE
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e
  where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID(+))") +
           detailContractCondition(QStringLiteral("a"), withContract);
}

// 公式: the formulas linked to the contract version.
inline QString detailFormulas(bool withContract) {
    return QStringLiteral(R"(select a.L_FORMULA_NO,
       a.C_CAL_FIELD_TYPE,
       a.VC_FORMULA_NAME,
       a.VC_FORMULA_CAPTION,
       a.VC_FORMULA_ORALCE,
       a.VC_FORMULA_EXCEL
  from TOTCOPTIONFORMULA a ,TOTCOPTIONLINKFORMULA b, TOTCOPTIONREGISTER c
  where b.L_WARRANT_TYPE_NO = c.L_WARRANT_TYPE_NO(+)
  and b.L_CONTRACT_NO = c.L_CONTRACT_NO(+)
  and b.L_SERIAL_MODIFY = c.L_SERIAL_MODIFY(+)
  and a.L_FORMULA_NO = b.L_FORMULA_NO(+)
  and a.C_CAL_FIELD_TYPE = b.C_CAL_FIELD_TYPE(+))") +
           detailContractCondition(QStringLiteral("c"), withContract);
}

// 观察日: the observation dates of the contract version.
inline QString detailObserveDates(bool withContract) {
    return QStringLiteral(R"(select a.L_CONTRACT_NO,
       b.L_SERIAL_MODIFY,
       b.L_OBSERVE_NO,
       b.L_DATE,
       b.L_OBSERVE_DATE
  from TOTCOPTIONOBSERVEINFO b, TOTCOPTIONREGISTER a
  where a.L_CONTRACT_NO(+) = b.L_CONTRACT_NO
        and a.L_SERIAL_MODIFY(+) = b.L_SERIAL_MODIFY)") +
           detailContractCondition(QStringLiteral("a"), withContract);
}

// 操作流程: the flow records of the contract version.
inline QString detailFlow(bool withContract) {
    return QStringLiteral(R"(select b.L_CONTRACT_NO,
       b.L_SERIAL_NO,
       b.L_SERIAL_MODIFY,
       b.L_DATE,
       b.L_OPER_DATE,
       b.L_OPER_TIME,
       b.L_FLOW_FLAG,
       b.L_TRANSACT_OPERATOR,
       b.VC_REFUSE_REASON,
       b.D_DATETIME,
       b.VC_IP_ADDRESS,
       b.VC_MAC,
       b.VC_VOLSERIAL_NO,
       b.VC_TERMINALINFO_EXTEND
  from TOTCOPTIONFLOW b, TOTCOPTIONREGISTER a
  where a.L_CONTRACT_NO(+) = b.L_CONTRACT_NO
        and a.L_SERIAL_MODIFY(+) = b.L_SERIAL_MODIFY)") +
           detailContractCondition(QStringLiteral("a"), withContract);
}

// 交易附件: the entry date that names the contract's attachment group.
inline QString detailCreateDate() {
    return QStringLiteral(
        " select a.L_CREATE_DATE from TOTCOPTIONREGISTER a\n"
        " where a.L_CONTRACT_NO =:sInsNo\n"
        "       and a.L_SERIAL_MODIFY =:sModifyNo");
}

// ---- contract element editor ------------------------------------------------------------

// The property digits of the option type (the number written inside the quotes).
inline QString elementTypeProperties(const QString& typeNo) {
    return QStringLiteral(
               " select VC_PROPERTY_TYPES from totcoptionwarrantypecustom where L_WARRANT_TYPE_NO=") +
           otc::data::sqlLiteral(typeNo);
}

// The option types the editor's (disabled) type selector names.
inline QString elementTypeItems() {
    return QStringLiteral(
        "select l_warrant_type_no, vc_warrant_name from totcoptionwarrantype order by l_warrant_type_no");
}

// The contract version the editor modifies or copies.
inline QString elementContract() {
    return QStringLiteral(R"(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.vc_contract_name,
)") + contractVersionColumns() +
           QStringLiteral(R"(       '' as L_BACK_SURE_DATE,
)") + contractVersionPartyColumns() +
           QStringLiteral(R"(       a.C_ADVANCE_CLOSE_FLAG,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo order by a.L_CONTRACT_NO desc)");
}

// The observation dates of a contract version, in row order.
inline QString elementObserveDates(const QString& contractNo, const QString& version) {
    return QStringLiteral("select L_OBSERVE_DATE from totcoptionobserveinfo t where t.l_contract_no=") +
           otc::data::sqlLiteral(contractNo) + QStringLiteral(" and t.l_serial_modify=") +
           otc::data::sqlLiteral(version);
}

// The attachment rows of a group.
inline QString attachmentsOfGroup(const QString& group) {
    return QStringLiteral(
               " select  S_SVR_PATH  ,     S_SVR_FILE ,  L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID,  "
               "L_MODULE_ID,  "
               "L_FILE_SIZE ,  S_FILE_NAME  ,L_FILE_TYPE  , L_AVAIL_DATE   ,  L_INVAL_DATE   ,   C_ENABLE   "
               ", "
               "S_FILE_CODE, S_FILE_EXT  from  tadjunctlist where S_GROUP_ID=") +
           otc::data::sqlLiteral(group);
}

// One uploaded file of the editor's strip.
struct StripAttachment {
    QString serverFolder;  // with its trailing "/"
    QString serverFile;
    QString operatorNo;
    QString addTime;  // "YYYY-MM-DD HH:mm:ss"
    QString group;
    qint64 size = 0;
    QString name;
    int businessDate = 0;
    QString extension;
};

inline QString insertStripAttachment(const StripAttachment& a) {
    using otc::data::sqlLiteral;
    const QString date = QString::number(a.businessDate);
    return QStringLiteral(
               " insert into tadjunctlist (  S_SVR_PATH  ,     S_SVR_FILE   ,     L_OPERATOR_NO ,    "
               "D_ADDTIME   ,  "
               "S_GROUP_ID,     L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,   L_FILE_TYPE  , L_AVAIL_DATE   "
               ",  "
               "L_INVAL_DATE   ,    C_ENABLE   , S_FILE_CODE, S_FILE_EXT )    values        (") +
           sqlLiteral(a.serverFolder) + QStringLiteral(", ") + sqlLiteral(a.serverFile) +
           QStringLiteral(", ") + sqlLiteral(a.operatorNo) + QStringLiteral(", to_date( ") +
           sqlLiteral(a.addTime) + QStringLiteral(", 'yyyy-MM-DD  HH24:MI:SS') , ") + sqlLiteral(a.group) +
           QStringLiteral(",   '1','") + QString::number(a.size) + QStringLiteral("',") + sqlLiteral(a.name) +
           QStringLiteral(",  '4', '") + date + QStringLiteral("','") + date +
           QStringLiteral("','1','  ', ") + sqlLiteral(a.extension) + QStringLiteral("  )    ");
}

inline QString deleteStripAttachment(const QString& group, const QString& serverFile) {
    return QStringLiteral(" delete  tadjunctlist where S_GROUP_ID = ") + otc::data::sqlLiteral(group) +
           QStringLiteral("  and S_SVR_FILE = ") + otc::data::sqlLiteral(serverFile);
}

// Files the operator uploaded in a new contract's dialog move to the contract's group.
inline QString moveStripAttachments(const QString& newGroup, const QString& operatorNo,
                                    const QString& dialogGroup) {
    QString sql = QStringLiteral("   update tadjunctlist a set a.s_group_id = ") +
                  otc::data::sqlLiteral(newGroup) + QStringLiteral(" where  L_OPERATOR_NO = ") +
                  QString::number(operatorNo.trimmed().toLongLong()) +
                  QStringLiteral(" and   L_MODULE_ID = 1");
    if (!dialogGroup.isEmpty())
        sql += QStringLiteral(" and   S_GROUP_ID = ") + otc::data::sqlLiteral(dialogGroup);
    return sql;
}

// ---- the option type tree of the entry and review pages --------------------------------

inline QString contractTypeTreeTypes() {
    return QStringLiteral(R"(select t.l_warrant_type_parent_no,
       t.l_warrant_type_no,
       t.vc_warrant_code,
       t.vc_warrant_name
  from totcoptionwarrantype t
  where t.c_status = '1'
 order by t.l_warrant_type_no)");
}

inline QString contractTypeTreeChildren(qint64 typeNo) {
    return QStringLiteral(R"(select t.l_warrant_type_parent_no,
       t.l_warrant_type_no,
       t.vc_warrant_code,
       t.vc_warrant_name
  from totcoptionwarrantype t
 where t.l_warrant_type_parent_no = )") +
           QString::number(typeNo) + QStringLiteral(R"(
   and t.c_status = '1'
 order by t.l_warrant_type_no)");
}

// ---- the review page ---------------------------------------------------------------------

inline QString contractCheckList(const QString& typeList, const QString& tail = QString()) {
    return contractList(ContractListKind::Review, typeList, tail);
}

// Contracts that passed their review: a flow record of kind 2.
inline QString contractReviewPassedClause() {
    return QStringLiteral(
        " or EXISTS (select 1 from TOTCOPTIONFLOW e where a.L_CONTRACT_NO=e.L_CONTRACT_NO and "
        "a.L_SERIAL_MODIFY=e.L_SERIAL_MODIFY and e.L_FLOW_FLAG=2)");
}

// ---- the review dialog -------------------------------------------------------------------

// The contract version under review, joined with its flow records (a version
// without any is not found). The contract condition is added only when both
// numbers are known; they are written in as whole numbers.
inline QString contractReviewElements(bool withContract, qint64 contractNo, qint64 version) {
    return QStringLiteral(R"(select a.L_CONTRACT_NO,
       a.Vc_contract_name,
       a.L_SERIAL_MODIFY,
)") + contractVersionColumns() +
           QStringLiteral(R"(       '' as L_BACK_SURE_DATE,
)") + contractVersionPartyColumns() +
           QStringLiteral(R"(       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       '' as C_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.C_ADVANCE_CLOSE_FLAG,
       a.VC_SUMMARY,
       f.VC_REFUSE_REASON as VC_REFUSE_REASON
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e , TOTCOPTIONFLOW f where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID and a.L_CONTRACT_NO = f.L_CONTRACT_NO  and a.l_serial_modify = f.l_serial_modify )") +
           (withContract ? QStringLiteral(" and a.L_CONTRACT_NO = ") + QString::number(contractNo) +
                               QStringLiteral(" and a.l_serial_modify = ") + QString::number(version)
                         : QString()) +
           QStringLiteral(" order by a.L_CONTRACT_NO desc");
}

}  // namespace otc::contracts
