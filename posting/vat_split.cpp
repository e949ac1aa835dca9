#include "posting/vat_split.h"

#include <cmath>

#include "app/numbers.h"
#include "app/strings.h"
#include "platform/base/error.h"

namespace bex::posting {
namespace {
double factor(double ratePercent) {
  const double f = 1 + ratePercent / 100;
  if (!std::isfinite(f) || !(f > 0)) throw Error(kInvalidRate);
  return f;
}

// Beyond this a double no longer holds every cent (2^53 cents is about 9e13).
constexpr double kLargestAmount = 1e13;

double finite(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= kLargestAmount) throw Error(kInvalidAmount);
  return x;
}
}  // namespace

VatSplit SplitAmount(double amount, bool isNet, double ratePercent) {
  const double f = factor(ratePercent);
  finite(amount);
  VatSplit s;
  s.Brutto = finite(bex::app::RoundToCents(finite(isNet ? amount * f : amount)));
  s.Netto = finite(bex::app::RoundToCents(finite(isNet ? amount : amount / f)));
  // Both are whole cents, so their difference rounds to the exact cent count.
  s.USTBetrag = bex::app::RoundToCents(s.Brutto - s.Netto);
  return s;
}

std::string PreviewAmount(const std::string& amountText, bool isNet, double ratePercent) {
  if (bex::app::TrimStr(amountText).empty()) return "???";
  const double amount = bex::app::StrToRealLoose(amountText);
  const double f = 1 + ratePercent / 100;
  if (!std::isfinite(f) || !(f > 0)) return "???";
  const std::string text = bex::app::FormatReal(isNet ? amount * f : amount / f, 2);
  return text.empty() ? "???" : text;
}

}  // namespace bex::posting
