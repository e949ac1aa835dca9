/*
 * Loads BexFAKT.CFG into memory and walks it as a sequence of sections, each a key line, a count
 * line and a body, until "EOF" or the end of the data. Reader is the only cursor, so a branch must
 * consume its whole body, or the next key is read from the wrong place. Values go straight into
 * the caller's Settings and counters. ReadSettings therefore relies on SetDefaults having run
 * before it, and runs it again itself when a SettingsError stops the reading.
 */
#include "orderdata/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "orderdata/merx_number_text.h"
#include "orderdata/record_file.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

constexpr std::size_t kMaxLine = 260;
// A settings file holds a few kilobytes; its printer blobs are the largest part.
constexpr std::size_t kMaxFileSize = 1024 * 1024;
constexpr char kProgramId[] = "BexFAKT";

// Thrown by Reader and checkCount when the file cannot be followed any further. ReadSettings and
// ReadSettingsVersion both catch it, so it does not reach their callers.
struct SettingsError {};

// Cursor over the loaded bytes. m_pos never passes the size of m_bytes, which keeps the
// subtractions in line() and raw() from wrapping round.
class Reader {
 public:
  explicit Reader(std::vector<char> bytes) : m_bytes(std::move(bytes)) {}

  // A byte 26 ends the data only where the cursor stands on it, at the start of a line; inside a
  // line it is ordinary text.
  bool atEnd() const { return m_pos >= m_bytes.size() || m_bytes[m_pos] == 26; }

  std::string line() {
    if (atEnd()) throw SettingsError{};
    const char* begin = m_bytes.data() + m_pos;
    const auto* end = static_cast<const char*>(std::memchr(begin, '\n', m_bytes.size() - m_pos));
    const std::size_t length = end == nullptr ? m_bytes.size() - m_pos : static_cast<std::size_t>(end - begin);
    // Only the returned text is cut to kMaxLine. The cursor still moves past the whole line, so an
    // overlong line does not spill into the next read.
    std::string out(begin, std::min(length, kMaxLine));
    m_pos += length;
    // Steps over the line feed; a last line without one leaves the cursor at the end.
    if (m_pos < m_bytes.size()) ++m_pos;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
  }

  double number() {
    const std::string text = trimBlanks(line());
    // A blank line counts as 0 and is no error.
    if (text.empty()) return 0;
    double value = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over. The decimal sign is a
    // point whatever the locale.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto res = std::from_chars(first, text.data() + text.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value)) throw SettingsError{};
    return value;
  }

  std::int64_t integer() {
    const double v = number();
    // The range is checked before the conversion, so the result also fits the std::int32_t fields
    // it is stored in. Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (v > 2147483647.0 || v < -2147483648.0) throw SettingsError{};
    return static_cast<std::int64_t>(std::trunc(v));
  }

  // Counts of sections: any size a file may carry, cut to what it can address.
  std::int64_t count() {
    const double v = std::trunc(number());
    // The limit keeps the cast and a later llabs defined. A count of 1e300 becomes 1e15, which
    // checkCount refuses or which runs into the end of the file.
    constexpr double kLimit = 1e15;
    return static_cast<std::int64_t>(v > kLimit ? kLimit : v < -kLimit ? -kLimit : v);
  }

  // The view points into m_bytes and is valid only as long as the Reader. Lines play no part here:
  // the next read starts at the byte right after the block.
  std::string_view raw(std::uint64_t n) {
    if (n > m_bytes.size() - m_pos) throw SettingsError{};
    std::string_view out(m_bytes.data() + m_pos, static_cast<std::size_t>(n));
    m_pos += static_cast<std::size_t>(n);
    return out;
  }

  void skipLines(std::int64_t n) {
    // Even a huge count ends soon, because line() throws at the end of the data.
    for (std::int64_t i = 0; i < n; ++i) line();
  }

 private:
  std::vector<char> m_bytes;
  std::size_t m_pos = 0;
};

