#pragma once
// The code values of the contract and template tables, named once for the
// module and the back end. Codes stored as one-character texts are QLatin1String
// constants (compare them with a QString, or wrap them in QString to store them);
// codes stored as numbers are enums.

#include <QLatin1String>
#include <QString>
#include <array>

namespace otc::codes {

// c_status of a contract version (dictionary 61187).
struct ContractStatus {
    static constexpr QLatin1String Unreviewed{"0"};        // 未复核
    static constexpr QLatin1String Valid{"1"};             // 有效
    static constexpr QLatin1String AwaitingExercise{"2"};  // 待行权
    static constexpr QLatin1String Exercised{"3"};         // 已行权
    static constexpr QLatin1String Finished{"4"};          // 已完成
    static constexpr QLatin1String Cancelled{"5"};         // 已注销
    static constexpr QLatin1String ReviewRefused{"6"};     // 复核拒绝
    static constexpr QLatin1String Modified{"7"};          // 已修改
    static constexpr QLatin1String ReturnUnreviewed{"8"};  // 回款未复核

    // The caption of a code; empty for a code that is not one of the above.
    static QString caption(const QString& code) {
        static const char* const captions[] = {"未复核", "有效",     "待行权", "已行权",    "已完成",
                                               "已注销", "复核拒绝", "已修改", "回款未复核"};
        const int i = digitOf(code);
        return i >= 0 && i <= 8 ? QString::fromUtf8(captions[i]) : QString();
    }

    // Whether the contract is still on its way (entered up to exercised).
    static bool inTransit(const QString& code) {
        const int i = digitOf(code);
        return i >= 0 && i <= 3;
    }

  private:
    static int digitOf(const QString& code) {
        return code.size() == 1 && code[0] >= u'0' && code[0] <= u'9' ? code[0].unicode() - u'0' : -1;
    }
};

// c_pay_status: the option fee payment of a contract version.
struct PayStatus {
    static constexpr QLatin1String Unpaid{"0"};          // 未支付
    static constexpr QLatin1String PaidUnreviewed{"1"};  // 已支付未复核
    static constexpr QLatin1String Paid{"2"};            // 已支付

