/*
 * Writes small BexFAKT.CFG files into a temporary directory, reads them with ReadSettings and
 * compares the resulting settings, counters and order kind. The cases cover missing and foreign
 * files, each section the library uses, damaged content and the lookup of the version alone.
 * Settings, counters and order kind live in the fixture, so within one test a second read meets
 * what the first one left.
 */
#include "orderdata/settings.h"

#include <gtest/gtest.h>

#include <chrono>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::TempDir;

// Puts the three header lines before the sections. A section is a key line, a count line and then
// that many lines or, for blocks such as Firma, that many raw bytes.
std::string cfg(const std::string& sections) { return "Bex-FILEFORMAT\r\nfree\r\nfree\r\n" + sections; }

class MerxSettingsFile : public ::testing::Test {
 protected:
  void read(const std::string& content) {
    test::writeFile(dir.file("BexFAKT.CFG"), content);
    readAgain();
  }
  // SetDefaults comes first because ReadSettings reads over whatever the settings hold: a value
  // from an earlier read in the same test would otherwise pass as a default. Counters and order
  // kind are not reset.
  void readAgain() {
    SetDefaults(settings, dir.path(), 1);
    ReadSettings(settings, counters, orderKind, dir.path(), dir.path(), 1);
  }
  TempDir dir;
  Settings settings;
  NumberCounters counters;
  std::uint8_t orderKind = 2;
};

TEST_F(MerxSettingsFile, MissingFileLeavesTheDefaults) {
  readAgain();
  EXPECT_EQ(settings.version, 3.3);
  EXPECT_EQ(settings.vatClassTexts[0], "15");
  EXPECT_EQ(settings.vatClassTexts[1], "7");
  EXPECT_EQ(settings.vatClassTexts[9], "0");
  // The literal is split because a hex escape takes every hex digit that follows: the c of "ck"
  // would become part of \xFC.
  EXPECT_EQ(settings.texts[1], "St\xFC" "ck");
  EXPECT_EQ(settings.optionTexts[3], "p&ers\xF6nliche Bestellung");
  EXPECT_EQ(settings.optionTexts[30], dir.path() + "/ADR_LIST.LST");
  EXPECT_EQ(settings.dunningDays[5], 30);
  EXPECT_EQ(settings.dunningFees[5], 20);
  EXPECT_EQ(settings.priceDecimals, 2);
  EXPECT_EQ(orderKind, 2);
}

TEST_F(MerxSettingsFile, FileWithoutVersionKeyCountsAsCurrent) {
  // Taking such a file as version 0 would rewrite old layouts at every open.
  read(cfg(""));
  EXPECT_EQ(settings.version, kCurrentSettingsVersion);
  read(cfg("MwSt\r\n1\r\n16\r\nEOF\r\n"));
  EXPECT_EQ(settings.version, kCurrentSettingsVersion);
  EXPECT_EQ(settings.vatClassTexts[0], "16");
}

TEST_F(MerxSettingsFile, WrongHeaderReadsNothing) {
  // The first line has just one character too many, so a comparison of the beginning alone would
  // accept the file and yield 19.
  read("Bex-FILEFORMAT2\nx\nx\nMwSt\n1\n19\n");
  EXPECT_EQ(settings.vatClassTexts[0], "15");
  EXPECT_EQ(settings.version, kCurrentSettingsVersion);
}

