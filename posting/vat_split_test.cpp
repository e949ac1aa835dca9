#include "posting/vat_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/numbers.h"
#include "platform/db/db_test_support.h"

namespace bex::posting {
namespace {
// One split: the amount typed, its direction and rate, then the three results expected.
struct SplitCase {
  const char* name;
  double amount;
  bool isNet;
  double rate;
  double brutto, netto, tax;
};

class SplitAmountTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAmountTest, GrossAndNetInCentsTaxTheirDifference) {
  const SplitCase& c = GetParam();
  const VatSplit s = SplitAmount(c.amount, c.isNet, c.rate);
  // Compared exactly, without a tolerance: the results must be the same doubles as the two-decimal
  // literals.
  EXPECT_EQ(s.Brutto, c.brutto);
  EXPECT_EQ(s.Netto, c.netto);
  EXPECT_EQ(s.USTBetrag, c.tax);
  // The shares balance to the cent.
  EXPECT_EQ(bex::app::RoundToCents(s.Netto + s.USTBetrag), s.Brutto);
}

// Gross 10 at 16 %: 10 / 1.16 = 8.6207, so net 8.62 and tax 1.38. The tie cases land on half a
// cent: 2.50 * 1.19 = 2.975 becomes 2.98, and the negative one -2.98. Gross 12.345 at 19 % shows
// that the tax comes from the rounded shares: 12.35 - 10.37 = 1.98, while the unrounded difference
// of 1.971 would give 1.97.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitAmountTest,
    ::testing::Values(
        SplitCase{"Gross116At16", 116, false, 16, 116, 100, 16},
        SplitCase{"Gross10At16", 10, false, 16, 10, 8.62, 1.38},
        SplitCase{"Net100At7", 100, true, 7, 107, 100, 7},
        SplitCase{"Gross100At0", 100, false, 0, 100, 100, 0},
        SplitCase{"Net100At0", 100, true, 0, 100, 100, 0},
        SplitCase{"Gross119At19", 119, false, 19, 119, 100, 19},
        SplitCase{"Net250At19TieUp", 2.50, true, 19, 2.98, 2.50, 0.48},
        SplitCase{"Net150At7TieUp", 1.50, true, 7, 1.61, 1.50, 0.11},
        SplitCase{"Gross1At19", 1, false, 19, 1, 0.84, 0.16},
        SplitCase{"Gross1At7", 1, false, 7, 1, 0.93, 0.07},
        SplitCase{"NetHalfCentRoundsAway", 0.005, true, 0, 0.01, 0.01, 0},
        SplitCase{"GrossThreeDecimalsAt19", 12.345, false, 19, 12.35, 10.37, 1.98},
        SplitCase{"NegativeGrossAt19", -119, false, 19, -119, -100, -19},
        SplitCase{"NegativeNetTieAwayFromZero", -2.50, true, 19, -2.98, -2.50, -0.48},
        SplitCase{"LargeAmountKeepsCents", 1234567.89, false, 19, 1234567.89, 1037452.01, 197115.88}),
    [](const auto& info) { return std::string(info.param.name); });

// An amount and rate that must be refused; the direction is not part of the case because both are
// tried.
struct RefusalCase {
  const char* name;
  double amount;
  double rate;
  const char* message;
};

class SplitRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SplitRefusalTest, Refused) {
  const RefusalCase& c = GetParam();
  // Rate and typed amount are checked before the direction matters, so gross and net must give the
  // same message.
  for (bool isNet : {false, true})
    EXPECT_EQ(db::testing::errorOf([&] { SplitAmount(c.amount, isNet, c.rate); }), c.message) << isNet;
}

// Rate -100 makes the factor exactly 0, the first value refused, and -150 makes it -0.5. The
// amount 1e13 is the limit itself, which is already too large; rate 0 keeps the factor at 1, so
// the amount alone causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitRefusalTest,
    ::testing::Values(RefusalCase{"RateMinus100", 100, -100,
                                  "Der gewählte Steuersatz ist ungültig! Die Buchung wird nicht übernommen!"},
                      RefusalCase{"RateBelowMinus100", 100, -150,
                                  "Der gewählte Steuersatz ist ungültig! Die Buchung wird nicht übernommen!"},
                      RefusalCase{"RateNaN", 100, std::nan(""),
                                  "Der gewählte Steuersatz ist ungültig! Die Buchung wird nicht übernommen!"},
                      RefusalCase{"AmountInfinite", std::numeric_limits<double>::infinity(), 19,
                                  "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!"},
                      RefusalCase{"AmountNaN", std::nan(""), 19,
                                  "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!"},
                      RefusalCase{"AmountTooLargeForCents", 1e13, 0,
                                  "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewAmountTest, TheOtherAmountWithTwoDecimals) {
  EXPECT_EQ(PreviewAmount("116", false, 16), "100.00");
  EXPECT_EQ(PreviewAmount("100", true, 7), "107.00");
  // The typed text has a decimal comma, the preview a point.
  EXPECT_EQ(PreviewAmount("2,50", true, 19), "2.98");
  EXPECT_EQ(PreviewAmount("  ", false, 19), "???");
  EXPECT_EQ(PreviewAmount("", true, 19), "???");
  EXPECT_EQ(PreviewAmount("abc", false, 19), "0.00");
  // The factor is 0 here, so the division is never reached.
  EXPECT_EQ(PreviewAmount("10", false, -100), "???");
}
}  // namespace
}  // namespace bex::posting
