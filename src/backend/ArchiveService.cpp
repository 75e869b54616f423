// "svc_cwopt_archive": end of day. Moves finished ("4") and cancelled ("5")
// contracts whose end date lies before the given date, with all their versions,
// from the register to its history table.

#include "backend/ServiceCall.h"
#include "backend/Services.h"
#include "codes/Codes.h"
#include "host/db/Connection.h"

namespace otc::backend {

namespace {

// Columns the register and its history table share, in the register's order.
QString sharedColumns(ServiceCall& call) {
    // The subquery keeps only names both tables have: a register column the history table lacks is
    // left out of the copy, and a column only the history table has is left to its default. The
    // explicit list also makes the copy independent of column order in either table.
    const auto rs = call.db().query(QStringLiteral(
        "select a.column_name from user_tab_cols a where a.table_name = 'TOTCOPTIONREGISTER' "
        "and exists (select 1 from user_tab_cols b where b.table_name = 'THISOTCOPTIONREGISTER' "
        "and b.column_name = a.column_name) order by a.column_id"));
    QStringList columns;
    for (const auto& row : rs.rows) columns << row.front().toString().toLower();
    // An empty list would leave the insert and select in archive() without columns.
    if (columns.isEmpty()) throw Refusal(kDatabaseError, QStringLiteral("合约历史表结构不可用"));
    return columns.join(QStringLiteral(", "));
}

void archive(ServiceCall& call) {
    const int before = call.requiredDate(QStringLiteral("l_before_date"), QStringLiteral("归档截止日期"));
    if (call.present(QStringLiteral("l_operator_no"))) call.operatorNo();
    // The subquery lets only the latest version decide, so an older cancelled version does not
    // archive a live contract. The date test is strict: with a limit of 20260131, a contract
    // ending on 20260131 stays.
    const auto rs = call.db().query(
        QStringLiteral(
            "select r.l_contract_no from totcoptionregister r where r.l_serial_modify = "
            "(select max(x.l_serial_modify) from totcoptionregister x where x.l_contract_no = "
            "r.l_contract_no) "
            "and r.c_status in (:finished, :cancelled) and r.l_end_date < :before order by r.l_contract_no"),
        {{QStringLiteral("before"), before},
         {QStringLiteral("finished"), QString(codes::ContractStatus::Finished)},
         {QStringLiteral("cancelled"), QString(codes::ContractStatus::Cancelled)}});
    const QString columns = sharedColumns(call);
    int versions = 0;
    for (const auto& row : rs.rows) {
        const QVariantMap key{{QStringLiteral("no"), row.front().toLongLong()}};
        // Earlier history rows of this number go first, so the copy replaces them instead of
        // doubling them.
        call.db().execute(QStringLiteral("delete from thisotcoptionregister where l_contract_no = :no"), key);
        versions += call.db().execute(QStringLiteral("insert into thisotcoptionregister (%1) select %1 from "
                                                     "totcoptionregister where l_contract_no = :no")
                                          .arg(columns),
                                      key);
        // This must follow the copy, which reads these rows.
        call.db().execute(QStringLiteral("delete from totcoptionregister where l_contract_no = :no"), key);
    }
    // A contract with three versions adds 1 to archive_count and 3 to row_count.
    call.reply().set(QStringLiteral("archive_count"), int(rs.rows.size()));
    call.reply().set(QStringLiteral("row_count"), versions);
}

}  // namespace

int archiveService(const QString& request, QString& reply) { return runService(request, reply, archive); }

}  // namespace otc::backend
