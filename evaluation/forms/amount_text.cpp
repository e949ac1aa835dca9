/*
 * Turns an amount into display text with two decimals for Qt labels.
 */
#include "evaluation/forms/amount_text.h"

#include "app/numbers.h"

namespace bex::evaluation {
QString amountText(double value) { return QString::fromStdString(app::FormatReal(value, 2)); }
}  // namespace bex::evaluation
