/*
 * Record files of chosen lengths and contents are laid down in a temporary folder, the library
 * opens them through openAll, and the bytes left on disk are then checked at fixed offsets.
 * Settings, buffers and files are set before the open, because filling up and conversion happen
 * inside it. Several tests open twice, with or without closeAll in between, to show that a
 * repeated open changes nothing more. Alerts are read from a shared list that the fixture's
 * recorder stands for.
 */
#include "orderdata/store.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "orderdata/child_process.h"
#include "orderdata/library_fixture.h"
#include "orderdata/memo_store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for every test, so tests share no files, but the cases looped
// over inside one test do unless they make their own folder. The order of the members matters: lib
// is built from dir.path(), so dir must come first, and it is destroyed after the library.
class MerxOpenAll : public ::testing::Test {
 protected:
  std::size_t size(const std::string& name) const { return test::fileSize(dir.file(name)); }
  std::vector<std::uint8_t> content(const std::string& name) const { return test::readFile(dir.file(name)); }
  // The length need not be a multiple of the record length, which is how part records are made.
  // The blank fill makes an untouched 32-bit field read as 0x20202020.
  void sized(const std::string& name, std::size_t bytes) {
    test::writeFile(dir.file(name), std::vector<std::uint8_t>(bytes, ' '));
  }
  TempDir dir;
  std::unique_ptr<Library> lib = test::makeLibrary(dir.path());
  test::AlertRecorder alerts;
};

TEST_F(MerxOpenAll, OpensTheFilesOfEachMode) {
  const struct {
    const char* name;
    std::int32_t mode;
    // Differs from kindAfter wherever the mode should set the kind, so a missing assignment shows
    // up. The till row has 2 on both sides because mode 5 must leave it alone.
    std::uint8_t kindBefore;
    std::uint8_t kindAfter;
    std::vector<std::string> created;
    std::vector<std::string> notCreated;
  } cases[] = {
      {"orders", 0, 2, 0, {"Auftrag.QMV", "Auftrag2.QMV", "Position.QMV", "Positio2.QMV"}, {"KASSE_A.QMV"}},
      {"subscriptions", 1, 0, 1, {"Abo.QMV", "Abo2.QMV"}, {"Auftrag.QMV"}},
      {"purchase orders", 2, 0, 2, {"Bestell.QMV", "Bestell2.QMV"}, {"Auftrag.QMV"}},
      {"till keeps the kind", 5, 2, 2, {"KASSE_A.QMV", "KASSE2_A.QMV", "KASSE_P.QMV", "KASSE2_P.QMV"},
       {"Auftrag.QMV", "Bestell.QMV", "Position.QMV"}},
      {"only the low byte counts", 256, 2, 0, {"Auftrag.QMV"}, {"KASSE_A.QMV"}},
  };
  // Every case needs its own folder: Auftrag.QMV from the first case would otherwise still be
  // there when the second checks that it was not created.
  for (const auto& c : cases) {
    TempDir fresh;
    auto l = test::makeLibrary(fresh.path());
    l->orderKind = c.kindBefore;
    EXPECT_EQ(openAll(*l, c.mode), 1) << c.name;
    EXPECT_EQ(l->orderKind, c.kindAfter) << c.name;
    for (const char* always : {"Kunden.QMV", "ArtikelN.QMV", "LagerN.QMV", "Spezial.QMV", "Kunden2.QMV",
                               "DirektN.QMV", "Mitarbei.QMV"})
      EXPECT_TRUE(fs::exists(fresh.file(always))) << c.name << ": " << always;
    for (const auto& f : c.created) EXPECT_TRUE(fs::exists(fresh.file(f))) << c.name << ": " << f;
    for (const auto& f : c.notCreated) EXPECT_FALSE(fs::exists(fresh.file(f))) << c.name << ": " << f;
    closeAll(*l);
  }
}

