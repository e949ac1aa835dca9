/*
 * Checks that a fixed date reaches the date texts and the weekday, and that Wait sleeps long
 * enough.
 */
#include "orderdata/library_clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "orderdata/date_text.h"
#include "orderdata/library.h"

namespace bex::merx {
namespace {

TEST(MerxClock, TheClockTestsSetDrivesTodayAndTheWeekday) {
  setTodayForTesting(CivilDate{1997, 3, 5});  // a Wednesday
  EXPECT_EQ(todayText(), "05.03.1997");
  // The argument is an offset in days: Wednesday is 3, and 4 days later 3 + 4 = 7 wraps to 0.
  // Negative offsets must wrap to 0 as well, not give a negative weekday.
  EXPECT_EQ(Weekday(0), 3);
  EXPECT_EQ(Weekday(4), 0);
  EXPECT_EQ(Weekday(-3), 0);
  EXPECT_EQ(Weekday(-10), 0);
  std::uint8_t d = 0, m = 0;
  std::int32_t y = 0;
  SplitTodaysDate(d, m, y);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 1997);
  // The fixed date is process-wide, so it must be released for the tests that follow.
  setTodayForTesting(std::nullopt);
  EXPECT_NE(todayText(), "05.03.1997");
}

TEST(MerxClock, WaitSleepsTheWholeTimeAndNothingForNoTime) {
  Wait(0);
  Wait(-5);  // a negative time taken as unsigned would sleep for weeks
  const auto start = std::chrono::steady_clock::now();
  Wait(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace bex::merx
