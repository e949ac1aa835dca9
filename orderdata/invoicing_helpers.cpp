/*
 * Turns dates, texts, files and folders into the simple results the invoicing code expects. Date
 * text passes through parseDate and isCalendarDate before daysFromCivil makes a number of it;
 * civilFromDays and DateText lead back. The text file reader builds on ReadRegularFile, which
 * bounds size and file type, and DirectoryUsable builds on MakeDirectory. The folder and date
 * checks answer -1 for yes and 0 for no, so a caller must not test for 1. Shared state is the
 * fixed date behind libraryToday and the quit flag.
 */
#include "orderdata/invoicing_helpers.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <algorithm>

#include "orderdata/messages.h"
#include "orderdata/number_text.h"

namespace bex::merx {
namespace {

std::optional<CivilDate> g_fixedToday;
bool g_quit = false;

constexpr int kMaxListLines = 11;
// Eleven lines of a text file; anything far larger is not what the caller meant.
constexpr std::size_t kMaxTextFileSize = 1 << 20;
constexpr std::size_t kListNameWidth = 22;
constexpr int kTabWidth = 8;
// Day 1 is 1 January of year 1; daysFromCivil counts from 1 January 1970.
constexpr std::int64_t kDayOneOffset = 719163;

// Counts years from March, so that a leap day is the last day of its year and the month formula
// needs no leap case. For 1 January 1970, y becomes 1969, era 4, yoe 369 and doy 306; doe is
// 135080, and 4 * 146097 + 135080 - 719468 gives 0.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is shifted by 399 first to round down; yoe
  // then stays in 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // The months from March on repeat a pattern of 153 days in five months: March starts at 0, April
  // at (153 + 2) / 5 = 31, May at 308 / 5 = 61.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, otherwise the last day of a leap year would
  // fall into the next one: doe 1460 gives 1459 / 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February are months 10 and 11 of the March-based year, so their calendar year is
  // one higher.
  return {static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2)), static_cast<int>(m),
          static_cast<int>(d)};
}

bool isCalendarDate(int y, int m, int d) {
  // The month must be checked before it indexes kDays below.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The digits of a text as a whole number; false when it holds anything else.
bool digitsOnly(std::string_view s, int& out) {
  // The limit of four digits keeps the sum far from overflow. Signs and inner blanks fail as
  // non-digits in the loop.
  if (s.empty() || s.size() > 4) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// day.month.year with numeric parts only, blanks around the whole allowed.
bool parseDate(std::string_view text, int& d, int& m, int& y) {
  const std::string s = trimBlanks(text);
  const auto p1 = s.find('.');
  if (p1 == std::string::npos) return false;
  const auto p2 = s.find('.', p1 + 1);
  if (p2 == std::string::npos) return false;
  // A third dot ends up in the year part and fails there. When a part fails, the parts before it
  // have already been written, so callers must look at the result first.
  return digitsOnly(std::string_view(s).substr(0, p1), d) &&
         digitsOnly(std::string_view(s).substr(p1 + 1, p2 - p1 - 1), m) &&
         digitsOnly(std::string_view(s).substr(p2 + 1), y);
}

// At least two digits: a value of 100 or more keeps all of its digits.
std::string twoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

CivilDate libraryToday() {
  if (g_fixedToday) return *g_fixedToday;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Local time, not UTC, decides which day it is. tm_year counts from 1900 and tm_mon from 0.
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void setTodayForTesting(std::optional<CivilDate> date) { g_fixedToday = date; }

std::string DateText(CivilDate date) {
  std::string year = std::to_string(date.year);
  while (year.size() < 4) year.insert(year.begin(), '0');
  return twoDigits(date.day) + "." + twoDigits(date.month) + "." + year;
}

// Hands out the variable itself, so that the caller can also clear it; the dialogs below only set
// it.
bool& quitFlag() { return g_quit; }

int AskToQuit() {
  const int button = ShowLibraryMessage(2, 1);
  if (button == 1) g_quit = true;
  return button;
}

int ShowNumber(double value) {
  const int button = showAlert(MERX_ALERT_NUMBER, kIconInformation, "Weiter|Ende", NumberText(value));
  if (button == 2) g_quit = true;
  return button;
}

std::string ListItem(std::string_view text, int index) {
  if (index < 0) return std::string();
  std::size_t start = 0;
  // Each round steps over one comma. Items are not trimmed, and an empty item looks the same as a
  // missing one.
  for (int i = 0; i < index; ++i) {
    const auto comma = text.find(',', start);
    if (comma == std::string_view::npos) return std::string();
    start = comma + 1;
  }
  const auto end = text.find(',', start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string ListItemName(std::string_view text) {
  // The cut comes before the search, so a "=" or "(" beyond the 22 bytes has no effect.
  const std::string_view head = text.substr(0, kListNameWidth);
  return std::string(head.substr(0, head.find_first_of("=(")));
}

std::string ExpandTabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // The length written so far serves as the column: after "ab" a tab adds 8 - 2 = 6 blanks,
    // after eight characters it adds a full 8.
    out.append(kTabWidth - out.size() % kTabWidth, ' ');
  }
  return out;
}

std::string StripAccessMarks(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      // The second "&" is skipped here, otherwise it would be taken for a mark of its own. A
      // single "&" matches neither branch and drops out, even at the end.
      out += '&';
      ++i;
    }
  }
  return out;
}

bool SameIgnoringPunctuation(std::string_view a, std::string_view b) {
  const auto strip = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (c != ' ' && c != '.' && c != '(' && c != ')' && c != '/') out += c;
    return out;
  };
  return strip(a) == strip(b);
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxSize, bool followLinks) {
  // O_NONBLOCK: a FIFO under that name must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> data;
  // Type and size are asked of the open descriptor, not of the path, so they belong to the very
  // file that is read below.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxSize) {
    // From here on an empty file yields an empty string, which differs from nullopt.
    data.emplace();
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // The limit is checked again because the file may grow after fstat. What was read so far is
      // dropped, so no caller gets a partial content.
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
    // write may take only a part; the rest goes into the next round. A result of 0 counts as an
    // error above, so the loop cannot spin without progress.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::vector<std::string> ReadTextFileIntoList(const std::string& path) {
  std::vector<std::string> lines;
  const auto data = ReadRegularFile(path, kMaxTextFileSize, true);
  if (!data) return lines;
  std::size_t pos = 0;
  // A last line without LF counts as a line, while an LF at the very end adds no empty one: "a\nb"
  // and "a\nb\n" both give two.
  while (static_cast<int>(lines.size()) < kMaxListLines && pos < data->size()) {
    const auto lf = data->find('\n', pos);
    std::string line = data->substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = lf == std::string::npos ? data->size() : lf + 1;
  }
  return lines;
}