// 261 has the low byte 5 and is still refused, so the till mode is recognised by the whole number,
// while order kinds go by the low byte (256 opens kind 0). -1 and 255 both have the low byte 255,
// which is above 3.
TEST_F(MerxOpenAll, RefusesOrderKindsWithoutACounterAndLeavesTheFilesOpen) {
  ASSERT_EQ(openAll(*lib, 0), 1);
  for (std::int32_t mode : {4, 261, -1, 255}) {
    EXPECT_EQ(openAll(*lib, mode), 0) << mode;
    // The files are those of the successful open above; a refusal must come before anything is
    // closed or the kind is changed.
    EXPECT_TRUE(lib->store.order.isOpen()) << mode;
    EXPECT_EQ(lib->orderKind, 0) << mode;
  }
  EXPECT_EQ(openAll(*lib, 3), 1) << "kind 3 has a counter in memory";
}

// On a file system that distinguishes case, an exact-name open would create an empty second file
// beside the existing one. The two absence checks catch that, and the count of 2 shows that the
// existing orders are the ones opened.
TEST_F(MerxOpenAll, FindsExistingFilesWhateverTheirCase) {
  test::writeRecords(dir.file("KUNDEN.QMV"), {Rec(542)});
  test::writeRecords(dir.file("auftrag.qmv"), {Rec(373), Rec(373)});
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_FALSE(fs::exists(dir.file("Kunden.QMV")));
  EXPECT_FALSE(fs::exists(dir.file("Auftrag.QMV")));
  EXPECT_EQ(lib->store.order.count(), 2);
  EXPECT_EQ(size("KUNDEN.QMV"), 542u);
}

// Order records are 373 bytes and their second records 167. 3730 bytes are 10 orders and 1503 are
// 9 second records, so one is added: 1670. 3917 is 10 orders and 187 bytes over, which counts as
// 11. 200 is one second record and 33 bytes of another, completed to 334.
TEST_F(MerxOpenAll, FillsUpTheSecondFileOfAPair) {
  const struct {
    const char* name;
    std::size_t first;
    std::size_t second;
    std::size_t secondAfter;
  } cases[] = {
      {"one record short", 3730, 1503, 1670},
      {"a part record of the first counts", 3917, 1503, 11 * 167},
      {"a part record of the second is completed", 746, 200, 334},
      {"already filled", 746, 334, 334},
  };
  for (const auto& c : cases) {
    sized("Auftrag.QMV", c.first);
    sized("Auftrag2.QMV", c.second);
    ASSERT_EQ(openAll(*lib, 0), 1);
    EXPECT_EQ(size("Auftrag2.QMV"), c.secondAfter) << c.name;
    closeAll(*lib);
  }
  // With the second file empty, both of its records must be appended, so offset 167 is the start
  // of a record the library wrote itself.
  sized("Auftrag.QMV", 746);
  sized("Auftrag2.QMV", 0);
  ASSERT_EQ(openAll(*lib, 0), 1);
  const auto doc = content("Auftrag2.QMV");
  EXPECT_EQ(test::i32At(doc, 167 + 0), -1) << "the blank second record";
  EXPECT_EQ(test::i32At(doc, 167 + 157), -1);
  EXPECT_EQ(test::i16At(doc, 167 + 165), 0);
  EXPECT_EQ(test::i32At(doc, 167 + 149), 0x20202020) << "booking numbers keep the blank fill";

  // Three positions of 36 bytes face one second record of 46, so two are appended, the first at
  // offset 46. The double at 38 is the last field of that record, as 38 + 8 = 46.
  sized("Position.QMV", 36 * 3);
  sized("Positio2.QMV", 46);
  lib->buffers.special[5] = 0;
  ASSERT_EQ(openAll(*lib, 0), 1);
  const auto ext = content("Positio2.QMV");
  ASSERT_EQ(ext.size(), 3u * 46);
  EXPECT_EQ(test::i32At(ext, 46), -1);
  EXPECT_EQ(test::f64At(ext, 46 + 38), 1.0);
}

// No openAll runs first, so the position channels are still free, as OpenPartsListFiles requires.
// The last check shows that the parts list then sits in store.position.
TEST_F(MerxOpenAll, PartsListsAreFilledUpLikePositions) {
  sized("StListe.QMV", 36 * 2);
  lib->buffers.special[5] = 0;
  OpenPartsListFiles(*lib);
  const auto ext = content("StListe2.QMV");
  ASSERT_EQ(ext.size(), 2u * 46);
  EXPECT_EQ(test::i32At(ext, 46), -1);
  EXPECT_EQ(test::f64At(ext, 46 + 38), 1.0);
  EXPECT_EQ(lib->store.position.path(), dir.file("StListe.QMV"));
}

