/*
 * Fills a ParameterTable from validParametersSql, sorting rows into base and custom parameters by
 * c_param_type. The rows arrive in ascending l_param_no and the table keeps the first number of a
 * name, so among equal names the lowest number wins.
 */
#include "module/formula/FormulaParams.h"

#include "host/db/Connection.h"
#include "module/formula/FormulaSql.h"

namespace otc::formula {

ParameterTable loadValidParameters(otc::db::Connection& connection) {
    const otc::db::ResultSet rows = connection.query(validParametersSql());
    const int number = rows.columnIndex(QStringLiteral("l_param_no"));
    const int name = rows.columnIndex(QStringLiteral("vc_param_name"));
    const int type = rows.columnIndex(QStringLiteral("c_param_type"));
    const int oracle = rows.columnIndex(QStringLiteral("vc_formula_oralce"));
    ParameterTable table;
    // The statement selects all columns, so positions are looked up by name. Without one of these
    // three the table stays empty; a missing vc_formula_oralce only leaves the custom forms empty.
    if (number < 0 || name < 0 || type < 0) return table;
    for (const auto& row : rows.rows) {
        const qint64 no = row[std::size_t(number)].toLongLong();
        const QString paramName = row[std::size_t(name)].toString();
        if (row[std::size_t(type)].toString() == QLatin1String("1")) {
            table.addBase(paramName, no);
        } else {
            table.addCustom(paramName, no, oracle >= 0 ? row[std::size_t(oracle)].toString() : QString());
        }
    }
    return table;
}

ParameterTable loadValidParameters() { return loadValidParameters(*otc::db::defaultConnection()); }

}  // namespace otc::formula
