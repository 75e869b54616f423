// Feeds arbitrary formula texts to the check, the translation and the trial
// reduction: none may crash, hang or grow without bound.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "module/formula/FormulaCheck.h"
#include "module/formula/FormulaTranslate.h"
#include "module/formula/TrialCalc.h"

using namespace otc::formula;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    (void)checkFormula(text);

    static const ParameterTable params = [] {
        ParameterTable t;
        t.addBase(QStringLiteral("A"), 1);
        t.addBase(QStringLiteral("max"), 2);
        t.addCustom(QStringLiteral("X"), 31, QStringLiteral("greatest(@1@-@2@,0)"));
        return t;
    }();
    const TranslateResult translated = translateFormula(text, params);
    // Every "if(" adds a bounded amount of text; anything else would be a runaway.
    if (translated.oracle.size() > 64 * text.size() + 64) __builtin_trap();

    const QList<TrialItem> items = scanTrialItems(text);
    QStringList values;
    for (qsizetype i = 0; i < items.size(); ++i) values << QString::number(i % 7 + 0.5);
    (void)reduceFormula(substituteTrialValues(text, items, values));
    (void)reduceFormula(text);
    return 0;
}