// By the rule for orders, four records would have produced 4 * 167 = 668 bytes in the second file;
// the till pair has to stay uneven.
TEST_F(MerxOpenAll, TillFilesAreNotFilledUp) {
  sized("KASSE_A.QMV", 373 * 4);
  sized("KASSE_P.QMV", 36 * 4);
  ASSERT_EQ(openAll(*lib, 5), 1);
  EXPECT_EQ(size("KASSE2_A.QMV"), 0u);
  EXPECT_EQ(size("KASSE2_P.QMV"), 0u);
}

// The text is copied from offset 8 to 53 and the source stays, so a second run gives the same
// result. Checking at 167 + 53 looks at the second record, which a conversion stopping after the
// first would miss.
TEST_F(MerxOpenAll, OldSecondOrderRecordsGetTheirExtraTextCopiedOnlyBelowVersion26) {
  const auto oldDoc = Rec(167).text(8, 13, "Zusatzalt").text(53, 21, "");
  for (double version : {2.5, 2.6}) {
    test::writeRecords(dir.file("Auftrag.QMV"), {Rec(373), Rec(373)});
    test::writeRecords(dir.file("Auftrag2.QMV"), {oldDoc, oldDoc});
    lib->settings.version = version;
    for (int run = 0; run < 2; ++run) {
      ASSERT_EQ(openAll(*lib, 0), 1);
      const auto doc = content("Auftrag2.QMV");
      EXPECT_EQ(test::textAt(doc, 167 + 53, 21), version < 2.6 ? "Zusatzalt" : "") << version << " run " << run;
      EXPECT_EQ(test::textAt(doc, 167 + 8, 13), "Zusatzalt");
    }
  }
}

// Records grow from 318 to 442 bytes. The four text lines of 31 become four of 62, two in the old
// place (15 and 77) and two appended (318 and 380). The new second line covers the bytes of the
// old third and fourth, so these have to be taken out before it is written.
TEST_F(MerxOpenAll, ConvertsOldArticlesIntoTheNewLayout) {
  const auto withNumber = Rec(318)
                              .text(0, 13, "A-100")
                              .text(13, 2, "1")
                              .text(15, 31, "Schraube")
                              .text(46, 31, "verzinkt")
                              .text(77, 31, "Zeile3")
                              .text(108, 31, "Zeile4")
                              .text(191, 39, "  Bemerkung  ")
                              .f64(257, 4.0)
                              .text(273, 21, "");
  // The field at 273 is already filled here, so the number at 0 stays where it is and the value at
  // 257 stays 4.0, unlike in the first record.
  const auto keepsNumber = Rec(318).text(0, 13, "Z1").text(191, 39, "").f64(257, 4.0).text(273, 21, "55");
  test::writeRecords(dir.file("Artikel.QMV"), {withNumber, keepsNumber});
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_FALSE(fs::exists(dir.file("Artikel.QMV")));
  const auto a = content("ArtikelN.QMV");
  ASSERT_EQ(a.size(), 2u * 442);
  EXPECT_EQ(test::textAt(a, 13, 2), "1");
  EXPECT_EQ(test::textAt(a, 15, 62), "Schraube");
  EXPECT_EQ(test::textAt(a, 77, 62), "verzinkt");
  EXPECT_EQ(test::textAt(a, 318, 62), "Zeile3");
  EXPECT_EQ(test::textAt(a, 380, 62), "Zeile4");
  EXPECT_EQ(test::textAt(a, 191, 39), "");
  EXPECT_EQ(test::textAt(a, 273, 21), "A-100");
  EXPECT_EQ(test::textAt(a, 0, 13), "");
  EXPECT_EQ(test::f64At(a, 257), 1.0);
  EXPECT_EQ(test::i32At(a, 265), -1);
  EXPECT_EQ(test::i32At(a, 269), -1);
  const std::int32_t memo = test::i32At(a, 230);
  ASSERT_GE(memo, 0);
  // The memo channel serves article and position memos in turn, so it is opened for this one read
  // and closed again.
  ASSERT_TRUE(OpenArticleMemoFile(*lib));
  EXPECT_EQ(ReadMemoText(*lib, memo), "Bemerkung");
  CloseMemoFile(*lib);

  EXPECT_EQ(test::i32At(a, 442 + 230), -1) << "no remark, no memo";
  EXPECT_EQ(test::textAt(a, 442 + 273, 21), "55");
  EXPECT_EQ(test::textAt(a, 442 + 0, 13), "Z1");
  EXPECT_EQ(test::f64At(a, 442 + 257), 4.0);
  // The second record has no remark and stores no memo, so the last hit still points to the first
  // record's.
  EXPECT_EQ(lib->settings.lastMemoHit, memo);

  closeAll(*lib);
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_EQ(content("ArtikelN.QMV"), a) << "the next open only opens";
}

