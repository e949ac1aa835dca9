/*
 * Supplies the date, fixed or taken from the local time, and a pause that signals do not shorten.
 */
#include "orderdata/library_clock.h"

#include <cerrno>
#include <ctime>

namespace bex::merx {
namespace {

std::optional<CivilDate> g_fixedToday;

}  // namespace

CivilDate libraryToday() {
  if (g_fixedToday) return *g_fixedToday;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void setTodayForTesting(std::optional<CivilDate> date) { g_fixedToday = date; }

void Wait(std::int32_t ms) {
  if (ms <= 0) return;
  // 1500 ms become 1 s and 500,000,000 ns; nanosleep refuses a nanosecond part of a full second.
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep stores the unslept rest in left, so an interrupted wait resumes instead of starting
  // over.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace bex::merx
