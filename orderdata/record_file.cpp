/*
 * Reads and writes fixed-length records through positioned system calls, so no access depends on
 * the descriptor's file offset. open() finds or creates the file; the size queries ask the kernel
 * afresh on each call, because other processes may append meanwhile. write() takes the save lock,
 * measures the end, fills a gap if needed and then writes the record. Error codes go into one
 * process-wide variable beside the false return.
 */
#include "orderdata/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace bex::merx {
namespace {

// A success does not reset this, and a read past the end does not set it.
int g_lastError = 0;

// Far beyond the end of any record file, and below the largest offset that
// fcntl accepts on 64-bit file offsets.
constexpr off_t kSaveLockOffset = static_cast<off_t>(1) << 62;


// Folds ASCII letters only, so other bytes must match exactly. Both names must end together:
// kunden.qmv matches KUNDEN.QMV, but not KUNDEN.QM.
bool sameNoCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return a[i] == 0 && i == b.size();
}

// Polled rather than waited for: a lock that another process never gives back
// must not hold a save for good.
bool applySaveLock(int fd, short type) {
  // The braces also zero l_pid, which the OFD lock commands require.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kSaveLockOffset;
  fl.l_len = 1;
  constexpr int kPollMs = 10;
  for (int waited = 0;; waited += kPollMs) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR && errno != EAGAIN && errno != EACCES) {
      g_lastError = errno;
      return false;
    }
    // Tries happen at 0, 10, 20 and so on up to 4000 ms, with a pause between them; the time spent
    // in fcntl itself is not counted.
    if (waited >= kSaveLockWaitMs) {
      g_lastError = EAGAIN;
      return false;
    }
    const timespec pause{0, kPollMs * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

// pwrite may store fewer bytes than asked, so the loop goes on from where it stopped. A failure
// midway leaves the earlier bytes in the file.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      g_lastError = errno;
      return false;
    }
    if (n == 0) {
      g_lastError = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

int lastFileError() { return g_lastError; }
void setLastFileError(int error) { g_lastError = error; }

std::optional<std::string> findFileNoCase(const std::string& dir, const std::string& name) {
  const std::string exact = dir + "/" + name;
  struct stat st {};
  // lstat: a link is found as what it is, and refused by the open.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> found;
  // Among several names that differ only in case, the first one readdir returns wins, and that
  // order is not sorted.
  while (const dirent* e = ::readdir(d)) {
    if (sameNoCase(e->d_name, name)) {
      found = dir + "/" + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::string filePath(const std::string& dir, const std::string& name) {
  if (auto found = findFileNoCase(dir, name)) return *found;
  return dir + "/" + name;
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : m_fd(other.m_fd), m_recordLength(other.m_recordLength), m_path(std::move(other.m_path)) {
  // Without this, both objects would close the same descriptor.
  other.m_fd = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    m_fd = other.m_fd;
    m_recordLength = other.m_recordLength;
    m_path = std::move(other.m_path);
    other.m_fd = -1;
  }
  return *this;
}

RecordFile::~RecordFile() { close(); }

bool RecordFile::open(const std::string& dir, const std::string& name, std::size_t recordLength) {
  close();
  m_recordLength = recordLength;
  m_notRegular = false;
  // An empty path would put the invoicing data into the root directory.
  if (dir.empty()) {
    g_lastError = ENOENT;
    return false;
  }
  const auto tryModes = [&](const std::string& path) {
    // A file that refuses writing falls through to the next mode. A missing name or a link ends
    // the tries at once, as no other mode would help.
    for (int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
      // O_NONBLOCK: opening a FIFO planted under the name must not wait for a
      // writer. O_NOFOLLOW: a link would carry the writes out of the folder.
      const int fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
      if (fd >= 0) {
        struct stat st {};
        // A directory refuses both writing modes but opens read-only, so it is caught here.
        // F_SETFL then drops O_NONBLOCK, which was wanted for the open alone.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_SETFL, mode) == 0) return fd;
        ::close(fd);
        g_lastError = EISDIR;
        m_notRegular = true;
        return -1;
      }
      g_lastError = errno;
      if (errno == ELOOP) {
        m_notRegular = true;
        return -1;
      }
      if (errno == ENOENT) return -1;
    }
    return -1;
  };
  if (auto found = findFileNoCase(dir, name)) {
    m_path = *found;
    m_fd = tryModes(m_path);
    return m_fd >= 0;
  }
  m_path = dir + "/" + name;
  // O_EXCL: when another workstation created the file meanwhile, open theirs.
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    m_fd = fd;
    return true;
  }
  g_lastError = errno;
  if (errno != EEXIST) return false;
  m_fd = tryModes(m_path);
  return m_fd >= 0;
}

void RecordFile::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_lockDepth = 0;
}

std::int64_t RecordFile::length() const {
  if (m_fd < 0) return -1;
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    g_lastError = errno;
    return -1;
  }
  return st.st_size;
}

std::int64_t RecordFile::count() const {
  const std::int64_t len = length();
  // Rounds down: 100 bytes of 36-byte records count as 2.
  return len <= 0 || m_recordLength == 0 ? 0 : len / static_cast<std::int64_t>(m_recordLength);
}

std::int64_t RecordFile::storedLength() const {
  const std::int64_t len = length();
  if (len <= 0) return len;
  // A file without holes reports its end as the hole. Where the query fails, the whole length
  // counts as stored.
  const off_t hole = ::lseek(m_fd, 0, SEEK_HOLE);
  return hole < 0 ? len : std::min<std::int64_t>(hole, len);
}

bool RecordFile::hasDataAfterHole() const {
  const std::int64_t stored = storedLength();
  if (stored < 0 || stored >= length()) return false;
  // SEEK_DATA fails when the hole runs to the end of the file, so a merely extended file gives
  // false.
  return ::lseek(m_fd, stored, SEEK_DATA) >= 0;
}

std::int64_t RecordFile::dataCount() const {
  const std::int64_t whole = count();
  if (whole == 0) return 0;
  return std::min<std::int64_t>(whole, storedLength() / static_cast<std::int64_t>(m_recordLength));
}

bool RecordFile::inRange(double n) const {
  const std::int64_t len = length();
  if (len < 0 || m_recordLength == 0) return false;
  // With 100 bytes of 36-byte records the limit is about 2.78: 2.5 is in range, 3 is not. NaN
  // fails both comparisons.
  return n >= 0 && n < static_cast<double>(len) / static_cast<double>(m_recordLength);
}

bool RecordFile::read(std::int64_t n, std::span<std::uint8_t> out) const {
  // The upper limit keeps the multiplication below from overflowing.
  if (n < 0 || m_recordLength == 0 || n > (INT64_MAX / static_cast<std::int64_t>(m_recordLength)) - 1)
    return false;
  return readAt(n * static_cast<std::int64_t>(m_recordLength), out);
}

bool RecordFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) const {
  if (m_fd < 0) {
    g_lastError = EBADF;
    return false;
  }
  if (offset < 0) return false;
  // Records are short: the stack holds them, the heap only longer reads.
  std::uint8_t small[1024];
  std::vector<std::uint8_t> large;
  std::uint8_t* tmp = small;
  if (out.size() > sizeof small) {
    large.resize(out.size());
    tmp = large.data();
  }
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = pread(m_fd, tmp + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      g_lastError = errno;
      return false;
    }
    if (n == 0) return false;  // past the end
    got += static_cast<std::size_t>(n);
  }
  std::memcpy(out.data(), tmp, out.size());
  return true;
}

