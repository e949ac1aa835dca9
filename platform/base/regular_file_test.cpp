/*
 * Runs readRegularFile and findFileIgnoringCase against real entries of the file system, made in a
 * temporary directory that each test gets afresh. One table sends files, links, a directory, a
 * FIFO and a device through the reader with a bound of 8 bytes. Two further tests cover a file
 * without permissions and names that differ only in case. The fixture's helper creates a file and
 * returns its path, so a case can make its input and name it in one expression.
 */
#include "platform/base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/test_files.h"

namespace bex {
namespace {
namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(m_dir + "/" + name, std::ios::binary) << content;
    return m_dir + "/" + name;
  }
  // Must stay above m_dir: members are initialized in the order they are declared, and m_dir asks
  // this one for its path.
  bex::testing::TempDir m_tmp;
  const std::string m_dir = m_tmp.path();
};

TEST_F(RegularFileTest, ReadsRegularFilesUpToTheBoundAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::function<std::string()> make;  // the path to read
    RegularFileStatus status;
    std::string content;
    bool truncated;
  };
  const Case cases[] = {
      {"file", [&] { return write("a.cfg", "1\r\n2\r\n"); }, RegularFileStatus::Read, "1\r\n2\r\n", false},
      {"exactly the bound", [&] { return write("b.cfg", "12345678"); }, RegularFileStatus::Read, "12345678", false},
      {"past the bound", [&] { return write("c.cfg", "123456789"); }, RegularFileStatus::Read, "12345678", true},
      {"empty file", [&] { return write("d.cfg", ""); }, RegularFileStatus::Read, "", false},
      {"link to a file",
       [&] {
         fs::create_symlink(write("e.cfg", "x"), m_dir + "/e.lnk");
         return m_dir + "/e.lnk";
       },
       RegularFileStatus::Read, "x", false},
      {"missing", [&] { return m_dir + "/fehlt.cfg"; }, RegularFileStatus::Missing, "", false},
      {"below a file", [&] { return write("f.cfg", "") + "/x"; }, RegularFileStatus::Missing, "", false},
      {"directory",
       [&] {
         fs::create_directory(m_dir + "/ordner");
         return m_dir + "/ordner";
       },
       RegularFileStatus::NotAFile, "", false},
      {"FIFO",
       [&] {
         // Nobody writes to this FIFO, so a reader that waited in open would hang the test instead
         // of failing it.
         mkfifo((m_dir + "/fifo").c_str(), 0600);
         return m_dir + "/fifo";
       },
       RegularFileStatus::NotAFile, "", false},
      {"link to /dev/zero",
       [&] {
         fs::create_symlink("/dev/zero", m_dir + "/zero");
         return m_dir + "/zero";
       },
       RegularFileStatus::NotAFile, "", false},
  };
  for (const Case& c : cases) {
    // make runs only here, so each entry comes into being just before it is read. With the bound
    // at 8, "12345678" comes back whole, while "123456789" loses its 9 and is marked truncated.
    const RegularFile f = readRegularFile(c.make(), 8);
    EXPECT_EQ(f.status, c.status) << c.name;
    EXPECT_EQ(f.content, c.content) << c.name;
    EXPECT_EQ(f.truncated, c.truncated) << c.name;
  }
}

TEST_F(RegularFileTest, UnreadableFileSaysWhy) {
  // Permission bits do not stop root, so the read would succeed and the expectation below could
  // not hold.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = write("geheim.cfg", "x");
  fs::permissions(path, fs::perms::none);
  const RegularFile f = readRegularFile(path, 100);
  EXPECT_EQ(f.status, RegularFileStatus::Unreadable);
  EXPECT_EQ(f.error, EACCES);
}

TEST_F(RegularFileTest, TheExactNameWinsOverOneInAnotherCase) {
  write("konten.dbf", "");
  // Needs a file system that tells case apart; elsewhere this would open the file of the line
  // before.
  write("KONTEN.DBF", "");
  write("Gvrech.txt", "");
  struct Case {
    const char* asked;
    std::optional<std::string> found;
  } cases[] = {{"KONTEN.DBF", m_dir + "/KONTEN.DBF"},
               {"konten.dbf", m_dir + "/konten.dbf"},
               {"GVRECH.TXT", m_dir + "/Gvrech.txt"},
               {"GVRECH.TX", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(findFileIgnoringCase(m_dir, c.asked), c.found) << c.asked;
  EXPECT_EQ(findFileIgnoringCase(m_dir + "/fehlt", "x"), std::nullopt);
}

}  // namespace
}  // namespace bex
