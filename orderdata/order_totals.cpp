/*
 * Works out what an order is worth by running over its position chain once per question and adding
 * up one figure per position. The routines that deal in money first take the settings and the
 * customer's VAT flag into a Context. Each sum is a lambda handed to walk, which loads a position
 * with its article, passes it on as a Position and reports whether the chain was summed to its
 * end. Money results are rounded, the bare quantity is not. The VAT class sums in lib.records live
 * on between calls: ImportOrderText clears the five it prints, and ComputeOrderTotals adds to
 * them.
 */
#include "orderdata/order_totals.h"

#include <array>
#include <cmath>

#include "orderdata/article_records.h"
#include "orderdata/customer_records.h"
#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/order_records.h"
#include "orderdata/position_records.h"

namespace bex::merx {
namespace {

constexpr int kVatClasses = 10;

// Neither covers every option byte except 0 and 1. ComputeOrderTotals then sums the prices as they
// stand and adds nothing to the class sums.
enum class PriceMode { Gross, Net, Neither };

// One position as the totals see it, its article loaded.
struct Position {
  std::int32_t link;
  double quantity;
  double price;
  double discount;
  double factor;
  double divisor;     // <= 0 or not finite counts as 1
  bool classKnown;    // the article's VAT class lies in 0..9
  std::int64_t vatClass;
  double rate;        // percent; 0 where 1 + rate / 100 would not be above 0
  std::int16_t flags;

