/*
 * Computes what the contract editor shows and sends, ending in the contract entry request. Picked
 * dates go through toggleObserveDate and formulas through requestFormulaValues; their lists travel
 * in a ContractElements, from which fillEntryRequest writes the packet field by field.
 * fillEntryRequest checks none of its input, so limits such as optionCodeTooLong and clampedRate
 * have to be applied before it. sectionPosition and sectionAtPosition use the same pixel limits
 * and must be changed together.
 */
#include "module/contracts/ContractElement.h"

#include <QRandomGenerator>
#include <array>

#include "codes/Codes.h"
#include "host/core/HostFunctions.h"
#include "module/data/TkwPackage.h"
#include "module/frame/Module.h"

namespace otc::contracts {

QString elementCaption(int modeFlag, bool contractLoaded) {
    if (modeFlag == kElementModify) return QStringLiteral("修改");
    return contractLoaded ? QStringLiteral("复制") : QStringLiteral("新增");
}

// The numbers are joined without padding: date 20240102, time digits 93005 and random number
// 123456 give "b_2024010293005_123456_4".
QString newDialogGroup(int businessDate, int timeDigits, int randomNumber) {
    return QStringLiteral("b_") + QString::number(businessDate) + QString::number(timeDigits) +
           QLatin1Char('_') + QString::number(randomNumber) + QStringLiteral("_4");
}

int dialogGroupRandom() { return QRandomGenerator::global()->bounded(100000, 999999); }

// A Chinese character takes two bytes in GBK, so eight of them just fit the limit of 16 and a
// ninth is too long.
bool optionCodeTooLong(const QString& code) { return GbkLength(code) > kOptionCodeBytes; }

// Gives back text, not a reformatted number: "5.50" stays as typed, "100.5" becomes "100" and
// "abc" becomes "0". The empty text has to return first, because its conversion fails and would
// turn it into "0".
QString clampedRate(const QString& text) {
    if (text.isEmpty()) return text;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return QStringLiteral("0");
    if (value > 100) return QStringLiteral("100");
    if (value < 0) return QStringLiteral("0");
    return text;
}

ObserveDateChange toggleObserveDate(QStringList& dates, const QDate& date, const QDate& begin,
                                    const QDate& end) {
    // Both end dates count as inside the term. The check comes before the list is touched, so a
    // date outside the term leaves the list unchanged even when it is listed.
    if (date > end || date < begin) return ObserveDateChange::OutsideTerm;
    const QString text = otc::frame::formatDate(date);
    // The formatted text is what identifies a date in the list, so entries must come from the same
    // formatDate to be found again.
    if (dates.removeAll(text) > 0) return ObserveDateChange::Removed;
    dates << text;
    return ObserveDateChange::Added;
}

qint64 observeDateNumber(const QString& listed) {
    bool ok = false;
    // Works on a copy because remove changes the string in place. "2024-01-15" gives 20240115;
    // with another separator, as in "2024/01/15", the conversion fails and the result is 0.
    const qint64 n = QString(listed).remove(QLatin1Char('-')).toLongLong(&ok);
    return ok ? n : 0;
}

// Two hidden rows leave 360 - 120 = 240. The count is not limited here: 6 gives 0, and more would
// give a negative height.
int formulaAreaHeight(int hiddenOptionalRows) { return 360 - 60 * hiddenOptionalRows; }

QStringList sectionNames() {
    QStringList names;
    // The names follow the order of ElementSection, so a name's index equals the enumerator's
    // value.
    for (const char* name : {"基金信息", "期权信息", "标的信息", "计算公式", "附件上传", "备注"})
        names << QStringLiteral("    ") + QString::fromUtf8(name);
    return names;
}

int sectionPosition(ElementSection section, int end) {
    switch (section) {
        case ElementSection::Fund:
            return 0;
        case ElementSection::Option:
            return 60;
        case ElementSection::Underlying:
            return 336;
        case ElementSection::Formulas:
            return 386;
        case ElementSection::Attachments:
        case ElementSection::Summary:
            return end;
    }
    return 0;
}

// Reverses sectionPosition for the first four sections: 0, 60, 336 and 386 each give their own
// section back, and 385 still belongs to Underlying. Attachments and Summary are never returned,
// as any position above 385 reads as Formulas.
ElementSection sectionAtPosition(int position) {
    if (position < 60) return ElementSection::Fund;
    if (position < 336) return ElementSection::Option;
    if (position > 385) return ElementSection::Formulas;
    return ElementSection::Underlying;
}

QStringList requestFormulaValues(const std::function<RequestFormula(int kind)>& formulaOf) {
    using namespace otc::codes;
    struct Prefix {
        int kind;
        const char* prefix;
    };
    // The row order decides the order of the values, and with it the number each formula gets in
    // the request.
    static constexpr std::array<Prefix, 6> kOrder = {{
        {FormulaOptionFee, "0|期权费||2|"},
        {FormulaYield, "0|化收益率||3|"},
        {FormulaYieldSecondStage, "0|年化收益率2||5|"},
        {FormulaYieldThirdStage, "0|年化收益率3||6|"},
        {FormulaReturnAmount, "0|回款金额||4|"},
        {FormulaExerciseMonitoring, "0|行权监控||1|"},
    }};
    QStringList values;
    for (const Prefix& p : kOrder) {
        const RequestFormula f = formulaOf(p.kind);
        // Skipped kinds leave no empty entry, so fillEntryRequest can number the fields from 1 to
        // the count without gaps.
        if (f.excel.isEmpty()) continue;
        // The Oracle form comes before the Excel form: for FormulaYield with Oracle form A and
        // Excel form B the value is "0|化收益率||3|A|B".
        values << QString::fromUtf8(p.prefix) + f.oracle + QLatin1Char('|') + f.excel;
    }
    return values;
}

void fillEntryRequest(TkwPackage& p, const ContractElements& e, const ComputerInfo& info) {
    p.SetValue(QStringLiteral("c_oper_type"), e.modify ? QStringLiteral("2") : QStringLiteral("1"));
    // When adding, these two fields are left out altogether rather than sent empty.
    if (e.modify) {
        p.SetValue(QStringLiteral("l_contract_no"), e.contractNo);
        p.SetValue(QStringLiteral("l_serial_modify"), e.version);
    }
    p.SetValue(QStringLiteral("l_operator_no"), e.operatorNo);
    p.SetValue(QStringLiteral("l_fund_id"), e.fundId);
    p.SetValue(QStringLiteral("l_basecombi_id"), e.combiId);
    p.SetValue(QStringLiteral("c_market_no"), QStringLiteral("6"));
    p.SetValue(QStringLiteral("vc_bind_seat"), QStringLiteral("SEAT6"));
    p.SetValue(QStringLiteral("vc_trade_seat"), QStringLiteral("SEAT6"));
    p.SetValue(QStringLiteral("vc_stockholder_id"), QStringLiteral("HOLDER6"));
    p.SetValue(QStringLiteral("c_invest_type"), QStringLiteral("1"));
    p.SetValue(QStringLiteral("vc_report_code"), QStringLiteral("QQXN01"));
    p.SetValue(QStringLiteral("vc_inter_code"), QStringLiteral("QQXN01CW"));
    p.SetValue(QStringLiteral("c_entrust_direction"), QStringLiteral("V"));
    p.SetValue(QStringLiteral("vc_contract_code"), e.contractCode);
    p.SetValue(QStringLiteral("vc_contract_name"), e.contractName);
    p.SetValue(QStringLiteral("c_warrant_type"), e.warrantType);
    p.SetValue(QStringLiteral("c_option_type"), e.optionType);
    p.SetFloat(QStringLiteral("en_balance"), 4, e.balance);
    // The dialog holds percentages and the request takes fractions: 5.25 is sent as 0.0525. The
    // participation rate below is converted the same way.
    p.SetFloat(QStringLiteral("en_fee_rate"), 4, e.feeRatePercent / 100);
    p.SetFloat(QStringLiteral("en_participation_rate"), 4, e.participationPercent / 100);
    p.SetValue(QStringLiteral("l_drawbenchmrk"), e.drawBenchmark);
    p.SetInteger(QStringLiteral("l_begin_date"), e.beginDate);
    p.SetInteger(QStringLiteral("l_end_date"), e.endDate);
    p.SetValue(QStringLiteral("l_rival_id"), e.rivalId);
    p.SetInteger(QStringLiteral("l_feepay_date"), e.feePayDate);
    p.SetInteger(QStringLiteral("l_back_date"), e.backDate);
    p.SetValue(QStringLiteral("vc_target_type"), e.targetType);
    p.SetValue(QStringLiteral("vc_target_code"), e.targetCode);
    p.SetValue(QStringLiteral("vc_target_name"), e.targetName);
    p.SetValue(QStringLiteral("en_exercise_price"), QStringLiteral("0"));
    p.SetValue(QStringLiteral("c_trigger"), e.trigger);
    p.SetValue(QStringLiteral("c_advance_close_flag"),
               e.advanceClose ? QStringLiteral("1") : QStringLiteral("0"));
    p.SetValue(QStringLiteral("judgerisk"), QStringLiteral("0"));
    p.SetValue(QStringLiteral("judgecashavailable"), QStringLiteral("1"));
    p.SetValue(QStringLiteral("c_busin_class"), QStringLiteral("28"));
    p.SetValue(QStringLiteral("c_entrust_origin"), QStringLiteral("0"));
    p.SetValue(QStringLiteral("vc_third_reff"), QString());
    p.SetValue(QStringLiteral("l_extsystem_id"), QStringLiteral("0"));
    p.SetValue(QStringLiteral("vc_ip_address"), info.ipAddress);
    p.SetValue(QStringLiteral("vc_mac"), info.mac);
    p.SetValue(QStringLiteral("vc_volserial_no"), info.volSerialNo);
    p.SetValue(QStringLiteral("vc_terminalinfo_extend"), kwGetTerminalInfo());
    for (int i = 0; i < e.formulas.size(); ++i)
        p.SetValue(QStringLiteral("l_formula_") + QString::number(i + 1), e.formulas.at(i));
    // Sent even when it is 0, unlike the observation date count, which is left out together with
    // its dates when none are listed.
    p.SetInteger(QStringLiteral("l_formula_count"), e.formulas.size());
    if (!e.observeDates.isEmpty()) {
        p.SetInteger(QStringLiteral("vc_observeinfo_count"), e.observeDates.size());
        // Numbering starts at 1 as for the formulas. A listed text that observeDateNumber cannot
        // read still takes its place, with the value 0.
        for (int i = 0; i < e.observeDates.size(); ++i)
            p.SetInteger(QStringLiteral("l_observeinfo_") + QString::number(i + 1),
                         observeDateNumber(e.observeDates.at(i)));
    }
    p.SetValue(QStringLiteral("vc_summary"), e.summary.trimmed());
}

bool attachmentNameAllowed(const QString& name) {
    // The same nine characters are spelled out in attachmentNameMessage, so both must be changed
    // together. An empty name passes this check.
    static const QString forbidden = QStringLiteral("<>/\\|:\"*?");
    for (const QChar c : name)
        if (forbidden.contains(c)) return false;
    return true;
}

QString attachmentNameMessage() {
    return QStringLiteral("附件名称不能包含下列任何字符之一:\n     < > / \\ | : \" * ?");
}

}  // namespace otc::contracts
