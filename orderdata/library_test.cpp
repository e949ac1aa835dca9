/*
 * Checks the environment lookup and the two folder helpers against the real environment and file
 * system. Each folder test works in temporary directories of its own and plants the obstacles
 * there: links, an open mode, a missing directory.
 */
#include "orderdata/library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(MerxEnvironmentValue, FirstEntryContainingTheNameKeepsItsOwnSpelling) {
  ::setenv("MERXPROBE_A", "", 1);
  ::setenv("MERXPROBE_B", "/Tmp/Mixed", 1);
  EXPECT_EQ(GetEnvironmentValue("merxprobe_b="), "/Tmp/Mixed");
  EXPECT_EQ(GetEnvironmentValue("XPROBE_B="), "/Tmp/Mixed") << "the name may stand anywhere in the entry";
  EXPECT_EQ(GetEnvironmentValue("MERXPROBE_A="), "") << "an empty value does not count";
  // An unset name gives the same empty text as an empty value, so callers cannot tell the two
  // apart.
  EXPECT_EQ(GetEnvironmentValue("MERXPROBE_NONE="), "");
  ::unsetenv("MERXPROBE_A");
  ::unsetenv("MERXPROBE_B");
}

TEST(MerxTemporaryFolder, IsPrivateAndNeverALink) {
  TempDir dir;
  const std::string own = privateTempDir(dir.path());
  ASSERT_FALSE(own.empty());
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The second call meets EEXIST from mkdir and goes on to the ownership and mode checks.
  EXPECT_EQ(privateTempDir(dir.path()), own) << "an existing private folder is used again";
  EXPECT_EQ(TestDirectoryWritable(own), -1);
  EXPECT_TRUE(fs::is_empty(own));

  TempDir planted;
  fs::create_directory(planted.file("elsewhere"));
  fs::create_directory_symlink(planted.file("elsewhere"), planted.path() + "/merxdll-" + std::to_string(::getuid()));
  EXPECT_EQ(privateTempDir(planted.path()), "") << "a link in its place is refused";

  TempDir open;
  const std::string shared = open.path() + "/merxdll-" + std::to_string(::getuid());
  // The mode create_directory leaves depends on the umask, so chmod then sets 0777 outright.
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 0777);
  EXPECT_EQ(privateTempDir(open.path()), "") << "a folder others may write into is refused";
}

TEST(MerxTemporaryFolder, WriteTestFailsWhereNoFileCanBeMade) {
  TempDir dir;
  EXPECT_EQ(TestDirectoryWritable(dir.path() + "/"), -1);
  EXPECT_EQ(TestDirectoryWritable(dir.file("fehlt")), 0);
  // The link's target does not exist. Opening through the link would create "ziel", which the last
  // check rules out.
  fs::create_symlink(dir.file("ziel"), dir.file("TESTV.TMP"));
  EXPECT_EQ(TestDirectoryWritable(dir.path()), 0) << "a planted link is not followed";
  EXPECT_FALSE(fs::exists(dir.file("ziel")));
}

}  // namespace
}  // namespace bex::merx
