/*
 * Checks the date conversions in both directions, with malformed and impossible dates among the
 * inputs, and the splitting of a text by position.
 */
#include "orderdata/date_text.h"

#include <gtest/gtest.h>

namespace bex::merx {
namespace {

TEST(MerxDateText, DatesAsNumbersAndBack) {
  const struct {
    const char* text;
    std::int32_t day;
  } cases[] = {
      {"01.01.1997", 729025}, {"01.01.0001", 1},   {"29.02.2000", 730179}, {" 05.03.1997 ", 729088},
      {"", -2},               {"ab.cd.efgh", -2},  {"29.02.1900", -2},     {"31.04.1997", -2},
      {"01.13.1997", -2},     {"1.1.1997", 729025}, {"01-01-1997", -2},    {"00.01.1997", -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTextToDayNumber(c.text), c.day) << c.text;
    // The expected check result follows from the day number, so the two functions cannot drift
    // apart.
    EXPECT_EQ(CheckDateText(c.text), c.day > 0 ? -1 : 0) << c.text;
  }
  EXPECT_EQ(DayNumberToDateText(729025), "01.01.1997");
  EXPECT_EQ(DayNumberToDateText(730179), "29.02.2000");
  EXPECT_EQ(DayNumberToDateText(0), "");
  // Around the end of February and of December in year 1, up to 31.12.9999, the last date
  // accepted.
  for (std::int32_t d : {1, 59, 60, 365, 366, 729088, 3652059})
    EXPECT_EQ(DateTextToDayNumber(DayNumberToDateText(d)), d) << d;

  int day = 0, month = 0, year = 0;
  SplitDateText("05.03.1997", day, month, year);
  // Day 5 and month 3 in one number: 50000 + 300.
  EXPECT_EQ(day * 10000 + month * 100, 50300);
  EXPECT_EQ(year, 1997);
  SplitDateText("", day, month, year);
  EXPECT_EQ(day + month + year, 0);
}

}  // namespace
}  // namespace bex::merx
