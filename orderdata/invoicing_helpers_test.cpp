/*
 * Exercises the text, date, folder, quit and wait helpers through their public functions, mostly
 * with tables of inputs and expected results. The folder tests work on real files in temporary
 * folders, and the alert tests replace the user by a preset answer and then look at what was
 * recorded. Today's date and the quit flag are shared by the whole process, so the tests that
 * change them put them back at the end.
 */
#include "orderdata/invoicing_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "orderdata/library.h"
#include "orderdata/library_fixture.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(MerxHelpers, TextHelpers) {
  EXPECT_EQ(ListItem("a,bc,,d", 0), "a");
  EXPECT_EQ(ListItem("a,bc,,d", 1), "bc");
  EXPECT_EQ(ListItem("a,bc,,d", 2), "");
  // Two commas in a row enclose an empty item that still counts, which makes "d" item 3.
  EXPECT_EQ(ListItem("a,bc,,d", 3), "d");
  EXPECT_EQ(ListItem("a,bc,,d", 4), "") << "past the last item";
  EXPECT_EQ(ListItem("a,bc", -1), "");
  EXPECT_EQ(ListItemName("Drucker=HP"), "Drucker");
  // The name is cut at the "(" but not trimmed, so the blank before it stays.
  EXPECT_EQ(ListItemName("Arial (TrueType)=x"), "Arial ");
  EXPECT_EQ(ListItemName("ABCDEFGHIJKLMNOPQRSTUVWXYZ=1"), "ABCDEFGHIJKLMNOPQRSTUV") << "22 characters at most";

  // The blanks depend on the column reached: after "ab" six lead to column 8, while "12345678"
  // already ends on a stop and the tab still adds a full eight.
  const struct {
    const char* in;
    const char* out;
  } tabs[] = {{"\t", "        "}, {"ab\tc", "ab      c"}, {"12345678\tx", "12345678        x"}, {"", ""}};
  for (const auto& c : tabs) EXPECT_EQ(ExpandTabs(c.in), c.out) << c.in;

  EXPECT_EQ(StripAccessMarks("&Datei"), "Datei");
  EXPECT_EQ(StripAccessMarks("Sch&ließe"), "Schließe");
  EXPECT_EQ(StripAccessMarks("A&&B"), "A&B");
  // A single mark at the very end has no letter to belong to and is dropped too.
  EXPECT_EQ(StripAccessMarks("Ende&"), "Ende");

  EXPECT_TRUE(SameIgnoringPunctuation("Dr. (med) Müller/A", "Drmed MüllerA"));
  EXPECT_FALSE(SameIgnoringPunctuation("Müller-A", "MüllerA")) << "a dash counts";
  EXPECT_FALSE(SameIgnoringPunctuation("abc", "ABC")) << "case counts";
}

TEST(MerxHelpers, DatesAsNumbersAndBack) {
  // The table pairs each text with its day number, -2 standing for a refused one. 2000 is a leap
  // year because 400 divides it, 1900 is not, so only the first has a 29 February. Outer blanks
  // and single digits are accepted, dashes are not.
  const struct {
    const char* text;
    std::int32_t day;
  } cases[] = {
      {"01.01.1997", 729025}, {"01.01.0001", 1},   {"29.02.2000", 730179}, {" 05.03.1997 ", 729088},
      {"", -2},               {"ab.cd.efgh", -2},  {"29.02.1900", -2},     {"31.04.1997", -2},
      {"01.13.1997", -2},     {"1.1.1997", 729025}, {"01-01-1997", -2},    {"00.01.1997", -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTextToDayNumber(c.text), c.day) << c.text;
    // The two functions must agree on every text: a positive day number goes with -1, and -2 goes
    // with 0.
    EXPECT_EQ(CheckDateText(c.text), c.day > 0 ? -1 : 0) << c.text;
  }
  EXPECT_EQ(DayNumberToDateText(729025), "01.01.1997");
  EXPECT_EQ(DayNumberToDateText(730179), "29.02.2000");
  EXPECT_EQ(DayNumberToDateText(0), "");
  // These days lie on the edges: 59 and 60 are 28 February and 1 March of year 1, 365 and 366 the
  // turn to year 2, and 3652059 is 31.12.9999, the last date with a four-digit year.
  for (std::int32_t d : {1, 59, 60, 365, 366, 729088, 3652059})
    EXPECT_EQ(DateTextToDayNumber(DayNumberToDateText(d)), d) << d;

  int day = 0, month = 0, year = 0;
  SplitDateText("05.03.1997", day, month, year);
  // One sum checks both values: 5 * 10000 + 3 * 100 = 50300.
  EXPECT_EQ(day * 10000 + month * 100, 50300);
  EXPECT_EQ(year, 1997);
  SplitDateText("", day, month, year);
  // The variables still held 5, 3 and 1997 before the call, so a sum of 0 shows that an empty text
  // overwrites them.
  EXPECT_EQ(day + month + year, 0);
}

TEST(MerxHelpers, TheClockTestsSetDrivesTodayAndTheWeekday) {
  setTodayForTesting(CivilDate{1997, 3, 5});  // a Wednesday
  EXPECT_EQ(todayText(), "05.03.1997");
  EXPECT_EQ(Weekday(0), 3);
  // The count wraps in both directions: 3 + 4 = 7, 3 - 3 = 0 and 3 - 10 = -7 all fall on a Sunday.
  EXPECT_EQ(Weekday(4), 0);
  EXPECT_EQ(Weekday(-3), 0);
  EXPECT_EQ(Weekday(-10), 0);
  std::uint8_t d = 0, m = 0;
  std::int32_t y = 0;
  SplitTodaysDate(d, m, y);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 1997);
  // Without this the fixed date would stay in force for later tests in the same process.
  setTodayForTesting(std::nullopt);
  EXPECT_NE(todayText(), "05.03.1997");
}

