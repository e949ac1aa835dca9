/*
 * Searches the customer file by number, by one field or by the search mask, and supplies the list
 * files and the start position that the article search uses as well. The list search collects
 * candidates with the first filled criterion, writes them to a temporary file, reads them back and
 * loads each one to test the whole mask. The step search reads forward from a start record and
 * stops at the first match. Both modes report through byNumber whether the exact number or the
 * mask led to the hit.
 */
#include "orderdata/customer_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "orderdata/customer_records.h"
#include "orderdata/file_io.h"
#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/record_fields.h"
#include "orderdata/record_io.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

using C = TCustomerRecord;

// A list holds at most one line per record of a file the library accepts.
constexpr std::size_t kMaxListFileSize = std::size_t{1} << 28;

// One value for the whole process, not one per Library; the latest step search or article list
// search determines it.
std::int32_t g_searchStart = 0;

TextField fieldOfKey(int k) {
  switch (k) {
    case 1: return C::FIRMA;
    case 2: return C::NAME;
    case 3: return C::VORNAME;
    case 4: return C::STRASSE;
    case 5: return C::PLZ;
    case 6: return C::ORT;
    case 7: return C::TELEFON;
    case 8: return C::TELEFAX;
    case 9: return C::ANREDE;
    case 10: return C::KENNUNG;
    default: return C::NUMMER;
  }
}

// The criteria that can start the list search, in the order it tries them.
constexpr int kFirstPassKeys[] = {4, 5, 6, 3, 1, 2, 7, 8, 9, 10};

// With exactCase the text is compared as stored; otherwise a-z is upper-cased on both sides first.
struct Criterion {
  TextField field;
  bool exactCase;
};
// The match rule's fields, in the order it tests them.
const Criterion kMatchFields[] = {
    {C::KENNUNG, false}, {C::ANREDE, false},     {C::FIRMA, false},      {C::NAME, false},    {C::VORNAME, false},
    {C::STRASSE, false}, {C::LAND, false},       {C::PLZ, false},        {C::ORT, false},     {C::BEMERKUNG1, false},
    {C::BEMERKUNG2, false}, {C::TELEFON, true}, {C::TELEFAX, true},
};

// numberKey: the step search's upper-cased number criterion, which counts as
// a filled criterion that matched when the record's number contains it.
bool meetsMatchRule(ConstBytes rec, ConstBytes mask, const std::string& numberKey) {
  bool filled = false;
  if (!numberKey.empty() && containsUpper(getText(rec, C::NUMMER), numberKey)) filled = true;
  for (const Criterion& c : kMatchFields) {
    const std::string criterion = getText(mask, c.field);
    // Trimming only decides whether the field is filled; the containment test below uses the
    // criterion as getText returned it.
    if (trimBlanks(criterion).empty()) continue;
    filled = true;
    const std::string field = getText(rec, c.field);
    const bool contained = c.exactCase ? field.find(criterion) != std::string::npos : containsUpper(field, criterion);
    if (!contained) return false;
  }
  // False for a blank mask, which therefore matches no customer.
  return filled;
}

bool readField(const RecordFile& file, std::int64_t record, TextField f, std::string& out) {
  std::vector<std::uint8_t> bytes(f.width);
  if (!file.readAt(record * static_cast<std::int64_t>(kCustomerLength) + static_cast<std::int64_t>(f.offset), bytes))
    return false;
  out = getText(bytes, 0, f.width);
  return true;
}

std::string listPath(const Library& lib, const char* name) { return lib.paths.tempDir + "/" + name; }

bool parseLine(std::string_view line, std::int32_t& out) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto res = std::from_chars(line.data(), line.data() + line.size(), out);
  // The whole line must be one 32-bit number: "12" with its carriage return gives 12, while "12x",
  // an empty line and "3000000000" are refused.
  return res.ec == std::errc() && res.ptr == line.data() + line.size() && !line.empty();
}

}  // namespace

// Hands out a reference so that the article searches can set the value too.
std::int32_t& SearchStart() { return g_searchStart; }

bool containsUpper(std::string_view field, std::string_view criterion) {
  return upperAscii(field).find(upperAscii(criterion)) != std::string::npos;
}

bool WriteListFile(const Library& lib, const char* name, std::span<const std::int32_t> records) {
  if (lib.paths.tempDir.empty()) return false;
  const std::string path = listPath(lib, name);
  // O_NOFOLLOW refuses a symbolic link in place of the file, and O_NONBLOCK keeps the open from
  // waiting on a pipe. O_TRUNC is left out because the file type is checked first.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string text;
  for (std::int32_t r : records) text += std::to_string(r) + "\r\n";
  struct stat st {};
  // The order matters: nothing is emptied or written until the descriptor is known to be a regular
  // file.
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0 && WriteAllTo(fd, text);
  // Closes in every case and counts a failing close as a failed write, since errors may surface
  // only then.
  return ::close(fd) == 0 && ok;
}

std::optional<std::vector<std::int32_t>> ReadListFile(const Library& lib, const char* name) {
  if (lib.paths.tempDir.empty()) return std::nullopt;
  const auto text = ReadRegularFile(listPath(lib, name), kMaxListFileSize, false);
  if (!text) return std::nullopt;
  const std::string& data = *text;
  std::vector<std::int32_t> records;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const auto lf = data.find('\n', pos);
    // A last line without its line feed points to a file cut short, so the whole list is refused.
    // An empty file is a valid empty list.
    if (lf == std::string::npos) return std::nullopt;
    std::int32_t r = 0;
    if (!parseLine(std::string_view(data).substr(pos, lf - pos), r)) return std::nullopt;
    records.push_back(r);
    pos = lf + 1;
  }
  return records;
}