TEST_F(MerxSettingsFile, ReadsTheSectionsTheLibraryUses) {
  // Two bytes longer than kFirmRecordSize. The record takes the first 458, and the other two must
  // still be skipped, as the next key follows the block without a line break.
  std::string firm(460, 'F');
  firm.replace(0, 5, "Firma");
  read(cfg("Version\r\n1\r\n3.7\r\n"
           "Bex_Fakt$\r\n2\r\nEUR\r\n   \r\n"
           "MwSt\r\n3\r\n19\r\n7\r\n0\r\n"
           "Komma\r\n1\r\n3\r\n"
           "Schweiz\r\n1\r\n0.05\r\n"
           "Bex_Fakt|\r\n4\r\n0\r\n1\r\n2\r\n257\r\n"
           "LAST\r\n8\r\n1\r\n2\r\n3\r\n17\r\n5\r\n44\r\n6\r\n7\r\n"
           "LAST_2\r\n3\r\n11\r\n12\r\nrest\r\n"
           "MAHNWESEN\r\n6\r\n10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n"
           "MAHNGE\r\n2\r\n1.5\r\n2.5\r\n"
           "Firma\r\n460\r\n" + firm +
           "DruckerNam\r\n3\r\nabc"
           "EINSTELLUNG\r\n2\r\n5\r\n6\r\n"
           "Direkt\r\n2\r\n9999\r\nx\r\n"
           "SICHERN\r\n2\r\nB:\\\r\n0\r\n"
           "Unbekannt\r\n2\r\na\r\nb\r\n"
           "FormulEin\r\n3\r\n1\r\nerster\r\n\r\n"
           "EOF\r\n"));
  EXPECT_EQ(settings.version, 3.7);
  EXPECT_EQ(settings.texts[0], "EUR");
  EXPECT_EQ(settings.texts[1], "St\xFC" "ck") << "a blank line keeps the default";
  EXPECT_EQ(settings.vatClassTexts[0], "19");
  EXPECT_EQ(settings.vatClassTexts[2], "0");
  // Count 3 fills the entries 0 to 2, so entry 3 still shows its default.
  EXPECT_EQ(settings.vatClassTexts[3], "0");
  EXPECT_EQ(settings.priceDecimals, 3);
  EXPECT_EQ(settings.sumDecimals, 2) << "count 1 sets the price decimals only";
  EXPECT_EQ(settings.swissRounding, 0.05);
  EXPECT_EQ(settings.optionBytes[2], 2);
  EXPECT_EQ(settings.optionBytes[3], 1) << "the low byte of 257";
  // The fourth of the eight LAST lines; the memo hit below is the sixth.
  EXPECT_EQ(settings.lastPositionHit, 17);
  EXPECT_EQ(settings.lastMemoHit, 44);
  EXPECT_EQ(settings.lastSpecialHit, 11);
  EXPECT_EQ(settings.lastOrderHit, 12);
  EXPECT_EQ(settings.dunningDays[5], 60);
  EXPECT_EQ(settings.dunningFees[1], 2.5);
  EXPECT_EQ(settings.firm[0], 'F');
  EXPECT_EQ(settings.firm[457], 'F');
  EXPECT_EQ(settings.optionWords[1], 6) << "keys after the longer firm block stay in step";
  EXPECT_EQ(settings.specialArticleNumber, "9999");
  EXPECT_EQ(settings.backupDrive, "B:\\");
  EXPECT_EQ(settings.formSettingsFlag, 1);
  EXPECT_EQ(settings.optionTexts[0], "erster");
  EXPECT_EQ(settings.optionTexts[1], "");
}

TEST_F(MerxSettingsFile, AnyKeyContainingVersionIsTheVersion) {
  read(cfg("MyVersion\r\n1\r\n3.9\r\n"));
  EXPECT_EQ(settings.version, 3.9);
}

TEST_F(MerxSettingsFile, DecimalsAboveFourCountAsFour) {
  read(cfg("Komma\r\n2\r\n6\r\n9\r\n"));
  EXPECT_EQ(settings.priceDecimals, 4);
  EXPECT_EQ(settings.sumDecimals, 4);
}

TEST_F(MerxSettingsFile, CountersOnlyGrowExceptTheLastFour) {
  // Entry 0 holds 9 and the file offers 5, so 9 stays. Entry 7 holds 50 and still becomes 3,
  // because the last four are taken as they are.
  counters.values[0] = 9;
  counters.values[7] = 50;
  read(cfg("Allgemein_V2\r\n11\r\n5\r\n20\r\n1\r\n300\r\n1\r\n1\r\n0\r\nx\r\ny\r\n0\r\n2\r\n3\r\n4\r\n5\r\n"));
  EXPECT_EQ(counters.values[0], 9);
  EXPECT_EQ(counters.values[1], 20);
  EXPECT_EQ(counters.values[3], 300);
  EXPECT_EQ(counters.values[7], 3) << "counters 6 to 9 are replaced";
  EXPECT_EQ(orderKind, 0);
}

