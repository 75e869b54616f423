// The named codes against the dictionaries the demo database carries: every
// flow kind a service writes has its dictionary 61188 item, and the captions
// of the status codes are the texts of dictionary 61187.

#include "codes/Codes.h"

#include <gtest/gtest.h>

#include "common/TestEnv.h"

namespace {

using namespace otc::codes;

class CodesTest : public otc::test::TestEnv {
  protected:
    // Reads the items of one dictionary into a hash from item code to item name. insert()
    // overwrites, so a code listed twice counts once and the sizes checked below are numbers of
    // distinct codes.
    QHash<QString, QString> dictionary(int number) {
        const auto rs = db()->query(
            QStringLiteral("select c_lemma_item, vc_item_name from TDICTIONARY where L_dictionary_no = %1")
                .arg(number));
        QHash<QString, QString> items;
        for (const auto& row : rs.rows) items.insert(row[0].toString(), row[1].toString());
        return items;
    }
};

TEST_F(CodesTest, EveryFlowKindHasItsDictionaryItemAndBack) {
    const QHash<QString, QString> items = dictionary(61188);
    // With the loop below this rules out surplus items as well as missing ones, as long as the
    // kinds run from 1 to kLastFlowKind and have different codes.
    ASSERT_EQ(items.size(), kLastFlowKind);
    for (int kind = kFirstFlowKind; kind <= kLastFlowKind; ++kind) {
        const QString code = flowKindDictionaryCode(kind);
        EXPECT_TRUE(items.contains(code)) << kind << " -> " << code.toStdString();
        EXPECT_EQ(flowKindFromDictionaryCode(code), kind) << code.toStdString();
    }
    EXPECT_EQ(flowKindDictionaryCode(FlowMoneyReturned), QStringLiteral("a"));
    EXPECT_EQ(flowKindDictionaryCode(FlowReturnRolledBack), QStringLiteral("h"));
    EXPECT_EQ(items.value(flowKindDictionaryCode(FlowMoneyReturned)), QStringLiteral("回款确认"));
    for (const int outside : {0, -1, 18, 100})
        EXPECT_TRUE(flowKindDictionaryCode(outside).isEmpty()) << outside;
    // Reading back is strict about case and length: "A", "10" and "aa" give 0 just as the empty
    // text does, and 0 is no flow kind.
    for (const char* other : {"", "0", "i", "A", "10", "aa"})
        EXPECT_EQ(flowKindFromDictionaryCode(QString::fromLatin1(other)), 0) << other;
}

TEST_F(CodesTest, ContractStatusCaptionsAreTheDictionaryTexts) {
    const QHash<QString, QString> items = dictionary(61187);
    // Stops the test when the dictionary comes back empty or short; with no items the loop would
    // compare nothing and still pass.
    ASSERT_EQ(items.size(), 9);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        EXPECT_EQ(ContractStatus::caption(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(ContractStatus::caption(QStringLiteral("9")).isEmpty());
    EXPECT_TRUE(PayStatus::caption(QStringLiteral("3")).isEmpty());
    EXPECT_TRUE(PayStatus::caption(QString()).isEmpty());
}

TEST(Codes, FormulaKindsReadOnlyTheirDigit) {
    for (int kind : kFormulaKinds) {
        EXPECT_EQ(formulaKindOf(formulaKindCode(kind)), kind);
        EXPECT_FALSE(formulaKindCaption(kind).isEmpty());
    }
    // A kind is read from the whole text: " 1" is not trimmed and "12" is not taken for its first
    // digit.
    for (const char* other : {"", "0", "7", " 1", "12", "a"})
        EXPECT_EQ(formulaKindOf(QString::fromLatin1(other)), 0) << other;
}

}  // namespace
