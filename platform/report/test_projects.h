#pragma once
// Small projects shared by the engine's tests, and a list print as the data
// layer runs it.
#include <functional>
#include <string>

#include "platform/report/report_engine_interface.h"
#include "platform/report/report_error.h"

namespace bex::report::test {
// A list of A4 paper whose table holds 3 rows per page after its head.
inline constexpr const char* kSmallList =
    "BEXREPORT 1 LIST\n"
    "PAGE 210 297\n"
    "FONT 9\n"
    "TEXT 10 10 100 6 SIZE 12 BOLD LEFT \"Liste {TITEL}\"\n"
    "TEXT 150 10 50 6 RIGHT \"Seite {SEITE}\"\n"
    "TEXT 10 20 100 5 IF BERICHTIGT = \"1\" \"berichtigt\"\n"
    "LINE 10 18 200 18 WIDTH 0.3\n"
    "TABLE 10 30 190 20 ROW 5 HEAD 5\n"
    "COLUMN 30 RIGHT \"Nr\" \"{NR}\"\n"
    "COLUMN 100 LEFT \"Text\" \"{TEXT}\"\n"
    "COLUMN 60 RIGHT SUM \"Betrag\" \"{BETRAG}\"\n"
    "FOOTER 5 BOLD \"Summe\"\n"
    "END\n";

// A list print of kSmallList's names over n records: start, options, pages,
// field lines (repeated after a full page), end. afterRecord runs after each
// record's job-window text. Returns the first failure, 1 for unconfirmed options.
inline int printSmallList(IEngine& e, const std::string& file, int target, int records,
                          const std::function<void()>& afterRecord = {}) {
  e.defineVariable("TITEL", "Probe");
  if (int r = e.printStart(2, file, target, 0); r != 0) return r;
  if (e.printOptionsDialog(nullptr, "Drucken") != 0) return e.printEnd(0), 1;
  int status = e.print();
  for (int i = 0; i < records && status == 0;) {
    e.defineField("NR", std::to_string(i + 1));
    e.defineField("BETRAG", "2,50");
    status = e.printFields();
    if (status == kPageFull) {
      status = e.print();
      e.printSetBoxText("nächste Seite", 0);
    } else {
      ++i;
      e.printSetBoxText(std::to_string(i) + ". Datensatz", 0);
      if (afterRecord) afterRecord();
    }
  }
  const int end = e.printEnd(0);
  return status != 0 ? status : end;
}
}  // namespace bex::report::test
