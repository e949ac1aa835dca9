#include "platform/db/file_check.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/base/error.h"
#include "platform/db/failure_text.h"

namespace bex::db {
namespace {
constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: the file's first 16 bytes

std::uint32_t bigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// The size the header gives the file; 0 when it cannot say. While the
// write-ahead log holds frames, a checkpoint may have written the header before
// the pages that follow it, so the file's own length proves nothing then.
std::uint64_t declaredSize(const std::string& file, const unsigned char* h) {
  struct stat wal {};
  if (::stat((file + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return 0;
  // The page count counts only while the change counter it was written with is current.
  if (bigEndian(h + 24, 4) != bigEndian(h + 92, 4)) return 0;
  std::uint64_t pageSize = bigEndian(h + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  return pageSize * bigEndian(h + 28, 4);
}

[[noreturn]] void refuse(int code, int err, const std::string& file) {
  EngineFailure f;
  f.code = code;
  f.systemError = err;
  f.file = file;
  throw Error(failureText(f));
}
}  // namespace

void checkDatabaseFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    refuse(err == EACCES || err == EPERM ? SQLITE_READONLY : SQLITE_CANTOPEN, err, file);
  }
  struct stat st {};
  unsigned char head[100] = {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const ssize_t n = regular ? ::pread(fd, head, sizeof head, 0) : -1;
  ::close(fd);
  if (!regular) throw Error("Die Datenbank " + file + " ist keine gewöhnliche Datei.");
  if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof kHeader) != 0)
    refuse(SQLITE_NOTADB, 0, file);
  if (declaredSize(file, head) > static_cast<std::uint64_t>(st.st_size)) refuse(SQLITE_CORRUPT, 0, file);
}

void checkWritable(const std::string& folder, const std::string& file) {
  for (const std::string* path : {&folder, &file})
    if (::access(path->c_str(), W_OK) != 0) {
      const int err = errno;
      if (err != ENOENT) refuse(SQLITE_READONLY, err, file);
    }
}

std::string fileIdentity(const std::string& file) {
  struct statx st {};
  if (::statx(AT_FDCWD, file.c_str(), 0, STATX_INO | STATX_BTIME, &st) != 0) return {};
  std::string key = std::to_string(st.stx_dev_major) + ":" + std::to_string(st.stx_dev_minor) + ":" +
                    std::to_string(st.stx_ino);
  if (st.stx_mask & STATX_BTIME)
    key += ":" + std::to_string(st.stx_btime.tv_sec) + "." + std::to_string(st.stx_btime.tv_nsec);
  return key;
}

bool isNetworkFileSystem(long type) {
  switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x564C0000UL:  // NCP
      return true;
    default:
      return false;
  }
}

void checkLocalDisk(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return;  // the open that follows says what is wrong
  if (isNetworkFileSystem(static_cast<long>(fs.f_type)))
    throw Error("Das Verzeichnis " + folder +
                " liegt auf einem Netzlaufwerk. Die Daten von Bex-Vodi müssen auf einer lokalen Festplatte liegen: "
                "schreiben mehrere Arbeitsplätze über das Netz in eine Datenbank, kann sie beschädigt werden.");
}
}  // namespace bex::db
