/*
 * Checks the calendar rules, formatting, parsing and the reading of WIN.INI, mostly through tables
 * of cases. The date tests pass their settings in and so do not depend on the process-wide ones.
 * The WinIni tests write a file into a directory of their own, load it and look at settings();
 * because that state is shared by the whole process, the fixture puts the defaults back after each
 * test.
 */
#include "platform/intl/regional_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace bex::intl {
namespace {

// Relies on the default member values, so changing a default in RegionalSettings changes what the
// "german" cases expect.
RegionalSettings german() { return RegionalSettings{}; }

// Differs from the defaults in part order, padding and both separators. The currency stays "€".
RegionalSettings us() {
  RegionalSettings s;
  s.shortDateFormat = "M/d/yyyy";
  s.dateSeparator = '/';
  s.decimalSeparator = '.';
  return s;
}

// Takes format and separator apart, so that a case can make them disagree.
RegionalSettings withFormat(const std::string& format, char sep) {
  RegionalSettings s;
  s.shortDateFormat = format;
  s.dateSeparator = sep;
  return s;
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  struct Case { int year; int month; int days; };
  // 1900 and 2100 are divisible by 100 but not by 400 and so have 28 days in February; 2000 has
  // 29. Months 0 and 13 stand just outside the range and give 0 days.
  const Case cases[] = {
      {1997, 2, 28}, {1996, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2100, 2, 28},
      {1997, 1, 31}, {1997, 4, 30}, {1997, 12, 31}, {1997, 13, 0}, {1997, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Calendar, ValidDates) {
  struct Case { CivilDate d; bool valid; };
  // Goes to the edges: day 0, months 0 and 13, and year 0 against year 1, the first one accepted.
  const Case cases[] = {
      {{1997, 3, 19}, true},  {{1997, 2, 30}, false}, {{1996, 2, 29}, true}, {{1997, 2, 29}, false},
      {{1900, 2, 29}, false}, {{2000, 2, 29}, true},  {{1997, 4, 31}, false}, {{1997, 0, 1}, false},
      {{1997, 13, 1}, false}, {{1997, 1, 0}, false},  {{0, 1, 1}, false},     {{1, 1, 1}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isValidDate(c.d), c.valid) << c.d.year << "-" << c.d.month << "-" << c.d.day;
}

TEST(FormatDate, ByFormatAndSeparator) {
  struct Case { const char* name; RegionalSettings s; CivilDate d; const char* text; };
  // The pair 3/9 and 12/24 shows that a single letter sets a minimum width and does not cut. In
  // the last case the dots of the format are written as "/", since the separator in force wins.
  const Case cases[] = {
      {"german", german(), {1997, 3, 19}, "19.03.1997"},
      {"german single digits padded", german(), {2001, 1, 5}, "05.01.2001"},
      {"us no padding", us(), {1997, 3, 9}, "3/9/1997"},
      {"us two digits", us(), {1997, 12, 24}, "12/24/1997"},
      {"two-digit year", withFormat("dd.MM.yy", '.'), {1997, 3, 19}, "19.03.97"},
      {"two-digit year 2005", withFormat("dd.MM.yy", '.'), {2005, 3, 19}, "19.03.05"},
      {"year first", withFormat("yyyy-MM-dd", '-'), {1997, 3, 9}, "1997-03-09"},
      {"separator in force replaces the format's", withFormat("dd.MM.yyyy", '/'), {1997, 3, 19}, "19/03/1997"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDate(c.d, c.s), c.text) << c.name;
}

TEST(ParseDate, ValidTexts) {
  // Cases without a year expect the current one, so their result cannot be a fixed number.
  const int thisYear = today().year;
  struct Case { const char* name; RegionalSettings s; const char* text; CivilDate d; };
  // 29 and 30 are the two sides of the century rule: 2029 and 1930. "19.03." splits into three
  // parts, the last one empty, and must read like "19.03".
  const Case cases[] = {
      {"german", german(), "19.03.1997", {1997, 3, 19}},
      {"german unpadded", german(), "1.2.1997", {1997, 2, 1}},
      {"blanks around", german(), " 19.03.1997 ", {1997, 3, 19}},
      {"leap day", german(), "29.02.1996", {1996, 2, 29}},
      {"leap day 2000", german(), "29.02.2000", {2000, 2, 29}},
      {"two-digit 97", german(), "19.03.97", {1997, 3, 19}},
      {"two-digit 30", german(), "01.01.30", {1930, 1, 1}},
      {"two-digit 29", german(), "01.01.29", {2029, 1, 1}},
      {"two-digit 00", german(), "01.01.00", {2000, 1, 1}},
      {"one-digit year", german(), "01.01.5", {2005, 1, 1}},
      {"missing year", german(), "19.03", {thisYear, 3, 19}},
      {"missing year, trailing separator", german(), "19.03.", {thisYear, 3, 19}},
      {"us month first", us(), "3/9/1997", {1997, 3, 9}},
      {"us 12/24/97", us(), "12/24/97", {1997, 12, 24}},
      {"us missing year", us(), "12/24", {thisYear, 12, 24}},
      {"year first", withFormat("yyyy-MM-dd", '-'), "1997-03-09", {1997, 3, 9}},
      {"year first, missing year", withFormat("yyyy-MM-dd", '-'), "03-09", {thisYear, 3, 9}},
  };
  for (const Case& c : cases) {
    const auto got = parseDate(c.text, c.s);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(got->year, c.d.year) << c.name;
    EXPECT_EQ(got->month, c.d.month) << c.name;
    EXPECT_EQ(got->day, c.d.day) << c.name;
  }
}

TEST(ParseDate, NoDate) {
  struct Case { const char* name; RegionalSettings s; const char* text; };
  // Texts fail at different steps. "19/03/1997" holds no "." and stays one part; four parts fail
  // by their count; "-1" and the empty day fail the digit test; "123456" has more than four
  // digits. The others split and convert well but give no date of the calendar, such as month 24
  // for "24/12/1997" in the US order.
  const Case cases[] = {
      {"30 February", german(), "30.02.1997"},
      {"29 February of a common year", german(), "29.02.1997"},
      {"29 February 1900", german(), "29.02.1900"},
      {"31 April", german(), "31.04.1997"},
      {"month 13", german(), "01.13.1997"},
      {"day 0", german(), "00.01.1997"},
      {"year 0", german(), "01.01.0000"},
      {"empty", german(), ""},
      {"letters", german(), "ab.cd.efgh"},
      {"one part", german(), "19"},
      {"four parts", german(), "19.03.1997.1"},
      {"wrong separator", german(), "19/03/1997"},
      {"sign", german(), "-1.03.1997"},
      {"huge year", german(), "01.01.123456"},
      {"us order rejects german day first", us(), "24/12/1997"},
      {"empty day", german(), ".03.1997"},
  };
  for (const Case& c : cases) EXPECT_FALSE(parseDate(c.text, c.s).has_value()) << c.name;
}

TEST(ParseDate, ReadsWhatFormatWrote) {
  const RegionalSettings settingsList[] = {german(), us(), withFormat("yyyy-MM-dd", '-'), withFormat("d.M.yy", '.')};
  // With "d.M.yy" the century is lost in the text, so the round trip holds only for 1930 to 2029.
  // The last two dates lie in the outermost years: 2029 is written "29" and 1930 "30", and both
  // must come back.
  const CivilDate dates[] = {{1997, 3, 19}, {2000, 2, 29}, {2029, 12, 31}, {1930, 1, 1}};
  for (const RegionalSettings& s : settingsList) {
    for (const CivilDate& d : dates) {
      const auto back = parseDate(formatDate(d, s), s);
      ASSERT_TRUE(back.has_value()) << s.shortDateFormat << " " << formatDate(d, s);
      EXPECT_EQ(back->year, d.year);
      EXPECT_EQ(back->month, d.month);
      EXPECT_EQ(back->day, d.day);
    }
  }
}

// Gives each test an empty directory of its own as program directory and removes it afterwards.
class WinIni : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/bex_intl_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    // The settings outlive the test; without this, a later test in the same process would start
    // with whatever the last file set.
    setSettings(RegionalSettings{});
    std::filesystem::remove_all(m_dir);
  }
  void write(const std::string& name, const std::string& content) {
    // Binary mode lets "\r\n" and single bytes such as 0x80 reach the file as written. The stream
    // is a temporary that closes at the end of the statement, so the content is on file before the
    // load. An existing file is overwritten.
    std::ofstream(m_dir + "/" + name, std::ios::binary) << content;
  }
  std::string m_dir;
};

TEST_F(WinIni, MissingFileGivesGermanDefaults) {
  // Starts from settings that differ in format and separators, so the German values seen below
  // must come from the load.
  setSettings(us());
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().shortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(settings().dateSeparator, '.');
  EXPECT_EQ(settings().decimalSeparator, ',');
  EXPECT_EQ(settings().currency, "€");
}

TEST_F(WinIni, MissingDirectoryGivesGermanDefaults) {
  // The directory does not exist; loading must neither throw nor change the outcome.
  loadFromProgramDir(m_dir + "/nicht_da");
  EXPECT_EQ(settings().shortDateFormat, "dd.MM.yyyy");
}

TEST_F(WinIni, ReadsAllKeysOfIntl) {
  // The sDate before [intl] and the sDecimal after it belong to other sections; taking either
  // would give "-" or ";" below. The "\r" at the line ends must not become part of a value.
  write("WIN.INI",
        "[windows]\r\nsDate=-\r\n\r\n[intl]\r\nsShortDate=M/d/yyyy\r\nsDate=/\r\nsDecimal=.\r\nsCurrency=$\r\n"
        "[other]\r\nsDecimal=;\r\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().shortDateFormat, "M/d/yyyy");
  EXPECT_EQ(settings().dateSeparator, '/');
  EXPECT_EQ(settings().decimalSeparator, '.');
  EXPECT_EQ(settings().currency, "$");
  // Called without settings, formatDate uses those just loaded.
  EXPECT_EQ(formatDate({1997, 3, 9}), "3/9/1997");
}

TEST_F(WinIni, MissingKeysKeepDefaults) {
  write("WIN.INI", "[intl]\nsDate=/\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().shortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(settings().dateSeparator, '/');
  EXPECT_EQ(settings().decimalSeparator, ',');
  EXPECT_EQ(settings().currency, "€");
}

TEST_F(WinIni, FileNameSectionAndKeysCompareCaseInsensitively) {
  // Also has blanks before the key, around "=" and after the value, which must be trimmed before
  // the comparison and the checks.
  write("win.ini", "[INTL]\n  SSHORTDATE = yyyy-MM-dd \nsdate=-\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().shortDateFormat, "yyyy-MM-dd");
  EXPECT_EQ(settings().dateSeparator, '-');
}

TEST_F(WinIni, LoadingAgainForgetsEarlierValues) {
  write("Win.Ini", "[intl]\nsDecimal=.\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().decimalSeparator, '.');
  // With the file gone, the second load has nothing to read, so "," can come back only if loading
  // starts from the defaults.
  std::filesystem::remove(m_dir + "/Win.Ini");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().decimalSeparator, ',');
}

TEST_F(WinIni, UnusableValuesKeepDefaults) {
  struct Case { const char* name; const char* content; };
  // The overlong format names day, month and year once each and fails by length alone: 2 + 5 + 2 +
  // 5 + 4 = 18 characters against 16. "Deutsche Mark" has 13 characters against 8. The case with
  // keys outside [intl] also shows that an empty section ends at the next header.
  const Case cases[] = {
      {"format without year", "[intl]\nsShortDate=dd.MM\n"},
      {"format naming the day twice", "[intl]\nsShortDate=dd.MM.dd\n"},
      {"empty values", "[intl]\nsShortDate=\nsDate=\nsDecimal=\nsCurrency=\n"},
      {"digit as separator", "[intl]\nsDate=1\nsDecimal=0\n"},
      {"keys outside intl", "[intl]\n[Windows]\nsShortDate=M/d/yyyy\nsDate=/\n"},
      {"comment", "[intl]\n;sShortDate=M/d/yyyy\n"},
      {"format longer than a short date", "[intl]\nsShortDate=dd.....MM.....yyyy\n"},
      {"currency longer than a symbol", "[intl]\nsCurrency=Deutsche Mark\n"},
  };
  for (const Case& c : cases) {
    // Each case replaces the file of the one before, and all four settings are checked whichever
    // key the case is about.
    write("WIN.INI", c.content);
    loadFromProgramDir(m_dir);
    EXPECT_EQ(settings().shortDateFormat, "dd.MM.yyyy") << c.name;
    EXPECT_EQ(settings().dateSeparator, '.') << c.name;
    EXPECT_EQ(settings().decimalSeparator, ',') << c.name;
    EXPECT_EQ(settings().currency, "€") << c.name;
  }
}

TEST_F(WinIni, CurrencyInWindows1252BecomesUtf8) {
  // The lone byte 0x80 is not valid UTF-8 and is converted; the three bytes in the second file
  // already are valid and must pass unchanged, not be converted a second time.
  write("WIN.INI", "[intl]\nsCurrency=\x80\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().currency, "€");
  write("WIN.INI", "[intl]\nsCurrency=\xE2\x82\xAC\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().currency, "€");
}

// A name that is no file, or [intl] beyond the bound, gives the defaults at once.
TEST_F(WinIni, OnlyARegularFileIsReadAndOnlyItsBeginning) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* currency;
  };
  // Opening a FIFO without a writer would block, and /dev/zero has no end, so a wrong choice here
  // would hang rather than fail. In the third case 70000 filler characters push [intl] beyond
  // 65536 bytes. The last case is the counterpart: a link to a regular file is followed.
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "€"},
      {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "€"},
      {"intl past 64 KB",
       [](const std::string& p) {
         std::ofstream(p, std::ios::binary) << "[windows]\n" << std::string(70000, ';') << "\n[intl]\nsCurrency=DM\n";
       },
       "€"},
      {"link to a file",
       [this](const std::string& p) {
         write("echt.ini", "[intl]\nsCurrency=DM\n");
         std::filesystem::create_symlink(m_dir + "/echt.ini", p);
       },
       "DM"},
  };
  for (const Case& c : cases) {
    const std::string path = m_dir + "/WIN.INI";
    // Needed because mkfifo and create_symlink fail on a name that exists. For a link, this
    // removes the link and not its target.
    std::filesystem::remove(path);
    c.make(path);
    loadFromProgramDir(m_dir);
    EXPECT_EQ(settings().currency, c.currency) << c.name;
    EXPECT_EQ(settings().shortDateFormat, "dd.MM.yyyy") << c.name;
  }
}

TEST_F(WinIni, FirstOccurrenceOfAKeyCounts) {
  // Both values are usable separators, so the result depends on their order alone.
  write("WIN.INI", "[intl]\nsDate=/\nsDate=-\n");
  loadFromProgramDir(m_dir);
  EXPECT_EQ(settings().dateSeparator, '/');
}

}  // namespace
}  // namespace bex::intl
