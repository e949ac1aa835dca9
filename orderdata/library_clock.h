#pragma once
// The library's own time: today's date for every routine of the library, which
// tests can fix, and the pause the invoicing program asks for. The system
// clock is only read, never set.
#include <cstdint>
#include <optional>

namespace bex::merx {

struct CivilDate {
  int year;
  int month;
  int day;
};

// Today's date for every routine of the library (blank records, the resolver's
// date names). Tests fix it with setTodayForTesting; nullopt returns to the clock.
CivilDate libraryToday();
void setTodayForTesting(std::optional<CivilDate> date);

// Waits for ms milliseconds; nothing for ms <= 0.
void Wait(std::int32_t ms);

}  // namespace bex::merx
