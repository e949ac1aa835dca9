/*
 * Checks the client file routines on real files and the dialog, command and resource routines by
 * their return values and recorded alerts. Each client file case compares the number read and also
 * the bytes left on disk, since reading may rewrite the file. The quit flag is shared with other
 * tests and is therefore cleared before and after use.
 */
#include "orderdata/invoicing_routines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "orderdata/library_fixture.h"
#include "orderdata/quit_flag.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// This is, byte for byte, what the writer produces for client number 7.
const std::string kFresh7 = "Bex-FILEFORMAT\r\nVERSION 1.0\r\n0\r\nMandant\r\n1\r\n7\r\nEOF\r\n0\r\n";

std::string fileText(const std::string& path) {
  const auto b = test::readFile(path);
  return std::string(b.begin(), b.end());
}

// The cases separate three outcomes: a number is read and the file stays, the first line is wrong
// and nothing changes, or the data breaks off and a fresh file replaces it. In the byte section,
// -4 covers "ab" and its CR LF, so the next key starts right after them.
TEST(MerxClientFile, ReadsTheClientNumberAndRewritesOnlyAFileThatBreaksOff) {
  const struct {
    const char* name;
    std::string content;
    std::int32_t clientNo;
    bool rewritten;
  } cases[] = {
      {"as written", kFresh7, 7, false},
      {"unknown section of lines", "Bex-FILEFORMAT\r\nx\r\n0\r\nX\r\n3\r\na\r\nb\r\nc\r\nMandant\r\n1\r\n9\r\nEOF\r\n0\r\n", 9,
       false},
      {"unknown section of bytes", "Bex-FILEFORMAT\r\nx\r\n0\r\nRoh\r\n-4\r\nab\r\nMandant\r\n1\r\n12\r\nEOF\r\n0\r\n", 12,
       false},
      {"LF only", "Bex-FILEFORMAT\nx\n0\nMandant\n1\n8\nEOF\n0\n", 8, false},
      {"ends without EOF key", "Bex-FILEFORMAT\r\nx\r\n0\r\nMandant\r\n1\r\n5\r\n", 5, false},
      {"wrong first line", "BEX-FILEFORMAT\r\nx\r\n0\r\nMandant\r\n1\r\n5\r\nEOF\r\n0\r\n", 7, false},
      {"empty file", "", 7, false},
      {"breaks off in the Mandant section", "Bex-FILEFORMAT\r\nx\r\n0\r\nMandant\r\n1\r\n", 7, true},
      {"breaks off after a key", "Bex-FILEFORMAT\r\nx\r\n0\r\nMandant\r\n", 7, true},
      {"line count past the end", "Bex-FILEFORMAT\r\nx\r\n0\r\nX\r\n999999999\r\na\r\n", 7, true},
      {"byte count past the end", "Bex-FILEFORMAT\r\nx\r\n0\r\nX\r\n-99999999999\r\nab\r\n", 7, true},
      {"header breaks off", "Bex-FILEFORMAT\r\n", 7, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    test::writeFile(dir.file("Bex_FAKT.EIN"), c.content);
    // Starting from 7 makes an unread number show up as 7, and a rewritten file then has to equal
    // kFresh7.
    std::int32_t clientNo = 7;
    ReadClientFile(dir.path(), clientNo);
    EXPECT_EQ(clientNo, c.clientNo) << c.name;
    EXPECT_EQ(fileText(dir.file("Bex_FAKT.EIN")), c.rewritten ? kFresh7 : c.content) << c.name;
    // A single folder entry proves that the temporary file of a rewrite was not left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.name;
  }
}

TEST(MerxClientFile, MissingUnreadableOrOddFilesStayUntouched) {
  TempDir dir;
  std::int32_t clientNo = 3;
  ReadClientFile(dir.path(), clientNo);
  EXPECT_FALSE(fs::exists(dir.file("Bex_FAKT.EIN"))) << "nothing is created";

  // A folder under the file's name is found but is no regular file, so it must neither be read nor
  // replaced.
  fs::create_directory(dir.file("Bex_FAKT.EIN"));
  ReadClientFile(dir.path(), clientNo);
  EXPECT_TRUE(fs::is_directory(dir.file("Bex_FAKT.EIN")));
  fs::remove(dir.file("Bex_FAKT.EIN"));

  ASSERT_EQ(::mkfifo(dir.file("Bex_FAKT.EIN").c_str(), 0600), 0);
  ReadClientFile(dir.path(), clientNo);  // must not block
  EXPECT_TRUE(fs::is_fifo(dir.file("Bex_FAKT.EIN")));
  fs::remove(dir.file("Bex_FAKT.EIN"));

  // Root may open a file whatever its mode, so this case would prove nothing when run as root.
  if (::geteuid() != 0) {
    // Readable, this text would be rewritten because it ends after the first line; finding it
    // unchanged shows that a failed open is not taken for a broken file.
    test::writeFile(dir.file("Bex_FAKT.EIN"), "Bex-FILEFORMAT\r\n");
    ::chmod(dir.file("Bex_FAKT.EIN").c_str(), 0);
    ReadClientFile(dir.path(), clientNo);
    ::chmod(dir.file("Bex_FAKT.EIN").c_str(), 0600);
    EXPECT_EQ(fileText(dir.file("Bex_FAKT.EIN")), "Bex-FILEFORMAT\r\n") << "an open error leaves it";
  }
  // None of the failed reads above may have touched the number.
  EXPECT_EQ(clientNo, 3);
  ReadClientFile("", clientNo);
}

TEST(MerxClientFile, WriteReplacesTheFileWholeUnderItsExistingName) {
  TempDir dir;
  // The name differs from the usual one only in case. The new content must land under this name,
  // or the folder would hold two client files.
  test::writeFile(dir.file("BEX_FAKT.EIN"), "old");
  EXPECT_TRUE(WriteClientFile(dir.path(), -12));
  EXPECT_EQ(fileText(dir.file("BEX_FAKT.EIN")),
            "Bex-FILEFORMAT\r\nVERSION 1.0\r\n0\r\nMandant\r\n1\r\n-12\r\nEOF\r\n0\r\n");
  EXPECT_FALSE(fs::exists(dir.file("Bex_FAKT.EIN")));
  std::int32_t back = 0;
  ReadClientFile(dir.path(), back);
  // Reading back -12 shows that the sign survives both directions and that the reader finds the
  // differently spelled name.
  EXPECT_EQ(back, -12);
  EXPECT_FALSE(WriteClientFile(dir.file("missing"), 1));
  EXPECT_FALSE(WriteClientFile("", 1));
}

TEST(MerxInvoicingRoutines, DateCombosAndFilterChecks) {
  // Day 4 + 1, month 2 + 1 and year 7 + 1990 give 05.03.1997.
  EXPECT_EQ(GetDateFromCombos(4, 2, 7), "05.03.1997");
  EXPECT_EQ(GetDateFromCombos(30, 11, 10), "31.12.2000");
  EXPECT_EQ(GetDateFromCombos(-1, -1, -1), "00.00.1989") << "no selection";
  const ComboIndices c = SetDateInCombos("05.03.1997");
  EXPECT_EQ(c.day, 4);
  EXPECT_EQ(c.month, 2);
  EXPECT_EQ(c.year, 7);

  // Ticks clear bits: 101 clears bit 2 and 105 bit 6. Clearing bits 1 to 5 (0x3E) leaves 0xFFC1,
  // and clearing bit 6 (0x40) as well leaves 0xFF81.
  const struct {
    const char* name;
    std::vector<int> boxes;
    std::uint16_t flags;
  } cases[] = {
      {"none", {}, 0xFFFF},
      {"101 and 105", {101, 105}, 0xFFFF & ~(1u << 2) & ~(1u << 6)},
      {"100 to 104", {100, 101, 102, 103, 104}, 0xFFC1},
      {"110 overrides the single boxes", {110, 100}, 0xFFC1},
      {"110 and 105", {110, 105}, 0xFF81},
      {"others count for nothing", {99, 106, 111}, 0xFFFF},
  };
  // The result is a signed 16-bit number, so it is cast back before the comparison; 0xFFFF would
  // otherwise appear as -1.
  for (const auto& k : cases)
    EXPECT_EQ(static_cast<std::uint16_t>(ReadFilterChecks(k.boxes)), k.flags) << k.name;
}

TEST(MerxInvoicingRoutines, CommandOneAsksToQuitAndResourcesShowMemory) {
  test::AlertRecorder recorder;
  quitFlag() = false;
  std::uint8_t flag = 0x5A;
  DispatchCommand(2, flag);
  // An unknown command must not show an alert, which also makes the count of 1 below belong to
  // command 1 alone.
  EXPECT_TRUE(test::alerts().empty());
  DispatchCommand(1, flag);
  EXPECT_EQ(flag, 0x5A);
  ASSERT_EQ(test::alerts().size(), 1u);
  EXPECT_EQ(test::alerts()[0].number, 1);
  // No answer is preset in this test; button 1 is expected, and it sets the flag.
  EXPECT_TRUE(quitFlag());
  quitFlag() = false;

  EXPECT_EQ(ShowSystemResources(), 1);
  ASSERT_EQ(test::alerts().size(), 2u);
  const auto& a = test::alerts()[1];
  EXPECT_EQ(a.number, MERX_ALERT_RESOURCES);
  EXPECT_EQ(a.icon, 3);
  EXPECT_EQ(a.buttons, "OK");
  // The figures differ from machine to machine, so only the fixed words are compared.
  EXPECT_NE(a.text.find("% Arbeitsspeicher frei|"), std::string::npos) << a.text;
  EXPECT_NE(a.text.find(" MB Auslagerungsspeicher frei"), std::string::npos) << a.text;
  // Three bars separate the four figures, two percentages and two amounts in MB.
  EXPECT_EQ(std::count(a.text.begin(), a.text.end(), '|'), 3);
}

}  // namespace
}  // namespace bex::merx
