// The exports through the C interface of libmerxdll.so, one child process per
// scenario: the library sets itself up once per process.
#include "orderdata/merxdll.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orderdata/child_process.h"
#include "orderdata/test_support.h"

namespace {

using bex::merx::test::inChildProcess;
using bex::merx::test::Rec;
using bex::merx::test::TempDir;
namespace t = bex::merx::test;
namespace fs = std::filesystem;

// The texts are copied into strings, so a recorded alert stays readable after the handler has
// returned.
struct SeenAlert {
  int number;
  int icon;
  std::string buttons;
  std::string text;
};
// The alert handler is a plain function with no context argument, so its records need a global.
// Only scenarios inside a child process add to it, so each scenario starts with an empty list.
std::vector<SeenAlert> g_alerts;

int32_t recordAlert(int32_t number, int32_t icon, const char* buttons, const char* text) {
  g_alerts.push_back({number, icon, buttons, text});
  return 1;
}

// Frames the sections as a whole settings file: the header line, two empty lines, the sections,
// then EOF. With versionSection("4.0") the lines after the empty ones are Version, 1, 4.0 and EOF.
std::string settingsFile(const std::string& sections) {
  return "Bex-FILEFORMAT\r\n\r\n\r\n" + sections + "EOF\r\n";
}

std::string versionSection(const std::string& version) { return "Version\r\n1\r\n" + version + "\r\n"; }

// These calls need no set-up, which is why this test runs in the parent process and not in a
// child.
TEST(MerxExports, BitsTakeTheBitNumberModulo32) {
  const struct {
    const char* name;
    int32_t (*fn)(int32_t, int32_t);
    int32_t value;
    int32_t bit;
    // P_GETBIT answers -1 for a set bit and 0 for a clear one, not 1. The bit number is reduced to
    // its low five bits: 33 becomes 1, 64 becomes 0 and -1 becomes 31. Setting bit 5 adds 0x20, so
    // 0x80 becomes 0xA0.
    int32_t result;
  } cases[] = {
      {"bit 33 is bit 1", P_GETBIT, 2, 33, -1},
      {"clear bit", P_GETBIT, 5, 1, 0},
      {"sign bit", P_GETBIT, -1, 31, -1},
      {"negative bit number", P_GETBIT, 1 << 31, -1, -1},
      {"set the sign bit", P_SETBIT, 0, 31, INT32_MIN},
      {"set bit 5", P_SETBIT, 0x80, 5, 0xA0},
      {"clear bit 0", P_CLRBIT, -1, 0, -2},
      {"clear bit 64 is bit 0", P_CLRBIT, 3, 64, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.value, c.bit), c.result) << c.name;
}

TEST(MerxExports, BeforeTheSetUpEveryCallReturnsZeroWithoutEffect) {
  TempDir dir;
  inChildProcess([&] {
    // 77 and "unchanged" are markers: a call that wrote to its output before refusing would be
    // seen in the checks below.
    int32_t count = 77;
    const char* text = "unchanged";
    EXPECT_EQ(P_PATH_INI(dir.path().c_str()), 0);
    EXPECT_EQ(P_OPEN_ALL(0), 0);
    EXPECT_EQ(P_KUNDENFINDE(&count), 0);
    EXPECT_EQ(P_AUFTRAGFINDE(&count), 0);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(P_GETDATA("{KUNDEN.NUMMER}", &text), 0);
    EXPECT_STREQ(text, "unchanged");
    EXPECT_EQ(P_SETAUFTRAGSTATUS(3), 0);
    EXPECT_EQ(P_AUFTRAGSTATUS(), 0);
    EXPECT_EQ(P_GETAUFTRAGBUCHNR1(), 0);
    EXPECT_EQ(P_CLOSE_ALL(), 0);
    // A refused null folder must not use up the one set-up of the process: the call with a real
    // folder below still has to return 1.
    EXPECT_EQ(P_DLL_INI(nullptr), 0);
    // Checked before the successful set-up, so that nothing which that call may create in the
    // folder can count here.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing was created";
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    // The library is set up by now, so these zeros come from the null arguments alone.
    EXPECT_EQ(P_KUNDENFINDE(nullptr), 0);
    EXPECT_EQ(P_GETDATA(nullptr, &text), 0);
    EXPECT_EQ(P_GETDATA("x", nullptr), 0);
  });
}

TEST(MerxExports, SetUpRefusesSettingsOfVersion4OrAbove) {
  // 4.0 itself is on the refused side of the limit. A negative version and a file with no version
  // section both count as acceptable.
  const struct {
    const char* name;
    std::string sections;
    int32_t result;
  } cases[] = {
      {"3.9 passes", versionSection("3.9"), 1},
      {"4.0 is refused", versionSection("4.0"), 0},
      {"4.1 is refused", versionSection("4.1"), 0},
      {"negative passes", versionSection("-2"), 1},
      {"no version key passes", "MwSt\r\n1\r\n19\r\n", 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    t::writeFile(dir.file("BexFAKT.CFG"), settingsFile(c.sections));
    inChildProcess([&] {
      MERX_SET_ALERT_HANDLER(recordAlert);
      EXPECT_EQ(P_DLL_INI(dir.path().c_str()), c.result) << c.name;
      if (c.result == 0) {
        // The assertion leaves the lambda when the list is empty, so the element accesses after it
        // stay within bounds.
        ASSERT_EQ(g_alerts.size(), 1u) << c.name;
        EXPECT_EQ(g_alerts[0].number, MERX_ALERT_VERSION);
        EXPECT_EQ(g_alerts[0].icon, 3);
        EXPECT_EQ(g_alerts[0].buttons, " Abbruch ");
        // Only the part before the first '|' is compared. Without a '|' find returns npos and the
        // whole text is taken.
        EXPECT_EQ(g_alerts[0].text.substr(0, g_alerts[0].text.find('|')),
                  "Auf diese Version von Bex-Faktura kann nicht zugegriffen werden!");
      } else {
        EXPECT_TRUE(g_alerts.empty()) << c.name;
      }
    });
  }
}

TEST(MerxExports, WithoutAHandlerAnAlertGoesToStandardErrorAndDoesNotWait) {
  TempDir dir;
  t::writeFile(dir.file("BexFAKT.CFG"), settingsFile(versionSection("4.0")));
  inChildProcess([&] {
    // Descriptor 2 is pointed at a file so that the alert can be read back, and descriptor 0 is
    // closed so that an attempt to wait for a key would fail at once instead of blocking the test.
    const int err = ::open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    ::dup2(err, 2);
    ::close(0);
    EXPECT_EQ(P_DLL_INI(dir.path().c_str()), 0);
    std::fflush(stderr);
    const auto bytes = t::readFile(dir.file("stderr.txt"));
    const std::string text(bytes.begin(), bytes.end());
    // The sentence has to end in a line break here, while the handler test cuts the same text at
    // '|'.
    EXPECT_NE(text.find("Auf diese Version von Bex-Faktura kann nicht zugegriffen werden!\n"), std::string::npos)
        << text;
  });
}

TEST(MerxExports, PathSwitchChecksTheVersionAndReadsOnAHandleOfItsOwn) {
  TempDir first;
  TempDir refused;
  TempDir plain;
  t::writeRecords(first.file("Kunden.QMV"), {Rec(542), Rec(542), Rec(542)});
  t::writeFile(first.file("BexFAKT.CFG"), settingsFile(versionSection("3.7")));
  t::writeFile(refused.file("BexFAKT.CFG"), settingsFile(versionSection("4.0")));
  inChildProcess([&] {
    MERX_SET_ALERT_HANDLER(recordAlert);
    ASSERT_EQ(P_DLL_INI(first.path().c_str()), 1);
    ASSERT_EQ(P_OPEN_ALL(0), 1);
    EXPECT_EQ(P_PATH_INI(first.path().c_str()), 1);
    int32_t count = 0;
    EXPECT_EQ(P_KUNDENFINDE(&count), 1);
    EXPECT_EQ(count, 3) << "reading the settings leaves the open customer file alone";
    // A folder without a settings file is accepted and raises no alert.
    EXPECT_EQ(P_PATH_INI(plain.path().c_str()), 1);
    EXPECT_TRUE(g_alerts.empty());
    // The version check is repeated on a path switch: the earlier successful set-up does not
    // exempt a new folder from it.
    EXPECT_EQ(P_PATH_INI(refused.path().c_str()), 0);
    EXPECT_EQ(g_alerts.size(), 1u);
  });
}

TEST(MerxExports, OpensOrdersPurchaseOrdersAndTillReceipts) {
  TempDir dir;
  t::writeRecords(dir.file("Auftrag.QMV"), {Rec(373), Rec(373)});
  t::writeRecords(dir.file("Bestell.QMV"), {Rec(373), Rec(373), Rec(373)});
  t::writeRecords(dir.file("KASSE_A.QMV"), {Rec(373), Rec(373), Rec(373), Rec(373)});
  t::writeRecords(dir.file("ArtikelN.QMV"), {Rec(442)});
  // 1085 bytes are two customer records of 542 bytes and one byte left over.
  t::writeFile(dir.file("Kunden.QMV"), std::vector<std::uint8_t>(1085, ' '));
  inChildProcess([&] {
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    // The three order files hold two, three and four records, so the count alone tells which file
    // a mode has opened. Mode 0 comes again at the end to show that switching back works.
    const struct {
      int32_t mode;
      int32_t orders;
    } cases[] = {{0, 2}, {2, 3}, {5, 4}, {0, 2}};
    for (const auto& c : cases) {
      EXPECT_EQ(P_OPEN_ALL(c.mode), 1) << c.mode;
      // A value that no file here could yield, so a count left unwritten would be noticed.
      int32_t count = -5;
      EXPECT_EQ(P_AUFTRAGFINDE(&count), 1) << c.mode;
      EXPECT_EQ(count, c.orders) << c.mode;
    }
    EXPECT_EQ(P_OPEN_ALL(4), 0) << "order kind 4 has no number counter";
    int32_t count = 0;
    P_AUFTRAGFINDE(&count);
    EXPECT_EQ(count, 2) << "the refused mode left the open files alone";
    EXPECT_EQ(P_KUNDENFINDE(&count), 1);
    EXPECT_EQ(count, 2) << "a part record is not counted";
    EXPECT_EQ(P_ARTIKELFINDE(&count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(P_CLOSE_ALL(), 1);
    EXPECT_EQ(P_CLOSE_ALL(), 1);
    EXPECT_EQ(P_AUFTRAGFINDE(&count), 1);
    EXPECT_EQ(count, 0) << "closed files count nothing";
  });
  // Opening brings the second order file up to the length of the first, with 167 bytes for each
  // order. The till receipt file is the exception: its partner stays empty although there are four
  // receipts.
  EXPECT_EQ(t::fileSize(dir.file("Auftrag2.QMV")), 2u * 167);
  EXPECT_EQ(t::fileSize(dir.file("Bestell2.QMV")), 3u * 167);
  EXPECT_EQ(t::fileSize(dir.file("KASSE2_A.QMV")), 0u);
}

TEST(MerxExports, StatusWordsAndBookingNumbersChangeOnlyTheBuffer) {
  TempDir dir;
  t::writeRecords(dir.file("Auftrag.QMV"), {Rec(373).i16(371, 2)});
  t::writeRecords(dir.file("Auftrag2.QMV"), {Rec(167).i16(165, 4).i32(149, 11)});
  const auto before = t::readFile(dir.file("Auftrag.QMV"));
  const auto beforeDoc = t::readFile(dir.file("Auftrag2.QMV"));
  inChildProcess([&] {
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    ASSERT_EQ(P_OPEN_ALL(0), 1);
    // Four blanks of 0x20 read as one 32-bit number.
    EXPECT_EQ(P_GETAUFTRAGBUCHNR1(), 0x20202020) << "the buffers hold blanks until a load";
    // 0x8002 is 32770, which as a signed 16-bit number is 32770 - 65536 = -32766. The getter has
    // to widen it with its sign.
    EXPECT_EQ(P_SETAUFTRAGSTATUS(static_cast<int16_t>(0x8002)), 1);
    EXPECT_EQ(P_AUFTRAGSTATUS(), -32766);
    EXPECT_EQ(P_SETAUFTRAGSTATUS2(static_cast<int16_t>(-2)), 1);
    EXPECT_EQ(P_AUFTRAGSTATUS2(), -2);
    EXPECT_EQ(P_SETAUFTRAGBUCHNR1(4711), 1);
    EXPECT_EQ(P_SETAUFTRAGBUCHNR2(-9), 1);
    EXPECT_EQ(P_GETAUFTRAGBUCHNR1(), 4711);
    EXPECT_EQ(P_GETAUFTRAGBUCHNR2(), -9);
    EXPECT_EQ(P_CLOSE_ALL(), 1);
  });
  // Compared after the child has ended, so a write made while closing or at exit would show as
  // well.
  EXPECT_EQ(t::readFile(dir.file("Auftrag.QMV")), before);
  EXPECT_EQ(t::readFile(dir.file("Auftrag2.QMV")), beforeDoc);
}

TEST(MerxExports, RecordExportsOnEmptyFiles) {
  TempDir dir;
  inChildProcess([&] {
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    ASSERT_EQ(P_OPEN_ALL(0), 1);
    const char* text = nullptr;
    EXPECT_EQ(P_GETDATA("{KUNDEN.NUMMER}", &text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    text = nullptr;
    EXPECT_EQ(P_IMPORT_VODI(0, &text), 1);
    ASSERT_NE(text, nullptr);
    // Eleven zero fields, each closed by its own semicolon, the last one included.
    EXPECT_STREQ(text, "0;0;0;0;0;0;0;0;0;0;0;");
    int32_t customer = 99;
    EXPECT_EQ(P_AUFTRAGLADEN(0, &customer), 1);
    EXPECT_EQ(customer, 0);
    double slot = 5;
    EXPECT_EQ(P_POSITIONENFINDE(&slot), 1);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(P_AUFTRAGSPEICHERN(0), 1) << "the blank order of the last load appends";
    EXPECT_EQ(P_KUNDENLADEN(0), 1);
  });
  // The save has appended one record to each file of the pair, 373 bytes for the order and 167 for
  // its partner.
  EXPECT_EQ(t::fileSize(dir.file("Auftrag.QMV")), 373u);
  EXPECT_EQ(t::fileSize(dir.file("Auftrag2.QMV")), 167u);
}

TEST(MerxExports, TheFirstSetUpFreesASlotLeftByAnEarlierRun) {
  TempDir dir;
  // The name under which this folder's station enters itself in CONTROLL.NET. The second slot
  // below carries it, as a run that ended without signing off would leave it.
  const std::string station = dir.path() + "/FIBUFA.CFG";
  t::writeRecords(dir.file("CONTROLL.NET"),
                  {Rec(260, 0).text(4, 256, "andere"), Rec(260, 0).text(4, 256, station)});
  inChildProcess([&] { ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1); });
  const auto slots = t::readFile(dir.file("CONTROLL.NET"));
  EXPECT_EQ(t::textAt(slots, 4, 256), "andere");
  // A slot takes 260 bytes with its text at offset 4, so the second text starts at 260 + 4 = 264.
  // Only the slot naming this station is emptied; the foreign one stays.
  EXPECT_EQ(t::textAt(slots, 264, 256), "");
}

TEST(MerxExports, TemporaryFilesGoToAPrivateFolder) {
  TempDir dir;
  fs::create_directory(dir.file("Tmp"));
  // TEMP is changed inside the child, so the other tests keep their environment, and before the
  // set-up, which picks the folder.
  inChildProcess([&] {
    ::setenv("TEMP", dir.file("Tmp/").c_str(), 1);
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
  });
  const std::string own = dir.file("Tmp/merxdll-" + std::to_string(::getuid()));
  struct stat st {};
  // lstat does not follow links, so a symbolic link in this place would fail the directory check
  // below.
  ASSERT_EQ(::lstat(own.c_str(), &st), 0) << "the value of TEMP keeps its case";
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(own)) << "the write test leaves nothing behind";
}

TEST(MerxExports, DamagedFilesNeitherCrashNorHang) {
  TempDir dir;
  // The numbers exceed what the settings can sensibly hold, among them one beyond 32 bits and one
  // in exponent form; the set-up still has to return 1.
  t::writeFile(dir.file("BexFAKT.CFG"),
               "Bex-FILEFORMAT\n\n\nFirma\n-99999999999\nMwSt\n2000000000\nDruckerNam\n1e18\n");
  // 3917 bytes are ten orders of 373 bytes and a rest of 187 bytes.
  t::writeFile(dir.file("Auftrag.QMV"), std::vector<std::uint8_t>(3917, 0xFF));
  t::writeFile(dir.file("Auftrag2.QMV"), std::vector<std::uint8_t>(100, 0xFF));
  t::writeFile(dir.file("Position.QMV"), std::vector<std::uint8_t>(37, 0xFF));
  t::writeFile(dir.file("Artikel.QMV"), std::vector<std::uint8_t>(318 * 2 + 5, 0xFF));
  t::writeFile(dir.file("Lager.QMV"), std::vector<std::uint8_t>(193 * 2 + 5, 0));
  t::writeFile(dir.file("CONTROLL.NET"), std::vector<std::uint8_t>(261, 0xFF));
  t::writeFile(dir.file("CONTROLL.NUM"), std::vector<std::uint8_t>(13, 0xFF));
  inChildProcess(
      [&] {
        ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
        for (int32_t mode : {0, 2, 5, 0}) EXPECT_EQ(P_OPEN_ALL(mode), 1) << mode;
        int32_t count = 0;
        P_AUFTRAGFINDE(&count);
        // The part record at the end is not counted as an order.
        EXPECT_EQ(count, 10);
        EXPECT_EQ(P_CLOSE_ALL(), 1);
      },
      30);
  // Eleven, not ten: the partner file gets a record for the incomplete last order too.
  EXPECT_EQ(t::fileSize(dir.file("Auftrag2.QMV")), 11u * 167);
  EXPECT_EQ(t::fileSize(dir.file("Positio2.QMV")), 2u * 46);
  // The article file in the 318-byte layout is replaced by one with 442 bytes per record. Its two
  // whole records are carried over and the five bytes after them are dropped.
  EXPECT_FALSE(fs::exists(dir.file("Artikel.QMV")));
  EXPECT_EQ(t::fileSize(dir.file("ArtikelN.QMV")), 2u * 442);
}

TEST(MerxExports, NothingOpensWhileAnotherWorkstationWorksAlone) {
  TempDir dir;
  t::writeRecords(dir.file("Auftrag.QMV"), {Rec(373), Rec(373)});
  // The mark in the first slot locks the folder, and the second slot belongs to a different
  // station.
  t::writeRecords(dir.file("CONTROLL.NET"),
                  {Rec(260, 0).text(4, 256, "GESPERRT"), Rec(260, 0).text(4, 256, "/andere/FIBUFA.CFG")});
  inChildProcess([&] {
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    EXPECT_EQ(P_OPEN_ALL(0), 0);
    int32_t count = -1;
    P_AUFTRAGFINDE(&count);
    EXPECT_EQ(count, 0) << "nothing was opened";
    EXPECT_FALSE(fs::exists(dir.file("Kunden.QMV")));
    // The lock is lifted by rewriting the file while the same process runs on, so P_OPEN_ALL has
    // to read it afresh on each attempt.
    t::writeRecords(dir.file("CONTROLL.NET"), {Rec(260, 0).text(4, 256, ""), Rec(260, 0)});
    EXPECT_EQ(P_OPEN_ALL(0), 1) << "once the lock is released";
    P_AUFTRAGFINDE(&count);
    EXPECT_EQ(count, 2);
  });
}

TEST(MerxExports, OpeningInAnEmptyMissingOrOverlongFolderFails) {
  TempDir dir;
  // Nested folders up to a path just short of the limit: the folder exists,
  // but "/Bestell2.QMV" after it would pass the limit.
  std::string overlong = dir.path();
  // Each round adds 201 characters, a slash and a name of 200, and stops while there is still room
  // for one shorter name.
  while (overlong.size() + 201 < PATH_MAX - 10) {
    overlong += "/" + std::string(200, 'v');
    ASSERT_EQ(::mkdir(overlong.c_str(), 0700), 0);
  }
  // The last name fills the path to exactly PATH_MAX - 10 characters.
  overlong += "/" + std::string(PATH_MAX - 10 - overlong.size() - 1, 'w');
  ASSERT_EQ(::mkdir(overlong.c_str(), 0700), 0);
  t::writeRecords(dir.file("Auftrag.QMV"), {Rec(373), Rec(373)});
  const struct {
    const char* name;
    std::string path;
  } cases[] = {{"empty", ""}, {"missing", dir.file("fehlt")}, {"a file", dir.file("Auftrag.QMV")}, {"overlong", overlong}};
  for (const auto& c : cases) {
    inChildProcess([&] {
      ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
      // Files are opened in a good folder first; otherwise the zero count at the end would not
      // prove that they were closed.
      ASSERT_EQ(P_OPEN_ALL(0), 1);
      // Switching to an unusable folder is accepted as such. The failure appears only when files
      // are opened there.
      ASSERT_EQ(P_PATH_INI(c.path.c_str()), 1) << c.name;
      EXPECT_EQ(P_OPEN_ALL(0), 0) << c.name;
      int32_t count = -1;
      P_AUFTRAGFINDE(&count);
      EXPECT_EQ(count, 0) << c.name << ": the files of the folder before are closed";
    });
  }
}

}  // namespace
