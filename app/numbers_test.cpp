/*
 * Checks the number helpers with tables of inputs and expected results; each loop adds the input
 * or a case name to the failure message. The cases sit at the edges: ties, carries, the 32-bit
 * limits and texts that a more tolerant reader would accept. Together they pin down that
 * FormatReal and RoundToCents round ties away from zero while RoundReal goes to the even
 * neighbour.
 */
#include "app/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace bex::app {
namespace {

// Fractions and exponents are refused, not truncated, so "12.0" and "1e3" give 0. The smallest
// value is written as -2147483647 - 1 because the minus is not part of a literal, and 2147483648
// alone does not fit a 32-bit int.
TEST(StrToIntLoose, Cases) {
  struct Case { const char* s; std::int32_t want; };
  const Case cases[] = {
      {"", 0},           {"12", 12},       {"-12", -12},   {"+7", 7},
      {"  42", 42},      {"12.0", 0},      {"12,0", 0},    {"abc", 0},
      {"12a", 0},        {"1e3", 0},       {"+-5", 0},     {"-", 0},
      {"0x10", 0},       {"2147483647", 2147483647},       {"-2147483648", -2147483647 - 1},
      {"2147483648", 0}, {"99999999999", 0}, {"ä", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToIntLoose(c.s), c.want) << '"' << c.s << '"';
}

// from_chars by itself would accept "inf", "nan" and "infinity"; the reader's own syntax check has
// to stop them. "1,5E2" needs the second attempt, where the comma has become a point.
TEST(StrToRealLoose, Cases) {
  struct Case { const char* s; double want; };
  const Case cases[] = {
      {"12,5", 12.5},    {"1.234,56", 0.0}, {"12.50", 12.5},  {"-3,25", -3.25}, {"+0.5", 0.5},
      {"1e3", 1000.0},   {"1,5E2", 150.0},  {"2.5e-1", 0.25}, {"  7", 7.0},     {".5", 0.5},
      {"", 0.0},         {"abc", 0.0},      {"1.2.3", 0.0},   {"1,5e", 0.0},    {"inf", 0.0},
      {"nan", 0.0},      {"infinity", 0.0}, {"1e999", 0.0},   {"12 €", 0.0},    {"-", 0.0},
      {"0x1p3", 0.0},    {"21474836,48", 21474836.48},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToRealLoose(c.s), c.want) << '"' << c.s << '"';
}

TEST(StrToRealLoose, TextIsCutTo200Characters) {
  // 199 blanks then "12": the cut leaves "1".
  EXPECT_DOUBLE_EQ(StrToRealLoose(std::string(199, ' ') + "12"), 1.0);
  // The leading blanks count towards the 200 characters for integers too.
  EXPECT_EQ(StrToIntLoose(std::string(199, ' ') + "12"), 1);
}

// 1.005 is stored slightly below its written value and reaches 1.01 only through the step to
// fifteen digits. 1e20 has more places than that, so the remaining ones are filled with zeros.
TEST(FormatReal, Cases) {
  struct Case { const char* name; double x; int decimals; const char* want; };
  const Case cases[] = {
      {"pi", 3.14159, 2, "3.14"},
      {"negative half", -0.5, 2, "-0.50"},
      {"gross times rate just below the tie", 2.5 * 1.19, 2, "2.98"},
      {"1.005 lies below in binary", 1.005, 2, "1.01"},
      {"-1.005", -1.005, 2, "-1.01"},
      {"0.045 lies below in binary", 0.045, 2, "0.05"},
      {"sum of tenths", 0.1 + 0.2, 2, "0.30"},
      {"small negative is no -0.00", -0.004, 2, "0.00"},
      {"negative zero", -0.0, 2, "0.00"},
      {"zero", 0.0, 2, "0.00"},
      {"half up with 0 decimals", 0.5, 0, "1"},
      {"negative half with 0 decimals", -0.5, 0, "-1"},
      {"2.5 away from zero, not to even", 2.5, 0, "3"},
      {"carry into a new digit", 99.995, 2, "100.00"},
      {"carry through nines", 9.999, 2, "10.00"},
      {"above the 32-bit cents", 21474836.475, 2, "21474836.48"},
      {"large amount", 1234567.891, 2, "1234567.89"},
      {"wider than 20", 1e20, 2, "100000000000000000000.00"},
      {"no decimals", 123.456, 0, "123"},
      {"one decimal", 12.25, 1, "12.3"},
      {"padded decimals", 7.0, 3, "7.000"},
      {"negative decimals count as 0", 7.6, -2, "8"},
      {"tiny", 1e-300, 2, "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatReal(c.x, c.decimals), c.want) << c.name;
}

TEST(FormatReal, NotANumberGivesEmptyText) {
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::quiet_NaN(), 2), "");
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::infinity(), 2), "");
  EXPECT_EQ(FormatReal(-std::numeric_limits<double>::infinity(), 2), "");
}

