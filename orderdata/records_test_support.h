#pragma once
// For the record tests through the C interface: a set-up library over a
// folder (in the child process of the scenario), alerts recorded and answered
// as the test says, and the blank images the invoicing program expects.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include <string>
#include <vector>

#include "orderdata/merxdll.h"
#include "orderdata/test_support.h"

namespace bex::merx::test {

struct SeenAlert {
  int number;
  std::string text;
};

inline std::vector<SeenAlert>& seenAlerts() {
  static std::vector<SeenAlert> seen;
  return seen;
}

inline int& nextAnswer() {
  static int answer = 1;
  return answer;
}

inline int32_t recordAlert(int32_t number, int32_t, const char*, const char* text) {
  seenAlerts().push_back({number, text});
  return nextAnswer();
}

// P_DLL_INI and P_OPEN_ALL(mode) over dir, alerts recorded.
inline void openLibrary(const std::string& dir, int32_t mode = 0) {
  MERX_SET_ALERT_HANDLER(recordAlert);
  ASSERT_EQ(P_DLL_INI(dir.c_str()), 1);
  ASSERT_EQ(P_OPEN_ALL(mode), 1);
}

inline std::vector<int> alertNumbers() {
  std::vector<int> n;
  for (const auto& a : seenAlerts()) n.push_back(a.number);
  return n;
}

// Bytes [record * length, +length) of a file.
inline std::vector<std::uint8_t> recordOf(const std::string& path, std::size_t record, std::size_t length) {
  const auto all = readFile(path);
  if (all.size() < (record + 1) * length) return {};
  return std::vector<std::uint8_t>(all.begin() + static_cast<long>(record * length),
                                   all.begin() + static_cast<long>((record + 1) * length));
}

// Today as the library writes it into blank records.
inline std::string todayText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

// From now on no file of this process may grow past bytes: a write beyond
// fails as on a full disk.
inline void limitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The counters of CONTROLL.NUM.
inline double counterOf(const std::string& dir, int k) {
  const auto b = readFile(dir + "/CONTROLL.NUM");
  return b.size() >= static_cast<std::size_t>(k + 1) * 8 ? f64At(b, static_cast<std::size_t>(k) * 8) : 0;
}

inline void writeCounters(const std::string& dir, std::vector<double> values) {
  values.resize(10, 1);
  std::vector<Rec> recs;
  for (double v : values) recs.push_back(Rec(8).f64(0, v));
  writeRecords(dir + "/CONTROLL.NUM", recs);
}

}  // namespace bex::merx::test
