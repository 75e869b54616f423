#pragma once
// The number format of the trial calculation: general format with up to 15
// significant digits, "." as decimal separator, no grouping, scientific
// notation from 10^15 upwards and below 0.00001 (1.5E16, 1E-6).

#include <QString>

namespace otc::formula {

QString formatNumber(double value);

// The value as it reads back from its formatted text: every intermediate
// result of the trial is rounded this way, so 0.1 + 0.2 is exactly 0.3.
double roundToShown(double value);

}  // namespace otc::formula