    // The caption of a code; empty for any other value (lists show "N/A" then).
    static QString caption(const QString& code) {
        if (code == Unpaid) return QStringLiteral("未支付");
        if (code == PaidUnreviewed) return QStringLiteral("已支付未复核");
        if (code == Paid) return QStringLiteral("已支付");
        return QString();
    }
};

// c_oper_type of the register request ("svc_cwopt_registermgt"): the settlement step.
struct RegisterOperation {
    static constexpr QLatin1String FeePayment{"1"};     // 期权费支付
    static constexpr QLatin1String Triggered{"2"};      // 行权监控触发
    static constexpr QLatin1String Exercise{"3"};       // 行权确认
    static constexpr QLatin1String ReturnOfMoney{"4"};  // 回款确认
};

// c_oper_type of the withdrawal request ("svc_cwopt_withdraw"): the step undone.
struct WithdrawOperation {
    static constexpr QLatin1String Delete{"1"};            // 删除合约
    static constexpr QLatin1String FeePayment{"2"};        // 回溯期权费支付
    static constexpr QLatin1String AwaitingExercise{"3"};  // 回溯待行权
    static constexpr QLatin1String Exercise{"4"};          // 回溯行权
    static constexpr QLatin1String ReturnOfMoney{"5"};     // 回溯回款确认
};

// c_busin_flag and c_oper_type of the review request ("svc_cwopt_review").
struct ReviewBusiness {
    static constexpr QLatin1String Contract{"1"};       // 合约复核
    static constexpr QLatin1String FeePayment{"2"};     // 期权费支付复核
    static constexpr QLatin1String ReturnOfMoney{"3"};  // 回款复核
};
struct ReviewOperation {
    static constexpr QLatin1String Approve{"1"};  // 复核通过
    static constexpr QLatin1String Refuse{"2"};   // 复核拒绝
};

// l_flow_flag of totcoptionflow: the kind of step a flow record keeps. The
// column holds the number; dictionary 61188 codes 1 to 9 by their digit and
// 10 to 17 by the letters "a" to "h".
enum FlowKind : int {
    FlowEntry = 1,
    FlowReviewPassed = 2,
    FlowReviewRefused = 3,
    FlowModified = 4,
    FlowFeePaid = 5,
    FlowFeeReviewPassed = 6,
    FlowFeeReviewRefused = 7,
    FlowTriggered = 8,
    FlowExercised = 9,
    FlowMoneyReturned = 10,
    FlowReturnReviewPassed = 11,
    FlowReturnReviewRefused = 12,
    FlowDeleted = 13,
    FlowFeeRolledBack = 14,
    FlowTriggerRolledBack = 15,
    FlowExerciseRolledBack = 16,
    FlowReturnRolledBack = 17,
};

inline constexpr int kFirstFlowKind = FlowEntry;
inline constexpr int kLastFlowKind = FlowReturnRolledBack;

// The dictionary 61188 code of a stored flow kind ("1".."9", "a".."h"); empty
// for a number outside 1 to 17.
inline QString flowKindDictionaryCode(int kind) {
    if (kind < kFirstFlowKind || kind > kLastFlowKind) return QString();
    return kind < 10 ? QString(QChar(u'0' + kind)) : QString(QChar(u'a' + (kind - 10)));
}

// The stored number of a dictionary 61188 code; 0 for a text that is none.
inline int flowKindFromDictionaryCode(const QString& code) {
    if (code.size() != 1) return 0;
    const char16_t c = code[0].unicode();
    if (c >= u'1' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'a' + (kLastFlowKind - 10)) return 10 + (c - u'a');
    return 0;
}

// c_cal_field_type: what a formula computes.
enum FormulaKind : int {
    FormulaExerciseMonitoring = 1,  // 行权监控计算公式
    FormulaOptionFee = 2,           // 期权费计算公式
    FormulaYield = 3,               // 年化收益率计算公式
    FormulaReturnAmount = 4,        // 回款金额计算公式
    FormulaYieldSecondStage = 5,    // 年化收益率二段计算公式
    FormulaYieldThirdStage = 6,     // 年化收益率三段计算公式
};

inline constexpr std::array<int, 6> kFormulaKinds = {1, 2, 3, 4, 5, 6};

// The kind as the column and the requests write it: its digit.
inline QString formulaKindCode(int kind) { return QString::number(kind); }

// The kind of a stored or requested code; 0 for a text that is none.
inline int formulaKindOf(const QString& code) {
    return code.size() == 1 && code[0] >= u'1' && code[0] <= u'6' ? code[0].unicode() - u'0' : 0;
}

inline QString formulaKindCaption(int kind) {
    static const char* const captions[] = {"行权监控计算公式",       "期权费计算公式",
                                           "年化收益率计算公式",     "回款金额计算公式",
                                           "年化收益率二段计算公式", "年化收益率三段计算公式"};
    return kind >= 1 && kind <= 6 ? QString::fromUtf8(captions[kind - 1]) : QString();
}

// A template property: its digit in vc_property_types, its caption, the column
// alias the template list reads it under and, for the properties the template
// editor offers, the object name of the editor's tick box.
struct TemplateProperty {
    int digit;
    const char* caption;
    const char* column;
    const char* boxName;  // empty: not offered by the editor, hidden in the list

    bool offered() const { return *boxName != '\0'; }
};

inline constexpr std::array<TemplateProperty, 9> kTemplateProperties = {{
    {1, "观察日", "watch_date", "chkWatchDate"},
    {2, "行权价格", "exercise_price", "chkExercisePrice"},
    {3, "年化收益率", "profit_ratio", ""},
    {4, "合约价格", "report_price", "chkReportPrice"},
    {5, "合约乘数", "multiple", "chkMultiple"},
    {6, "名义本金", "en_balance", ""},
    {7, "多段收益率", "mult_profit_ratio", "chkMultProfit"},
    {8, "提前终止", "early_end", "chkEarlyEnd"},
    {9, "行权监控", "exercise_watch", "chkExerciseWatch"},
}};

// The property of a digit; its digit is 0 when there is none.
inline constexpr TemplateProperty templateProperty(int digit) {
    for (const TemplateProperty& p : kTemplateProperties)
        if (p.digit == digit) return p;
    return {0, "", "", ""};
}

inline constexpr int kPropertyObservationDates = 1;
inline constexpr int kPropertyMultiStageYield = 7;
inline constexpr int kPropertyEarlyTermination = 8;
inline constexpr int kPropertyExerciseMonitoring = 9;

// The template editor's mode, as the type workspace hands it over.
struct TemplateEditorMode {
    static constexpr QLatin1String Add{"0"};     // a new type under the parent
    static constexpr QLatin1String Copy{"1"};    // a new type copied from the selected one
    static constexpr QLatin1String Modify{"2"};  // the selected type itself
};

}  // namespace otc::codes
