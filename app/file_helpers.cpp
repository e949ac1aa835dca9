/*
 * Wraps the POSIX file calls the program needs and turns their outcome into a German bex::Error or
 * a plain false. MakeDir relies on the probe in DirIsWritable, and the probe and CopyFile share
 * the writeAll loop. A path handed to the probe, to MakeDir or to CopyFile is measured before it
 * reaches a system call. Nothing is kept between calls; the one shared value is errno, which has
 * to be read before another call overwrites it.
 */
#include "app/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/strings.h"
#include "platform/base/error.h"

namespace bex::app {
namespace {

// The limit itself still passes: 200 characters are accepted, 201 are refused.
bool tooLong(std::string_view path) { return CharLength(path) > kMaxPathLength; }

// write() may take fewer bytes than offered, so the loop moves on by what was taken until nothing
// is left. A size of 0 succeeds without a call.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal arrived before anything was written; the same bytes are offered again.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string SystemErrorText(int err) {
  switch (err) {
    case EEXIST: return "es ist bereits vorhanden";
    case ENOENT: return "es ist nicht vorhanden oder sein übergeordnetes Verzeichnis fehlt";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EROFS: return "der Datenträger ist schreibgeschützt";
    case ENOSPC:
    case EDQUOT: return "der Datenträger ist voll";
    case EFBIG: return "die Datei ist zu groß";
    case ENOTDIR: return "ein Teil des Pfades ist kein Verzeichnis";
    case EISDIR: return "es ist ein Verzeichnis";
    case ENAMETOOLONG: return "der Name ist zu lang";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case EIO: return "Ein-/Ausgabefehler des Datenträgers";
    case EBUSY: return "es wird gerade benutzt";
    // An errno without a text of its own keeps its number: 18 gives "Systemfehler 18".
    default: return "Systemfehler " + std::to_string(err);
  }
}

void checkPathLength(std::string_view path) {
  if (tooLong(path))
    throw Error("Der Pfad ist länger als " + std::to_string(kMaxPathLength) + " Zeichen: " + std::string(path));
}

std::string ExtractDir(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // Without this case "/X.EXE" would give the empty text, which stands for a path with no "/".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool DirIsWritable(std::string_view dir) {
  if (tooLong(dir)) return false;
  const std::string probe = std::string(dir) + "/DIRTST.TST";
  // O_EXCL with O_NOFOLLOW: neither a symbolic link nor a hard link of that name
  // can lead the probe into another file.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // A leftover of that name is deleted and the creation tried once more, still with O_EXCL. unlink
  // removes the name itself, so a link's target stays as it was.
  if (fd < 0 && errno == EEXIST) {
    if (::unlink(probe.c_str()) != 0) return false;
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  if (fd < 0) return false;
  const char one = 1;
  bool ok = writeAll(fd, &one, 1);
  // close() can report a write error that came late. It stands left of && so that it runs even
  // after a failed write; the unlink below is ordered the same way.
  ok = (::close(fd) == 0) && ok;
  ok = (::unlink(probe.c_str()) == 0) && ok;
  return ok;
}

bool MakeDir(std::string_view dir) {
  // The reason is kept rather than thrown at once, so that the probe below still runs.
  std::string failure;
  if (tooLong(dir)) {
    failure = "der Pfad ist länger als " + std::to_string(kMaxPathLength) + " Zeichen";
  } else if (::mkdir(std::string(dir).c_str(), 0777) != 0) {
    // Read here because the probe's own calls change errno.
    failure = SystemErrorText(errno);
  }
  const bool writable = DirIsWritable(dir);
  if (!failure.empty())
    throw Error("Das Verzeichnis " + std::string(dir) + " konnte nicht angelegt werden: " + failure + ".");
  return writable;
}

bool CopyFile(std::string_view source, std::string_view destination) {
  if (tooLong(source))
    throw Error("Die Datei " + std::string(source) + " kann nicht geöffnet werden: der Pfad ist länger als " +
                std::to_string(kMaxPathLength) + " Zeichen.");
  const std::string src(source);
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    // Saved first, since building the message may change errno.
    const int err = errno;
    throw Error("Die Datei " + src + " kann nicht geöffnet werden: " + SystemErrorText(err) + ".");
  }
  struct stat inStat {};
  // Opening a directory with O_RDONLY succeeds, so it is caught here. If fstat fails, the zeroed
  // inStat is no directory and errno gives the reason.
  if (::fstat(in, &inStat) != 0 || S_ISDIR(inStat.st_mode)) {
    const int err = S_ISDIR(inStat.st_mode) ? EISDIR : errno;
    ::close(in);
    throw Error("Die Datei " + src + " kann nicht geöffnet werden: " + SystemErrorText(err) + ".");
  }
  if (tooLong(destination)) {
    ::close(in);
    return false;
  }
  const std::string dst(destination);
  // Truncating the source itself would lose it; it already holds what it should.
  struct stat outStat {};
  // Device and inode together identify a file. stat follows links, so a link to the source counts
  // as the source.
  if (::stat(dst.c_str(), &outStat) == 0 && outStat.st_dev == inStat.st_dev && outStat.st_ino == inStat.st_ino) {
    ::close(in);
    return true;
  }
  // O_NOFOLLOW: a link at the destination name (dangling ones too) would lead the
  // copy into whatever file it names; the link is refused, never written through.
  const int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  // Copies at most 65536 bytes a round: 200000 bytes take at least three full rounds and one of
  // 3392, then a read of 0 ends the loop.
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!writeAll(out, buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  ok = (::close(out) == 0) && ok;
  // O_TRUNC has already dropped the old content, so a failed copy leaves no destination file at
  // all.
  if (!ok) ::unlink(dst.c_str());
  return ok;
}

}  // namespace bex::app