// Returns nothing when no regular file can be opened. A read error after that counts as the end of
// the file, and the bytes read so far are returned.
std::optional<std::vector<char>> loadFile(const std::string& dir) {
  const auto path = findFileNoCase(dir, std::string(kProgramId).append(".CFG"));
  if (!path) return std::nullopt;
  // Only a regular file is read: a FIFO under the name would block the set-up for good.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<char> bytes;
  char buf[65536];
  while (bytes.size() < kMaxFileSize) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  ::close(fd);
  // The last chunk of up to 65536 bytes may overshoot the limit, so the surplus is cut off here.
  if (bytes.size() > kMaxFileSize) bytes.resize(kMaxFileSize);
  return bytes;
}

std::uint8_t lowByte(std::int64_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

std::uint8_t decimals(std::int64_t v) {
  // The low byte is taken before the cap, so 7 gives 4, and -1 becomes 255 and then also 4.
  const std::uint8_t b = lowByte(v);
  return b > 4 ? 4 : b;
}

void raise(double& counter, double value) {
  if (value > counter) counter = value;
}

bool isPrinterKey(const std::string& key) {
  for (const char* k : {"DruckerNam", "DruckerDev", "DruckerNam1", "DruckerDev1", "DruckerNam2", "DruckerDev2",
                        "DruckerNam3", "DruckerDev3"})
    if (key == k) return true;
  return false;
}

// Only the upper bound matters: with a count of zero or less the loops that fill the tables do not
// run.
void checkCount(std::int64_t count, std::int64_t limit) {
  if (count > limit) throw SettingsError{};
}

// One section; false at "EOF".
bool readSection(Reader& r, Settings& s, NumberCounters& counters, std::uint8_t& orderKind,
                 bool& versionSeen) {
  const std::string key = r.line();
  if (key == "EOF") return false;
  const std::int64_t count = r.count();

  if (key == "Bex_Fakt$") {
    checkCount(count, 76);
    for (std::int64_t i = 0; i < count; ++i) {
      std::string text = r.line();
      // A blank line keeps the text already there, so a default such as "DM" survives an empty
      // entry.
      if (!trimBlanks(text).empty()) s.texts[static_cast<std::size_t>(i)] = std::move(text);
    }
  } else if (key.find("Version") != std::string::npos) {
    s.version = r.number();
    // Set only after the number has been parsed, so that an unreadable version is not kept as one
    // that was read.
    versionSeen = true;
  } else if (key == "FormulEin") {
    // The count includes the flag line: 42 means one flag and 41 texts, which just fills
    // optionTexts.
    checkCount(count, 42);
    s.formSettingsFlag = r.number() != 0 ? 1 : 0;
    for (std::int64_t i = 0; i + 1 < count; ++i) s.optionTexts[static_cast<std::size_t>(i)] = r.line();
  } else if (key == "EINSTELLUNG") {
    s.optionWords[0] = static_cast<std::int32_t>(r.integer());
    s.optionWords[1] = static_cast<std::int32_t>(r.integer());
  } else if (key == "TABELLEN") {
    r.skipLines(count > 9 ? 10 : 9);
  } else if (key == "PRINTERPROB") {
    r.number();
    r.number();
  } else if (key == "Komma") {
    s.priceDecimals = decimals(r.integer());
    if (count > 1) s.sumDecimals = decimals(r.integer());
  } else if (key == "Schweiz") {
    s.swissRounding = r.number();
  } else if (key == "Bex_Fakt|") {
    checkCount(count, 21);
    for (std::int64_t i = 0; i < count; ++i) s.optionBytes[static_cast<std::size_t>(i)] = lowByte(r.integer());
  } else if (key == "Direkt") {
    s.specialArticleNumber = r.line();
    r.line();
    if (count > 2) r.line();
    if (count > 3) r.skipLines(3);
  } else if (key == "LAST") {
    // Values nobody keeps must still be read, since each read moves the cursor towards the next
    // key.
    r.integer();
    r.integer();
    r.integer();
    s.lastPositionHit = r.number();
    r.number();
    if (count > 5) {
      s.lastMemoHit = static_cast<std::int32_t>(r.integer());
      r.integer();
      r.integer();
    }
  } else if (key == "LAST_2") {
    s.lastSpecialHit = static_cast<std::int32_t>(r.integer());
    s.lastOrderHit = static_cast<std::int32_t>(r.integer());
    if (count > 2) r.line();
  } else if (key == "Allgemein_V2") {
    // These six counters can only move up, so one already higher in memory is not set back by an
    // older file. The further four below take the file's value as it is.
    for (int k = 0; k < 6; ++k) raise(counters.values[static_cast<std::size_t>(k)], r.number());
    orderKind = 0;
    r.integer();
    r.line();
    r.line();
    r.number();
    if (count > 10)
      for (int k = 6; k < 10; ++k) counters.values[static_cast<std::size_t>(k)] = r.number();
    // The lines add up in steps: 6 counters and 4 other lines make 10, four more counters 14, and
    // this last group 17.
    if (count > 14) {
      s.articleNumberLength = static_cast<std::uint8_t>(r.integer() & 0xFF);
      r.integer();
      r.integer();
    }
  } else if (key == "MwSt") {
    checkCount(count, 10);
    for (std::int64_t i = 0; i < count; ++i) s.vatClassTexts[static_cast<std::size_t>(i)] = r.line();
  } else if (key == "MAHNWESEN") {
    for (auto& days : s.dunningDays) days = static_cast<std::int16_t>(r.integer());
  } else if (key == "MAHNGE") {
    checkCount(count, 6);
    for (std::int64_t i = 0; i < count; ++i) s.dunningFees[static_cast<std::size_t>(i)] = r.number();
  } else if (key == "Firma") {
    // The surplus of a longer block is skipped so that the next keys stay in step.
    const std::string_view block = r.raw(static_cast<std::uint64_t>(std::llabs(count)));
    // A shorter block overwrites only the start of the firm record. With 400 bytes, the last 58 of
    // the 458 keep what they held.
    std::copy_n(block.begin(), std::min(block.size(), s.firm.size()), s.firm.begin());
  } else if (key == "SICHERN") {
    checkCount(count, 8);
    s.backupDrive = r.line();
    r.number();
    // The drive and one number are already read, so a count of 8 leaves six numbers to pass over.
    for (std::int64_t i = 0; i + 2 < count; ++i) r.number();
  } else if (isPrinterKey(key)) {
    // The printer set-ups serve the invoicing program's printing only.
    if (count != 0) r.raw(static_cast<std::uint64_t>(std::llabs(count)));
  } else if (count > 0) {
    // For an unknown key a positive count means lines and a negative one means raw bytes, which
    // lets sections this reader does not know be passed over.
    r.skipLines(count);
  } else {
    r.raw(static_cast<std::uint64_t>(std::llabs(count)));
  }
  return true;
}

}  // namespace

