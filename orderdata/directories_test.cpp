/*
 * Runs the folder routines on real temporary folders and checks both their results and what is
 * left on disk. The removal cases build on each other: the same subfolder is removed, made again
 * and then kept by a link inside it.
 */
#include "orderdata/directories.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(MerxDirectories, DirectoryRoutines) {
  TempDir dir;
  const std::string sub = dir.file("neu");
  EXPECT_EQ(MakeDirectory(sub), -1);
  // mkdir fails on an existing folder, so 0 does not mean that the folder is missing.
  EXPECT_EQ(MakeDirectory(sub), 0) << "it exists already";
  EXPECT_EQ(MakeDirectory(""), 0);
  EXPECT_EQ(DirectoryUsable(sub), -1);
  EXPECT_FALSE(fs::exists(sub + "/TEST.TMP"));
  EXPECT_EQ(DirectoryUsable(dir.file("made/")), -1) << "made when needed";
  // Just one level is created, so missing parents make the check fail.
  EXPECT_EQ(DirectoryUsable(dir.file("no/such/deep")), 0);
  EXPECT_EQ(DirectoryUsable(""), 0);

  test::writeFile(sub + "/a.QMV", "x");
  test::writeFile(sub + "/b.TMP", "y");
  EXPECT_EQ(RemoveDirectory(sub), -1);
  EXPECT_FALSE(fs::exists(sub));

  // A link inside is neither followed nor is its target deleted.
  TempDir outside;
  test::writeFile(outside.file("keep.txt"), "keep");
  ASSERT_EQ(MakeDirectory(sub), -1);
  fs::create_symlink(outside.file("keep.txt"), sub + "/link");
  // The link is not a regular file and stays, so the final rmdir finds the folder not empty.
  EXPECT_EQ(RemoveDirectory(sub), 0);
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
  // A linked folder is refused whole.
  fs::create_symlink(outside.path(), dir.file("linked"));
  EXPECT_EQ(RemoveDirectory(dir.file("linked")), 0);
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
  // Subfolders stay, so the folder does too.
  const std::string nested = dir.file("nested");
  ASSERT_EQ(MakeDirectory(nested), -1);
  ASSERT_EQ(MakeDirectory(nested + "/inner"), -1);
  EXPECT_EQ(RemoveDirectory(nested), 0);
  EXPECT_TRUE(fs::exists(nested + "/inner"));
  EXPECT_EQ(RemoveDirectory(""), 0);
  EXPECT_EQ(RemoveDirectory("/"), 0);
  // Becomes "/" once the trailing slash is trimmed, and is refused like it.
  EXPECT_EQ(RemoveDirectory("//"), 0);
}

TEST(MerxDirectories, ProgramDirectoryHoldsTheRunningModule) {
  const std::string here = ProgramDirectory();
  ASSERT_FALSE(here.empty());
  EXPECT_TRUE(fs::is_directory(here));
  EXPECT_EQ(fs::canonical("/proc/self/exe").parent_path().string(), here)
      << "the test links the code statically, so the module is the test program";
}

}  // namespace
}  // namespace bex::merx
