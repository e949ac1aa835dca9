/*
 * Runs the memo chain routines on a real Ar_Memo.QMV in a temporary folder. The fixture gives each
 * test its own folder, library state and alert recorder, with the memo file already open. Tests
 * either write texts through the library or lay down raw 69-byte blocks, then compare what
 * ReadMemoText returns with the bytes on disk. Claims of other workstations are imitated by
 * writing CONTROLL.QMV directly.
 */
#include "orderdata/memo_store.h"

#include <gtest/gtest.h>

#include "orderdata/library_fixture.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

// Builds the block from literal offsets (0, 4 and 65) instead of the library's constants, so a
// shifted field in the library shows up as a failure.
Rec block(std::int32_t prev, const std::string& piece, std::int32_t next) {
  return Rec(69, 0).i32(0, prev).text(4, 61, piece).i32(65, next);
}

Rec freeBlock() { return block(-1, "", -1); }

// A block decoded from the file's bytes, so that checks do not go through LoadMemoBlock and its
// buffer.
struct Block {
  std::int32_t prev;
  std::string piece;
  std::int32_t next;
};

class MerxMemoFile : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void open() { ASSERT_TRUE(OpenArticleMemoFile(*lib)); }
  // Replaces the whole file. It is closed before and opened again after, so the library does not
  // keep working on a file rewritten behind it.
  void writeBlocks(const std::vector<Rec>& content) {
    CloseMemoFile(*lib);
    test::writeRecords(dir.file("Ar_Memo.QMV"), content);
    open();
  }
  Block stored(std::size_t n) const {
    const auto bytes = test::readFile(dir.file("Ar_Memo.QMV"));
    return {test::i32At(bytes, n * 69), test::textAt(bytes, n * 69 + 4, 61), test::i32At(bytes, n * 69 + 65)};
  }
  // Whole division: a part block at the end is not counted.
  std::size_t blocks() const { return test::fileSize(dir.file("Ar_Memo.QMV")) / 69; }

  TempDir dir;
  // Must stay below dir, because members are initialised in the order they are declared and this
  // one uses dir.path().
  std::unique_ptr<Library> lib = test::makeLibrary(dir.path());
  test::AlertRecorder alerts;
};

TEST_F(MerxMemoFile, ALongTextBecomesAChainOfFullPieces) {
  std::string text;
  for (int i = 0; i < 130; ++i) text += static_cast<char>('a' + i % 26);
  // Width 60 is cut to 59, so the 130 characters fill pieces of 59, 59 and 12.
  const std::int32_t head = WriteMemoText(*lib, 60, -1, text);
  EXPECT_EQ(head, 0);
  ASSERT_EQ(blocks(), 3u);
  EXPECT_EQ(stored(0).prev, -10);
  // The ESC mark comes on top of the 59 characters, so a full head piece takes 60 of the field's
  // 61 bytes.
  EXPECT_EQ(stored(0).piece, std::string("\x1b").append(text, 0, 59));
  EXPECT_EQ(stored(0).next, 1);
  EXPECT_EQ(stored(1).prev, 0);
  EXPECT_EQ(stored(1).piece, text.substr(59, 59));
  EXPECT_EQ(stored(1).next, 2);
  EXPECT_EQ(stored(2).piece, text.substr(118));
  EXPECT_EQ(stored(2).next, -1);
  EXPECT_EQ(ReadMemoText(*lib, head), text);
}

// The line end stays inside the piece it closes. ReadMemoText adds none to a marked chain, so the
// text comes back exactly, without the outer blanks.
TEST_F(MerxMemoFile, ALineEndClosesAPiece) {
  const std::string text = "12345678\r\nabcdefgh";
  const std::int32_t head = WriteMemoText(*lib, 60, -1, "  " + text + "  ");
  ASSERT_EQ(blocks(), 2u);
  EXPECT_EQ(stored(0).piece, "\x1b" "12345678\r\n");
  EXPECT_EQ(stored(1).piece, "abcdefgh");
  EXPECT_EQ(ReadMemoText(*lib, head), text);
}

