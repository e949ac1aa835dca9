/*
 * Checks the number and amount texts against tables of inputs and exact expected results, with a
 * further test for the Windows-1252 helpers. Each table test loops over its cases and adds the
 * case's name or input to a failure. Many values sit on rounding boundaries, since that is where
 * the two writers and RoundTo part ways. The tests share no state and can run in any order.
 */
#include "orderdata/merx_number_text.h"

#include <gtest/gtest.h>

#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

struct NumberCase {
  const char* name;
  double x;
  const char* text;
};

TEST(MerxNumberText, WritesAtMost15DigitsRoundingHalfUp) {
  // The limits of the plain form are tested from both sides: 0.000001 against 0.0000001, and
  // 999999999999 against 1e12.
  const NumberCase cases[] = {
      {"twelve and a half", 12.5, "12.5"},
      {"minus three", -3, "-3"},
      {"zero", 0, "0"},
      {"negative zero", -0.0, "0"},
      {"five hundredths", 0.05, "0.05"},
      {"hundred has no point", 100, "100"},
      {"minus a half", -0.5, "-0.5"},
      {"binary noise is cut", 0.1 + 0.2, "0.3"},
      {"a third", 1.0 / 3, "0.333333333333333"},
      {"two thirds round up", 2.0 / 3, "0.666666666666667"},
      // An exact tie at the 16th digit goes up; printf would go to even.
      {"tie goes up", 12345678901.03125, "12345678901.0313"},
      {"tie goes up in exponent form", 123456789012345.5, "1.23456789012346E+014"},
      {"smallest plain", 0.000001, "0.000001"},
      {"below plain", 0.0000001, "1.0E-007"},
      {"small with digits", 1.5e-7, "1.5E-007"},
      {"largest plain", 999999999999, "999999999999"},
      {"ten to the twelfth", 1e12, "1.0E+012"},
      {"rounding reaches 10^12", 999999999999.9999, "1.0E+012"},
      {"large with digits", 123456789012345678.0, "1.23456789012346E+017"},
      {"negative exponent form", -1e-10, "-1.0E-010"},
      {"three-digit exponent", 1e100, "1.0E+100"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.x), c.text) << c.name;
}

struct FixedCase {
  const char* name;
  double x;
  int width;
  int decimals;
  const char* text;
};