Settings::Settings() { firm.fill(' '); }

// Entries not assigned here keep their values, among them dunningFees[0] and the option texts
// whose default is a null pointer. The texts are converted to Windows-1252 to match those read
// from the file.
void SetDefaults(Settings& s, const std::string& dataPath, int listFileMode) {
  s.version = kCurrentSettingsVersion;
  s.lastPositionHit = 0;
  s.dunningDays.fill(30);
  s.dunningFees[1] = 0;
  s.dunningFees[2] = 5;
  s.dunningFees[3] = 10;
  s.dunningFees[4] = 15;
  s.dunningFees[5] = 20;
  s.swissRounding = 0;
  s.optionWords[0] = 1;
  s.texts.fill(std::string());
  s.texts[0] = "DM";
  s.texts[1] = toWindows1252("Stück");
  s.optionBytes[1] = 1;
  s.optionBytes[4] = 2;
  s.optionBytes[10] = 1;
  s.optionBytes[11] = 1;
  s.optionBytes[12] = 1;
  s.optionBytes[13] = 2;
  s.optionBytes[14] = 0;
  s.vatClassTexts.fill("0");
  s.vatClassTexts[0] = "15";
  s.vatClassTexts[1] = "7";
  static const char* const kOptionTexts[26] = {
      "telefonische Bestellun&g", "s&chriftliche Bestellung", "Fa&xbestellung", "p&ersönliche Bestellung",
      "&per Nachnahme", "per &Rechnung", "per &Vorkasse", "per Barverka&uf", nullptr, "&Kunde", "Händ&ler",
      "Liefera&nt", "unsere Kundennr.", "1. Zusatz", "2. Zusatz", "Bestellnr", "m", "m^2", "m^3", "Stü&ck",
      "St&unde", "&Liter", "k&g", "&Menge", "Volumen", "Gewicht"};
  for (std::size_t i = 0; i < 26; ++i)
    if (kOptionTexts[i] != nullptr) s.optionTexts[i] = toWindows1252(kOptionTexts[i]);
  static const char* const kListFiles[6] = {"ADR_LIST.LST", "ART_LIST.LST", "LAG_LIST.LST",
                                            "AUF_LIST.LST", "MITAR.LST",    "INVENTUR.LST"};
  static const char* const kOldListFiles[6] = {"KU_LIS.FOR", "AR_LIS.FOR", "LA_LIS.FOR",
                                               "AUF_LIS.FOR", nullptr,     "INV_LIS.FOR"};
  for (std::size_t i = 0; i < 6; ++i) {
    const char* name = listFileMode == 1 ? kListFiles[i] : kOldListFiles[i];
    // With mode 1 and the data path "/d", entry 30 becomes "/d/ADR_LIST.LST". The older names have
    // none for the fifth list, so entry 34 is then empty.
    s.optionTexts[30 + i] = name == nullptr ? std::string() : std::string(dataPath).append("/").append(name);
  }
  s.formSettingsFlag = 0;
  s.priceDecimals = 2;
  s.sumDecimals = 2;
}