TEST(FormatReal, GermanLocaleKeepsThePoint) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the text old points to.
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
  EXPECT_EQ(FormatReal(12.5, 2), "12.50");
  EXPECT_DOUBLE_EQ(StrToRealLoose("12.5"), 12.5);
  // The locale belongs to the whole process and would carry into later tests. EXPECT checks do not
  // leave the function on failure, so this line is still reached.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// Ties such as 0.125 and 0.375 are exact in binary and scale to exactly 12.5 and 37.5, so the tie
// branch really is taken. 1e18 scales to 1e20, which has no fraction left and comes back
// unchanged.
TEST(RoundReal, TiesToEven) {
  struct Case { const char* name; double x; int n; double want; };
  const Case cases[] = {
      {"0.125 down to even", 0.125, 2, 0.12},
      {"0.375 up to even", 0.375, 2, 0.38},
      {"12.5 to 12", 12.5, 0, 12.0},
      {"13.5 to 14", 13.5, 0, 14.0},
      {"-0.125", -0.125, 2, -0.12},
      {"-12.5", -12.5, 0, -12.0},
      {"-13.5", -13.5, 0, -14.0},
      {"below the half", 1.234, 2, 1.23},
      {"above the half", 1.236, 2, 1.24},
      {"tie above the 32-bit range", 30000000.125, 2, 30000000.12},
      {"amount above 21,474,836.47", 123456789.126, 2, 123456789.13},
      {"beyond 64-bit cents", 1e18, 2, 1e18},
      {"n above 10 counts as 10", 0.123456789012345, 12, 0.123456789},
      {"n below 0 counts as 0", 2.5, -1, 2.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundReal(c.x, c.n), c.want) << c.name;
}

// 0.125 becomes the text "0.13" and is read back as 0.13; the same input gives 0.12 in the
// RoundReal table.
TEST(RoundToCents, FormattedAndReadBack) {
  struct Case { const char* name; double x; double want; };
  const Case cases[] = {
      {"gross times rate", 2.5 * 1.19, 2.98},
      {"1.005", 1.005, 1.01},
      {"tie away from zero, unlike RoundReal", 0.125, 0.13},
      {"negative", -0.5, -0.5},
      {"negative tie", -0.125, -0.13},
      {"above the 32-bit cents", 30000000.125, 30000000.13},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundToCents(c.x), c.want) << c.name;
  // EXPECT_DOUBLE_EQ treats 0.0 and -0.0 as equal, so the sign bit is tested by itself. The text
  // for -0.004 is "0.00", which reads back as positive zero.
  EXPECT_FALSE(std::signbit(RoundToCents(-0.004)));
}

// 3 pixels at 120 per inch make 3.75, which is cut to 3, not rounded to 4. Negative sizes are cut
// towards zero as well.
TEST(ScaleToScreen, Cases) {
  struct Case { std::int16_t pixels; int ppi; std::int16_t want; };
  const Case cases[] = {
      {400, 120, 500}, {400, 96, 400}, {100, 144, 150}, {3, 120, 3}, {-400, 120, -500}, {30000, 192, 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleToScreen(c.pixels, c.ppi), c.want) << c.pixels << " at " << c.ppi;
}

}  // namespace
}  // namespace bex::app
