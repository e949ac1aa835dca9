#pragma once
// One open record file of the invoicing program: fixed-length records without
// header, record n at byte n * length. Invariants:
//  1. Files are found by name case-insensitively (existing data may be named
//     KUNDEN.QMV); a missing file is created, and only when none exists: an
//     existing file is never truncated or replaced.
//  2. The invoicing program keeps these files open, so they are written in
//     place, one positioned write per record, straight to the file (no
//     buffering, no temporary file and rename).
//  3. Writes from instances of this library are serialised by an OFD lock on a
//     single byte far beyond any real end of file, never on data ranges, which
//     the invoicing program might lock itself. The lock is waited for a few
//     seconds at most: a save that cannot get it fails, and no alert is ever
//     shown while it is held, so one workstation's open alert never stalls
//     another's saves.
//  4. A read fills the caller's record only when the whole record was read.
//  5. A write more than one record beyond the end is refused, unless the caller
//     gives a free record to fill the gap with: zero-filled gap records would
//     read as live ones.
//  6. Only regular files are opened, and never through a link: the folder is
//     often shared, and a planted link would carry writes out of it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace bex::merx {

// Finds `name` in `dir` ignoring ASCII case (an exact match wins); the full path
// of the match, or nullopt when the directory holds no such file.
std::optional<std::string> findFileNoCase(const std::string& dir, const std::string& name);

// dir + "/" + name, the name as found on disk when it exists.
std::string filePath(const std::string& dir, const std::string& name);

// A gap of more records than this is never filled: a number that large comes
// from a damaged file, not from another workstation's pending append.
inline constexpr std::int64_t kMaxGapRecords = 4096;

// More records than this mark a damaged file: the store refuses to open it.
inline constexpr std::int64_t kMaxRecords = 16 * 1024 * 1024;

// How long a save waits for another instance's save lock.
inline constexpr int kSaveLockWaitMs = 4000;

// errno of the last failed file operation of the library; 0 when none.
int lastFileError();
void setLastFileError(int error);

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // Opens dir/name read-write, else write-only, else read-only; creates it
  // empty when it does not exist. False when nothing could be opened, and
  // always for an empty dir. Only a regular file is opened, never through a
  // link: notRegular() then tells that something else stands under the name.
  bool open(const std::string& dir, const std::string& name, std::size_t recordLength);
  bool notRegular() const { return m_notRegular; }
  void close();
  bool isOpen() const { return m_fd >= 0; }
  std::size_t recordLength() const { return m_recordLength; }
  const std::string& path() const { return m_path; }

  // Byte length, -1 on error (also when not open).
  std::int64_t length() const;
  // Whole records; a trailing part record is not counted. 0 on error.
  std::int64_t count() const;
  // The byte length up to the first hole of a sparse file, the length when
  // it has none. A hole holds no record: loops that run over a file's
  // records (fill-up, conversion, rewrites) run over these bytes only, and no
  // write lands beyond a hole (writing there would leave one inside).
  std::int64_t storedLength() const;
  // True when data follows a hole: stretches of records that were never
  // written, which the invoicing program never leaves. Such a file is damaged.
  bool hasDataAfterHole() const;
  // The whole records before the first hole of a sparse file (a record the
  // hole begins in holds no whole data and does not count): the records that
  // hold data. A hole holds no
  // record, so searches for a free record or number run over these only.
  // count() when the file has no hole.
  std::int64_t dataCount() const;
  // n >= 0 and n < length / recordLength as reals: a part record is in range.
  bool inRange(double n) const;

  // Reads record n into out (out.size() bytes from the record's start).
  // False, with out unchanged, unless every byte could be read.
  bool read(std::int64_t n, std::span<std::uint8_t> out) const;
  // Reads `out.size()` bytes at a byte offset; same rules as read.
  bool readAt(std::int64_t offset, std::span<std::uint8_t> out) const;
  // Writes a whole record as record n. With freeRecord, records between the
  // end and n are first filled with it; without, n beyond the end is refused.
  // A record that would begin beyond the start of a hole is refused too.
  bool write(std::int64_t n, std::span<const std::uint8_t> record,
             std::span<const std::uint8_t> freeRecord = {});

  // Holds the save lock of invariant 3 while it lives, so that a step before
  // the write (a free-number scan) and the write itself are one step for every
  // other instance. Nests; the file must stay open meanwhile. held() is false
  // when the lock could not be had within kSaveLockWaitMs (lastFileError
  // EAGAIN): the caller must not write, and shows its alert only after the
  // guards it holds are gone.
  class SaveGuard {
   public:
    explicit SaveGuard(RecordFile& file);
    ~SaveGuard();
    SaveGuard(const SaveGuard&) = delete;
    SaveGuard& operator=(const SaveGuard&) = delete;
    bool held() const { return m_held; }

   private:
    RecordFile& m_file;
    bool m_held = false;
  };
  [[nodiscard]] SaveGuard lockSaves() { return SaveGuard(*this); }

 private:
  int m_lockDepth = 0;
  bool m_notRegular = false;
  int m_fd = -1;
  std::size_t m_recordLength = 0;
  std::string m_path;
};

// Deletes dir/name (found case-insensitively); false when it could not.
bool removeFile(const std::string& path);

}  // namespace bex::merx