bool RecordFile::write(std::int64_t n, std::span<const std::uint8_t> record,
                       std::span<const std::uint8_t> freeRecord) {
  if (m_fd < 0) {
    g_lastError = EBADF;
    return false;
  }
  const auto len = static_cast<std::int64_t>(m_recordLength);
  if (n < 0 || len == 0 || record.size() != m_recordLength || n > INT32_MAX) {
    g_lastError = EINVAL;
    return false;
  }
  // Taken before the count, so that no other instance of the library can append between measuring
  // the end and writing. Inside a caller's guard it only nests.
  const SaveGuard lock(*this);
  if (!lock.held()) return false;
  const std::int64_t count = this->count();
  // With 36-byte records and a hole at byte 4096, record 113 begins at 4068 and passes, while
  // record 114 begins at 4104 and is refused.
  if (const std::int64_t stored = storedLength(); stored < length() && n * len > stored) {
    g_lastError = EINVAL;
    return false;
  }
  if (n > count) {
    if (freeRecord.size() != m_recordLength || n - count > kMaxGapRecords) {
      g_lastError = EINVAL;
      return false;
    }
    // With a count of 10 and n = 13, records 10 to 12 become free records before 13 is written. A
    // failure on the way therefore leaves no unfilled gap below a live record.
    for (std::int64_t gap = count; gap < n; ++gap)
      if (!writeAll(m_fd, freeRecord.data(), freeRecord.size(), static_cast<off_t>(gap * len))) return false;
  }
  return writeAll(m_fd, record.data(), record.size(), static_cast<off_t>(n * len));
}

RecordFile::SaveGuard::SaveGuard(RecordFile& file) : m_file(file) {
  if (m_file.m_fd < 0) return;
  // Only the outermost guard asks the kernel; inner ones just raise the depth. A refused guard
  // leaves the depth alone, and its destructor does nothing.
  if (m_file.m_lockDepth == 0 && !applySaveLock(m_file.m_fd, F_WRLCK)) return;
  ++m_file.m_lockDepth;
  m_held = true;
}

RecordFile::SaveGuard::~SaveGuard() {
  if (!m_held) return;
  // The lock is given back when the outermost guard goes. close() zeroes the depth, which keeps a
  // guard that outlives it from counting below zero.
  if (m_file.m_lockDepth > 0 && --m_file.m_lockDepth == 0 && m_file.m_fd >= 0) applySaveLock(m_file.m_fd, F_UNLCK);
}

bool removeFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  g_lastError = errno;
  return false;
}

}  // namespace bex::merx
