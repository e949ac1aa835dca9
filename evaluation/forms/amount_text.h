#pragma once
// The amount as the evaluation forms show it in their totals and labels, one
// rule for all of them.
#include <QString>

namespace bex::evaluation {
// FormatReal with 2 decimals.
QString amountText(double value);
}  // namespace bex::evaluation
