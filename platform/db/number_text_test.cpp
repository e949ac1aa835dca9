/*
 * Pins down the number texts with tables of values and expected results, mostly with a decimal
 * comma. The cases concentrate on the edges: binary fractions that need the cut to 15 digits,
 * carries, signs that vanish with rounding, and input that must be refused whole.
 */
#include "platform/db/number_text.h"

#include <gtest/gtest.h>

namespace bex::db {
namespace {
TEST(NumberText, PlainFormShowsNoSuperfluousDigits) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {41.0, "41"},          {12.5, "12,5"},       {-3.25, "-3,25"},  {0.0, "0"},
      {-0.0, "0"},           {0.1 + 0.2, "0,3"},   {2.5 * 1.19, "2,975"}, {1234567.89, "1234567,89"},
      {0.000123, "0,000123"}, {1e20, "1E20"},      {100000000000000.0, "100000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPlainNumber(c.v, ','), c.text) << c.v;
  // The separator comes from the argument alone, not from a locale.
  EXPECT_EQ(formatPlainNumber(12.5, '.'), "12.5");
}

TEST(NumberText, PatternsRoundHalfAwayFromZeroAfterFifteenDigits) {
  struct Case {
    double v;
    const char* pattern;
    const char* text;
  } cases[] = {
      {2.5 * 1.19, "0.00", "2,98"},  // 2.9749999999999996 in binary
      {0.125, "0.00", "0,13"},
      {-0.125, "0.00", "-0,13"},
      {0.005, "0.00", "0,01"},
      {-0.004, "0.00", "0,00"},   // never "-0,00"
      {-0.0, "0.00", "0,00"},
      {99.995, "0.00", "100,00"},
      {41.0, "0.00", "41,00"},
      {1234567.5, "#,##0.00", "1.234.567,50"},
      {12.0, "0.##", "12"},
      {12.3, "0.##", "12,3"},
      {7.0, "000", "007"},
      {0.4, "#", ""},
      {1.5, "0", "2"},
      {2.5, "0", "3"},
      {19.0, "0.00 €", "19,00 €"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumberPattern(c.v, c.pattern, ','), c.text) << c.v << " " << c.pattern;
  EXPECT_EQ(formatFixedNumber(2.5 * 1.19, 2, '.'), "2.98");
  // The rounded digits are all zero, so the minus must go.
  EXPECT_EQ(formatFixedNumber(-0.001, 2, ','), "0,00");
  // Far below the last place: the count of kept digits is negative here, a different path from
  // 0.005, where it is exactly zero.
  EXPECT_EQ(formatFixedNumber(1e-20, 2, ','), "0,00");
}

TEST(NumberText, ParsingAcceptsEitherDecimalSeparatorOnly) {
  struct Case {
    const char* text;
    bool ok;
    double v;
  } cases[] = {
      {"12,5", true, 12.5}, {"12.5", true, 12.5}, {" -3 ", true, -3}, {"+4", true, 4},  {",5", true, 0.5},
      {"1e3", true, 1000},  {"1,5E-1", true, 0.15}, {"1.234,56", false, 0}, {"", false, 0}, {"abc", false, 0},
      {"12a", false, 0},    {"1e", false, 0},     {"-", false, 0},
  };
  for (const auto& c : cases) {
    // Names the failing text, which the assertions below do not show.
    SCOPED_TRACE(c.text);
    const auto v = parseNumberText(c.text);
    // ASSERT rather than EXPECT, because the value is dereferenced next.
    ASSERT_EQ(v.has_value(), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.v);
    }
  }
  EXPECT_EQ(parseIntegerText(" 42 "), 42);
  EXPECT_EQ(parseIntegerText("-7"), -7);
  // A whole value still fails when it is written with a decimal point.
  EXPECT_FALSE(parseIntegerText("12.0").has_value());
  EXPECT_FALSE(parseIntegerText("").has_value());
}
}  // namespace
}  // namespace bex::db
