/*
 * Loads whole files into memory and pushes text out through a descriptor the caller already holds.
 * The list reader sits on top of the whole-file reader, with a bound of 1 << 20 bytes, and splits
 * what it gets at each LF. Failure comes back by value, as nullopt, false or an empty list.
 */
#include "orderdata/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace bex::merx {
namespace {

constexpr int kMaxListLines = 11;
// Eleven lines of a text file; anything far larger is not what the caller meant.
constexpr std::size_t kMaxTextFileSize = 1 << 20;

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxSize, bool followLinks) {
  // O_NONBLOCK: a FIFO under that name must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> data;
  // Checking the open descriptor, not the path, ensures that the file examined is the one read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxSize) {
    data.emplace();
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // A file can grow after fstat, so the bound is checked again before each append; one that
      // outgrows it gives nullopt, not a cut text.
      if (n < 0 || data->size() + static_cast<std::size_t>(std::max<ssize_t>(n, 0)) > maxSize) {
        data.reset();
        break;
      }
      if (n == 0) break;
      data->append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return data;
}

bool WriteAllTo(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::vector<std::string> ReadTextFileIntoList(const std::string& path) {
  std::vector<std::string> lines;
  const auto data = ReadRegularFile(path, kMaxTextFileSize, true);
  if (!data) return lines;
  std::size_t pos = 0;
  while (static_cast<int>(lines.size()) < kMaxListLines && pos < data->size()) {
    const auto lf = data->find('\n', pos);
    std::string line = data->substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // A final LF moves pos to the end, so "a\n" gives one line with no empty one after it.
    pos = lf == std::string::npos ? data->size() : lf + 1;
  }
  return lines;
}

}  // namespace bex::merx
