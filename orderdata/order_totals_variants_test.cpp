// The order-total variants that no export reaches, over folders the fixture
// generator writes: one order, its customer loaded first as the forms do.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "orderdata/customer_records.h"
#include "orderdata/fixtures/invoicing_folder.h"
#include "orderdata/library_fixture.h"
#include "orderdata/order_records.h"
#include "orderdata/order_totals.h"
#include "orderdata/record_fields.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

namespace fx = fixtures;
using test::TempDir;

// flags is here for the commission test; the other tests leave it at 0.
fx::Article art(int vatClass, double divisor = 1, std::int16_t flags = 0) {
  fx::Article a;
  a.number = "1";
  a.description = "A";
  a.vatClass = vatClass;
  a.divisor = divisor;
  a.flags = flags;
  return a;
}

fx::Position pos(std::int32_t article, double quantity, double price, double discount = 0, double factor = 1) {
  return {article, quantity, price, discount, factor};
}

using Variant = std::function<std::optional<double>(Library&, double first)>;

// result is compared exactly, so it has to be written as the routine rounds it.
struct Row {
  const char* name;
  std::vector<std::string> rates;
  int priceMode;  // 0 gross, 1 net
  bool noVat;
  std::vector<fx::Article> articles;
  std::vector<fx::Position> positions;
  std::optional<double> result;  // nullopt: the chain is refused
  bool loops = false;
};

// Runs the variant on the folder's one order.
std::optional<double> run(const Row& r, const Variant& variant) {
  TempDir dir;
  fx::writeFolder(dir.path(), fx::oneOrderFolder(r.rates, r.priceMode, r.noVat, r.articles, r.positions, r.loops));
  auto lib = test::makeLibrary(dir.path());
  // The variants take VAT rates, price mode and decimals from lib->settings, so these must be
  // filled before the variant runs.
  ReadSettings(lib->settings, lib->counters, lib->orderKind, dir.path(), dir.path(), 1);
  openAll(*lib, 0);
  // The inner call fills the order buffer and returns the customer link for the outer one. The
  // next line then takes the first position from that same order buffer.
  LoadCustomerRecord(*lib, LoadOrderRecord(*lib, 0));
  return variant(*lib, getF64(lib->buffers.order, kOrderFirstPosition));
}

void check(const std::vector<Row>& rows, const Variant& variant) {
  for (const Row& r : rows) {
    const auto result = run(r, variant);
    // Stops before *result could be read from an empty optional. The assertion leaves only this
    // function, so a caller that loops over cases goes on with the next one.
    ASSERT_EQ(result.has_value(), r.result.has_value()) << r.name;
    if (r.result) {
      EXPECT_EQ(*result, *r.result) << r.name;
    }
  }
}

// Has to match the bit that ComputeCommissionBase tests as kArticleNotCommissionable; otherwise
// the 70 in the first commission row would be counted.
constexpr std::int16_t kNotCommissionable = 4;

TEST(MerxOrderTotalVariants, DiscountIsTakenFromQuantityTimesPriceAloneWithItsTaxForGrossPrices) {
  double undiscounted = 0;
  // Captures undiscounted by reference, because a Variant returns only the discount; the loop
  // below reads the second figure from there.
  const Variant discount = [&](Library& lib, double first) {
    undiscounted = 99;  // the incoming value is not used
    return ComputeOrderDiscount(lib, first, undiscounted);
  };
  // Two discounts of 5 % on 0.3 are 0.015 each and round to 0.02, so the sum is 0.04; rounded only
  // at the end it would be 0.03. For the direct article, 10 % of 100 plus 10 % tax gives 11, which
  // shows that the rate is that of class 1 and not the 0 % of article 0.
  const struct {
    Row row;
    double undiscounted;
  } cases[] = {
      {{"gross: the discount and its tax", {"19"}, 0, false, {art(0)}, {pos(0, 2, 10, 10)}, 2.38}, 20},
      {{"net: no tax on the discount", {"19"}, 1, false, {art(0)}, {pos(0, 2, 10, 10)}, 2}, 20},
      {{"factor and price divisor play no part", {"0"}, 0, false, {art(0, 100)}, {pos(0, 2, 10, 10, 2.5)}, 2}, 20},
      {{"each discount rounded to the price decimals", {"0"}, 0, false, {art(0)},
        {pos(0, 1, 0.3, 5), pos(0, 1, 0.3, 5)}, 0.04},
       0.6},
      {{"a direct article's class gives the rate", {"0", "10"}, 0, false, {art(0)}, {pos(-10, 1, 100, 10)}, 11}, 100},
      {{"empty chain", {"19"}, 0, false, {art(0)}, {}, 0}, 0},
  };
  for (const auto& c : cases) {
    // One row at a time, since undiscounted keeps only the figure of the last run.
    check({c.row}, discount);
    EXPECT_EQ(undiscounted, c.undiscounted) << c.row.name;
  }
}