TEST(MerxFixedNumberText, RoundsHalfAwayFromZeroAtTheLastDecimal) {
  // 0.125 is stored exactly and so is a true tie. 1.005 is stored slightly below its decimal
  // spelling and 2.345 slightly above, which is why one goes down to 1.00 and the other up to
  // 2.35.
  const FixedCase cases[] = {
      {"padded", 2.5, 6, 2, "  2.50"},
      {"no decimals", 7, 1, 0, "7"},
      {"exact tie up", 0.125, 0, 2, "0.13"},
      {"exact tie away from zero", -0.125, 0, 2, "-0.13"},
      {"just below the tie", 1.005, 0, 2, "1.00"},
      {"just above the tie", 2.345, 0, 2, "2.35"},
      {"rounds into the units", 1234.5, 0, 0, "1235"},
      {"no minus on zero", -0.001, 0, 2, "0.00"},
      {"carry through nines", 9.999, 0, 2, "10.00"},
      {"tiny value", 1e-30, 0, 2, "0.00"},
      {"width 20", -1234.5678, 20, 2, "            -1234.57"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedNumberText(c.x, c.width, c.decimals), c.text) << c.name;
}

// 0.125 gives 0.12 here but "0.13" in the fixed text: the product 12.5 is a tie and goes to the
// even 12.
TEST(MerxRoundTo, RoundsTiesToEvenOnTheBinaryProduct) {
  const struct {
    const char* name;
    double x;
    int n;
    double expected;
  } cases[] = {
      {"tie to even down", 0.125, 2, 0.12},
      {"tie to even up", 0.135, 2, 0.14},
      {"product just below the tie", 1.005, 2, 1.00},
      {"product just above the tie", 2.345, 2, 2.35},
      {"units tie down", 2.5, 0, 2},
      {"units tie up", 3.5, 0, 4},
      {"negative tie", -2.5, 0, -2},
      {"more than four decimals count as four", 1.23456, 9, 1.2346},
      {"negative decimals count as none", 1.6, -1, 2},
  };
  // Comparing doubles exactly works because RoundTo divides a whole number by a power of ten, and
  // the correctly rounded quotient is the same double as the literal: 12 / 100 is 0.12.
  for (const auto& c : cases) EXPECT_EQ(RoundTo(c.x, c.n), c.expected) << c.name;
}

TEST(MerxEvalAmountText, ReplacesCommasMultipliesAndRounds) {
  const AmountSettings plain;
  AmountSettings swiss;
  swiss.swissRounding = 1;
  // Copied after swissRounding is set, so this variant combines the Swiss rule with no decimals.
  AmountSettings swissNoDecimals = swiss;
  swissNoDecimals.priceDecimals = 0;
  // Lengths matter as much as digits: "1,5*2" has five characters, so 3.00 gets one blank, while
  // "5" grows to four characters.
  const struct {
    const char* name;
    const char* input;
    int keepUnrounded;
    const AmountSettings* settings;
    const char* result;
  } cases[] = {
      {"comma and product, padded", "1,5*2", 0, &plain, " 3.00"},
      {"second factor stops at the next star", "2*3*4", -1, &plain, "    6"},
      {"unrounded keeps the digits", "1,2345", -1, &plain, "1.2345"},
      {"longer result is not cut", "5", 0, &plain, "5.00"},
      {"swiss 2 down to 0", "12.32", 0, &swiss, "12.30"},
      {"swiss 3 to 5", "12.33", 0, &swiss, "12.35"},
      {"swiss 7 to 5", "12.37", 0, &swiss, "12.35"},
      {"swiss 8 up to 0", "12.38", 0, &swiss, "12.40"},
      {"swiss carries", "9.98", 0, &swiss, "10.00"},
      {"swiss ignored when unrounded", "12.32", -1, &swiss, "12.32"},
      {"swiss without decimals rounds to tens", "12", 0, &swissNoDecimals, "10"},
      {"swiss without decimals 3 to 5", "13", 0, &swissNoDecimals, "15"},
      {"swiss without decimals 8 up", "18", 0, &swissNoDecimals, "20"},
  };
  for (const auto& c : cases) EXPECT_EQ(EvalAmountText(c.input, c.keepUnrounded, *c.settings), c.result) << c.name;
}

TEST(MerxFormatAmountText, GroupsThousandsWithDotsAndUsesADecimalComma) {
  AmountSettings noDecimals;
  noDecimals.sumDecimals = 0;
  const AmountSettings two;
  // Counting the sign as a digit would turn "-123456" into "-.123.456,00", so the table holds
  // negative numbers with three and six digits.
  const struct {
    const char* name;
    const char* input;
    const AmountSettings* settings;
    const char* result;
  } cases[] = {
      {"thousands", "1234.5", &two, "1.234,50"},
      {"millions", "1234567.891", &two, "1.234.567,89"},
      {"sign is no digit", "-123.45", &two, "-123,45"},
      {"no dot next to the sign", "-123456", &two, "-123.456,00"},
      {"padded to the input", "     5", &two, "  5,00"},
      {"empty stays", "", &two, ""},
      {"blanks stay", "   ", &two, "   "},
      {"no decimals, no comma", "1234.4", &noDecimals, " 1.234"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAmountText(c.input, *c.settings), c.result) << c.name;
}

TEST(MerxValueOfText, ReadsTheNumberAtTheStart) {
  // "2*3" reads as 2, which lets EvalAmountText pass on a second factor that still contains a
  // star.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12abc", 12}, {"-3.5x", -3.5}, {"abc", 0}, {"  7", 7}, {".5", 0.5}, {"2*3", 2}, {"-", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(valueOfText(c.text), c.value) << c.text;
}

TEST(MerxTrim, RemovesBlanksOnly) {
  EXPECT_EQ(TrimRight("  ab  "), "  ab");
  EXPECT_EQ(TrimRight("    "), "");
  // A tab is no blank, so it stops the trimming at both ends and protects the blanks inside.
  EXPECT_EQ(trimBlanks("\t a \t"), "\t a \t");
}

TEST(MerxWindows1252, ConvertsTheLibrarysOwnTexts) {
  // The expected literal is split because a hex escape takes in every hex digit that follows, and
  // c is one.
  EXPECT_EQ(toWindows1252("Stück"), "St\xFC" "ck");
  EXPECT_EQ(toWindows1252("gelöscht"), "gel\xF6scht");
  EXPECT_EQ(toWindows1252("€"), "\x80");
  // A character that has no Windows-1252 code comes out as a question mark.
  EXPECT_EQ(toWindows1252("日"), "?");
  // Only ASCII letters change case; the byte E4 stays as it is.
  EXPECT_EQ(upperAscii("\xE4" "bc-z"), "\xE4" "BC-Z");
}

}  // namespace
}  // namespace bex::merx