TEST_F(MerxMemoFile, NarrowPiecesAndReplacingAChain) {
  // Ten characters at width 4 make pieces of 4, 4 and 2, hence three blocks.
  const std::int32_t first = WriteMemoText(*lib, 4, -1, "abcdefghij");
  EXPECT_EQ(blocks(), 3u);
  EXPECT_EQ(ReadMemoText(*lib, first), "abcdefghij");
  const std::int32_t second = WriteMemoText(*lib, 60, first, "neu");
  EXPECT_EQ(second, 0) << "the freed blocks are taken again";
  // The new text needs just block 0; the other two blocks of the old chain must stay free.
  EXPECT_EQ(stored(1).prev, -1);
  EXPECT_EQ(stored(2).prev, -1);
  EXPECT_EQ(ReadMemoText(*lib, second), "neu");
}

TEST_F(MerxMemoFile, EmptyTextsWriteNothing) {
  EXPECT_EQ(WriteMemoText(*lib, 60, -1, ""), -1);
  // Trimming leaves nothing, so no block is claimed or written.
  EXPECT_EQ(WriteMemoText(*lib, 60, -1, "    "), -1);
  EXPECT_EQ(blocks(), 0u);
  EXPECT_EQ(ReadMemoText(*lib, -1), "");
}

TEST_F(MerxMemoFile, WidthZeroIsRefusedAndKeepsTheOldChain) {
  const std::int32_t head = WriteMemoText(*lib, 60, -1, "bleibt");
  EXPECT_EQ(WriteMemoText(*lib, 0, head, "neu"), head);
  EXPECT_EQ(ReadMemoText(*lib, head), "bleibt");
}

TEST_F(MerxMemoFile, AnUnmarkedChainReadsWithALineEndAfterEveryPiece) {
  // The head has PrevBlock -10 but no ESC in its piece. The ESC alone decides whether line ends
  // are added.
  writeBlocks({block(-10, "eins", 1), block(0, "zwei", -1)});
  EXPECT_EQ(ReadMemoText(*lib, 0), "eins\r\nzwei\r\n");
}

TEST_F(MerxMemoFile, DamagedChainsEndTheWalk) {
  const struct {
    const char* name;
    std::vector<Rec> blocks;
    std::size_t partBytes;  // a part block after the whole ones
    // What must still be readable: the text up to the damage.
    std::string text;
  } cases[] = {
      {"circle", {block(-10, "\x1b" "a", 1), block(0, "b", 0)}, 0, "ab"},
      {"link beyond the end", {block(-10, "\x1b" "a", 2000000000)}, 0, "a"},
      {"link to a part block", {block(-10, "\x1b" "a", 1)}, 30, "a"},
      {"link to a free block", {block(-10, "\x1b" "a", 1), freeBlock()}, 0, "a"},
  };
  for (const auto& c : cases) {
    CloseMemoFile(*lib);
    test::writeRecords(dir.file("Ar_Memo.QMV"), c.blocks);
    auto bytes = test::readFile(dir.file("Ar_Memo.QMV"));
    // The appended bytes are fewer than 69, so block 1 exists in part but cannot be read as a
    // block.
    bytes.resize(bytes.size() + c.partBytes, 'x');
    test::writeFile(dir.file("Ar_Memo.QMV"), bytes);
    open();
    EXPECT_EQ(ReadMemoText(*lib, 0), c.text) << c.name;
    const std::int32_t copy = CopyMemoChain(*lib, 0);
    EXPECT_EQ(ReadMemoText(*lib, copy), c.text) << c.name << ": the copy holds the chain once";
    // Read again because the copy has made the file longer; the size after deleting is compared
    // with this state.
    bytes = test::readFile(dir.file("Ar_Memo.QMV"));
    DeleteMemoChain(*lib, 0);
    EXPECT_EQ(test::fileSize(dir.file("Ar_Memo.QMV")), bytes.size()) << c.name << ": deleting never grows the file";
    EXPECT_EQ(stored(0).prev, -1) << c.name;
    // In the circle, block 1 is freed through the link from block 0; in the last case it was free
    // from the start.
    if (c.blocks.size() > 1) {
      EXPECT_EQ(stored(1).prev, -1) << c.name;
    }
  }
}

