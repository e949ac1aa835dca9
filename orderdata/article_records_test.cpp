// Articles and direct articles through the C interface, on byte-built files.
#include <gtest/gtest.h>

#include "orderdata/child_process.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
using t::inChildProcess;
using t::Rec;
using t::TempDir;

// Byte 310 lies between ZUSATZ2, which ends at 306, and BEZEICHNUNG3, which starts at 318.
// Comparing whole records therefore also covers bytes that no named field owns.
Rec article(const std::string& number, const std::string& description = "Tisch") {
  return Rec(442)
      .text(13, 2, "1")
      .text(15, 62, description)
      .i32(230, -1)
      .i16(247, 0)
      .f64(249, -1)
      .f64(257, 1)
      .i32(265, -1)
      .i32(269, -1)
      .text(273, 21, number)
      .byte(310, 0xAB);  // an unused byte is written back as read
}

// What a save of the blank article is expected to write: VAT class "0", no description, links of
// -1, price divisor 1 and the number the save assigned. The 0xAB of article() is missing here, so
// bytes left over from an earlier article would show.
Rec blankArticle(const std::string& number) {
  return Rec(442).text(13, 2, "0").i32(230, -1).i16(247, 0).f64(249, -1).f64(257, 1).i32(265, -1).i32(269, -1).text(
      273, 21, number);
}

// EINSTELLUNG bit 0 chooses gap filling (the default); Allgemein_V2 sets the
// article counter in memory, which gap filling takes without re-reading.
std::string settings(const std::string& einstellung, int articleCounter = 1) {
  // The position of each line carries its meaning, so an added or dropped line shifts the values
  // after it.
  return "Bex-FILEFORMAT\r\n\r\n\r\nEINSTELLUNG\r\n2\r\n" + einstellung +
         "\r\n0\r\nAllgemein_V2\r\n10\r\n1\r\n" + std::to_string(articleCounter) +
         "\r\n1\r\n1\r\n1\r\n1\r\n0\r\n\r\n\r\n0\r\nEOF\r\n";
}

// Saving the given number 70 lifts the counter from 50 to 71, and the blank article saved next
// takes that 71. Slot 9 is refused because the file then ends at record 2 and only slot 3 could be
// appended.
TEST(MerxArticleRecords, LoadsAndSavesKeepEveryByte) {
  TempDir dir;
  t::writeRecords(dir.file("ArtikelN.QMV"), {article("70"), article(t::kDeleted)});
  t::writeFile(dir.file("BexFAKT.CFG"), settings("0"));
  t::writeCounters(dir.path(), {1, 50});
  const auto before = t::readFile(dir.file("ArtikelN.QMV"));
  inChildProcess([&] {
    t::openLibrary(dir.path());
    EXPECT_EQ(P_ARTIKELLADEN(0), 1);
    EXPECT_EQ(P_ARTIKELSPEICHERN(0), 1);
    EXPECT_EQ(t::readFile(dir.file("ArtikelN.QMV")), before);
    EXPECT_EQ(t::counterOf(dir.path(), 1), 71) << "a given number 70 at the counter 50";
    int32_t count = -1;
    EXPECT_EQ(P_ARTIKELFINDE(&count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(P_ARTIKELLADEN(1), 1) << "the deleted article loads blank";
    EXPECT_EQ(P_ARTIKELSPEICHERN(2), 1) << "the count of P_ARTIKELFINDE is the append slot";
    EXPECT_EQ(t::recordOf(dir.file("ArtikelN.QMV"), 2, 442), blankArticle("71").bytes());
    EXPECT_EQ(t::alertNumbers(), std::vector<int>{29});
    EXPECT_EQ(P_ARTIKELLADEN(-3), 1);
    EXPECT_EQ(P_ARTIKELSPEICHERN(-3), 0) << "no slot: a negative number is refused";
    EXPECT_EQ(P_ARTIKELSPEICHERN(9), 0);
  });
  EXPECT_EQ(t::fileSize(dir.file("ArtikelN.QMV")), 3u * 442);
}

// Record 1 is one past the end, so the blank article is loaded and its save would append. Answer 2
// is the "Nein" that stops it before the file or the counter changes.
TEST(MerxArticleRecords, Message29NeinWritesNothing) {
  TempDir dir;
  t::writeRecords(dir.file("ArtikelN.QMV"), {article("70")});
  inChildProcess([&] {
    t::openLibrary(dir.path());
    t::nextAnswer() = 2;
    P_ARTIKELLADEN(1);
    EXPECT_EQ(P_ARTIKELSPEICHERN(1), 0);
    EXPECT_EQ(t::alertNumbers(), std::vector<int>{29});
  });
  EXPECT_EQ(t::fileSize(dir.file("ArtikelN.QMV")), 442u);
  EXPECT_EQ(t::counterOf(dir.path(), 1), 0) << "no counter written";
}

// Both cases start at counter 10. Counting takes 10 without looking at the file and moves on to
// 11; gap filling passes 10 and 11, which are in use, takes 12 and leaves the counter at 10.
TEST(MerxArticleRecords, GapFillingTakesTheLowestFreeNumberAndKeepsTheCounter) {
  const struct {
    const char* name;
    std::string einstellung;
    std::string number;
    double counter;
  } cases[] = {{"counting", "0", "10", 11}, {"gaps filled", "1", "12", 10}};
  for (const auto& c : cases) {
    TempDir dir;
    t::writeRecords(dir.file("ArtikelN.QMV"), {article("13"), article("10"), article(t::kDeleted), article("11")});
    t::writeFile(dir.file("BexFAKT.CFG"), settings(c.einstellung, 10));
    t::writeCounters(dir.path(), {1, 10});
    inChildProcess([&] {
      t::openLibrary(dir.path());
      P_ARTIKELLADEN(2);
      EXPECT_EQ(P_ARTIKELSPEICHERN(2), 1) << c.name;
    });
    EXPECT_EQ(t::textAt(t::recordOf(dir.file("ArtikelN.QMV"), 2, 442), 273, 21), c.number) << c.name;
    EXPECT_EQ(t::counterOf(dir.path(), 1), c.counter) << c.name;
  }
}

// The buffer is observed by saving it to the slot P_ARTIKELFINDE reports. A live article arrives
// there byte for byte, a blank one with number 80 from the counter.
TEST(MerxArticleRecords, LoadsGiveTheArticleOrTheBlankArticle) {
  const struct {
    const char* name;
    int32_t record;
    bool live;
  } cases[] = {
      {"in range", 0, true}, {"deleted", 1, false}, {"part record", 2, false}, {"past the end", 7, false},
      {"negative", -1, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto bytes = article("70").bytes();
    const auto deleted = article(t::kDeleted).bytes();
    bytes.insert(bytes.end(), deleted.begin(), deleted.end());
    // Ten bytes of a third record. They do not count as a record, so the save below still lands at
    // record 2.
    bytes.resize(bytes.size() + 10, ' ');
    t::writeFile(dir.file("ArtikelN.QMV"), bytes);
    t::writeFile(dir.file("BexFAKT.CFG"), settings("0", 80));
    inChildProcess([&] {
      t::openLibrary(dir.path());
      EXPECT_EQ(P_ARTIKELLADEN(c.record), 1) << c.name;
      int32_t count = 0;
      P_ARTIKELFINDE(&count);
      EXPECT_EQ(P_ARTIKELSPEICHERN(count), 1) << c.name;
    });
    EXPECT_EQ(t::recordOf(dir.file("ArtikelN.QMV"), 2, 442), c.live ? article("70").bytes() : blankArticle("80").bytes())
        << c.name;
  }
}

}  // namespace