TEST(MerxHelpers, TextFileIntoAListTakesElevenLines) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 14; ++i) text += "Zeile " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  test::writeFile(dir.file("a.txt"), text);
  const auto lines = ReadTextFileIntoList(dir.file("a.txt"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Zeile 0");
  EXPECT_EQ(lines[1], "Zeile 1") << "the CR of CR LF goes";
  EXPECT_TRUE(ReadTextFileIntoList(dir.file("missing")).empty());
  EXPECT_TRUE(ReadTextFileIntoList(dir.path()).empty()) << "a folder";
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_TRUE(ReadTextFileIntoList(dir.file("fifo")).empty()) << "a FIFO neither blocks nor counts";
}

TEST(MerxHelpers, DirectoryRoutines) {
  TempDir dir;
  const std::string sub = dir.file("neu");
  // In these routines -1 means success and 0 failure, so a plain truth test on the result reads
  // correctly.
  EXPECT_EQ(MakeDirectory(sub), -1);
  EXPECT_EQ(MakeDirectory(sub), 0) << "it exists already";
  EXPECT_EQ(MakeDirectory(""), 0);
  EXPECT_EQ(DirectoryUsable(sub), -1);
  EXPECT_FALSE(fs::exists(sub + "/TEST.TMP"));
  EXPECT_EQ(DirectoryUsable(dir.file("made/")), -1) << "made when needed";
  EXPECT_EQ(DirectoryUsable(dir.file("no/such/deep")), 0);
  EXPECT_EQ(DirectoryUsable(""), 0);

  test::writeFile(sub + "/a.QMV", "x");
  test::writeFile(sub + "/b.TMP", "y");
  EXPECT_EQ(RemoveDirectory(sub), -1);
  EXPECT_FALSE(fs::exists(sub));

  // A link inside is neither followed nor is its target deleted.
  TempDir outside;
  test::writeFile(outside.file("keep.txt"), "keep");
  ASSERT_EQ(MakeDirectory(sub), -1);
  fs::create_symlink(outside.file("keep.txt"), sub + "/link");
  // The link stays in the folder, which is then not empty and cannot be removed, hence 0.
  EXPECT_EQ(RemoveDirectory(sub), 0);
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
  // A linked folder is refused whole.
  fs::create_symlink(outside.path(), dir.file("linked"));
  EXPECT_EQ(RemoveDirectory(dir.file("linked")), 0);
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
  // Subfolders stay, so the folder does too.
  const std::string nested = dir.file("nested");
  ASSERT_EQ(MakeDirectory(nested), -1);
  ASSERT_EQ(MakeDirectory(nested + "/inner"), -1);
  EXPECT_EQ(RemoveDirectory(nested), 0);
  EXPECT_TRUE(fs::exists(nested + "/inner"));
  EXPECT_EQ(RemoveDirectory(""), 0);
  EXPECT_EQ(RemoveDirectory("/"), 0);
  // A doubled slash names the root as well, so a refusal of exactly "/" alone would not be enough.
  EXPECT_EQ(RemoveDirectory("//"), 0);
}

TEST(MerxHelpers, ProgramDirectoryHoldsTheRunningModule) {
  const std::string here = ProgramDirectory();
  ASSERT_FALSE(here.empty());
  EXPECT_TRUE(fs::is_directory(here));
  EXPECT_EQ(fs::canonical("/proc/self/exe").parent_path().string(), here)
      << "the test links the code statically, so the module is the test program";
}

TEST(MerxHelpers, QuitOnlySetsTheFlag) {
  test::AlertRecorder recorder;
  // The flag is a reference to shared state, so it is cleared first to make sure that what follows
  // comes from this test.
  quitFlag() = false;
  test::alertAnswer() = 2;
  EXPECT_EQ(AskToQuit(), 2);
  EXPECT_FALSE(quitFlag());
  ASSERT_EQ(test::alerts().size(), 1u);
  EXPECT_EQ(test::alerts()[0].number, 1);
  EXPECT_EQ(test::alerts()[0].icon, 2);
  test::alertAnswer() = 1;
  EXPECT_EQ(AskToQuit(), 1);
  EXPECT_TRUE(quitFlag());

  quitFlag() = false;
  // The preset answer is still 1 from the step above, which here means the first button, "Weiter".
  EXPECT_EQ(ShowNumber(12.5), 1);
  EXPECT_FALSE(quitFlag()) << "Weiter";
  EXPECT_EQ(test::alerts().back().text, "12.5");
  EXPECT_EQ(test::alerts().back().buttons, "Weiter|Ende");
  test::alertAnswer() = 2;
  EXPECT_EQ(ShowNumber(-3), 2);
  EXPECT_TRUE(quitFlag()) << "Ende sets the flag; the host lives on";
  quitFlag() = false;
}

TEST(MerxHelpers, WaitSleepsTheWholeTimeAndNothingForNoTime) {
  Wait(0);
  Wait(-5);  // a negative time taken as unsigned would sleep for weeks
  // The steady clock never jumps, so a change of the system time cannot upset the measurement.
  const auto start = std::chrono::steady_clock::now();
  Wait(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace bex::merx