TEST_F(MerxMemoFile, DeletingLowersTheSearchStartToTheLowestFreedBlock) {
  std::vector<Rec> content(13, block(-10, "x", -1));
  // The chain runs 7, 3, 12, so the lowest block is neither first nor last. The search start goes
  // from 13 to 7, then to 3, and block 12 must not raise it again.
  content[7] = block(-10, "\x1b" "a", 3);
  content[3] = block(7, "b", 12);
  content[12] = block(3, "c", -1);
  writeBlocks(content);
  lib->records.memoSearchStart = 13;
  DeleteMemoChain(*lib, 7);
  EXPECT_EQ(lib->records.memoSearchStart, 3);
  EXPECT_EQ(FindFreeMemoBlock(*lib), 3);
}

TEST_F(MerxMemoFile, TheSearchStartsAtTheRememberedBlockAndSkipsClaimedOnes) {
  writeBlocks({freeBlock(), block(-10, "x", -1), freeBlock(), freeBlock()});
  lib->records.memoSearchStart = 1;
  EXPECT_EQ(FindFreeMemoBlock(*lib), 2) << "free blocks below the start are not found";
  // The start is limited to the block count of 4, and block 4 is the first position past the end.
  lib->records.memoSearchStart = 99;
  EXPECT_EQ(FindFreeMemoBlock(*lib), 4) << "beyond the end the search starts at the end";

  // Another workstation claimed blocks 2, 3 and the end.
  auto claim = [](std::int32_t memo) { return Rec(40).i32(32, memo).f64(16, -1.0); };
  // With 2, 3 and the end position 4 all claimed, the search has to go one block past the end, to
  // 5.
  test::writeRecords(dir.file("CONTROLL.QMV"), {claim(2), claim(3), claim(4)});
  lib->records.memoSearchStart = 2;
  EXPECT_EQ(FindFreeMemoBlock(*lib), 5);
}

TEST_F(MerxMemoFile, ABlockBeyondAClaimedEndLeavesFreeBlocksInTheGap) {
  auto claim = [](std::int32_t memo) { return Rec(40).i32(32, memo).f64(16, -1.0); };
  // The memo file is still empty, so the claim on block 0 pushes the new text to block 1. Writing
  // there leaves block 0 as a gap that SaveMemoBlock must fill with a free block.
  test::writeRecords(dir.file("CONTROLL.QMV"), {claim(0)});
  const std::int32_t head = WriteMemoText(*lib, 60, -1, "text");
  EXPECT_EQ(head, 1);
  ASSERT_EQ(blocks(), 2u);
  EXPECT_EQ(stored(0).prev, -1) << "the gap reads as free, not as a live block";
  EXPECT_EQ(ReadMemoText(*lib, head), "text");
}

TEST_F(MerxMemoFile, CopiesAChainToTheEnd) {
  // Seven characters at width 3 take blocks 0 to 2, so the copy begins at block 3, the old end of
  // the file.
  const std::int32_t head = WriteMemoText(*lib, 3, -1, "abcdefg");
  EXPECT_EQ(CopyMemoChain(*lib, head), 3);
  EXPECT_EQ(ReadMemoText(*lib, 3), "abcdefg");
  EXPECT_EQ(CopyMemoChain(*lib, -1), -1);
}

TEST_F(MerxMemoFile, WithoutAnOpenFileEverySaveReportsTheFailure) {
  CloseMemoFile(*lib);
  // The failed load leaves a free block in the buffer. Its empty piece has no ESC, so it reads as
  // an unmarked chain of one empty line.
  EXPECT_EQ(ReadMemoText(*lib, 0), "\r\n") << "a blank block";
  // The return value is not checked; what counts is that the failed save raises message 2.
  WriteMemoText(*lib, 60, -1, "x");
  ASSERT_FALSE(test::alerts().empty());
  EXPECT_EQ(test::alerts().front().number, 2);
  EXPECT_EQ(test::alerts().front().buttons, " &Abbruch ");
}

}  // namespace
}  // namespace bex::merx
