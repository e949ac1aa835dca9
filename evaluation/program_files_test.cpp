/*
 * Runs the installer against real temporary directories and checks the outcome by reading files
 * back and counting directory entries. One test uses the templates the program ships. The others
 * write small source files of their own, so that edited, emptied, new and unwritable targets can
 * be told apart by content.
 */
#include "evaluation/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "evaluation/evaluation_test_support.h"
#include "platform/db/db_test_support.h"

namespace bex::evaluation {
namespace {
namespace fs = std::filesystem;

// Binary mode compares the bytes as stored. A file that cannot be opened also gives "", so an
// empty result alone does not prove that the file exists.
std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(InstallTextTemplates, AFreshDirectoryGetsTheShippedTemplates) {
  db::testing::TempDir dir;
  installTextTemplates(dir.path(), testing::shippedDataDir());
  const fs::path installed = fs::path(dir.path()) / "UStvor.TXT";
  ASSERT_TRUE(fs::exists(installed));
  EXPECT_EQ(contentOf(installed), contentOf(fs::path(testing::shippedDataDir()) / "texts" / "UStvor.TXT"));
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(InstallTextTemplates, NeverTouchesAFileThatIsThereUnderAnySpelling) {
  db::testing::TempDir dir;
  const std::string source = dir.sub("shipped");
  const std::string program = dir.sub("program");
  std::ofstream(fs::path(source) / "UStvor.TXT") << "neu";
  std::ofstream(fs::path(source) / "GVRECH.TXT") << "neu";
  std::ofstream(fs::path(source) / "BILANZ.TXT") << "neu";
  std::ofstream(fs::path(program) / "ustvor.txt") << "bearbeitet";
  std::ofstream(fs::path(program) / "GVRECH.TXT");  // emptied by the user
  installProgramFiles(program, source);
  // The second run meets the BILANZ.TXT copied by the first and must leave the directory as it is.
  installProgramFiles(program, source);
  EXPECT_EQ(contentOf(fs::path(program) / "ustvor.txt"), "bearbeitet");
  EXPECT_FALSE(fs::exists(fs::path(program) / "UStvor.TXT"));
  EXPECT_EQ(contentOf(fs::path(program) / "GVRECH.TXT"), "");
  EXPECT_EQ(contentOf(fs::path(program) / "BILANZ.TXT"), "neu");
  // The three entries are ustvor.txt, GVRECH.TXT and BILANZ.TXT. The count also proves that the
  // emptied GVRECH.TXT is still there, and a second spelling or a leftover temporary file would
  // make it four.
  EXPECT_EQ(std::distance(fs::directory_iterator(program), fs::directory_iterator()), 3);
}

TEST(InstallTextTemplates, AMissingSourceCopiesNothingAndAnUnwritableTargetSaysSo) {
  db::testing::TempDir dir;
  installProgramFiles(dir.path(), dir.path() + "/fehlt");
  EXPECT_TRUE(fs::is_empty(dir.path()));
  const std::string source = dir.sub("shipped");
  std::ofstream(fs::path(source) / "UStvor.TXT") << "neu";
  const std::string missing = dir.path() + "/kein_verzeichnis";
  EXPECT_NE(db::testing::errorOf([&] { installProgramFiles(missing, source); }).find("kann nicht angelegt werden"),
            std::string::npos);
}
}  // namespace
}  // namespace bex::evaluation