TEST_F(MerxOpenAll, AnEmptyOldFileIsDeletedWithoutConversion) {
  test::writeRecords(dir.file("ArtikelN.QMV"), {Rec(442).text(273, 21, "7")});
  test::writeFile(dir.file("ARTIKEL.QMV"), std::string());
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_FALSE(fs::exists(dir.file("ARTIKEL.QMV")));
  EXPECT_EQ(test::textAt(content("ArtikelN.QMV"), 273, 21), "7");
}

// The field at 273 already holds "99" and is overwritten all the same; an ordinary article would
// have kept it. The remark is dropped and the link at 230 passes through unchanged.
TEST_F(MerxOpenAll, ConvertsOldDirectArticlesAlwaysMovingTheNumber) {
  test::writeRecords(dir.file("Direkt.QMV"), {Rec(318).text(0, 13, "D7").text(191, 39, "weg").i32(230, 12345).text(273, 21, "99")});
  ASSERT_EQ(openAll(*lib, 0), 1);
  const auto d = content("DirektN.QMV");
  EXPECT_EQ(test::textAt(d, 273, 21), "D7");
  EXPECT_EQ(test::textAt(d, 191, 39), "");
  EXPECT_EQ(test::i32At(d, 230), 12345) << "no memo for direct articles";
  EXPECT_FALSE(fs::exists(dir.file("Ar_Memo.QMV")));
}

// The field read at 165 is 21 wide and reaches to 185, overlapping the old number at 178. Where
// the number is not moved, as at version 3.7, the read therefore yields 13 blanks followed by
// "B-1".
TEST_F(MerxOpenAll, ConvertsOldStockAndResetsTheNewFields) {
  const auto old = Rec(193).f64(4, 12.0).text(20, 13, "L1").i32(161, 77).text(178, 13, "B-1");
  const struct {
    double version;
    std::int32_t at161;
    std::string orderNumber;
  } cases[] = {{2.4, -1, "B-1"}, {3.7, 77, std::string(13, ' ') + "B-1"}};
  for (const auto& c : cases) {
    test::writeRecords(dir.file("Lager.QMV"), {old});
    // Removed so that the new file holds just this case's record and its size can be compared with
    // a single 312 bytes.
    fs::remove(dir.file("LagerN.QMV"));
    lib->settings.version = c.version;
    ASSERT_EQ(openAll(*lib, 0), 1);
    const auto s = content("LagerN.QMV");
    ASSERT_EQ(s.size(), 312u) << c.version;
    EXPECT_EQ(test::f64At(s, 4), 12.0);
    EXPECT_EQ(test::i32At(s, 161), c.at161) << c.version;
    EXPECT_EQ(test::i32At(s, 193), -1);
    EXPECT_EQ(test::i32At(s, 294), -1);
    EXPECT_EQ(test::f64At(s, 240), 0.0);
    EXPECT_EQ(test::textAt(s, 201, 13), "");
    EXPECT_EQ(test::textAt(s, 165, 21), c.orderNumber) << c.version << ": moved only below 3.2";
    closeAll(*lib);
  }
}

