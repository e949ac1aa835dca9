#pragma once
// Dates as the invoicing program writes them (day.month.year) and as day
// numbers, and the weekday counted from the library's today.
#include <cstdint>
#include <string>
#include <string_view>

#include "orderdata/library_clock.h"

namespace bex::merx {

// day.month.year with two, two and four digits, as blank records carry it.
std::string DateText(CivilDate date);

// Day numbers count whole days, 1 January of year 1 being day 1 (proleptic
// Gregorian). A text that is empty, not numeric or no calendar date gives -2.
std::int32_t DateTextToDayNumber(std::string_view date);
// day.month.year with two, two and four digits; empty for a day below 1.
std::string DayNumberToDateText(std::int32_t day);
// Day (characters 1-2), month (from 4) and year (from 7) of a day.month.year text.
void SplitDateText(std::string_view date, int& day, int& month, int& year);
// Today's weekday plus `days`, 0 Sunday to 6 Saturday.
int Weekday(std::int32_t days);
// -1 when the text is a calendar date day.month.year, else 0.
int CheckDateText(std::string_view date);

}  // namespace bex::merx