  // ((quantity * price) * factor) / divisor, before the discount.
  double undiscounted() const { return ((quantity * price) * factor) / divisor; }
  // Takes v as a parameter because some routines change the VAT between undiscounted() and the
  // discount. A 10 % discount on 50 leaves 50 - (10 * 50) / 100 = 45.
  double discounted(double v) const { return v - (discount * v) / 100; }
  double value() const { return discounted(undiscounted()); }
};

struct Context {
  Library& lib;
  bool noVat;
  PriceMode mode;
  int priceDecimals;
  int sumDecimals;
};

Context contextOf(Library& lib) {
  const std::uint8_t m = lib.settings.optionBytes[3];
  return {lib, customerPaysNoVat(lib.buffers.customer),
          m == 0 ? PriceMode::Gross : m == 1 ? PriceMode::Net : PriceMode::Neither, lib.settings.priceDecimals,
          lib.settings.sumDecimals};
}

// directForAnyNegative: the discount variant loads a direct article for every
// negative link, -1 included.
Position loadPosition(Library& lib, bool directForAnyNegative = false) {
  Position p{};
  const auto& pos = lib.buffers.position;
  p.link = getI32(pos, TPositionRecord::ArticleLink);
  if (p.link >= 0)
    LoadArticleRecord(lib, p.link);
  else if (p.link <= -2 || directForAnyNegative)
    LoadDirectArticleRecord(lib, p.link);
  const auto& article = lib.buffers.article;
  p.quantity = getF64(pos, TPositionRecord::Quantity);
  p.price = getF64(pos, TPositionRecord::Price);
  p.discount = getF64(pos, TPositionRecord::Discount);
  p.factor = getF64(lib.buffers.positionExt, TPositionExtRecord::Factor);
  p.divisor = getF64(article, TArticleRecord::PriceDivisor);
  // Written as !(x > 0) so that NaN fails too. Dividing by 0 would give a value that is not
  // finite, and the whole order would be refused. With a divisor of 100, 250 pieces at 8 come to
  // 20.
  if (!(p.divisor > 0) || !std::isfinite(p.divisor)) p.divisor = 1;
  p.flags = getI16(article, TArticleRecord::Flags);
  p.vatClass = articleVatClass(article);
  p.classKnown = p.vatClass >= 0 && p.vatClass < kVatClasses;
  // A class outside 0..9 must not index the texts. Its rate is 0, and its value still counts in
  // the order total.
  p.rate = p.classKnown ? valueOfText(lib.settings.vatClassTexts[static_cast<std::size_t>(p.vatClass)]) : 0;
  // A rate of -100 % or below would divide by zero or turn the sign.
  if (!(1 + p.rate / 100 > 0) || !std::isfinite(p.rate)) p.rate = 0;
  return p;
}

double grossFactor(const Position& p) { return 1 + p.rate / 100; }

// Walks the chain and hands each position to sum; nullopt unless the whole
// chain was walked and every value stayed finite.
template <class Sum>
bool walk(Library& lib, double first, Sum&& sum, bool directForAnyNegative = false) {
  // Kept beside the chain's end state, so that a value the sum turned down makes the result false
  // even if it belonged to the last position.
  bool finite = true;
  const ChainEnd end = WalkPositionChain(lib, first, [&](double) {
    const Position p = loadPosition(lib, directForAnyNegative);
    finite = sum(p);
    return finite;
  });
  return end == ChainEnd::Complete && finite;
}

bool finite(double v) { return std::isfinite(v); }

// The total's step through its text, as the invoicing program prints it:
// rounded to the price decimals (Swiss rounding included), then to the sums'.
// NumberText writes tiny and huge values as d.dddE+xxx, which the amount
// reader would stop at "E": they go through a plain decimal form instead.
double amountThroughText(const Context& c, double x) {
  // 0.1 + 0.2 - 0.3 leaves about 5.6E-17; in the plain form with four decimals it ends as 0. With
  // Swiss rounding on, 21.43 becomes 21.45.
  std::string text = NumberText(x);
  if (text.find('E') != std::string::npos) text = trimBlanks(FixedNumberText(x, 0, 4));
  const AmountSettings settings{c.priceDecimals, c.sumDecimals, c.lib.settings.swissRounding};
  return RoundTo(valueOfText(EvalAmountText(text, 0, settings)), c.sumDecimals);
}

std::optional<double> checked(double v) { return std::isfinite(v) ? std::optional<double>(v) : std::nullopt; }

}  // namespace

// Net prices keep their tax apart until the end: 2 * 10 at 7 % gives net 20, gross 21.4 and total
// 20 + 1.4. Gross prices already hold the tax, so the total is their plain sum and only the net is
// divided out. For a customer without VAT the class sums gain nothing and the total is the sum of
// the prices as stored.
std::optional<double> ComputeOrderTotals(Library& lib, double first) {
  const Context c = contextOf(lib);
  double total = 0;
  double taxTotal = 0;
  // Summed aside and taken over only when the whole chain was summed.
  auto gross = lib.records.vatClassGross;
  auto net = lib.records.vatClassNet;
  const bool whole = walk(lib, first, [&](const Position& p) {
    const double v = p.value();
    if (!finite(v)) return false;
    if (!c.noVat && p.classKnown) {
      const auto k = static_cast<std::size_t>(p.vatClass);
      if (c.mode == PriceMode::Gross) {
        net[k] += v / grossFactor(p);
        gross[k] += v;
      } else if (c.mode == PriceMode::Net) {
        net[k] += v;
        const double tax = (p.rate * v) / 100;
        taxTotal += tax;
        gross[k] += tax + v;
      }
    }
    total += v;
    return true;
  });
  if (!whole) return std::nullopt;
  // gross and net began as copies of the stored sums, so this also rounds what earlier calls left
  // in them.
  for (int k = 0; k < kVatClasses; ++k) {
    gross[static_cast<std::size_t>(k)] = RoundTo(gross[static_cast<std::size_t>(k)], c.sumDecimals);
    net[static_cast<std::size_t>(k)] = RoundTo(net[static_cast<std::size_t>(k)], c.sumDecimals);
  }
  // Finite values can still overflow when added. Nothing has been stored yet, so a refusal leaves
  // lib.records as it was.
  for (std::size_t k = 0; k < gross.size(); ++k)
    if (!finite(gross[k]) || !finite(net[k])) return std::nullopt;
  const auto result = checked(amountThroughText(c, total + taxTotal));
  if (!result) return std::nullopt;
  lib.records.vatClassGross = gross;
  lib.records.vatClassNet = net;
  return result;
}

// Differs from ComputeOrderTotals for a customer without VAT and gross prices: the VAT is taken
// out here, so 119 at 19 % gives 100, not 119.
std::optional<double> ComputeOrderAmount(Library& lib, double first) {
  const Context c = contextOf(lib);
  double total = 0;
  double taxTotal = 0;
  const bool whole = walk(lib, first, [&](const Position& p) {
    double v = p.value();
    if (c.noVat && c.mode == PriceMode::Gross) v = v / grossFactor(p);
    if (!c.noVat && c.mode == PriceMode::Net) taxTotal += (p.rate * v) / 100;
    total += v;
    return finite(v);
  });
  if (!whole) return std::nullopt;
  return checked(amountThroughText(c, total + taxTotal));
}

// Works on quantity * price alone; factor and price divisor play no part. 2 * 10 with 10 %
// discount gives 2, and with gross prices at 19 % the tax on it makes 2.38.
std::optional<double> ComputeOrderDiscount(Library& lib, double first, double& undiscounted) {
  const Context c = contextOf(lib);
  double plain = 0;
  double discountSum = 0;
  double discountTax = 0;
  const bool whole = walk(
      lib, first,
      [&](const Position& p) {
        const double base = p.quantity * p.price;
        plain += base;
        double d = p.discount * base / 100;
        // Must come before d is rounded: the tax is taken from the exact discount and rounded only
        // with the final sum.
        if (c.mode == PriceMode::Gross) discountTax += (p.rate / 100) * d;
        d = RoundTo(d, c.priceDecimals);
        discountSum += d;
        return finite(base) && finite(d);
      },
      true);
  // Set even when the walk stopped early, so it is the order's undiscounted sum only if a result
  // is returned.
  undiscounted = plain;
  if (!whole) return std::nullopt;
  return checked(RoundTo(discountSum + discountTax, c.sumDecimals));
}

std::optional<double> ComputeCommissionBase(Library& lib, double first) {
  const Context c = contextOf(lib);
  double sum = 0;
  const bool whole = walk(lib, first, [&](const Position& p) {
    if ((p.flags & kArticleNotCommissionable) != 0) return true;
    double v = p.undiscounted();
    if (c.noVat && c.mode == PriceMode::Gross) v = v / grossFactor(p);
    // The VAT goes on before the discount and the rounding: 100 net at 19 % becomes 119, and 10 %
    // off leaves 107.1.
    if (!c.noVat && c.mode == PriceMode::Net) v = v * grossFactor(p);
    v = RoundTo(p.discounted(v), c.priceDecimals);
    sum += v;
    return finite(v);
  });
  if (!whole) return std::nullopt;
  return checked(RoundTo(sum, c.sumDecimals));
}

std::optional<double> ComputeOrderVat(Library& lib, double first) {
  const Context c = contextOf(lib);
  double sum = 0;
  const bool whole = walk(lib, first, [&](const Position& p) {
    // Always cents, whatever the settings say; two values of 0.004 therefore carry no VAT at all.
    const double v = RoundTo(p.value(), 2);
    sum += c.mode == PriceMode::Gross ? v - v / grossFactor(p) : (p.rate / 100) * v;
    return finite(v);
  });
  if (!whole) return std::nullopt;
  // Asked only after the walk, so a broken chain gives nullopt for a customer without VAT too, not
  // 0.
  if (c.noVat) return 0.0;
  return checked(RoundTo(sum, c.sumDecimals));
}

std::optional<double> SumArticleQuantity(Library& lib, std::int32_t article, double first) {
  double sum = 0;
  const bool whole = walk(lib, first, [&](const Position& p) {
    if (p.link == article) sum += p.quantity;
    return finite(sum);
  });
  if (!whole) return std::nullopt;
  return sum;
}

std::optional<double> SumArticleAmount(Library& lib, std::int32_t article, double first) {
  const Context c = contextOf(lib);
  double sum = 0;
  const bool whole = walk(lib, first, [&](const Position& p) {
    // Other articles' positions are passed over before their value is worked out, so a value that
    // is not finite there does not refuse the sum.
    if (p.link != article) return true;
    double v = p.undiscounted();
    if (c.noVat && c.mode == PriceMode::Gross) v = v / grossFactor(p);
    v = RoundTo(p.discounted(v), c.priceDecimals);
    sum += v;
    return finite(v);
  });
  if (!whole) return std::nullopt;
  return checked(RoundTo(sum, c.sumDecimals));
}

std::optional<std::string> ImportOrderText(Library& lib, std::int32_t n) {
  LoadOrderRecord(lib, n);
  // ComputeOrderTotals adds to these entries, so the previous order's sums would otherwise show up
  // in this text.
  for (std::size_t k = 0; k < 5; ++k) lib.records.vatClassGross[k] = lib.records.vatClassNet[k] = 0;
  const auto total = ComputeOrderTotals(lib, getF64(lib.buffers.order, TOrderRecord::FirstPosition));
  if (!total) return std::nullopt;
  std::string text = NumberText(*total) + ";";
  for (std::size_t k = 0; k < 5; ++k) {
    const double gross = lib.records.vatClassGross[k];
    // The tax is the difference of two rounded sums, so net and tax add up to the printed gross:
    // 23 gross and 20 net print "23;3;".
    text += NumberText(gross) + ";" + NumberText(gross - lib.records.vatClassNet[k]) + ";";
  }
  return text;
}

}  // namespace bex::merx
