// "xvc_cwopt_entr": entry of a new contract ("1") and modification of one
// ("2"), which makes a new version and marks the old one modified.

#include <QRegularExpression>
#include <QSet>

#include "backend/Contracts.h"
#include "backend/FormulaEngine.h"
#include "backend/Services.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"

namespace otc::backend {

namespace {

// Lengths are counted in GBK bytes, where a Chinese character takes two: 16 bytes hold 16 Latin
// letters or 8 Chinese characters.
constexpr int kCodeBytes = 16;
constexpr int kNameBytes = 128;
constexpr int kTargetBytes = 64;
constexpr int kSummaryBytes = 1024;
constexpr int kFormulaBytes = 4000;
// These limits bound the loops over numbered request fields; the counts are checked against them
// before the loops start.
constexpr int kMaxFormulas = 6;
constexpr int kMaxObserveDates = 1000;

// One formula field of the request after parsing. The kind ties it to the amount it computes and
// may occur once per contract version. The Oracle form is the one checked as an expression; the
// Excel form is checked for length and stored.
struct FormulaItem {
    QString name;
    QString caption;
    QString kind;
    QString oracle;
    QString excel;
};

// "l_formula_i" = number | name | caption | kind | Oracle form | Excel form.
FormulaItem parseFormula(const ServiceCall& call, const QString& value, int index) {
    // The leading number, parts[0], is not used: formulas are told apart by their kind and get
    // their stored number from a sequence.
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() < 6)
        throw Refusal(kBadRequest, QStringLiteral("第%1个公式(l_formula_%1)格式不正确").arg(index));
    FormulaItem f;
    f.name = parts[1];
    f.caption = parts[2];
    f.kind = parts[3].trimmed();
    f.oracle = parts[4].trimmed();
    // The Excel form comes last so that it may contain the separator itself: "1|n|c|k|A|x|y" gives
    // the Excel form "x|y". A separator inside an earlier part would shift all parts after it.
    f.excel = parts.mid(5).join(QLatin1Char('|'));
    if (codes::formulaKindOf(f.kind) == 0)
        throw Refusal(kBadRequest, QStringLiteral("第%1个公式的计算类型[%2]无效").arg(index).arg(f.kind));
    if (f.oracle.isEmpty()) throw Refusal(kBadRequest, QStringLiteral("第%1个公式没有oracle公式").arg(index));
    if (GbkLength(f.oracle) > kFormulaBytes || GbkLength(f.excel) > kFormulaBytes ||
        GbkLength(f.caption) > kFormulaBytes || GbkLength(f.name) > kNameBytes)
        throw Refusal(kBadRequest,
                      QStringLiteral("第%1个公式长度超过%2个字节").arg(index).arg(kFormulaBytes));
    for (const QString& part : {f.name, f.caption, f.oracle, f.excel})
        call.checkLength(part, kFormulaBytes, QStringLiteral("第%1个公式").arg(index));
    // Markers and Sumday terms are replaced at evaluation; what is left must be a plain expression.
    QString probe = f.oracle;
    // Both patterns are compiled once. The first matches a parameter marker with or without
    // digits, so "@1@-@2@" becomes "1-1" in the probe.
    static const QRegularExpression markers(QStringLiteral("@\\d*@"));
    static const QRegularExpression sumday(QStringLiteral("Sumday\\s*[\\(\\[]"));
    probe.replace(markers, QStringLiteral("1"));
    // The opening of a Sumday term becomes a plain bracket, and the "]" replacement below closes
    // the square form. "Sumday[@1@*2]" goes through "Sumday[1*2]" and "(1*2]" to "(1*2)". Changing
    // one replacement without the other would leave the brackets unbalanced.
    probe.replace(sumday, QStringLiteral("("));
    probe.replace(QStringLiteral("∞"), QStringLiteral("1"));
    probe.replace(QLatin1Char(']'), QLatin1Char(')'));
    QString bad;
    // Only the probe is rewritten and checked; f.oracle is returned with its markers, since they
    // are needed at evaluation.
    if (!FormulaEngine::safeExpression(probe, &bad))
        throw Refusal(kBadRequest, QStringLiteral("第%1个公式含有不允许的内容【%2】").arg(index).arg(bad));
    return f;
}

bool exists(ServiceCall& call, const QString& sql, const QVariantMap& params) {
    return !call.db().query(sql, params).rows.empty();
}

// The sequence name is placed in the statement as text, so callers pass constants. A database
// failure and an empty or null result both end in a refusal naming the sequence, so a caller that
// gets a number can use it directly.
qint64 nextNumber(ServiceCall& call, const QString& sequence) {
    db::ResultSet rs;
    try {
        rs = call.db().query(QStringLiteral("select %1.nextval from dual").arg(sequence));
    } catch (const db::DbError& e) {
        // An exhausted sequence: no new number until an administrator resets it.
        throw Refusal(kDatabaseError, QStringLiteral("无法取得序列%1的新值：%2").arg(sequence, e.message()));
    }
    if (rs.rows.empty() || rs.rows.front().front().isNull())
        throw Refusal(kDatabaseError, QStringLiteral("无法取得序列%1的新值").arg(sequence));
    return rs.rows.front().front().toLongLong();
}

// A new contract number not used in the register nor in its history.
qint64 newContractNo(ServiceCall& call) {
    // The history has to be searched too, because archiving removes a contract from the register,
    // and archiving a second contract of the same number would delete the first one's history
    // rows. If 57 is taken in either table, the next pass draws 58 from a sequence that steps by
    // one. The loop ends with a free number or with the refusal from nextNumber.
    for (;;) {
        const qint64 no = nextNumber(call, QStringLiteral("seqotcoptioncontractno"));
        const QVariantMap p{{QStringLiteral("no"), no}};
        if (!exists(call, QStringLiteral("select 1 from totcoptionregister where l_contract_no = :no"), p) &&
            !exists(call, QStringLiteral("select 1 from thisotcoptionregister where l_contract_no = :no"), p))
            return no;
    }
}

// Validates the whole request before the first write, then stores the version, its formulas,
// parameters and observation dates, and only then computes the amounts, since the engine is given
// just the contract's key. The flow record and the reply come last. Each failed check throws a
// Refusal, which ends the entry at that point.
void entry(ServiceCall& call) {
    const QString operType = call.text(QStringLiteral("c_oper_type")).trimmed();
    if (operType != QLatin1String("1") && operType != QLatin1String("2"))
        throw Refusal(
            kBadRequest,
            QStringLiteral("操作类型(c_oper_type)[%1]无效，应为1新增或2修改").arg(operType.left(20)));
    const bool modify = operType == QLatin1String("2");
    const int op = call.operatorNo();
    const Terminal terminal = call.terminal();

    // The version being modified.
    std::optional<ContractRow> old;
    if (modify) {
        const qint64 no = call.requiredInt(QStringLiteral("l_contract_no"), QStringLiteral("合约序号"));
        const int serial =
            call.requiredInt32(QStringLiteral("l_serial_modify"), QStringLiteral("合约修改序号"));
        // In a writing request this also locks the row, so the status checked here still holds
        // when the version is marked modified further down.
        old = requireContract(call, no, serial);
        const QString& status = old->status;
        // Both conditions must hold: one of these four statuses and an unpaid fee. A valid
        // contract whose fee has been paid is refused just like one in another status, and the
        // message names both values.
        const bool modifiable = status == codes::ContractStatus::Unreviewed ||
                                status == codes::ContractStatus::Valid ||
                                status == codes::ContractStatus::AwaitingExercise ||
                                status == codes::ContractStatus::ReviewRefused;
        if (old->payStatus != codes::PayStatus::Unpaid || !modifiable)
            throw Refusal(kBadState, QStringLiteral("合约[%1]状态为【%2】、期权费%3，不允许修改")
                                         .arg(no)
                                         .arg(statusText(old->status), payStatusText(old->payStatus)));
    }

    // Elements.
    const QString code = call.text(QStringLiteral("vc_contract_code"));
    // The trimmed text is used for the empty test alone; the code is stored as it was sent,
    // surrounding spaces included.
    if (code.trimmed().isEmpty()) throw Refusal(kBadRequest, QStringLiteral("请输入期权编号"));
    if (GbkLength(code) > kCodeBytes) throw Refusal(kBadRequest, QStringLiteral("期权编号长度不能超过16位"));
    call.checkLine(code, kCodeBytes, QStringLiteral("期权编号"));
    const QString name = call.text(QStringLiteral("vc_contract_name"));
    if (name.trimmed().isEmpty()) throw Refusal(kBadRequest, QStringLiteral("请输入期权名称"));
    call.checkLine(name, kNameBytes, QStringLiteral("期权名称"));

    const qint64 fund = call.requiredInt(QStringLiteral("l_fund_id"), QStringLiteral("基金序号"));
    if (!exists(call, QStringLiteral("select 1 from tfundinfo where l_fund_id = :f"),
                {{QStringLiteral("f"), fund}}))
        throw Refusal(kNotFound, QStringLiteral("基金[%1]不存在").arg(fund));
    const qint64 combi = call.requiredInt(QStringLiteral("l_basecombi_id"), QStringLiteral("组合编号"));
    // The combination is looked up together with the fund, so an existing combination of another
    // fund is refused as well.
    if (!exists(call, QStringLiteral("select 1 from tcombi where l_combi_id = :c and l_fund_id = :f"),
                {{QStringLiteral("c"), combi}, {QStringLiteral("f"), fund}}))
        throw Refusal(kNotFound, QStringLiteral("组合[%1]不属于基金[%2]").arg(combi).arg(fund));
    const qint64 type = call.requiredInt(QStringLiteral("c_warrant_type"), QStringLiteral("期权类型"));
    // A type with parent -1 is a top-level group and not a subtype a contract can have; a subtype
    // whose status is not '1' is refused in the same way.
    if (!exists(call,
                QStringLiteral(
                    "select 1 from totcoptionwarrantype where l_warrant_type_no = :t and c_status = '1' "
                    "and l_warrant_type_parent_no <> -1"),
                {{QStringLiteral("t"), type}}))
        throw Refusal(kNotFound, QStringLiteral("期权类型[%1]不存在或不是有效的期权子类型").arg(type));

    const int begin = call.requiredDate(QStringLiteral("l_begin_date"), QStringLiteral("起始日期"));
    const int end = call.requiredDate(QStringLiteral("l_end_date"), QStringLiteral("结束日期"));
    // Equal dates pass, so a contract may begin and end on the same day.
    if (begin > end) throw Refusal(kBadRequest, QStringLiteral("开始日期不能大于结束日期"));
    // An absent fee or return date is allowed and stored as null. A given one may fall on the
    // begin date but not before it; neither is compared with the end date.
    const auto feePay = call.optionalDate(QStringLiteral("l_feepay_date"), QStringLiteral("期权费支付日期"));
    if (feePay && *feePay < begin)
        throw Refusal(kBadRequest, QStringLiteral("期权费支付日期不能小于开始日期"));
    const auto back = call.optionalDate(QStringLiteral("l_back_date"), QStringLiteral("回款日期"));
    if (back && *back < begin) throw Refusal(kBadRequest, QStringLiteral("回款日期不能小于开始日期"));

    const double balance = call.requiredAmount(QStringLiteral("en_balance"), QStringLiteral("名义本金"));
    // Written as a negated comparison so that NaN is refused too: "balance <= 0" would be false
    // for NaN and let it through.
    if (!(balance > 0)) throw Refusal(kBadRequest, QStringLiteral("名义本金必须大于0"));
    const double feeRate = call.requiredNumber(QStringLiteral("en_fee_rate"), QStringLiteral("期权费率"));
    // Rates are fractions, not percentages: 5% is sent as 0.05, and a value of 5 is refused. Both
    // bounds, 0 and 1, are accepted.
    if (feeRate < 0 || feeRate > 1) throw Refusal(kBadRequest, QStringLiteral("期权费率必须在0到100%之间"));
    const double participation =
        call.requiredNumber(QStringLiteral("en_participation_rate"), QStringLiteral("参与率"));
    if (participation < 0 || participation > 1)
        throw Refusal(kBadRequest, QStringLiteral("参与率必须在0到100%之间"));
    const qint64 basis = call.requiredInt(QStringLiteral("l_drawbenchmrk"), QStringLiteral("计息基数"));
    if (basis != 360 && basis != 365 && basis != 366)
        throw Refusal(kBadRequest, QStringLiteral("计息基数必须为360、365或366"));
    const auto rival = call.optionalInt(QStringLiteral("l_rival_id"), QStringLiteral("交易对手"));
    // The field is read as optional, but a counterparty is required: a missing one gets the same
    // refusal as an unknown one, with empty brackets in the text. The test order matters, since
    // *rival may only be read when it has a value; past this check the insert can read it freely.
    if (!rival || !exists(call, QStringLiteral("select 1 from ttraderival where l_rival_id = :r"),
                          {{QStringLiteral("r"), *rival}}))
        throw Refusal(kNotFound,
                      QStringLiteral("交易对手[%1]不存在").arg(rival ? QString::number(*rival) : QString()));

    // An absent flag means "0"; one that is sent must be exactly "0" or "1" after trimming. The
    // early-termination flag below follows the same rule.
    const QString trigger = call.present(QStringLiteral("c_trigger"))
                                ? call.text(QStringLiteral("c_trigger")).trimmed()
                                : QStringLiteral("0");
    if (trigger != QLatin1String("0") && trigger != QLatin1String("1"))
        throw Refusal(kBadRequest, QStringLiteral("行权监控(c_trigger)应为0或1"));
    const QString advance = call.present(QStringLiteral("c_advance_close_flag"))
                                ? call.text(QStringLiteral("c_advance_close_flag")).trimmed()
                                : QStringLiteral("0");
    if (advance != QLatin1String("0") && advance != QLatin1String("1"))
        throw Refusal(kBadRequest, QStringLiteral("提前终止(c_advance_close_flag)应为0或1"));
    // A missing exercise price is stored as 0, so it cannot be told from a price of 0 that was
    // sent.
    double exercisePrice = 0;
    if (call.present(QStringLiteral("en_exercise_price")))
        exercisePrice = call.requiredAmount(QStringLiteral("en_exercise_price"), QStringLiteral("行权价"));
    if (exercisePrice < 0) throw Refusal(kBadRequest, QStringLiteral("行权价不能小于0"));
    const QString optionType = call.text(QStringLiteral("c_option_type")).trimmed();
    call.checkLine(optionType, 8, QStringLiteral("行权方式"));
    const QString targetType = call.text(QStringLiteral("vc_target_type")).trimmed();
    call.checkLine(targetType, 8, QStringLiteral("标的类型"));
    const QString targetCode = call.text(QStringLiteral("vc_target_code")).trimmed();
    call.checkLine(targetCode, kTargetBytes, QStringLiteral("标的代码"));
    const QString targetName = call.text(QStringLiteral("vc_target_name"));
    call.checkLine(targetName, kTargetBytes, QStringLiteral("标的名称"));
    const QString summary = call.text(QStringLiteral("vc_summary"));
    call.checkLength(summary, kSummaryBytes, QStringLiteral("备注"));

    // Formulas: "l_formula_count" fields "l_formula_1" ... each of its own kind.
    const qint64 formulaCount =
        call.optionalInt(QStringLiteral("l_formula_count"), QStringLiteral("公式个数")).value_or(0);
    if (formulaCount < 0 || formulaCount > kMaxFormulas)
        throw Refusal(kBadRequest, QStringLiteral("公式个数[%1]无效").arg(formulaCount));
    std::vector<FormulaItem> formulas;
    QSet<QString> kinds;
    // Fields are numbered from 1 without gaps. With a count of 2, l_formula_1 and l_formula_2 must
    // be present, and the check after the loop refuses the request if l_formula_3 is there as
    // well, so that a formula beyond the count is not dropped silently.
    for (int i = 1; i <= formulaCount; ++i) {
        const QString field = QStringLiteral("l_formula_%1").arg(i);
        if (!call.present(field))
            throw Refusal(kBadRequest, QStringLiteral("公式个数为%1，但缺少%2").arg(formulaCount).arg(field));
        FormulaItem f = parseFormula(call, call.text(field), i);
        // Amounts are evaluated by kind further down, so two formulas of one kind would leave it
        // open which of them counts.
        if (kinds.contains(f.kind))
            throw Refusal(kBadRequest, QStringLiteral("计算类型[%1]的公式重复").arg(f.kind));
        kinds.insert(f.kind);
        formulas.push_back(std::move(f));
    }
    if (call.present(QStringLiteral("l_formula_%1").arg(formulaCount + 1)))
        throw Refusal(kBadRequest, QStringLiteral("公式个数(l_formula_count)与公式字段个数不符"));

    // Observation dates, within the term.
    const qint64 observeCount =
        call.optionalInt(QStringLiteral("vc_observeinfo_count"), QStringLiteral("观察日个数")).value_or(0);
    if (observeCount < 0 || observeCount > kMaxObserveDates)
        throw Refusal(kBadRequest, QStringLiteral("观察日个数[%1]无效").arg(observeCount));
    std::vector<int> observeDates;
    for (int i = 1; i <= observeCount; ++i) {
        const int d = call.requiredDate(QStringLiteral("l_observeinfo_%1").arg(i), QStringLiteral("观察日"));
        // Both ends of the term are allowed as observation dates.
        if (d < begin || d > end) throw Refusal(kBadRequest, QStringLiteral("观察日必须在起止日期期间"));
        observeDates.push_back(d);
    }

    // The version to write.
    qint64 contractNo = 0;
    // A new contract starts at version 1 and is created today; a modification replaces both values
    // below.
    int serial = 1;
    int createDate = ServiceCall::today();
    if (modify) {
        contractNo = old->contractNo;
        // The new serial follows the highest version of the contract, not the one being modified:
        // with versions 1 to 3 in the register, the new one is 4 whichever was named in the
        // request. The aggregates return a row here, since the old version was found above.
        const auto rs = call.db().query(QStringLiteral("select max(l_serial_modify), min(l_create_date) "
                                                       "from totcoptionregister where l_contract_no = :no"),
                                        {{QStringLiteral("no"), contractNo}});
        serial = rs.rows.front()[0].toInt() + 1;
        // The contract's attachments are filed under its entry date: keep it.
        if (!rs.rows.front()[1].isNull()) createDate = rs.rows.front()[1].toInt();
        ContractRow oldRow = *old;
        // The old version keeps its elements; its status and the terminal fields of this step are
        // what changes. From here on the request writes.
        updateContract(call, oldRow, {{QStringLiteral("c_status"), QString(codes::ContractStatus::Modified)}},
                       terminal);
    } else {
        contractNo = newContractNo(call);
    }

    // Read once, so that the register row, formula links, parameters and observation dates of this
    // version carry the same date.
    const int businessDate = call.businessDate();
    // Fee, yield and return amount go in as 0 and are filled in at the end, once the formulas are
    // stored. The status is unreviewed for a modification too, so a changed contract has to be
    // reviewed again. The term in days is derived from the begin and end dates rather than taken
    // from the request.
    call.db().execute(
        QStringLiteral(
            "insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, "
            "vc_contract_name, "
            "l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, en_fee, "
            "en_participation_rate, "
            "l_drawbenchmrk, l_date, l_begin_date, l_end_date, l_feepay_date, l_back_date, l_rival_id, "
            "l_valid_days, "
            "c_option_type, vc_target_type, vc_target_code, vc_target_name, en_exercise_price, c_status, "
            "c_pay_status, "
            "c_trigger, c_trigger_active, c_advance_close_flag, en_year_yield_rate, en_back_balance, "
            "l_operator_no, "
            "l_create_date, vc_summary, vc_ip_address, vc_mac, vc_volserial_no, vc_terminalinfo_extend) "
            "values "
            "(:no, :serial, :code, :name, :fund, :combi, :type, :balance, :fee_rate, 0, :participation, "
            ":basis, "
            ":l_date, :begin, :end, :feepay, :back, :rival, :days, :option_type, :target_type, :target_code, "
            ":target_name, :exercise_price, :status, :pay, :trigger, '0', :advance, 0, 0, :op, :create_date, "
            ":summary, "
            ":ip, :mac, :vol, :ext)"),
        {{QStringLiteral("no"), contractNo},
         {QStringLiteral("serial"), serial},
         {QStringLiteral("status"), QString(codes::ContractStatus::Unreviewed)},
         {QStringLiteral("pay"), QString(codes::PayStatus::Unpaid)},
         {QStringLiteral("code"), code},
         {QStringLiteral("name"), name},
         {QStringLiteral("fund"), fund},
         {QStringLiteral("combi"), combi},
         {QStringLiteral("type"), type},
         {QStringLiteral("balance"), balance},
         {QStringLiteral("fee_rate"), feeRate},
         {QStringLiteral("participation"), participation},
         {QStringLiteral("basis"), basis},
         {QStringLiteral("l_date"), businessDate},
         {QStringLiteral("begin"), begin},
         {QStringLiteral("end"), end},
         {QStringLiteral("feepay"), feePay ? QVariant(*feePay) : QVariant()},
         {QStringLiteral("back"), back ? QVariant(*back) : QVariant()},
         {QStringLiteral("rival"), *rival},
         {QStringLiteral("days"), daysBetween(begin, end)},
         {QStringLiteral("option_type"), optionType},
         {QStringLiteral("target_type"), targetType},
         {QStringLiteral("target_code"), targetCode},
         {QStringLiteral("target_name"), targetName},
         {QStringLiteral("exercise_price"), exercisePrice},
         {QStringLiteral("trigger"), trigger},
         {QStringLiteral("advance"), advance},
         {QStringLiteral("op"), op},
         {QStringLiteral("create_date"), createDate},
         {QStringLiteral("summary"), summary},
         {QStringLiteral("ip"), terminal.ipAddress},
         {QStringLiteral("mac"), terminal.mac},
         {QStringLiteral("vol"), terminal.volSerialNo},
         {QStringLiteral("ext"), terminal.extend}});

    for (const FormulaItem& f : formulas) {
        // Each version gets formula rows of its own under new numbers, so a modification leaves
        // the formulas of earlier versions untouched.
        const qint64 formulaNo = nextNumber(call, QStringLiteral("seqotcoptformulano"));
        // When the caption is empty, the Excel form is stored in its place.
        call.db().execute(
            QStringLiteral(
                "insert into totcoptionformula (l_formula_no, vc_formula_name, vc_formula_caption, "
                "c_cal_field_type, vc_formula_oralce, vc_formula_excel) values "
                "(:no, :name, :caption, :kind, :oracle, :excel)"),
            {{QStringLiteral("no"), formulaNo},
             {QStringLiteral("name"), f.name},
             {QStringLiteral("caption"), f.caption.isEmpty() ? f.excel : f.caption},
             {QStringLiteral("kind"), f.kind},
             {QStringLiteral("oracle"), f.oracle},
             {QStringLiteral("excel"), f.excel}});
        // The link is what attaches the formula to this contract version; the formula row itself
        // holds no contract number.
        call.db().execute(
            QStringLiteral(
                "insert into totcoptionlinkformula (l_warrant_type_no, l_contract_no, l_serial_modify, "
                "c_cal_field_type, l_date, l_formula_no) values (:type, :no, :serial, :kind, :l_date, :f)"),
            {{QStringLiteral("type"), type},
             {QStringLiteral("no"), contractNo},
             {QStringLiteral("serial"), serial},
             {QStringLiteral("kind"), f.kind},
             {QStringLiteral("l_date"), businessDate},
             {QStringLiteral("f"), formulaNo}});
    }

    // The template's parameters become the contract's (once per contract).
    call.db().execute(
        QStringLiteral(
            "insert into totcoptionlinkparam (l_warrant_type_no, l_contract_no, l_date, l_param_no) "
            "select t.l_warrant_type_no, :no, :l_date, t.l_param_no from totcoptionlinkparam t "
            "where t.l_warrant_type_no = :type and t.l_contract_no = -1 and not exists "
            "(select 1 from totcoptionlinkparam c where c.l_warrant_type_no = t.l_warrant_type_no "
            "and c.l_contract_no = :no and c.l_param_no = t.l_param_no)"),
        {{QStringLiteral("no"), contractNo},
         {QStringLiteral("l_date"), businessDate},
         {QStringLiteral("type"), type}});

    // Observation numbers start at 1 and follow the order of the request, not the order of the
    // dates.
    for (size_t i = 0; i < observeDates.size(); ++i) {
        call.db().execute(
            QStringLiteral(
                "insert into totcoptionobserveinfo (l_contract_no, l_serial_modify, l_observe_no, l_date, "
                "l_observe_date) values (:no, :serial, :n, :l_date, :d)"),
            {{QStringLiteral("no"), contractNo},
             {QStringLiteral("serial"), serial},
             {QStringLiteral("n"), int(i + 1)},
             {QStringLiteral("l_date"), businessDate},
             {QStringLiteral("d"), observeDates[i]}});
    }

    // Amounts the formulas give at entry: the fee must be computable; the yield
    // and the return amount are 0 while their prices are not known yet.
    FormulaEngine engine(call, contractNo, serial);
    // Only the key is filled in, because setContractColumns reads nothing else from the row; the
    // other members keep their defaults and must not be relied on here.
    ContractRow row;
    row.contractNo = contractNo;
    row.serialModify = serial;
    double fee = 0;
    const QString feeKind = codes::formulaKindCode(codes::FormulaOptionFee);
    // Without a fee formula the fee stays 0 and the entry goes on; with one, a failure refuses the
    // whole entry.
    if (kinds.contains(feeKind)) {
        try {
            fee = engine.evaluateKind(feeKind);
        } catch (const Refusal& r) {
            // The engine's error code is kept and its message gets a prefix saying which amount
            // failed.
            throw Refusal(r.code(), QStringLiteral("期权费计算失败：") + r.message());
        }
        if (!withinAmountRange(fee))
            throw Refusal(kFormulaError,
                          QStringLiteral("期权费计算失败：计算结果超出范围，整数部分不能超过16位"));
    }
    // A value the register's column cannot hold counts as not computable.
    const auto tryKind = [&](const QString& kind) {
        // Three cases give 0 here: no formula of this kind, a refusal by the engine, and a result
        // out of range. Other exceptions, such as a database error, are not caught and end the
        // entry.
        if (!kinds.contains(kind)) return 0.0;
        try {
            const double v = engine.evaluateKind(kind);
            return withinAmountRange(v) ? v : 0.0;
        } catch (const Refusal&) {
            return 0.0;
        }
    };
    const double yield = tryKind(codes::formulaKindCode(codes::FormulaYield));
    // Fee and yield are stored before the return amount is evaluated, so the register already
    // holds both when that formula runs. Moving this update below the next evaluation would have
    // it run against the zeros of the insert.
    setContractColumns(call, row,
                       {{QStringLiteral("en_fee"), fee}, {QStringLiteral("en_year_yield_rate"), yield}});
    const double backBalance = tryKind(codes::formulaKindCode(codes::FormulaReturnAmount));
    setContractColumns(call, row, {{QStringLiteral("en_back_balance"), backBalance}});

    // The record belongs to the new version, with an empty reason; for a modification the old
    // version gets no flow record here.
    writeFlow(call, contractNo, serial, modify ? codes::FlowModified : codes::FlowEntry, op, QString(),
              terminal);
    // The caller needs this pair to address the version in later requests such as the review. For
    // a new contract the number is not known before this reply; for a modification the serial
    // differs from the one sent.
    call.reply().set(QStringLiteral("l_contract_no"), contractNo);
    call.reply().set(QStringLiteral("l_serial_modify"), serial);
}

}  // namespace

int entryService(const QString& request, QString& reply) { return runService(request, reply, entry); }

}  // namespace otc::backend