// The number moves from 178 to 165, and version 3.1 keeps the rewrite applicable at every open. A
// second move would copy the emptied source over the number, so a record already moved has to be
// left alone. With all 13 characters used, the target runs right up to 178, and leftovers there
// would show in the 21 characters read.
TEST_F(MerxOpenAll, TheStockRewriteCanRunAgainWithoutLosingTheNumber) {
  const struct {
    const char* name;
    std::string orderNumber;
  } cases[] = {{"short number", "B-7"}, {"number of full width", "1234567890123"}};
  for (const auto& c : cases) {
    test::writeRecords(dir.file("LagerN.QMV"), {Rec(312).text(165, 13, "alt").text(178, 13, c.orderNumber)});
    lib->settings.version = 3.1;
    for (int run = 0; run < 3; ++run) {
      ASSERT_EQ(openAll(*lib, 0), 1);
      EXPECT_EQ(test::textAt(content("LagerN.QMV"), 165, 21), c.orderNumber) << c.name << " run " << run;
      closeAll(*lib);
    }
  }
}

// openAll still returns 1 in both halves: a failed conversion is reported by an alert, not by the
// result, and the old file stays as the source for another attempt.
TEST_F(MerxOpenAll, AFailedConversionKeepsTheOldFileAndSaysSo) {
  test::writeRecords(dir.file("Artikel.QMV"), {Rec(318), Rec(318)});
  fs::create_directory(dir.file("ArtikelN.QMV"));
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_TRUE(fs::exists(dir.file("Artikel.QMV"))) << "without the new file nothing is converted";
  ASSERT_EQ(test::alerts().size(), 1u) << "a folder under the name of a record file is refused";
  EXPECT_EQ(test::alerts()[0].number, 2);
  // The list is emptied so that the child process below counts its own alert alone.
  test::alerts().clear();
  closeAll(*lib);
  fs::remove(dir.file("ArtikelN.QMV"));

  // A full disk: the file may grow by one record only.
  test::inChildProcess([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // 442 bytes hold one converted article, and two are due, so the second write fails. The signal
    // is ignored because it would otherwise end the process instead of letting the write return an
    // error. The limit applies to the whole process, hence the child.
    const rlimit limit{442, 442};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    ASSERT_EQ(openAll(*lib, 0), 1);
    EXPECT_TRUE(fs::exists(dir.file("Artikel.QMV"))) << "the next open converts again";
    ASSERT_EQ(test::alerts().size(), 1u);
    EXPECT_EQ(test::alerts()[0].number, MERX_ALERT_CONVERSION);
    EXPECT_EQ(test::alerts()[0].buttons, "ok");
    EXPECT_EQ(test::alerts()[0].text,
              "Achtung: es ist ein schwerer Fehler bei der|Konvertierung der alten Daten aufgetreten| |Festplatte voll!");
  });
}

TEST_F(MerxOpenAll, ClosingTwiceClosesNothingTheSecondTime) {
  ASSERT_EQ(openAll(*lib, 0), 1);
  closeAll(*lib);
  EXPECT_FALSE(lib->store.customer.isOpen());
  closeAll(*lib);
  EXPECT_EQ(lib->lastResult, 1);
}

// Joined with a slash, an empty folder name would turn Kunden.QMV into a file in the root
// directory, which the last check rules out. Counting the records of a file that is not open gives
// 0.
TEST_F(MerxOpenAll, AMissingOrEmptyDataDirectoryOpensNothingAndFails) {
  for (const std::string& path : {dir.file("fehlt"), std::string()}) {
    auto l = test::makeLibrary(path);
    EXPECT_EQ(openAll(*l, 0), 0);
    EXPECT_FALSE(l->store.customer.isOpen());
    EXPECT_EQ(l->store.order.count(), 0);
  }
  EXPECT_FALSE(fs::exists("/Kunden.QMV"));
}

TEST_F(MerxOpenAll, TheOrderBufferIsBlankedOnlyWhenRecordsAreAppended) {
  test::writeRecords(dir.file("Auftrag.QMV"), {Rec(373)});
  test::writeRecords(dir.file("Auftrag2.QMV"), {Rec(167)});
  // A marker in the order buffer: it survives while both files have one record, and becomes 0 once
  // the emptied second file has to be filled up.
  lib->buffers.order[371] = 7;
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_EQ(lib->buffers.order[371], 7);
  test::writeRecords(dir.file("Auftrag2.QMV"), {});
  ASSERT_EQ(openAll(*lib, 0), 1);
  EXPECT_EQ(lib->buffers.order[371], 0);
  EXPECT_EQ(test::i32At({lib->buffers.order.begin(), lib->buffers.order.end()}, 0), -1) << "no customer";
}

}  // namespace
}  // namespace bex::merx
