#pragma once
// What the contract detail view shows, apart from its widgets: the pages with
// their trace tags and error texts, the contract key it keeps, the fields of
// the 合约明细 page and how each is shown, and the texts of the list cells
// that are codes.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>

namespace otc::contracts {

// The five tab pages, in tab order.
enum class DetailPage { Elements = 0, Formulas, ObserveDates, Flow, Attachments };

struct DetailPageTexts {
    const char* caption;
    const char* traceTag;   // traced before the statement
    const char* nullTrace;  // traced when the number or the version is missing
    const char* errorText;  // shown (and traced) before the database's message
    const char* rowKey;     // the column a list keeps its current row by; empty for 合约明细
};

const DetailPageTexts& detailPageTexts(DetailPage page);

// The contract version the view shows: each part is kept only when it is given.
class DetailContractKey {
  public:
    void store(const QString& contractNo, const QString& version) {
        if (!contractNo.isEmpty()) contractNo_ = contractNo;
        if (!version.isEmpty()) version_ = version;
    }
    const QString& contractNo() const { return contractNo_; }
    const QString& version() const { return version_; }
    bool complete() const { return !contractNo_.isEmpty() && !version_.isEmpty(); }
    // The integer parameters :sInsNo and :sModifyNo (-1 for a text that is no number).
    QVariantMap params() const;

  private:
    QString contractNo_;
    QString version_;
};

// A contract number or version text as the statements bind it: -1 when it is no number.
qint64 contractKeyNumber(const QString& text);

// The trace of a page's statement: tag, line break, statement, line break,
// "FsInsNo=" + number and, unless the page leaves it out, "FsMOdifyNo=" + version.
// detailTraceTail is what follows the statement.
QString detailTraceTail(DetailPage page, const DetailContractKey& key);

// How a 合约明细 field shows its column.
enum class DetailShown { Text, Date, Money, Rate, Dictionary };

struct DetailField {
    const char* caption;
    const char* column;
    DetailShown shown;
    int dictionary = 0;  // for DetailShown::Dictionary
    const char* objectName = "";
};

inline constexpr std::array<DetailField, 19> kDetailFields = {{
    {"基金编号", "L_FUND_ID", DetailShown::Text, 0, "edtFundId"},
    {"组合编号", "L_COMBI_ID", DetailShown::Text, 0, "edtCombiId"},
    {"期权类型", "VC_WARRANT_NAME", DetailShown::Text, 0, "edtWarrantName"},
    {"期权编号", "VC_CONTRACT_CODE", DetailShown::Text, 0, "edtContractCode"},
    {"合约状态", "C_STATUS", DetailShown::Dictionary, 61187, "edtStatus"},
    {"交易对手", "L_RIVAL_NAME", DetailShown::Text, 0, "edtRivalName"},
    {"名义本金", "EN_BALANCE", DetailShown::Money, 0, "edtBalance"},
    {"起始日期", "L_BEGIN_DATE", DetailShown::Date, 0, "edtBeginDate"},
    {"期权费率", "EN_FEE_RATE", DetailShown::Rate, 0, "edtFeeRate"},
    {"行权方式", "C_OPTION_TYPE", DetailShown::Dictionary, 61190, "edtOptionType"},
    {"标的类型", "VC_TARGET_TYPE", DetailShown::Dictionary, 61189, "edtTargetType"},
    {"标的代码", "VC_TARGET_CODE", DetailShown::Text, 0, "edtTargetCode"},
    {"到期日期", "L_END_DATE", DetailShown::Date, 0, "edtEndDate"},
    {"行权日期", "L_EXRTCISE_DATE", DetailShown::Date, 0, "edtExerciseDate"},
    {"录入日期", "L_CREATE_DATE", DetailShown::Date, 0, "edtCreateDate"},
    {"期权费支付日期", "L_FEEPAY_DATE", DetailShown::Date, 0, "edtFeePayDate"},
    {"回款确认日期", "L_BACK_SURE_DATE", DetailShown::Date, 0, "edtBackSureDate"},
    {"行权触发日期", "L_TRIGGER_DATE", DetailShown::Date, 0, "edtTriggerDate"},
    {"备注", "VC_SUMMARY", DetailShown::Text, 0, "edtSummary"},
}};

// The text a field shows for a stored value (empty for a null value).
QString detailFieldText(const DetailField& field, const QVariant& value);

// 计算类型 of the 公式 list: the kind's caption, nothing for another value.
QString formulaKindText(const QVariant& value);
// 操作标记 of the 操作流程 list: the dictionary 61188 text of the stored kind,
// nothing for an empty value.
QString flowFlagText(const QVariant& value);

// The attachment group of a contract: "b_" + entry date + "_" + contract number.
QString contractAttachmentGroup(const QString& createDate, const QString& contractNo);

}  // namespace otc::contracts
