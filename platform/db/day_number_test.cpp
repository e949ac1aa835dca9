/*
 * Checks the conversion between calendar dates and day numbers in both directions: against known
 * values, by round trips over the whole range, and by the messages for refused input.
 */
#include "platform/db/day_number.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"

namespace bex::db {
namespace {
using bex::testing::expectRefusal;
TEST(DayNumber, KnownDays) {
  struct Case {
    bex::intl::CivilDate date;
    std::int32_t day;
  } cases[] = {
      {{1, 1, 1}, 1},
      {{1, 12, 31}, 365},
      {{4, 3, 1}, 1 + 365 * 3 + 31 + 29},  // year 4 is a leap year
      {{1900, 3, 1}, 693655},              // 1900 is no leap year
      {{1997, 1, 1}, 729025},
      {{1997, 3, 19}, 729102},
      {{2000, 2, 29}, 730179},
      {{9999, 12, 31}, 3652059},
  };
  for (const auto& c : cases) {
    // Adds the day number to a failure message, so the failing case can be told apart.
    SCOPED_TRACE(c.day);
    EXPECT_EQ(toDayNumber(c.date), c.day);
    const auto back = fromDayNumber(c.day);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

TEST(DayNumber, RoundTripsAcrossCenturies) {
  // Steps of 997 days give 3,664 samples that land on varying months and days.
  for (std::int32_t d = 1; d < 3652059; d += 997) EXPECT_EQ(toDayNumber(fromDayNumber(d)), d);
}

// The messages print day.month.year, while the initializers run year, month, day. 1900 is
// divisible by 100 but not by 400, hence no 29 February.
TEST(DayNumber, RefusesDaysTheCalendarLacks) {
  const std::pair<bex::intl::CivilDate, const char*> cases[] = {
      {{1997, 2, 30}, "Ungültiges Datum: 30.2.1997"},
      {{1997, 13, 1}, "Ungültiges Datum: 1.13.1997"},
      {{1900, 2, 29}, "Ungültiges Datum: 29.2.1900"},
      {{0, 1, 1}, "Ungültiges Datum: 1.1.0"},
  };
  for (const auto& [bad, message] : cases) expectRefusal([&] { toDayNumber(bad); }, message);
  expectRefusal([&] { fromDayNumber(0); }, "Ungültige Tagesnummer: 0");
}
}  // namespace
}  // namespace bex::db
