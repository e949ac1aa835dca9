#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/base/ascii.h"

namespace bex {

std::optional<std::string> findFileIgnoringCase(const std::string& directory, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code failure;
  std::optional<std::string> other;
  for (fs::directory_iterator it(directory, failure), end; !failure && it != end; it.increment(failure)) {
    const std::string candidate = it->path().filename().string();
    if (candidate == name) return it->path().string();
    if (!other && equalsIgnoreCaseAscii(candidate, name)) other = it->path().string();
  }
  return other;
}

RegularFile readRegularFile(const std::string& path, std::size_t maxBytes) {
  RegularFile result;
  // Asked first so that no device is even opened; asked again on the open file,
  // which is what counts, since the name may change in between.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) {
    result.error = errno;
    result.status = (errno == ENOENT || errno == ENOTDIR) ? RegularFileStatus::Missing : RegularFileStatus::Unreadable;
    return result;
  }
  if (!S_ISREG(named.st_mode)) {
    result.status = RegularFileStatus::NotAFile;
    return result;
  }
  // O_NONBLOCK: opening a FIFO without a writer would wait here; the type test
  // after the open then refuses it (and no reader of a regular file blocks).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    result.status = (errno == ENOENT || errno == ENOTDIR) ? RegularFileStatus::Missing
                    : errno == ENXIO                      ? RegularFileStatus::NotAFile
                                                          : RegularFileStatus::Unreadable;
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = errno;
    result.status = RegularFileStatus::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    result.status = RegularFileStatus::NotAFile;
  } else {
    result.status = RegularFileStatus::Read;
    char buffer[4096];
    // One byte past the bound tells a file of exactly maxBytes from a longer one.
    while (result.content.size() <= maxBytes) {
      const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - result.content.size());
      const ssize_t n = ::read(fd, buffer, want);
      if (n < 0) {
        if (errno == EINTR) continue;
        result.error = errno;
        result.status = RegularFileStatus::Unreadable;
        result.content.clear();
        break;
      }
      if (n == 0) break;
      result.content.append(buffer, static_cast<std::size_t>(n));
    }
    if (result.content.size() > maxBytes) {
      result.content.resize(maxBytes);
      result.truncated = true;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace bex
