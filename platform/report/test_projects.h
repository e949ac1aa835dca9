#pragma once
// Small projects shared by the engine's tests.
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
}  // namespace bex::report::test
