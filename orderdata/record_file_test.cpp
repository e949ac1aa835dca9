/*
 * Checks RecordFile against real files in temporary directories, where the third argument of open
 * is the record length in bytes. The cases pin down how record numbers relate to the file's
 * length, which writes are refused, and how a write behaves beside another lock holder or a hole
 * in the file. Several of them read the file back with the test helpers, so that a call which
 * reports failure but still changed the bytes would be noticed.
 */
#include "orderdata/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t v) { return std::vector<std::uint8_t>(n, v); }

TEST(MerxRecordFile, FindsExistingDataWhateverTheCaseOfItsName) {
  TempDir dir;
  test::writeFile(dir.file("KUNDEN.QMV"), bytes(10, 'k'));
  RecordFile f;
  ASSERT_TRUE(f.open(dir.path(), "Kunden.QMV", 5));
  EXPECT_EQ(f.path(), dir.file("KUNDEN.QMV"));
  EXPECT_EQ(f.count(), 2);
  // On a case-sensitive file system a second file under the requested spelling would split the
  // data between two files.
  EXPECT_FALSE(std::filesystem::exists(dir.file("Kunden.QMV")));
}

TEST(MerxRecordFile, CreatesAMissingFileEmptyAndNeverTruncatesAnExistingOne) {
  TempDir dir;
  RecordFile created;
  ASSERT_TRUE(created.open(dir.path(), "Neu.QMV", 4));
  EXPECT_EQ(created.length(), 0);

  test::writeFile(dir.file("Alt.QMV"), bytes(12, 'a'));
  ::chmod(dir.file("Alt.QMV").c_str(), 0444);
  RecordFile readOnly;
  ASSERT_TRUE(readOnly.open(dir.path(), "Alt.QMV", 4)) << "falls back to reading";
  // Root may write despite mode 0444, so the refused write can only be expected of other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(readOnly.write(0, bytes(4, 'b')));
  }
  readOnly.close();
  EXPECT_EQ(test::readFile(dir.file("Alt.QMV")), bytes(12, 'a'));
}

TEST(MerxRecordFile, MissingDirectoryOpensNothing) {
  TempDir dir;
  RecordFile f;
  EXPECT_FALSE(f.open(dir.file("fehlt"), "Kunden.QMV", 4));
  std::vector<std::uint8_t> out = bytes(4, 'x');
  EXPECT_FALSE(f.read(0, out));
  EXPECT_FALSE(f.write(0, out));
  EXPECT_EQ(f.count(), 0);
}

TEST(MerxRecordFile, APartRecordIsInRangeButCannotBeRead) {
  TempDir dir;
  test::writeFile(dir.file("T.QMV"), bytes(10, 'r'));
  RecordFile f;
  ASSERT_TRUE(f.open(dir.path(), "T.QMV", 4));
  // With 10 bytes and a record length of 4, records 0 and 1 are whole and record 2 has only bytes
  // 8 and 9. The count leaves it out, while inRange accepts it because it starts before the end.
  EXPECT_EQ(f.count(), 2);
  EXPECT_TRUE(f.inRange(2));
  EXPECT_FALSE(f.inRange(3));
  EXPECT_FALSE(f.inRange(-1));
  std::vector<std::uint8_t> out = bytes(4, 'x');
  EXPECT_FALSE(f.read(2, out));
  EXPECT_EQ(out, bytes(4, 'x')) << "a failed read leaves the record as it was";
  EXPECT_FALSE(f.read(-5, out));
  // Times the record length of 4 this number overflows a 64-bit offset, so it must be refused and
  // not wrap round to a valid position.
  EXPECT_FALSE(f.read(INT64_MAX / 2, out));
  EXPECT_TRUE(f.read(1, out));
  EXPECT_EQ(out, bytes(4, 'r'));
}

TEST(MerxRecordFile, WritesInPlaceAndAppendsOnlyAtTheEnd) {
  TempDir dir;
  test::writeFile(dir.file("T.QMV"), bytes(8, 'a'));
  RecordFile f;
  ASSERT_TRUE(f.open(dir.path(), "T.QMV", 4));
  EXPECT_TRUE(f.write(0, bytes(4, 'b')));
  // The file holds two records, so record 2 is the append position. Afterwards the count is 3, and
  // writing record 4 would leave record 3 as a gap.
  EXPECT_TRUE(f.write(2, bytes(4, 'c')));
  EXPECT_FALSE(f.write(4, bytes(4, 'd'))) << "a gap of zero bytes would read as a live record";
  EXPECT_FALSE(f.write(-1, bytes(4, 'd')));
  EXPECT_FALSE(f.write(0, bytes(3, 'd'))) << "only whole records";
  std::vector<std::uint8_t> expected = bytes(4, 'b');
  for (char c : std::string("aaaacccc")) expected.push_back(static_cast<std::uint8_t>(c));
  EXPECT_EQ(test::readFile(dir.file("T.QMV")), expected);
}

