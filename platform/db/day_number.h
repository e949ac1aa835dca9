#pragma once
// Dates as the tables hold them: whole days counted from 1 January of year 1
// (proleptic Gregorian), so 1 January 1997 is day 729025. Conditions on date
// fields compare these numbers as they are.
#include <cstdint>

#include "platform/intl/regional_settings.h"

namespace bex::db {
// Throws bex::Error, German text, for a date the calendar lacks (30.02., month 13)
// or a year below 1.
std::int32_t toDayNumber(const bex::intl::CivilDate& date);
// Defined for every day >= 1; the inverse of toDayNumber. Throws bex::Error below 1.
bex::intl::CivilDate fromDayNumber(std::int32_t day);
}  // namespace bex::db