void ReadSettings(Settings& s, NumberCounters& counters, std::uint8_t& orderKind, const std::string& dir,
                  const std::string& dataPath, int listFileMode) {
  auto bytes = loadFile(dir);
  if (!bytes) return;
  Reader r(std::move(*bytes));
  bool versionSeen = false;
  try {
    const std::string header = r.atEnd() ? std::string() : r.line();
    // Two more header lines are passed over. The atEnd checks keep a very short file from raising
    // an error, so it is judged by its first line alone.
    if (!r.atEnd()) r.line();
    if (!r.atEnd()) r.line();
    if (header != "Bex-FILEFORMAT") return;
    while (!r.atEnd() && readSection(r, s, counters, orderKind, versionSeen)) {
    }
  } catch (const SettingsError&) {
    // The version read before the error stays: a newer program's file is the
    // likeliest to hold what this reader cannot parse, and must stay refused.
    const double version = s.version;
    // Counters, the order kind and the firm record are outside the reach of SetDefaults, so what
    // was read into them before the error stays.
    SetDefaults(s, dataPath, listFileMode);
    if (versionSeen) s.version = version;
    return;
  }
  if (!versionSeen) s.version = kCurrentSettingsVersion;
}

// Steps over the sections by their counts without storing anything. An error before a version is
// found also gives the current version.
double ReadSettingsVersion(const std::string& dir) {
  auto bytes = loadFile(dir);
  if (!bytes) return kCurrentSettingsVersion;
  Reader r(std::move(*bytes));
  try {
    if (r.line() != "Bex-FILEFORMAT") return kCurrentSettingsVersion;
    r.line();
    r.line();
    while (!r.atEnd()) {
      const std::string key = r.line();
      if (key == "EOF") break;
      const std::int64_t count = r.count();
      if (key.find("Version") != std::string::npos) return r.number();
      if (key == "Firma" || isPrinterKey(key))
        r.raw(static_cast<std::uint64_t>(std::llabs(count)));
      else if (count > 0)
        r.skipLines(count);
    }
  } catch (const SettingsError&) {
  }
  return kCurrentSettingsVersion;
}

}  // namespace bex::merx