TEST(MerxRecordFile, FillsAGapWithFreeRecordsWhenGivenOne) {
  TempDir dir;
  RecordFile f;
  ASSERT_TRUE(f.open(dir.path(), "T.QMV", 4));
  const auto freeRecord = Rec(4).i32(0, -1).bytes();
  // The file is empty, so records 0 and 1 are filled with the free record before record 2 is
  // written: 3 * 4 = 12 bytes.
  EXPECT_TRUE(f.write(2, bytes(4, 'x'), freeRecord));
  const auto content = test::readFile(dir.file("T.QMV"));
  ASSERT_EQ(content.size(), 12u);
  EXPECT_EQ(test::i32At(content, 0), -1);
  EXPECT_EQ(test::i32At(content, 4), -1);
  EXPECT_FALSE(f.write(1'000'000, bytes(4, 'x'), freeRecord)) << "a damaged link must not grow the file by megabytes";
  EXPECT_EQ(test::fileSize(dir.file("T.QMV")), 12u);
}

TEST(MerxRecordFile, WritesWaitForAnotherInstanceHoldingTheSaveLock) {
  TempDir dir;
  RecordFile f;
  ASSERT_TRUE(f.open(dir.path(), "T.QMV", 4));
  // Open file description locks conflict between separate opens even within one process, so this
  // descriptor can play the other instance. Classic per-process fcntl locks would not conflict
  // here.
  const int other = ::open(dir.file("T.QMV").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // The lock covers one byte at offset 2^62, far beyond any data; a lock may lie past the end of
  // the file.
  fl.l_start = static_cast<off_t>(1) << 62;
  fl.l_len = 1;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &fl), 0);
  // Data ranges stay free for the invoicing program's own locks.
  struct flock data {};
  data.l_type = F_WRLCK;
  data.l_whence = SEEK_SET;
  data.l_len = 4;
  const int third = ::open(dir.file("T.QMV").c_str(), O_RDWR);
  EXPECT_EQ(::fcntl(third, F_OFD_SETLK, &data), 0);
  data.l_type = F_UNLCK;
  ::fcntl(third, F_OFD_SETLK, &data);

  std::atomic<bool> written{false};
  std::thread writer([&] {
    f.write(0, bytes(4, 'w'));
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(written.load());
  // The lock must be released before the join, because the writer is still waiting for it.
  fl.l_type = F_UNLCK;
  ::fcntl(other, F_OFD_SETLK, &fl);
  writer.join();
  EXPECT_TRUE(written.load());
  EXPECT_EQ(test::fileSize(dir.file("T.QMV")), 4u);
  ::close(other);
  ::close(third);
}

TEST(MerxRecordFile, HolesHoldNoRecordsAndNoWriteLeavesOne) {
  TempDir dir;
  // Two records of data, then a hole of 1 MiB: the length a truncation leaves.
  test::writeFile(dir.file("Lang.QMV"), bytes(200, 'd'));
  ASSERT_EQ(::truncate(dir.file("Lang.QMV").c_str(), 1 << 20), 0);
  RecordFile f;
  ASSERT_TRUE(f.open(dir.path(), "Lang.QMV", 100));
  // The count follows from the length alone: 1048576 / 100 gives 10485 whole records, nearly all
  // of them in the hole.
  EXPECT_EQ(f.count(), 10485);
  EXPECT_FALSE(f.hasDataAfterHole());
  const std::int64_t data = f.dataCount();
  // File systems keep holes in whole blocks, so the data may seem to reach to the end of its
  // block. With blocks of 4096 bytes that is about 40 records, hence a range and not exactly 2.
  EXPECT_GE(data, 2);
  EXPECT_LT(data, 100) << "the hole holds no records";
  EXPECT_TRUE(f.write(data, bytes(100, 'n'))) << "right after the data";
  EXPECT_FALSE(f.write(5000, bytes(100, 'x'))) << "beyond the start of the hole";
  EXPECT_FALSE(f.hasDataAfterHole());

  test::writeFile(dir.file("Loch.QMV"), bytes(100, 'd'));
  const int fd = ::open(dir.file("Loch.QMV").c_str(), O_WRONLY);
  // One byte written at offset 2^20 behind 100 bytes of data leaves a hole with data after it,
  // unlike the first file, which ends in its hole.
  ASSERT_EQ(::pwrite(fd, "x", 1, 1 << 20), 1);
  ::close(fd);
  RecordFile holed;
  ASSERT_TRUE(holed.open(dir.path(), "Loch.QMV", 100));
  EXPECT_TRUE(holed.hasDataAfterHole());
}

}  // namespace
}  // namespace bex::merx