void Wait(std::int32_t ms) {
  if (ms <= 0) return;
  // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // After a signal, nanosleep has put the remaining time into left, so the wait goes on with the
  // rest and does not start again.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::int32_t DateTextToDayNumber(std::string_view date) {
  int d = 0, m = 0, y = 0;
  // Valid dates start at 1, so the negative result cannot be mistaken for one. 01.01.1997 is 9862
  // days after 1970 began, and 9862 + 719163 = 729025.
  if (!parseDate(date, d, m, y) || !isCalendarDate(y, m, d)) return -2;
  return static_cast<std::int32_t>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) +
                                   kDayOneOffset);
}

std::string DayNumberToDateText(std::int32_t day) {
  if (day < 1) return std::string();
  return DateText(civilFromDays(static_cast<std::int64_t>(day) - kDayOneOffset));
}

void SplitDateText(std::string_view date, int& day, int& month, int& year) {
  // Cuts at fixed positions, not at the dots, so day and month need two digits each. Nothing is
  // validated, and a part beyond the end of the text is 0.
  const auto from = [&](std::size_t pos, std::size_t n) {
    return pos < date.size() ? static_cast<int>(valueOfText(date.substr(pos, n))) : 0;
  };
  day = from(0, 2);
  month = from(3, 2);
  year = from(6, std::string_view::npos);
}

int Weekday(std::int32_t days) {
  const CivilDate t = libraryToday();
  const std::int64_t z =
      daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) + days;
  // 1 January 1970 was a Thursday (4).
  return static_cast<int>(((z % 7) + 7 + 4) % 7);
}

int CheckDateText(std::string_view date) { return DateTextToDayNumber(date) > 0 ? -1 : 0; }

int MakeDirectory(const std::string& dir) {
  if (dir.empty()) return 0;
  // Makes one level only, and a folder that already exists counts as failure; DirectoryUsable
  // therefore asks stat first.
  return ::mkdir(dir.c_str(), 0777) == 0 ? -1 : 0;
}

int RemoveDirectory(const std::string& dir) {
  // Trailing slashes must go, because a path ending in "/" would be resolved through a link in
  // spite of O_NOFOLLOW. It also turns "//" into "/", which is refused next.
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (d.empty() || d == "/") return 0;
  const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  // On success the listing owns fd and closedir closes it; only the failure branch closes it
  // directly.
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return 0;
  }
  while (const dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Looks the entry up relative to the open folder and without following links. Errors of
    // unlinkat are not examined: whatever remains makes rmdir fail below, though files already
    // deleted stay deleted.
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(listing);
  return ::rmdir(d.c_str()) == 0 ? -1 : 0;
}

int DirectoryUsable(const std::string& dir) {
  if (dir.empty()) return 0;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 && MakeDirectory(dir) == 0) return 0;
  const std::string probe = dir + "/TEST.TMP";
  // O_EXCL makes an existing TEST.TMP a failure, so a file that was there before is neither
  // overwritten nor deleted.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  ::close(fd);
  return ::unlink(probe.c_str()) == 0 ? -1 : 0;
}

std::string ProgramDirectory() {
  Dl_info info{};
  // The function's own address identifies the module that contains it, whether that is a shared
  // library or the program.
  if (::dladdr(reinterpret_cast<void*>(&ProgramDirectory), &info) == 0 || info.dli_fname == nullptr)
    return std::string();
  std::string path = info.dli_fname;
  // A module loaded by a bare name gives no folder: take the real one.
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) path = resolved;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace bex::merx
