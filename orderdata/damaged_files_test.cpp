// Damaged and planted files never crash the library, never make it hang and
// never make it write without bound: one child process per scenario, with a
// time limit that fails the test instead of waiting.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "orderdata/child_process.h"
#include "orderdata/fixtures/invoicing_folder.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
using t::inChildProcess;
using t::Rec;
using t::TempDir;

namespace fx = bex::merx::fixtures;

// The demo folder a user tries first, written by the fixture generator.
void demoFolder(const TempDir& dir) { fx::writeFolder(dir.path(), fx::demoFolder(2026)); }

// Setting the length with ftruncate alone leaves the file one hole: it reads as zero bytes and
// takes next to no disk space. A failed ASSERT here ends this helper, not the test that called it.
void sparseFile(const std::string& path, off_t length) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, length), 0);
  ::close(fd);
}

// At 373 bytes a record, 2,000,000,000 bytes look like about 5.36 million orders. Pairing each
// with a 167-byte Auftrag2.QMV record would write some 895 MB.
TEST(MerxDamagedFiles, ASparseOrderFileOfTwoGigabytesIsNotFilledUp) {
  TempDir dir;
  sparseFile(dir.file("Auftrag.QMV"), 2'000'000'000);
  sparseFile(dir.file("Position.QMV"), 1'000'000'000);
  inChildProcess([&] { t::openLibrary(dir.path()); }, 20);
  EXPECT_EQ(t::fileSize(dir.file("Auftrag2.QMV")), 0u) << "the holes hold no records to pair";
  EXPECT_EQ(t::fileSize(dir.file("Positio2.QMV")), 0u);
}

TEST(MerxDamagedFiles, AFileOfMoreThan16MRecordsIsRefused) {
  TempDir dir;
  // One record more than 16 * 1024 * 1024 = 16,777,216. The cast comes first because the product,
  // 6,257,901,941, does not fit a 32-bit int.
  sparseFile(dir.file("Auftrag.QMV"), static_cast<off_t>(373) * (16 * 1024 * 1024 + 1));
  inChildProcess(
      [&] {
        t::openLibrary(dir.path());
        EXPECT_EQ(t::alertNumbers(), std::vector<int>{2});
        // Starts at -1 so that the 0 expected below can only come from the call.
        int32_t count = -1;
        P_AUFTRAGFINDE(&count);
        EXPECT_EQ(count, 0) << "the file is not open";
        int32_t customer = 0;
        // Loading gives 1 even though the file was refused; it is the save that reports 0.
        EXPECT_EQ(P_AUFTRAGLADEN(3, &customer), 1);
        EXPECT_EQ(P_AUFTRAGSPEICHERN(3), 0);
      },
      20);
}

// A plain open of a FIFO for reading blocks until a writer appears, and none ever does here, so a
// library that opened one would run into the time limit.
TEST(MerxDamagedFiles, FifosUnderTheNamesOfSettingsAndRecordFilesAreNotOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("BexFAKT.CFG").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("Kunden.QMV").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("CONTROLL.NUM").c_str(), 0600), 0);
  inChildProcess(
      [&] {
        t::openLibrary(dir.path());
        int32_t count = -1;
        EXPECT_EQ(P_KUNDENFINDE(&count), 1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(P_KUNDENLADEN(0), 1);
        EXPECT_EQ(P_KUNDENSPEICHERN(0), 0);
      },
      10);
}

TEST(MerxDamagedFiles, GarbageRecordsLoadSaveAndSumWithoutHarm) {
  // The fixed seed makes the same garbage on each run, so a failure can be repeated.
  std::mt19937 random(16);
  for (int round = 0; round < 4; ++round) {
    TempDir dir;
    for (const char* name : {"Kunden.QMV", "ArtikelN.QMV", "LagerN.QMV", "Auftrag.QMV", "Auftrag2.QMV",
                             "Position.QMV", "Positio2.QMV", "Spezial.QMV", "Kunden2.QMV", "DirektN.QMV"}) {
      // Between 3000 and 5999 bytes, so a file can also end in the middle of a record.
      std::vector<std::uint8_t> bytes(3000 + random() % 3000);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      t::writeFile(dir.file(name), bytes);
    }
    inChildProcess(
        [&] {
          t::openLibrary(dir.path());
          // Both ends of the int32 range, a negative number and some small ones. The lowest value
          // is written as a difference because 2147483648 itself does not fit an int.
          for (int32_t r : {-2147483647 - 1, -1, 0, 1, 2, 5, 9, 2147483647}) {
            int32_t customer = 0;
            P_AUFTRAGLADEN(r, &customer);
            // The customer number comes from a garbage order, so this load may be asked for an
            // arbitrary record.
            P_KUNDENLADEN(customer);
            const char* text = nullptr;
            const int32_t result = P_IMPORT_VODI(r, &text);
            // The text must be set on failure too: result 0 goes with an empty string, not with a
            // null pointer.
            ASSERT_NE(text, nullptr);
            if (result == 0) {
              EXPECT_STREQ(text, "");
            }
            P_ARTIKELLADEN(r);
            P_LAGERLADEN(r);
            P_POSITIONENLADEN(r);
            // A record number with a fraction; for r = 2147483647 the sum also lies beyond the
            // int32 range.
            P_POSITIONENLADEN(r + 0.5);
            double slot = 0;
            P_POSITIONENFINDE(&slot);
          }
        },
        30);
  }
}

// A limit on the file size stands in for the full disk. The loads and the save in place must still
// work under it.
TEST(MerxDamagedFiles, SavesOnAFullDiskGiveZero) {
  TempDir dir;
  t::writeRecords(dir.file("ArtikelN.QMV"), {Rec(442).text(15, 62, "Tisch").text(273, 21, "1")});
  t::writeRecords(dir.file("LagerN.QMV"), {Rec(312).text(20, 13, "1")});
  t::writeRecords(dir.file("Position.QMV"), {Rec(36).i32(0, 0)});
  t::writeRecords(dir.file("Positio2.QMV"), {Rec(46)});
  inChildProcess([&] {
    t::openLibrary(dir.path());
    // Set after the files are open. 442 is exactly one article record, so record 0 can be
    // rewritten, while record 1 would need 884 bytes.
    t::limitFileSize(442);
    P_ARTIKELLADEN(0);
    EXPECT_EQ(P_ARTIKELSPEICHERN(0), 1) << "in place";
    EXPECT_EQ(P_ARTIKELSPEICHERN(1), 0) << "the append fails";
    P_LAGERLADEN(0);
    // Record 5 would end at 6 * 312 = 1872 bytes, with records 1 to 4 to be filled in before it.
    EXPECT_EQ(P_LAGERSPEICHERN(5), 0) << "the gap cannot be filled";
    P_POSITIONENLADEN(0);
    // Record 40 ends at 41 * 36 = 1476 bytes in Position.QMV and at 41 * 46 = 1886 in
    // Positio2.QMV, both over the limit.
    EXPECT_EQ(P_POSITIONENSPEICHERN(40), 0);
    // One message for each of the three failed saves; the loads and the save in place add none.
    EXPECT_EQ(t::alertNumbers(), (std::vector<int>{2, 2, 2}));
  });
}

TEST(MerxDamagedFiles, LinksUnderTheNamesOfTheFilesAreRefusedAndNothingOutsideIsWritten) {
  TempDir dir;
  // The registry slot of this workstation, which logging off would blank.
  const std::vector<std::uint8_t> ownSlot = Rec(260).i32(0, 0).text(4, 256, dir.file("FIBUFA.CFG")).bytes();
  const struct {
    const char* name;  // becomes a link to a file outside the folder
    std::vector<std::uint8_t> outside;
    std::function<void()> act;
    bool alert;  // message 2 is shown
  } cases[] = {
      {"Auftrag2.QMV", {'a', 'b'}, [] { P_OPEN_ALL(0); }, true},
      {"Positio2.QMV", {'a', 'b'}, [] { P_OPEN_ALL(0); }, true},
      {"Kunden.QMV", std::vector<std::uint8_t>(542, 'k'),
       [] {
         P_KUNDENLADEN(0);
         EXPECT_EQ(P_KUNDENSPEICHERN(0), 0);
       },
       true},
      {"LagerN.QMV", {'a', 'b'},
       [] {
         P_LAGERLADEN(0);
         EXPECT_EQ(P_LAGERSPEICHERN(0), 0);
       },
       true},
      {"CONTROLL.NET", ownSlot, [] { P_CLOSE_ALL(); }, false},
      {"CONTROLL.NUM", std::vector<std::uint8_t>(80, 0),
       [] {
         // Saving this customer first asks a question and then needs a new number from the counter
         // file, which is the link here.
         P_KUNDENLADEN(99);
         EXPECT_EQ(P_KUNDENSPEICHERN(99), 0) << "no number can be counted";
         t::seenAlerts().erase(t::seenAlerts().begin());  // "Ja" to the almost empty customer
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir outside;
    const std::string target = outside.file("fremd");
    t::writeFile(target, c.outside);
    // The folder is shared by the cases and written anew for each, because the previous round
    // removed the file it had replaced by a link.
    demoFolder(dir);
    ::unlink(dir.file(c.name).c_str());
    ASSERT_EQ(::symlink(target.c_str(), dir.file(c.name).c_str()), 0);
    inChildProcess([&] {
      t::openLibrary(dir.path());
      c.act();
      const auto alerts = t::alertNumbers();
      // Compares just the first alert with message 2, so a question asked before it has to be
      // taken out of the list by the case itself.
      EXPECT_EQ(!alerts.empty() && alerts.front() == 2, c.alert);
    });
    // The target must keep its exact bytes: a write that followed the link would show here even if
    // the call reported failure.
    EXPECT_EQ(t::readFile(target), c.outside);
    ::unlink(dir.file(c.name).c_str());
  }
}

// Article 0's remark chain: block 0, then block 1, which links to itself.
void circularRemark(const TempDir& dir, off_t memoLength) {
  demoFolder(dir);
  auto articles = t::readFile(dir.file("ArtikelN.QMV"));
  // These four bytes of article 0 hold the number of its first memo block, here 0.
  articles[230] = articles[231] = articles[232] = articles[233] = 0;
  t::writeFile(dir.file("ArtikelN.QMV"), articles);
  // Each block is 69 bytes, with its text at 4 and the number of the next block at 65. Block 0
  // names block 1, and block 1 names itself.
  t::writeRecords(dir.file("Ar_Memo.QMV"), {Rec(69, 0).i32(0, -10).text(4, 61, "\x1bHallo").i32(65, 1),
                                            Rec(69, 0).i32(0, 0).text(4, 61, "").i32(65, 1)});
  // Lengthens the file from its two blocks, 138 bytes, to memoLength; the rest is a hole.
  ASSERT_EQ(::truncate(dir.file("Ar_Memo.QMV").c_str(), memoLength), 0);
}

// Article 0's remark, as the resolver reads it after the load.
std::string remarkOfArticle0() {
  P_ARTIKELLADEN(0);
  const char* text = nullptr;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
  // compile in a function that returns a string.
  EXPECT_EQ(P_GETDATA("{ARTIKEL.BEMERKUNG}", &text), 1);
  return text == nullptr ? std::string() : text;
}

// Counts the space really allocated, in units of 512 bytes, so holes add nothing, unlike in the
// file length. A file that cannot be examined counts as 0.
std::uint64_t bytesOnDisk(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_blocks) * 512 : 0;
}

// The walk has to notice the repeated block. A bound taken from the file length would still allow
// 15 million steps in the first case; the second file is one block above 16,777,216 and is
// refused.
TEST(MerxDamagedFiles, AMemoChainInACircleIsWalkedOnceHoweverLongTheFile) {
  const struct {
    const char* name;
    off_t memoLength;
    const char* remark;
    std::vector<int> alerts;
  } cases[] = {
      {"15 M blocks", static_cast<off_t>(69) * 15'000'000, "Hallo", {}},
      // Refused: the resolver ends at the file error with the name as far as it got.
      {"more than 16 M blocks", static_cast<off_t>(69) * (16 * 1024 * 1024 + 1), "ARTIKEL.BEMERKUNG", {2}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    circularRemark(dir, c.memoLength);
    inChildProcess(
        [&] {
          t::openLibrary(dir.path());
          EXPECT_EQ(remarkOfArticle0(), c.remark) << c.name;
          EXPECT_EQ(t::alertNumbers(), c.alerts) << c.name;
        },
        10);
  }
}

// The new layout's file is removed and one article in the old 318-byte layout put in its place, so
// opening the library has to convert it and store its remark in the sparse memo file.
TEST(MerxDamagedFiles, ConvertingAnOldArticleWritesItsRemarkAfterTheDataOfASparseMemoFile) {
  TempDir dir;
  circularRemark(dir, static_cast<off_t>(69) * 15'000'000);
  ::unlink(dir.file("ArtikelN.QMV").c_str());
  t::writeRecords(dir.file("Artikel.QMV"), {Rec(318).text(0, 13, "77").text(15, 31, "Alt").text(191, 39, "Bemerkung")});
  inChildProcess(
      [&] {
        t::openLibrary(dir.path());
        EXPECT_EQ(remarkOfArticle0(), "Bemerkung");
      },
      10);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Artikel.QMV")));
  // The memo file is 1,035,000,000 bytes long; less than 1 MiB on disk shows that its hole was not
  // filled.
  EXPECT_LT(bytesOnDisk(dir.file("Ar_Memo.QMV")), 1u << 20);
}

// A copy of record 0 of dir/name written as record n, the records between
// left a hole.
void recordAfterHole(const TempDir& dir, const char* name, std::size_t length, off_t n) {
  // n must lie beyond the last record, otherwise the copy replaces an existing one instead of
  // leaving a hole.
  const auto first = t::recordOf(dir.file(name), 0, length);
  ASSERT_EQ(first.size(), length);
  const int fd = ::open(dir.file(name).c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Writing past the end extends the file, and the skipped range stays unallocated.
  ASSERT_EQ(::pwrite(fd, first.data(), first.size(), n * static_cast<off_t>(length)), static_cast<ssize_t>(length));
  ::close(fd);
}

TEST(MerxDamagedFiles, RecordsAfterAHoleAreNeitherFilledUpNorRewritten) {
  // Record 16,000,000 is still below the limit of 16,777,216 records, so it is the hole and not
  // the count that gets the file refused.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, off_t>> records;  // file, record number after the hole
    const char* version;
    std::vector<int> alerts;
  } cases[] = {
      {"an order at 16,000,000", {{"Auftrag.QMV", 16'000'000}}, "3.3", {2}},
      {"an order and a position far out", {{"Auftrag.QMV", 536'000}, {"Position.QMV", 1'000'000}}, "3.3", {2, 2}},
      {"old layouts to rewrite", {{"Auftrag2.QMV", 536'000}, {"LagerN.QMV", 536'000}}, "2.0", {2, 2}},
  };
  const std::map<std::string, std::size_t> lengths = {
      {"Auftrag.QMV", 373}, {"Auftrag2.QMV", 167}, {"Position.QMV", 36}, {"LagerN.QMV", 312}};
  for (const auto& c : cases) {
    TempDir dir;
    demoFolder(dir);
    auto settings = t::readFile(dir.file("BexFAKT.CFG"));
    std::string text(settings.begin(), settings.end());
    // Needs "3.3" in the demo settings: if find gave npos, replace would throw. The replacement
    // has the same length, so the bytes after it keep their places.
    text.replace(text.find("3.3"), 3, c.version);
    t::writeFile(dir.file("BexFAKT.CFG"), text);
    for (const auto& [name, n] : c.records) recordAfterHole(dir, name, lengths.at(name), n);
    inChildProcess(
        [&] {
          t::openLibrary(dir.path());
          ASSERT_EQ(P_OPEN_ALL(0), 1);
          // The files are opened twice, by openLibrary and by P_OPEN_ALL, so the expected list is
          // doubled: {2, 2} becomes four messages.
          std::vector<int> twice = c.alerts;
          twice.insert(twice.end(), c.alerts.begin(), c.alerts.end());
          EXPECT_EQ(t::alertNumbers(), twice) << c.name << ": refused at every open";
        },
        20);
    // Files that do not exist add 0 to the sum, so a case need not have all five.
    std::uint64_t stored = 0;
    for (const char* name : {"Auftrag.QMV", "Auftrag2.QMV", "Position.QMV", "Positio2.QMV", "LagerN.QMV"})
      stored += bytesOnDisk(dir.file(name));
    EXPECT_LT(stored, 1u << 20) << c.name << ": nothing was written into the holes";
  }
}

TEST(MerxDamagedFiles, SearchesRunOverTheRecordsThatHoldDataNotOverHoles) {
  // 4 GiB hold about 9.7 million articles of 442 bytes, so number 20,000,000 lies past the end.
  // 576 MiB at 36 bytes and 736 MiB at 46 bytes both make exactly 16,777,216 records, the largest
  // count that is not refused for its size.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, off_t>> lengths;  // files grown sparse
    std::function<void()> act;
  } cases[] = {
      {"gap-filling article numbers in 4 GiB",
       {{"ArtikelN.QMV", off_t{4} << 30}},
       [] {
         P_ARTIKELLADEN(20'000'000);
         EXPECT_EQ(P_ARTIKELSPEICHERN(20'000'000), 0) << "appending beyond the hole would leave it inside";
         EXPECT_EQ(t::alertNumbers(), (std::vector<int>{29, 2})) << "almost empty, saved anyway: refused";
       }},
      {"a free position in 576 MB",
       {{"Position.QMV", off_t{576} << 20}, {"Positio2.QMV", off_t{736} << 20}},
       [] {
         // A start value of -5 fails the lower bound below if the call leaves the slot unwritten.
         double slot = -5;
         ASSERT_EQ(P_POSITIONENFINDE(&slot), 1);
         EXPECT_GE(slot, 7) << "after the demo's positions";
         EXPECT_LT(slot, 1000) << "where the hole begins";
         EXPECT_TRUE(t::alertNumbers().empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    demoFolder(dir);
    for (const auto& [name, length] : c.lengths) ASSERT_EQ(::truncate(dir.file(name).c_str(), length), 0);
    // Reading millions of empty records one by one is what the time limit is meant to catch.
    inChildProcess(
        [&] {
          t::openLibrary(dir.path());
          c.act();
        },
        10);
  }
}

TEST(MerxDamagedFiles, AChainThatIsBrokenOffIsNotSummedInPart) {
  // Demo order 5004 (record 3) has positions 3, 4 and 5.
  const struct {
    const char* name;
    int32_t mode;
    std::function<void(const TempDir&)> damage;
  } cases[] = {
      {"its second position is free", 0,
       [](const TempDir& dir) {
         auto positions = t::readFile(dir.file("Position.QMV"));
         // Position 4 is the second of the chain 3, 4, 5. Its first four bytes, from offset 4 * 36
         // = 144, become 0xFF, which is -1 as an int32 and marks it free.
         for (std::size_t k = 0; k < 4; ++k) positions[4 * 36 + k] = 0xFF;
         t::writeFile(dir.file("Position.QMV"), positions);
       }},
      // As till receipts, whose files are opened as they are, with no filling up.
      {"the extension of its third position is missing", 5,
       [](const TempDir& dir) {
         const std::pair<const char*, const char*> till[] = {{"Auftrag.QMV", "KASSE_A.QMV"},
                                                             {"Auftrag2.QMV", "KASSE2_A.QMV"},
                                                             {"Position.QMV", "KASSE_P.QMV"},
                                                             {"Positio2.QMV", "KASSE2_P.QMV"}};
         for (const auto& [from, to] : till) t::writeFile(dir.file(to), t::readFile(dir.file(from)));
         // 5 * 46 + 20 = 250 bytes keep records 0 to 4 whole and just 20 bytes of record 5, the
         // extension of the chain's third position.
         ASSERT_EQ(::truncate(dir.file("KASSE2_P.QMV").c_str(), 5 * 46 + 20), 0);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    demoFolder(dir);
    c.damage(dir);
    inChildProcess([&] {
      t::openLibrary(dir.path(), c.mode);
      int32_t customer = -1;
      P_AUFTRAGLADEN(3, &customer);
      P_KUNDENLADEN(customer);
      const char* text = nullptr;
      // The intact positions before the break must not show up as a sum: the result is 0 and the
      // text empty.
      EXPECT_EQ(P_IMPORT_VODI(3, &text), 0) << c.name;
      EXPECT_STREQ(text, "") << c.name;
      EXPECT_EQ(P_IMPORT_VODI(0, &text), 1) << c.name << ": the other orders are summed";
    });
  }
}

// A null value becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string get(const char* name) {
  const char* value = nullptr;
  P_GETDATA(name, &value);
  return value == nullptr ? std::string() : value;
}

TEST(MerxDamagedFiles, ADamagedCounterNeverHandsOutANumberTwice) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    // Adding 1 changes none of the damaged values: infinity stays infinite, and at 2^53 =
    // 9007199254740992 and at 1e20 the sum rounds back to the same double. Counting on from them
    // would give the same number again.
    std::vector<double> counters;
  } cases[] = {{"infinite", {inf, 1}}, {"2^53", {9007199254740992.0, 1}}, {"1e20", {1e20, 1e20}}};
  for (const auto& c : cases) {
    TempDir dir;
    demoFolder(dir);
    t::writeCounters(dir.path(), c.counters);
    const auto customers = t::readFile(dir.file("Kunden.QMV"));
    inChildProcess([&] {
      t::openLibrary(dir.path());
      // The second round shows that the first refusal left nothing behind that lets a later save
      // through.
      for (int round = 0; round < 2; ++round) {
        P_KUNDENLADEN(99);
        EXPECT_EQ(P_KUNDENSPEICHERN(99), 0) << c.name;
      }
      // Each round brings the question about the almost empty customer, 28, and then the failed
      // save, 2.
      EXPECT_EQ(t::alertNumbers(), (std::vector<int>{28, 2, 28, 2})) << c.name << ": refused each time";
      EXPECT_EQ(t::seenAlerts()[1].text,
                "ACHTUNG: Sehr wichtig!|Ich konnte die letzten|Daten nicht speichern!|Fehlernummer: 34")
          << c.name << ": the number of ERANGE";
      // Gap-filling article numbers count from the memory's counter, which
      // the damaged one never reached.
      P_ARTIKELLADEN(99);
      EXPECT_EQ(P_ARTIKELSPEICHERN(99), 1) << c.name;
      EXPECT_EQ(get("{ARTIKEL.NUMMER}"), "1") << c.name;
    });
    EXPECT_EQ(t::readFile(dir.file("Kunden.QMV")), customers) << c.name << ": no customer saved";
    EXPECT_EQ(t::counterOf(dir.path(), 0), c.counters[0]) << c.name << ": the damage stays for the mending";
  }
}

// 2^62 lies far beyond any record. A lock may cover bytes past the end of a file, so holding it
// neither changes the file nor blocks a record.
constexpr off_t kSaveLockByte = off_t{1} << 62;

// Another program holding a plain POSIX lock on the save-lock byte of each
// file, for as long as the returned process lives.
pid_t holdLocksElsewhere(const TempDir& dir, const std::vector<const char*>& names) {
  // The child sends one byte through this pipe once it holds all the locks, so the caller does not
  // start saving too early.
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  // POSIX locks belong to a process and are not inherited across fork, so the child has to take
  // them itself.
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const char* name : names) {
      // Left open on purpose: closing any descriptor of the file would drop this process's POSIX
      // locks on it.
      const int fd = ::open(dir.file(name).c_str(), O_RDWR);
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = kSaveLockByte;
      fl.l_len = 1;
      // _exit skips the exit handlers and the buffered output the child copied from the test
      // program.
      if (fd < 0 || ::fcntl(fd, F_SETLK, &fl) != 0) ::_exit(1);
    }
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  if (::read(ready[0], &c, 1) != 1) return -1;
  ::close(ready[0]);
  ::close(ready[1]);
  // The caller has to kill and reap this process; it pauses, holding the locks, until a signal
  // ends it.
  return pid;
}

// Both saves have to give up on their own while the holder still lives, each with result 0 and
// message 2. The time limit covers the two waits together.
TEST(MerxDamagedFiles, ASaveWaitsForALockHeldElsewhereOnlyAFewSeconds) {
  TempDir dir;
  demoFolder(dir);
  const pid_t holder = holdLocksElsewhere(dir, {"Kunden.QMV", "Auftrag.QMV"});
  ASSERT_GT(holder, 0);
  inChildProcess(
      [&] {
        t::openLibrary(dir.path());
        P_KUNDENLADEN(0);
        EXPECT_EQ(P_KUNDENSPEICHERN(0), 0);
        int32_t customer = 0;
        P_AUFTRAGLADEN(0, &customer);
        EXPECT_EQ(P_AUFTRAGSPEICHERN(0), 0);
        EXPECT_EQ(t::alertNumbers(), (std::vector<int>{2, 2}));
      },
      30);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
}

// The alert handler takes no context argument, so it gets the folder and returns its findings
// through these two globals.
std::string g_lockFolder;
std::vector<std::string> g_lockedDuringAlert;

// An alert that looks, as another instance would, whether a save lock is held.
int32_t lookAtTheLocks(int32_t number, int32_t, const char*, const char*) {
  for (const char* name : {"ArtikelN.QMV", "Auftrag.QMV", "Auftrag2.QMV", "Position.QMV", "Positio2.QMV"}) {
    const int fd = ::open((g_lockFolder + "/" + name).c_str(), O_RDWR);
    // The zeroed struct also leaves l_pid at 0, which the F_OFD commands require.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kSaveLockByte;
    fl.l_len = 1;
    // The query speaks for the descriptor just opened and so also reports locks held by this same
    // process, which a plain F_GETLK would not. F_UNLCK means that the byte is free.
    if (fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
      g_lockedDuringAlert.push_back(std::to_string(number) + " " + name);
    ::close(fd);
  }
  return 1;
}

TEST(MerxDamagedFiles, NoAlertIsShownWhileTheSaveLockIsHeld) {
  TempDir dir;
  demoFolder(dir);
  g_lockFolder = dir.path();
  inChildProcess([&] {
    t::openLibrary(dir.path());
    MERX_SET_ALERT_HANDLER(lookAtTheLocks);
    P_ARTIKELLADEN(0);
    // Each of the three saves is meant to fail and so raise an alert; a save that went through
    // quietly would not test the handler.
    EXPECT_EQ(P_ARTIKELSPEICHERN(50), 0) << "far beyond the end";
    int32_t customer = 0;
    P_AUFTRAGLADEN(0, &customer);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(20), 0);
    P_POSITIONENLADEN(0);
    EXPECT_EQ(P_POSITIONENSPEICHERN(100000), 0);
    // Checked inside the child, because the handler fills the child's copy of the vector and the
    // parent's stays empty.
    EXPECT_EQ(g_lockedDuringAlert, std::vector<std::string>{});
  });
}

}  // namespace
