/*
 * Checks the period rules first on their own and then against real postings. The first tests
 * compare ranges, conditions, captions and error texts with fixed values or with day numbers from
 * toDayNumber. The last test posts rows on both sides of the month boundaries and opens them
 * through openPeriodPostings, which shows that the day numbers in the condition match those stored
 * in Datum.
 */
#include "evaluation/period.h"

#include <gtest/gtest.h>

#include "evaluation/evaluation_test_support.h"
#include "evaluation/postings.h"
#include "platform/db/db_test_support.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/day_number.h"
#include "platform/intl/regional_settings.h"

namespace bex::evaluation {
namespace {
using db::testing::errorOf;

std::int32_t day(int y, int m, int d) { return db::toDayNumber({y, m, d}); }

TEST(PeriodRules, MonthsAndQuartersWithLeapYears) {
  struct Case {
    const char* name;
    PeriodRange range;
    PeriodRange expected;
  };
  // The February rows cover the whole leap year rule: 2024 is divisible by 4, 1900 by 100 but not
  // by 400, and 2000 by 400. The year 1997 ends at 729025 + 364 = 729389.
  const Case cases[] = {
      {"January 1997", monthRange(1997, 0), {729025, 729055}},
      {"February of a leap year", monthRange(2024, 1), {day(2024, 2, 1), day(2024, 2, 29)}},
      {"February of a common year", monthRange(2023, 1), {day(2023, 2, 1), day(2023, 2, 28)}},
      {"February 2000", monthRange(2000, 1), {day(2000, 2, 1), day(2000, 2, 29)}},
      {"February 1900", monthRange(1900, 1), {day(1900, 2, 1), day(1900, 2, 28)}},
      {"April", monthRange(1997, 3), {day(1997, 4, 1), day(1997, 4, 30)}},
      {"December", monthRange(1997, 11), {day(1997, 12, 1), day(1997, 12, 31)}},
      {"I. Quartal of a leap year", quarterRange(2024, 0), {day(2024, 1, 1), day(2024, 3, 31)}},
      {"II. Quartal", quarterRange(1997, 1), {day(1997, 4, 1), day(1997, 6, 30)}},
      {"III. Quartal", quarterRange(1997, 2), {day(1997, 7, 1), day(1997, 9, 30)}},
      {"IV. Quartal", quarterRange(1997, 3), {day(1997, 10, 1), day(1997, 12, 31)}},
      {"the year", yearRange(1997), {729025, 729389}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.range.first, c.expected.first) << c.name;
    EXPECT_EQ(c.range.last, c.expected.last) << c.name;
  }
  // 12 is the first index past December and -1 the last one before the first quarter; the message
  // quotes the index as passed, not the month number.
  EXPECT_EQ(errorOf([] { monthRange(1997, 12); }), "Ungültige Auswahl des Monats: 12");
  EXPECT_EQ(errorOf([] { quarterRange(1997, -1); }), "Ungültige Auswahl des Quartals: -1");
}

TEST(PeriodRules, ConditionsAndCaptions) {
  EXPECT_EQ(PeriodWhere({729025, 729055}, PeriodPrefix::Where), "WHERE Datum BETWEEN 729025 AND 729055");
  EXPECT_EQ(PeriodWhere({729025, 729055}, PeriodPrefix::Plain), "Datum BETWEEN 729025 AND 729055");

  const Period january = monthPeriod(1997, 0, PeriodPrefix::Where);
  EXPECT_EQ(january.where, "WHERE Datum BETWEEN 729025 AND 729055");
  EXPECT_EQ(january.caption, "Januar 1997");
  const Period march = monthPeriod(1998, 2, PeriodPrefix::Plain);
  EXPECT_EQ(march.caption, "März 1998");
  // rfind with position 0 matches only at the start, so this proves that no WHERE stands in front.
  EXPECT_EQ(march.where.rfind("Datum BETWEEN ", 0), 0u);
  EXPECT_EQ(quarterPeriod(1997, 3, PeriodPrefix::Where).caption, "IV. Quartal 1997");

  const Period year = wholeYearPeriod(1997);
  // No range and an empty condition belong together: a caller that adds the condition to a
  // statement then restricts nothing.
  EXPECT_FALSE(year.range);
  EXPECT_EQ(year.where, "");
  EXPECT_EQ(year.caption, "Gesamtjahr 1997");

  // The same day twice is a valid range of one day, because both ends are included.
  const Period oneDay = freeRangePeriod("19.03.1997", "19.03.1997", PeriodPrefix::Where);
  EXPECT_EQ(oneDay.where, "WHERE Datum BETWEEN " + std::to_string(day(1997, 3, 19)) + " AND " +
                              std::to_string(day(1997, 3, 19)));
  EXPECT_EQ(oneDay.caption, "von: 19.03.1997 bis: 19.03.1997");
  const Period backwards = freeRangePeriod("31.12.1997", "1.1.1997", PeriodPrefix::Plain);
  // The days are not swapped. BETWEEN with a larger first value matches no row, and the caption
  // still shows what was typed.
  EXPECT_GT(backwards.range->first, backwards.range->last);
  EXPECT_EQ(backwards.caption, "von: 31.12.1997 bis: 1.1.1997");
}

TEST(PeriodRules, InvalidDatesNameTheirText) {
  const std::pair<std::string, std::string> cases[] = {
      {"30.02.1997", "31.12.1997"}, {"01.01.1997", "32.12.1997"}, {"", "31.12.1997"},
      {"01.01.1997", "abc"},        {"1997-01-01", "31.12.1997"}};
  for (const auto& [from, to] : cases) {
    // If the first text can be read, the second must be the wrong one. The cases cover days that
    // do not exist, an empty text, plain letters and a date in year-month-day order.
    const std::string bad = intl::parseDate(from) ? to : from;
    EXPECT_EQ(errorOf([&] { freeRangePeriod(from, to, PeriodPrefix::Where); }), "'" + bad + "' ist kein gültiges Datum")
        << from << " " << to;
  }
}

TEST(PeriodRules, TheYearIsTheFiscalYearElseTheSystemYear) {
  EXPECT_EQ(periodYear(1997), 1997);
  EXPECT_EQ(periodYear(0), intl::today().year);
}

TEST(PeriodPostings, BothDaysAreIncludedAndTheDatumIndexIsUsed) {
  testing::EvaluationFixture year;
  // The amounts 1, 2, 4 and 8 make each sum reveal which rows were read: February must give 2 + 4
  // = 6, while 7 would mean that 31 January slipped in and 14 that 1 March did.
  year.post({{1000, 8400, 1, 1, 0, 0, 0, 0, day(1997, 1, 31)},
             {1000, 8400, 2, 2, 0, 0, 0, 0, day(1997, 2, 1)},
             {1000, 8400, 4, 4, 0, 0, 0, 0, day(1997, 2, 28)},
             {1000, 8400, 8, 8, 0, 0, 0, 0, day(1997, 3, 1)}});
  // Takes its own query for each range and sums the gross amounts of the rows it returns.
  auto grossOf = [&](const std::optional<PeriodRange>& range) {
    db::Query postings;
    openPeriodPostings(postings, year.yearDir(), range);
    double sum = 0;
    for (postings.first(); !postings.eof(); postings.next()) sum += postings.fieldByName("Brutto").asFloat();
    return sum;
  };
  EXPECT_EQ(grossOf(monthRange(1997, 1)), 6);
  EXPECT_EQ(grossOf(PeriodRange{day(1997, 2, 28), day(1997, 2, 28)}), 4);
  EXPECT_EQ(grossOf(quarterRange(1997, 0)), 15);
  EXPECT_EQ(grossOf(std::nullopt), 15);

  // SQLite describes its plan in the detail column. The text must mention an index and Datum,
  // otherwise the condition would read the whole table.
  db::Query plan(year.yearDir());
  plan.setSql("EXPLAIN QUERY PLAN SELECT * FROM Buchung " + PeriodWhere(monthRange(1997, 1), PeriodPrefix::Where));
  plan.open();
  std::string details;
  for (plan.first(); !plan.eof(); plan.next()) details += plan.fieldByName("detail").asText() + "\n";
  EXPECT_NE(details.find("USING INDEX"), std::string::npos) << details;
  EXPECT_NE(details.find("Datum"), std::string::npos) << details;

  // The order field becomes part of the statement text, so anything but a known field name has to
  // throw.
  EXPECT_EQ(errorOf([&] {
              db::Query q;
              openPeriodPostings(q, year.yearDir(), std::nullopt, "Datum; DROP TABLE Buchung");
            }),
            "Unbekanntes Sortierfeld 'Datum; DROP TABLE Buchung'.");
}
}  // namespace
}  // namespace bex::evaluation
