#pragma once
// Rules a formula's Excel form must pass before it is translated and stored.

#include <QString>

namespace otc::formula {

struct CheckResult {
    bool ok = true;
    int rule = 0;     // number of the first rule broken (1 to 8), 0 when the text passes
    QString match;    // the text the rule's expression matched (empty for rule 1)
    QString message;  // the warning shown to the user
};

// Tests the trimmed text against the rules in their fixed order; the first
// broken rule stops the check. An empty formula passes.
CheckResult checkFormula(const QString& text);

}  // namespace otc::formula
