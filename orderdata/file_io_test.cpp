/*
 * Runs the list reader on real files in a temporary folder, for the line limit, both line endings
 * and the names that must give an empty list.
 */
#include "orderdata/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::TempDir;

TEST(MerxFileIo, TextFileIntoAListTakesElevenLines) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 14; ++i) text += "Zeile " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  test::writeFile(dir.file("a.txt"), text);
  const auto lines = ReadTextFileIntoList(dir.file("a.txt"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Zeile 0");
  EXPECT_EQ(lines[1], "Zeile 1") << "the CR of CR LF goes";
  EXPECT_TRUE(ReadTextFileIntoList(dir.file("missing")).empty());
  EXPECT_TRUE(ReadTextFileIntoList(dir.path()).empty()) << "a folder";
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_TRUE(ReadTextFileIntoList(dir.file("fifo")).empty()) << "a FIFO neither blocks nor counts";
}

}  // namespace
}  // namespace bex::merx
