/*
 * Creates real files, links and special files in a temporary directory and checks what
 * readSettingsFile makes of them. The fixture supplies the directory and a helper that creates a
 * file and returns its path. One test walks a table of paths with a bound of 8 bytes; the other
 * takes away a file's permissions and expects the errno to be passed on.
 */
#include "platform/intl/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/test_files.h"

namespace bex::intl {
namespace {
namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  // The unnamed stream is destroyed at the end of its statement, so the content is flushed and the
  // file closed before the path is handed out. Binary mode keeps CR LF as two bytes.
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(m_dir + "/" + name, std::ios::binary) << content;
    return m_dir + "/" + name;
  }
  bex::testing::TempDir m_tmp;
  // Initialised from m_tmp, so it has to stay declared after it.
  const std::string m_dir = m_tmp.path();
};

TEST_F(SettingsFileTest, ReadsRegularFilesUpToTheBoundAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::function<std::string()> make;  // the path to read
    SettingsFileStatus status;
    std::string content;
    bool truncated;
  };
  const Case cases[] = {
      {"file", [&] { return write("a.cfg", "1\r\n2\r\n"); }, SettingsFileStatus::Read, "1\r\n2\r\n", false},
      {"exactly the bound", [&] { return write("b.cfg", "12345678"); }, SettingsFileStatus::Read, "12345678", false},
      {"past the bound", [&] { return write("c.cfg", "123456789"); }, SettingsFileStatus::Read, "12345678", true},
      {"empty file", [&] { return write("d.cfg", ""); }, SettingsFileStatus::Read, "", false},
      {"link to a file",
       [&] {
         fs::create_symlink(write("e.cfg", "x"), m_dir + "/e.lnk");
         return m_dir + "/e.lnk";
       },
       SettingsFileStatus::Read, "x", false},
      {"missing", [&] { return m_dir + "/fehlt.cfg"; }, SettingsFileStatus::Missing, "", false},
      {"below a file", [&] { return write("f.cfg", "") + "/x"; }, SettingsFileStatus::Missing, "", false},
      {"directory",
       [&] {
         fs::create_directory(m_dir + "/ordner");
         return m_dir + "/ordner";
       },
       SettingsFileStatus::NotAFile, "", false},
      {"FIFO",
       [&] {
         mkfifo((m_dir + "/fifo").c_str(), 0600);
         return m_dir + "/fifo";
       },
       SettingsFileStatus::NotAFile, "", false},
      {"link to /dev/zero",
       [&] {
         fs::create_symlink("/dev/zero", m_dir + "/zero");
         return m_dir + "/zero";
       },
       SettingsFileStatus::NotAFile, "", false},
  };
  for (const Case& c : cases) {
    // With 8 as the bound, 12345678 comes back whole, while 123456789 loses its 9 and sets
    // truncated.
    const SettingsFile f = readSettingsFile(c.make(), 8);
    EXPECT_EQ(f.status, c.status) << c.name;
    EXPECT_EQ(f.content, c.content) << c.name;
    EXPECT_EQ(f.truncated, c.truncated) << c.name;
  }
}

TEST_F(SettingsFileTest, UnreadableFileSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = write("geheim.cfg", "x");
  // The name can still be looked up, so stat succeeds and it is open that fails with EACCES.
  fs::permissions(path, fs::perms::none);
  const SettingsFile f = readSettingsFile(path, 100);
  EXPECT_EQ(f.status, SettingsFileStatus::Unreadable);
  EXPECT_EQ(f.error, EACCES);
}

}  // namespace
}  // namespace bex::intl