TEST_F(MerxSettingsFile, CtrlZEndsTheReading) {
  // Ctrl-Z is a regular end, not an error: the 19 read before it stays instead of falling back to
  // 15, and the Komma section behind it has no effect.
  read(cfg("MwSt\r\n1\r\n19\r\n\x1A" "Komma\r\n1\r\n3\r\n"));
  EXPECT_EQ(settings.vatClassTexts[0], "19");
  EXPECT_EQ(settings.priceDecimals, 2);
}

TEST_F(MerxSettingsFile, ErrorsRestoreTheDefaultsButKeepWhatLiesOutsideThem) {
  // Each tail follows two good sections and breaks one rule. The VAT table has 10 entries and the
  // count says 11; the texts have 76 and the count says 77; 1e12 does not fit an int32.
  const struct {
    const char* name;
    std::string tail;
  } cases[] = {
      {"count beyond the VAT table", "MwSt\r\n11\r\n1\r\n"},
      {"count beyond the texts", "Bex_Fakt$\r\n77\r\n"},
      {"end of file inside a section", "MwSt\r\n3\r\n19\r\n"},
      {"not a number", "Schweiz\r\n1\r\nviel\r\n"},
      {"huge line count", "Unbekannt\r\n2000000000\r\na\r\n"},
      {"huge negative byte count", "Unbekannt\r\n-1e300\r\n"},
      {"firm block beyond the end", "Firma\r\n100000\r\nabc"},
      {"integer out of range", "EINSTELLUNG\r\n2\r\n1e12\r\n1\r\n"},
  };
  for (const auto& c : cases) {
    // SetDefaults leaves the search starts alone, so without this reset the 7 of the previous
    // round would satisfy the check below.
    settings.lastSpecialHit = 0;
    const auto start = std::chrono::steady_clock::now();
    read(cfg("MwSt\r\n1\r\n19\r\nLAST_2\r\n2\r\n7\r\n8\r\n" + c.tail));
    EXPECT_EQ(settings.vatClassTexts[0], "15") << c.name;
    EXPECT_EQ(settings.lastSpecialHit, 7) << c.name;
    // A reader that really stepped through 2000000000 lines after the end of the file would run
    // far past this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
  }
}

TEST_F(MerxSettingsFile, AVersionReadBeforeAnErrorStays) {
  read(cfg("Version\r\n1\r\n4.1\r\nNeuerSchluessel\r\n-500\r\n"));
  EXPECT_EQ(settings.version, 4.1) << "a newer file must not pass as the default version";
  EXPECT_EQ(settings.vatClassTexts[0], "15");
}

TEST_F(MerxSettingsFile, VersionAloneIsFoundPastOtherSections) {
  // Firma holds three raw bytes, so the key Version starts right behind "abc". Taking the count as
  // lines would swallow the key and its value, and the result would be the current version.
  test::writeFile(dir.file("BexFAKT.CFG"), cfg("MwSt\r\n2\r\n1\r\n2\r\nFirma\r\n3\r\nabcVersion\r\n1\r\n4.1\r\n"));
  EXPECT_EQ(ReadSettingsVersion(dir.path()), 4.1);
  test::writeFile(dir.file("BexFAKT.CFG"), cfg("MwSt\r\n1\r\n1\r\n"));
  EXPECT_EQ(ReadSettingsVersion(dir.path()), kCurrentSettingsVersion);
}

TEST_F(MerxSettingsFile, FileIsFoundWhateverItsCase) {
  test::writeFile(dir.file("BEXFAKT.CFG"), cfg("MwSt\r\n1\r\n19\r\n"));
  readAgain();
  EXPECT_EQ(settings.vatClassTexts[0], "19");
}

}  // namespace
}  // namespace bex::merx