bool FindCustomerByNumber(Library& lib, const std::string& number, std::int32_t& n) {
  const RecordFile& file = lib.store.customer;
  const std::int64_t count = file.dataCount();
  std::string text;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!readField(file, i, C::NUMMER, text)) return false;
    if (text == number) {
      n = static_cast<std::int32_t>(i);
      return true;
    }
  }
  return false;
}

bool FindCustomerByField(Library& lib, int k, const std::string& text, std::int32_t& n) {
  const RecordFile& file = lib.store.customer;
  const std::int64_t count = file.dataCount();
  // n is the first record tested and must be 0 or more; a start beyond the last record simply ends
  // the search, which is how the loop in BuildCustomerList stops.
  if (n > count - 1) return false;
  const std::string wanted = upperAscii(trimBlanks(text));
  const TextField f = fieldOfKey(k);
  std::string field;
  for (std::int64_t i = n; i < count; ++i) {
    if (!readField(file, i, f, field)) return false;
    if (upperAscii(field).find(wanted) != std::string::npos) {
      n = static_cast<std::int32_t>(i);
      return true;
    }
  }
  return false;
}

bool BuildCustomerList(Library& lib, std::int32_t& count, std::int32_t& n, bool& byNumber) {
  const ConstBytes mask = lib.buffers.searchMask;
  const std::string number = trimBlanks(getText(mask, C::NUMMER));
  // A hit by number returns without writing either list file.
  if (!number.empty() && FindCustomerByNumber(lib, number, n)) {
    byNumber = true;
    count = 1;
    return true;
  }

  std::vector<std::int32_t> candidates;
  // Only the first filled criterion in this order scans the file; meetsMatchRule tests the mask
  // afterwards.
  for (int k : kFirstPassKeys) {
    const std::string criterion = trimBlanks(getText(mask, fieldOfKey(k)));
    if (criterion.empty()) continue;
    for (std::int32_t pos = 0; FindCustomerByField(lib, k, criterion, pos); ++pos) candidates.push_back(pos);
    break;
  }
  if (!WriteListFile(lib, kCandidateListFile, candidates)) return false;

  const auto listed = ReadListFile(lib, kCandidateListFile);
  if (!listed) return false;
  // Set only now, so a list file that fails before this point leaves count and byNumber as the
  // caller had them.
  byNumber = false;
  count = 0;
  std::vector<std::int32_t> results;
  for (std::int32_t r : *listed) {
    // Loading also replaces the companion buffers and the new-slot state. A deleted record arrives
    // as the blank customer, which contains none of the filled criteria and so drops out.
    LoadCustomerRecord(lib, r);
    if (!meetsMatchRule(lib.buffers.customer, mask, std::string())) continue;
    results.push_back(r);
    // Overwritten with each hit, so n ends as the last customer listed, whereas BuildArticleList
    // returns the first.
    n = r;
    ++count;
  }
  if (!WriteListFile(lib, kCustomerListFile, results)) return false;
  return count >= 1;
}

bool FindNextCustomer(Library& lib, bool resume, std::int32_t& n, bool& byNumber) {
  RecordFile& file = lib.store.customer;
  const std::int64_t last = file.dataCount() - 1;
  const std::int64_t start = std::min<std::int64_t>(resume ? n : 0, last);
  g_searchStart = static_cast<std::int32_t>(std::max<std::int64_t>(start, -1));
  if (start < 0) return false;
  const ConstBytes mask = lib.buffers.searchMask;

  const std::string key = upperAscii(trimBlanks(getText(mask, C::NUMMER)));
  if (!key.empty()) {
    // Customer number N is looked for at record N - 1 first.
    const double guess = std::min(static_cast<double>(last), valueOfText(key) - 1);
    // For key "1005", 2000 records and start 0 the probe is record 1004. A guess below start is
    // raised to start, and the limits on both sides keep the conversion from double in range.
    const auto probe = std::max(start, static_cast<std::int64_t>(std::max(guess, -1.0)));
    std::string text;
    // After the probe, i runs from start upwards, so a wrong guess costs one extra read and skips
    // no record.
    for (std::int64_t i = probe, next = start; i <= last; i = next++) {
      if (!readField(file, i, C::NUMMER, text)) return false;
      // A hit here returns without loading the customer buffer.
      if (text == key) {
        n = static_cast<std::int32_t>(i);
        byNumber = true;
        return true;
      }
    }
  }

  Record<kCustomerLength> rec{};
  for (std::int64_t i = start; i <= last; ++i) {
    if (!file.read(i, rec)) return false;
    // Follows each record read, deleted ones included, but the companion buffers are not reloaded
    // here.
    lib.buffers.customer = rec;
    if (isDeletedNumber(getText(rec, C::NUMMER))) continue;
    if (meetsMatchRule(rec, mask, key)) {
      n = static_cast<std::int32_t>(i);
      byNumber = false;
      return true;
    }
  }
  return false;
}

std::int16_t ReadLongFromChannel(const RecordFile& file, std::int64_t offset, std::int32_t& value) {
  Record<4> bytes{};
  // offset counts bytes from the start of the file, not records; value is left alone when the read
  // fails.
  if (!file.readAt(offset, bytes)) return -1;
  value = getI32(bytes, 0);
  return 0;
}

}  // namespace bex::merx
