/*
 * Checks that toDayNumber and fromDayNumber undo each other and agree with known days from year 1
 * to year 9999, then that both throw for input outside the calendar.
 */
#include "platform/db/day_number.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"

namespace bex::db {
namespace {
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
    SCOPED_TRACE(c.day);
    EXPECT_EQ(toDayNumber(c.date), c.day);
    const auto back = fromDayNumber(c.day);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

TEST(DayNumber, RoundTripsAcrossCenturies) {
  // A step of 997 days, about 2.7 years, keeps shifting through the months, so some 3,660 samples
  // meet varied dates.
  for (std::int32_t d = 1; d < 3652059; d += 997) EXPECT_EQ(toDayNumber(fromDayNumber(d)), d);
}

TEST(DayNumber, RefusesDaysTheCalendarLacks) {
  // 1900 divides by 100 but not by 400, so its 29 February must be refused.
  for (const bex::intl::CivilDate& bad : {bex::intl::CivilDate{1997, 2, 30}, bex::intl::CivilDate{1997, 13, 1},
                                          bex::intl::CivilDate{1900, 2, 29}, bex::intl::CivilDate{0, 1, 1}})
    EXPECT_THROW(toDayNumber(bad), Error);
  EXPECT_THROW(fromDayNumber(0), Error);
}
}  // namespace
}  // namespace bex::db
