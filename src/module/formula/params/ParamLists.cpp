/*
 * Translates the two code columns into display texts and finds out whether a parameter name is
 * still referenced. The check runs two statements in turn, custom parameters first and formulas
 * second, and stops at the first hit or failed read.
 */
#include "module/formula/params/ParamLists.h"

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/formula/FormulaSql.h"
#include "module/log/Log.h"

namespace otc::formula {

QString paramTypeText(const QString& code) {
    if (code == QLatin1String("1")) return QStringLiteral("基础参数");
    if (code == QLatin1String("2")) return QStringLiteral("通用自定义参数");
    if (code == QLatin1String("3")) return QStringLiteral("合约自定义参数");
    return QStringLiteral("N/A");
}

QString valueTypeText(const QString& code) {
    static const char* const texts[] = {
        "值",      "字段",    "公式",   "SumdayLessEqual", "SumdayBetween", "SumdayMoreThen",
        "观察日1", "观察日2", "观察日3"};
    // The size test comes first, so an empty code is never indexed, and the range test keeps the
    // index within 0 to 8. Code "3" gives index 2, 公式, while "10" falls through to N/A.
    if (code.size() == 1 && code[0] >= u'1' && code[0] <= u'9')
        return QString::fromUtf8(texts[code[0].unicode() - '1']);
    return QStringLiteral("N/A");
}

namespace {

// Whether the statement has a row; a failed read shows the database's message.
otc::data::ReadResult<int> rowsOf(const QString& sql) {
    return otc::data::readRows(sql, nullptr,
                               otc::data::ReadReport::box(QString(), QString(), otc::host::PromptKind::Stop));
}

}  // namespace

ParamUse checkParamInUse(const QString& name) {
    const auto inCustom = rowsOf(customParamUseSql(name));
    // A failed read has its own result, because returning Free here would let a caller change a
    // parameter that may be in use.
    if (inCustom.failed()) return ParamUse::Failed;
    if (inCustom.value() > 0) {
        AppMsgWarn(QStringLiteral("参数【") + name +
                   QStringLiteral("】在自定义参数中已经被使用，无法修改！"));
        return ParamUse::InCustomParameter;
    }
    const auto inFormula = rowsOf(formulaUseSql(name));
    if (inFormula.failed()) return ParamUse::Failed;
    if (inFormula.value() > 0) {
        AppMsgWarn(QStringLiteral("参数【") + name + QStringLiteral("】在公式中已经被使用，无法修改！"));
        return ParamUse::InFormula;
    }
    return ParamUse::Free;
}

}  // namespace otc::formula
