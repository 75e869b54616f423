/*
 * Turns the contract key and stored column values into the bind values and texts of the detail
 * view. The page texts come from one constant table, indexed by DetailPage; contract number and
 * version become statement parameters and the tail of a trace. The cell functions each take one
 * stored value and look up or format its display text, and detailFieldText and flowFlagText give
 * an empty text for a null or empty value.
 */
#include "module/contracts/ContractDetail.h"

#include "codes/Codes.h"
#include "host/core/HostFunctions.h"

namespace otc::contracts {

namespace {

// The rows must stay in the order of DetailPage, since detailPageTexts uses the enumerator as the
// index without a range check: Flow is 3 and finds 操作流程.
constexpr std::array<DetailPageTexts, 5> kPages = {{
    {"合约明细", "TfrmOtcoptionContractDeatil.RefreshFooterHint_SQL:",
     "TfrmOtcoptionContractDeatil.RefreshFooterHint:FsInsNo or FsMOdifyNo is null:",
     "查询合约明细出错,出错信息:", ""},
    {"公式", "TfrmOtcoptionContractDeatil.RefreshFORMULA_SQL:",
     "TfrmOtcoptionContractDeatil.RefreshFORMULA:FsInsNo or FsMOdifyNo is null:", "查询公式出错,出错信息:",
     "L_FORMULA_NO"},
    {"观察日", "TfrmOtcoptionContractDeatil.RefreshDetail_SQL:",
     "TfrmOtcoptionContractDeatil.RefreshDetail:FsInsNo or FsMOdifyNo is null:", "查询观察日出错,出错信息:",
     "L_OBSERVE_NO"},
    {"操作流程", "TfrmOtcoptionContractDeatil.RefreshFLOW_SQL:",
     "TfrmOtcoptionContractDeatil.RefreshFLOW:FsInsNo or FsMOdifyNo is null:", "查询操作流程出错,出错信息:",
     "L_SERIAL_NO"},
    {"交易附件",
     "交易附件时间SQL:", "TfrmOtcoptionContractDeatil.RefreshAssetDay:FsInsNo or FsMOdifyNo is null:",
     "查询交易附件时间出错,出错信息", ""},
}};

}  // namespace

const DetailPageTexts& detailPageTexts(DetailPage page) { return kPages[static_cast<size_t>(page)]; }

qint64 contractKeyNumber(const QString& text) {
    bool ok = false;
    // Blanks around the number are ignored, so " 12 " gives 12; an empty text fails the conversion
    // too and gives -1.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

QVariantMap DetailContractKey::params() const {
    return {{QStringLiteral("sInsNo"), contractKeyNumber(contractNo_)},
            {QStringLiteral("sModifyNo"), contractKeyNumber(version_)}};
}

QString detailTraceTail(DetailPage page, const DetailContractKey& key) {
    QString tail = QStringLiteral("\nFsInsNo=") + key.contractNo();
    if (page != DetailPage::Formulas) tail += QStringLiteral("\nFsMOdifyNo=") + key.version();
    return tail;
}

QString detailFieldText(const DetailField& field, const QVariant& value) {
    // Tested before the conversions, which would otherwise read a missing date or amount as 0.
    if (value.isNull() || value.toString().isEmpty()) return QString();
    switch (field.shown) {
        case DetailShown::Text:
            return value.toString();
        case DetailShown::Date:
            return GetFormatedDate(static_cast<int>(value.toLongLong()));
        case DetailShown::Money:
            return FormatFloatEx(QStringLiteral("#,##0.00"), value.toDouble());
        case DetailShown::Rate:
            // The column holds a fraction: 0.0525 is formatted as 5.25 and then gets the percent
            // sign.
            return FormatFloatEx(QStringLiteral("#,##0.0000"), value.toDouble() * 100) + QLatin1Char('%');
        case DetailShown::Dictionary:
            return DictionaryA(field.dictionary, value.toString()).name;
    }
    return QString();
}

QString formulaKindText(const QVariant& value) {
    return otc::codes::formulaKindCaption(otc::codes::formulaKindOf(value.toString()));
}

QString flowFlagText(const QVariant& value) {
    if (value.isNull() || value.toString().isEmpty()) return QString();
    bool ok = false;
    const int kind = value.toString().toInt(&ok);
    // A text that is no integer leaves the code empty, and then the dictionary is not asked.
    const QString code = ok ? otc::codes::flowKindDictionaryCode(kind) : QString();
    return code.isEmpty() ? QString() : DictionaryA(61188, code).name;
}

QString contractAttachmentGroup(const QString& createDate, const QString& contractNo) {
    return QStringLiteral("b_") + createDate + QLatin1Char('_') + contractNo;
}

}  // namespace otc::contracts
