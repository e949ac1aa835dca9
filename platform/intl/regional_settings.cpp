/*
 * Keeps the one set of regional settings the process uses, fills it from a WIN.INI in the program
 * directory, and formats and parses dates by it. The short date format is cut into tokens by a
 * helper that both directions share, so output and input follow the same order of day, month and
 * year. Loading starts from the defaults and takes over only values that pass their checks.
 * formatDate() and parseDate() work on the settings passed to them, not on the shared ones.
 */
#include "platform/intl/regional_settings.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/base/regular_file.h"
#include "platform/base/utf8.h"

namespace bex::intl {
namespace {

// Windows itself keeps its profile files below 64 KB.
constexpr std::size_t kMaxWinIniBytes = 64 * 1024;
// The longest sensible short date is "dd.MM.yyyy" with a wider separator or two.
constexpr std::size_t kMaxShortDateFormatLength = 16;
// Currency texts are symbols and abbreviations: "€", "DM", "EUR", "sFr.".
constexpr std::size_t kMaxCurrencyLength = 8;

// The shared object, created on first use. settings() hands out a reference to it, so a caller
// that keeps the reference sees later changes.
RegionalSettings& current() {
  static RegionalSettings s;
  return s;
}

// ASCII only and independent of the locale; bytes of multi-byte characters pass unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Includes "\r", which getline leaves at the end of a line from a file with Windows line ends.
std::string trimBlanks(const std::string& s) { return trimmed(s, " \t\r\n"); }

// A WIN.INI written on Windows holds Windows-1252 bytes (the euro sign is 0x80).
std::string fromWindows1252(const std::string& s) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
  // Failure gives an empty text, which the checks in loadFromProgramDir() turn down, so the
  // default stays in force.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A Windows-1252 character takes at most three bytes in UTF-8, so one call to iconv always has
  // room enough.
  std::string out(s.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(s.data());
  std::size_t inLeft = s.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

enum class Part { Day, Month, Year };

// For a separator isPart is false and part means nothing.
struct FormatToken {
  bool isPart;
  Part part;
  int width;  // run length of the letter
};

// "dd.MM.yyyy" gives day 2, separator, month 2, separator, year 4. Letters are case-sensitive: "m"
// or "D" counts as a separator, not as a part.
std::vector<FormatToken> tokenize(const std::string& format) {
  std::vector<FormatToken> tokens;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == 'd' || c == 'M' || c == 'y') {
      std::size_t j = i;
      while (j < format.size() && format[j] == c) ++j;
      const Part p = c == 'd' ? Part::Day : (c == 'M' ? Part::Month : Part::Year);
      tokens.push_back({true, p, static_cast<int>(j - i)});
      i = j;
    } else {
      tokens.push_back({false, Part::Day, 1});
      ++i;
    }
  }
  return tokens;
}

// The order of day, month and year in the format; empty when the format lacks
// one of them or names one twice.
std::vector<Part> partOrder(const std::string& format) {
  std::vector<Part> order;
  for (const FormatToken& t : tokenize(format)) {
    if (!t.isPart) continue;
    for (Part seen : order)
      if (seen == t.part) return {};
    order.push_back(t.part);
  }
  // "dd.MM" ends here with two parts and counts as unusable.
  if (order.size() != 3) return {};
  return order;
}

// Pads with zeros but never cuts: 3 with two digits becomes "03", 1997 stays "1997".
void appendNumber(std::string& out, int value, int minDigits) {
  std::array<char, 16> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  const std::string digits(buf.data(), end);
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits only. A number too large for int would leave 0, which is why parseDate() limits
// the length first.
int toInt(const std::string& digits) {
  int v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

// Windows takes the separator as one character; a value of several keeps its first.
bool usableSeparator(const std::string& value, char& out) {
  if (value.empty()) return false;
  const char c = value[0];
  const auto u = static_cast<unsigned char>(c);
  // Only visible ASCII passes, so the first byte of a multi-byte character is never taken alone. A
  // digit could not be told from the numbers it separates. On refusal out keeps its value, here
  // the default.
  if (u < 0x21 || u > 0x7E || (c >= '0' && c <= '9')) return false;
  out = c;
  return true;
}

}  // namespace

// 2000 is a leap year, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && isLeapYear(year)) return 29;
  return kDays[month - 1];
}

// The test for the day relies on the month having been checked before it, since daysInMonth()
// gives 0 for a month outside 1 to 12.
bool isValidDate(const CivilDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(date.year, date.month);
}

const RegionalSettings& settings() { return current(); }

void setSettings(const RegionalSettings& s) { current() = s; }

// Replaces the settings as a whole: without a readable WIN.INI the defaults apply again, even if
// others were set before.
void loadFromProgramDir(const std::string& programDir) {
  RegionalSettings s;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path file;
  // Walks the directory because the name may be written in any case, which a case-sensitive file
  // system would not find directly. The error code keeps a missing directory from throwing.
  for (fs::directory_iterator it(programDir.empty() ? "." : programDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (equalsIgnoreCase(it->path().filename().string(), "WIN.INI") && it->is_regular_file(ec)) {
      file = it->path();
      break;
    }
  }
  if (!file.empty()) {
    const RegularFile ini = readRegularFile(file.string(), kMaxWinIniBytes);
    std::istringstream in(ini.status == RegularFileStatus::Read ? ini.content : std::string());
    std::string line;
    bool inIntl = false;
    bool seenShortDate = false, seenDate = false, seenDecimal = false, seenCurrency = false;
    bool first = true;
    while (std::getline(in, line)) {
      // A line the bound cut off is no line of the file.
      if (ini.truncated && in.eof()) break;
      // With the byte order mark left in place, a "[intl]" on the first line would not be seen as
      // a section.
      if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      first = false;
      line = trimBlanks(line);
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        const auto close = line.find(']');
        // A header without "]" also ends the section, so the keys below it are ignored.
        inIntl = close != std::string::npos && equalsIgnoreCase(trimBlanks(line.substr(1, close - 1)), "intl");
        continue;
      }
      if (!inIntl) continue;
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = trimBlanks(line.substr(0, eq));
      std::string value = trimBlanks(line.substr(eq + 1));
      // Needs two characters, so a value that is a single quotation mark is kept.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      // Plain ASCII reads the same in both encodings; a lone 0x80 is not valid UTF-8 and becomes
      // the euro sign.
      if (!isValidUtf8(value)) value = fromWindows1252(value);
      // As with Windows, the first occurrence of a key counts.
      if (equalsIgnoreCase(key, "sShortDate") && !seenShortDate) {
        // Set before the value is checked, so an unusable first entry leaves the default and a
        // later duplicate does not step in.
        seenShortDate = true;
        if (value.size() <= kMaxShortDateFormatLength && !partOrder(value).empty()) s.shortDateFormat = value;
      } else if (equalsIgnoreCase(key, "sDate") && !seenDate) {
        seenDate = true;
        usableSeparator(value, s.dateSeparator);
      } else if (equalsIgnoreCase(key, "sDecimal") && !seenDecimal) {
        seenDecimal = true;
        usableSeparator(value, s.decimalSeparator);
      } else if (equalsIgnoreCase(key, "sCurrency") && !seenCurrency) {
        seenCurrency = true;
        // Counted in characters, because the euro sign alone takes three bytes.
        if (!value.empty() && characterCount(value) <= kMaxCurrencyLength) s.currency = value;
      }
    }
  }
  current() = s;
}

std::string formatDate(const CivilDate& date, const RegionalSettings& s) {
  std::string out;
  // With "d.M.yy" and the separator "-", 5 March 1997 becomes "5-3-97".
  for (const FormatToken& t : tokenize(s.shortDateFormat)) {
    if (!t.isPart) {
      // Every character between the parts stands for the separator in force.
      out += s.dateSeparator;
      continue;
    }
    switch (t.part) {
      case Part::Day: appendNumber(out, date.day, t.width >= 2 ? 2 : 1); break;
      case Part::Month: appendNumber(out, date.month, t.width >= 2 ? 2 : 1); break;
      case Part::Year:
        // The double remainder keeps the result between 0 and 99 for a negative year too. Three or
        // more letters give at least four digits, so 812 shows as "0812".
        if (t.width <= 2) appendNumber(out, ((date.year % 100) + 100) % 100, 2);
        else appendNumber(out, date.year, 4);
        break;
    }
  }
  return out;
}

std::optional<CivilDate> parseDate(const std::string& text, const RegionalSettings& s) {
  std::vector<Part> order = partOrder(s.shortDateFormat);
  // setSettings() stores a format unchecked, so an unusable one can arrive here; day, month, year
  // then applies.
  if (order.empty()) order = {Part::Day, Part::Month, Part::Year};
  std::vector<std::string> parts;
  {
    const std::string t = trimBlanks(text);
    std::string cur;
    for (char c : t) {
      // Only the separator in force splits. Any other character stays in its piece and fails the
      // digit check below.
      if (c == s.dateSeparator) {
        parts.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    // The last piece is added even when empty: "19.03." gives "19", "03" and "", and an empty text
    // gives one piece, which is refused.
    parts.push_back(cur);
  }
  // "19.03." is day and month with the year left out.
  if (parts.size() == 3 && parts[2].empty()) parts.pop_back();
  if (parts.size() == 2) {
    // Day and month keep their order from the format, so under "M/d/yyyy" the text "3/19" is 19
    // March.
    std::erase(order, Part::Year);
  } else if (parts.size() != 3) {
    return std::nullopt;
  }
  CivilDate d{0, 0, 0};
  bool haveYear = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (!allDigits(p) || p.size() > 4) return std::nullopt;
    const int v = toInt(p);
    switch (order[i]) {
      case Part::Day: d.day = v; break;
      case Part::Month: d.month = v; break;
      case Part::Year:
        haveYear = true;
        // The number of digits typed decides, not the value: "30" is 1930 and "29" is 2029, but
        // "0030" is the year 30.
        d.year = p.size() <= 2 ? (v >= 30 ? 1900 + v : 2000 + v) : v;
        break;
    }
  }
  // Filled in before the validity check, so "29.02." is accepted only in a leap year.
  if (!haveYear) d.year = today().year;
  if (!isValidDate(d)) return std::nullopt;
  return d;
}

CivilDate today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace bex::intl