TEST(MerxOrderTotalVariants, CommissionBaseLeavesOutWhatIsNotCommissionable) {
  // The three VAT rows tell the cases apart: VAT comes out of gross prices only for a customer
  // without VAT (119 to 100), goes onto net prices only for one with VAT (100 to 119), and
  // otherwise the price stands. Factor and divisor give 250 * 8 * 2 / 100 = 40.
  check(
      {
          {"not commissionable is left out", {"0"}, 0, false, {art(0), art(0, 1, kNotCommissionable)},
           {pos(0, 1, 50), pos(1, 1, 70)}, 50},
          {"no VAT, gross prices: the VAT taken out", {"19"}, 0, true, {art(0)}, {pos(0, 1, 119)}, 100},
          {"VAT, net prices: the VAT put on", {"19"}, 1, false, {art(0)}, {pos(0, 1, 100)}, 119},
          {"VAT, gross prices: as it stands", {"19"}, 0, false, {art(0)}, {pos(0, 1, 119)}, 119},
          {"the discount after the VAT", {"19"}, 1, false, {art(0)}, {pos(0, 1, 100, 10)}, 107.1},
          {"factor and price divisor", {"0"}, 0, false, {art(0, 100)}, {pos(0, 250, 8, 0, 2)}, 40},
          {"a chain in a circle", {"0"}, 0, false, {art(0)}, {pos(0, 1, 5), pos(0, 1, 6)}, std::nullopt, true},
      },
      ComputeCommissionBase);
}

TEST(MerxOrderTotalVariants, VatOfTheOrderFromValuesRoundedToCents) {
  // At a rate of 100 %, two values of 0.004 would give 0.01 if they were added before rounding;
  // rounded first, they give 0. The circle row uses a customer without VAT on purpose: the broken
  // chain must win over the plain 0 such a customer gets.
  check(
      {
          {"gross prices: the VAT inside", {"19"}, 0, false, {art(0)}, {pos(0, 1, 119)}, 19},
          {"net prices: the VAT on top", {"19"}, 1, false, {art(0)}, {pos(0, 1, 100)}, 19},
          {"a customer without VAT", {"19"}, 1, true, {art(0)}, {pos(0, 1, 100)}, 0},
          {"each value rounded to cents first", {"100"}, 1, false, {art(0)}, {pos(0, 1, 0.004), pos(0, 1, 0.004)}, 0},
          {"the discount comes off first", {"10"}, 1, false, {art(0)}, {pos(0, 1, 100, 50)}, 5},
          {"a chain in a circle", {"19"}, 1, true, {art(0)}, {pos(0, 1, 5), pos(0, 1, 6)}, std::nullopt, true},
      },
      ComputeOrderVat);
}

TEST(MerxOrderTotalVariants, SumsOfOneArticle) {
  // Expects 0.1 + 0.2 and not 0.3, because the quantity is returned unrounded and the two differ
  // as doubles.
  const Variant quantity = [](Library& lib, double first) { return SumArticleQuantity(lib, 0, first); };
  check(
      {
          {"only the article's positions, not rounded", {"0"}, 0, false, {art(0), art(0)},
           {pos(0, 0.1, 1), pos(1, 5, 1), pos(0, 0.2, 1)}, 0.1 + 0.2},
          {"none of the article", {"0"}, 0, false, {art(0), art(0)}, {pos(1, 5, 1)}, 0},
          {"a chain in a circle", {"0"}, 0, false, {art(0)}, {pos(0, 1, 5), pos(0, 1, 6)}, std::nullopt, true},
      },
      quantity);
  // Net prices stay at 100 here, where ComputeCommissionBase would make 119 of them. With factor
  // 2, divisor 100 and 10 % discount, 250 * 8 comes to 40 and then 36. The last row gives 0
  // because each 0.004 is rounded away before it is added.
  const Variant amount = [](Library& lib, double first) { return SumArticleAmount(lib, 0, first); };
  check(
      {
          {"only the article's positions", {"0"}, 0, false, {art(0), art(0)},
           {pos(0, 2, 10), pos(1, 5, 7), pos(0, 1, 5)}, 25},
          {"factor, divisor and discount", {"0"}, 0, false, {art(0, 100)}, {pos(0, 250, 8, 10, 2)}, 36},
          {"no VAT, gross prices: the VAT taken out", {"19"}, 0, true, {art(0)}, {pos(0, 1, 119)}, 100},
          {"VAT, net prices: no VAT put on", {"19"}, 1, false, {art(0)}, {pos(0, 1, 100)}, 100},
          {"each value rounded to the price decimals", {"0"}, 0, false, {art(0)},
           {pos(0, 1, 0.004), pos(0, 1, 0.004)}, 0},
      },
      amount);
}

}  // namespace
}  // namespace bex::merx
