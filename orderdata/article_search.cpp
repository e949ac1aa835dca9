/*
 * Searches the article file by exact number, by a single field or by the criteria filled in the
 * search mask. Numbers are looked up in the in-memory list once it is built and otherwise read
 * from the file. The list search takes its candidates from the first usable criterion, passes them
 * through a temporary file and then applies the match rule, while the step search applies that
 * rule record by record. Both try the exact number first and set the start position that the
 * customer search also uses.
 */
#include "orderdata/article_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "orderdata/article_records.h"
#include "orderdata/customer_search.h"
#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/record_fields.h"
#include "orderdata/record_io.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

using A = TArticleRecord;

// Lies outside the keys 0 to 11, so fieldOfKey answers it with NUMMER.
constexpr int kNumberKey = -1;
constexpr std::size_t kListSpare = 10;
// Even a file without records gives bound 10 and so 11 entries; a smaller size means that no list
// is in place.
constexpr std::size_t kMinBuiltList = 11;
constexpr std::size_t kLongNumber = 12;
constexpr int kMaxReplacements = 1 << 16;

TextField fieldOfKey(int k) {
  static constexpr std::array<TextField, 12> kFields = {A::BEZEICHNUNG1, A::BEZEICHNUNG2, A::BEZEICHNUNG3,
                                                        A::BEZEICHNUNG4, A::VK,           A::VK2,
                                                        A::VK3,          A::WARENGRUPPE,  A::EINHEIT,
                                                        A::ZUSATZ1,      A::ZUSATZ2,      A::EK};
  return k >= 0 && k < static_cast<int>(kFields.size()) ? kFields[static_cast<std::size_t>(k)] : A::NUMMER;
}

// The criteria that can start the list search, in the order it tries them;
// prices only with a value above 0.
struct FirstPassStep {
  int k;
  bool price;
};
constexpr FirstPassStep kFirstPass[] = {{kNumberKey, false}, {0, false}, {1, false}, {2, false}, {3, false},
                                        {4, true},           {5, true},  {6, true},  {7, false}, {8, false},
                                        {9, false},          {10, false}};

bool readField(const Library& lib, std::int64_t i, int k, std::string& out) {
  const TextField f = fieldOfKey(k);
  // The number goes through ReadArticleNumber so that a file scan sees the same width as the list
  // does.
  if (f.offset == A::NUMMER.offset) return ReadArticleNumber(lib, i, out);
  std::vector<std::uint8_t> bytes(f.width);
  if (!lib.store.article.readAt(i * static_cast<std::int64_t>(kArticleLength) + static_cast<std::int64_t>(f.offset),
                                bytes))
    return false;
  out = getText(bytes, 0, f.width);
  return true;
}

const std::vector<std::string>& numberList(const Library& lib) { return lib.records.articleNumberList; }
bool listBuilt(const Library& lib) { return numberList(lib).size() >= kMinBuiltList; }
// -1 for an empty list, which ends the loops and range checks over it at once.
std::int64_t listBound(const Library& lib) { return static_cast<std::int64_t>(numberList(lib).size()) - 1; }

// Takes a trailing "*" of the WARENGRUPPE criterion out of the mask while a
// search runs, and puts the field's bytes back on every way out.
class GroupPrefixMode {
 public:
  // The bytes are saved even without a "*", because BuildArticleList may strip the field later
  // while this object lives. "10*" becomes "10" with active() true; a lone "*" leaves the field
  // blank, so it no longer counts as a criterion.
  explicit GroupPrefixMode(Library& lib) : m_mask(lib.buffers.searchMask) {
    std::copy_n(m_mask.begin() + A::WARENGRUPPE.offset, A::WARENGRUPPE.width, m_saved.begin());
    const std::string group = trimBlanks(getText(m_mask, A::WARENGRUPPE));
    if (!group.empty() && group.back() == '*') {
      putText(m_mask, A::WARENGRUPPE, group.substr(0, group.size() - 1));
      m_active = true;
    }
  }
  ~GroupPrefixMode() { std::copy(m_saved.begin(), m_saved.end(), m_mask.begin() + A::WARENGRUPPE.offset); }
  // A copy would write the saved bytes back a second time, over whatever the mask holds by then.
  GroupPrefixMode(const GroupPrefixMode&) = delete;
  GroupPrefixMode& operator=(const GroupPrefixMode&) = delete;
  bool active() const { return m_active; }

 private:
  Record<kCustomerLength>& m_mask;
  std::array<std::uint8_t, A::WARENGRUPPE.width> m_saved{};
  bool m_active = false;
};

// numberKey: an upper-cased number criterion that counts as filled and
// matched when the record's number contains it (one not contained does not
// reject the record).
bool meetsMatchRule(ConstBytes rec, ConstBytes mask, bool groupPrefix, const std::string& numberKey) {
  bool filled = !numberKey.empty() && upperAscii(getText(rec, A::NUMMER)).find(numberKey) != std::string::npos;
  const std::string group = upperAscii(trimBlanks(getText(mask, A::WARENGRUPPE)));
  if (!group.empty()) {
    filled = true;
    const std::string own = upperAscii(trimBlanks(getText(rec, A::WARENGRUPPE)));
    // In prefix mode the criterion "10" accepts the groups "10", "100" and "210", otherwise only
    // "10".
    if (groupPrefix ? own.find(group) == std::string::npos : own != group) return false;
  }
  for (TextField f : {A::BEZEICHNUNG1, A::BEZEICHNUNG2, A::BEZEICHNUNG3, A::BEZEICHNUNG4, A::EINHEIT}) {
    const std::string c = trimBlanks(getText(mask, f));
    if (c.empty()) continue;
    filled = true;
    if (!containsUpper(getText(rec, f), c)) return false;
  }
  for (TextField f : {A::EK, A::VK, A::VK2, A::VK3}) {
    const std::string c = trimBlanks(getText(mask, f));
    if (c.empty()) continue;
    filled = true;
    // Prices are compared as text, not by value: "9,5" is contained in "19,50".
    if (getText(rec, f).find(c) == std::string::npos) return false;
  }
  // Stays false when no criterion was filled, so a blank mask matches no record instead of all of
  // them.
  return filled;
}

}  // namespace

bool MatchesPattern(std::string_view text, std::string_view candidate) {
  const std::string p = upperAscii(trimBlanks(text));
  if (p.find('*') == std::string::npos) return upperAscii(candidate).find(p) != std::string::npos;
  // The anchored tests need a trimmed candidate, since blanks at its ends would shift the anchor.
  // "*10" leaves "10" and accepts "1005"; "10*" leaves "10" and accepts "2010".
  const std::string c = upperAscii(trimBlanks(candidate));
  if (p.front() == '*') return c.starts_with(std::string_view(p).substr(1));
  return c.ends_with(std::string_view(p).substr(0, p.size() - 1));
}

std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement) {
  // In either case each replacement would leave a new match behind, and the text could grow with
  // every round.
  if (find.empty() || replacement.find(find) != std::string_view::npos) return text;
  // Each round searches from the start, so a match formed by a replacement is replaced too:
  // removing "ab" from "aabb" gives "ab", then an empty text. After 65536 rounds the rest stays as
  // it is.
  for (int i = 0; i < kMaxReplacements; ++i) {
    const auto p = text.find(find);
    if (p == std::string::npos) break;
    text.replace(p, find.size(), replacement);
  }
  return text;
}

bool ReadArticleNumber(const Library& lib, std::int64_t i, std::string& number) {
  // A length setting of 13 reads 14 bytes; from 20 on the width stays at 21, so nothing behind
  // NUMMER is read.
  const std::size_t width = std::min<std::size_t>(lib.settings.articleNumberLength + 1u, A::NUMMER.width);
  std::vector<std::uint8_t> bytes(width);
  // A negative index is refused before it can become a negative file offset. On failure number
  // keeps its old text.
  if (i < 0 ||
      !lib.store.article.readAt(i * static_cast<std::int64_t>(kArticleLength) + static_cast<std::int64_t>(A::NUMMER.offset), bytes))
    return false;
  number = getText(bytes, 0, width);
  return true;
}

void BuildArticleNumberList(Library& lib) {
  auto& list = lib.records.articleNumberList;
  // Cleared before the first check, so each early return leaves an empty list and the searches
  // fall back to the file.
  list.clear();
  const std::int64_t length = lib.store.article.length();
  if (length < 0) return;
  // Over the records that hold data: the holes of a sparse file would make
  // the list as long as the file claims.
  const std::int64_t count = lib.store.article.dataCount();
  const double records = count < lib.store.article.count() ? static_cast<double>(count)
                                                           : static_cast<double>(length) / static_cast<double>(kArticleLength);
  // When the data reach the end of the file, 4641 bytes count as 10.5 records; with the 10 spare
  // ones that rounds to bound 21, hence 22 entries.
  const auto bound = static_cast<std::size_t>(std::llround(records + double(kListSpare)));
  std::vector<std::string> built(bound + 1);
  std::string number;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!ReadArticleNumber(lib, i, number)) return;
    built[static_cast<std::size_t>(i)] = trimBlanks(number);
  }
  // Handed over only when complete, since a half-filled list would pass for a built one and hide
  // records.
  list = std::move(built);
}

std::int32_t FindInStringList(const Library& lib, std::int32_t start, const std::string& text) {
  const auto& list = numberList(lib);
  const std::int64_t bound = listBound(lib);
  // Also catches the empty list, whose bound of -1 would make the modulo below divide by zero.
  if (start < 0 || start > bound) return -1;
  const std::string key = trimBlanks(text);
  for (std::int64_t step = 0; step <= bound; ++step) {
    // Bound 20 and start 18 visit 18, 19, 20 and then 0 to 17.
    const std::int64_t i = (start + step) % (bound + 1);
    if (list[static_cast<std::size_t>(i)] == key) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t FindInArticleNumberList(const Library& lib, std::int32_t start, const std::string& text) {
  const auto& list = numberList(lib);
  if (start < 0) return -1;
  // No wrap-around here: BuildArticleList continues one past each hit and would otherwise collect
  // the same entries again without end.
  for (std::int64_t i = start; i <= listBound(lib); ++i)
    if (MatchesPattern(text, list[static_cast<std::size_t>(i)])) return static_cast<std::int32_t>(i);
  return -1;
}

bool FindArticleByNumber(Library& lib, const std::string& text, std::int32_t& n) {
  const std::string key = trimBlanks(text);
  // An empty key would equal the empty spare entries of the list, which stand for no record.
  if (key.empty()) return false;
  std::vector<std::string> keys{key};
  // "0400123456789" is tried as it is, then as "040012345678", then as "40012345678".
  if (key.size() > kLongNumber) {
    keys.push_back(key.substr(0, key.size() - 1));
    keys.push_back(NumberText(valueOfText(keys.back())));
  }
  const std::int64_t last = lib.store.article.dataCount() - 1;
  std::int64_t start = 0;
  std::string number;
  for (const std::string& k : keys) {
    if (listBuilt(lib)) {
      // The later keys start at the bound, but the wrap-around still covers the whole list.
      const std::int32_t i = FindInStringList(lib, static_cast<std::int32_t>(std::min<std::int64_t>(start, INT32_MAX)), k);
      if (i >= 0) {
        n = i;
        return true;
      }
      start = listBound(lib);
    }
    // After a miss in the list the scan starts at its bound: with bound 110 and last record 119 it
    // reads 110 to 119. If the file ends before the bound, only its last record is read; an empty
    // file has last at -1 and skips the loop.
    for (std::int64_t i = std::max<std::int64_t>(0, std::min(start, last)); i <= last; ++i) {
      if (!ReadArticleNumber(lib, i, number)) return false;
      if (number == k) {
        n = static_cast<std::int32_t>(i);
        return true;
      }
    }
  }
  return false;
}

bool FindArticleByField(Library& lib, int k, const std::string& text, std::int32_t& n) {
  const std::int64_t last = lib.store.article.dataCount() - 1;
  // n is both start and result, and keeps its value when nothing matches or a read fails.
  if (n < 0 || n > last) return false;
  std::string field;
  for (std::int64_t i = n; i <= last; ++i) {
    if (!readField(lib, i, k, field)) return false;
    if (MatchesPattern(text, field)) {
      n = static_cast<std::int32_t>(i);
      return true;
    }
  }
  return false;
}

bool BuildArticleList(Library& lib, bool firstOnly, std::int32_t& count, std::int32_t& n, bool& byNumber) {
  SearchStart() = 0;
  count = 0;
  auto& mask = lib.buffers.searchMask;
  const std::string number = trimBlanks(getText(mask, A::NUMMER));
  // An exact number ends the search before the mask is touched or a list file written, so
  // ArtList.TMP may still hold an earlier result when byNumber comes back true.
  if (!number.empty() && FindArticleByNumber(lib, number, n)) {
    byNumber = true;
    count = 1;
    return true;
  }

  const GroupPrefixMode prefix(lib);
  std::vector<std::int32_t> candidates;
  const FirstPassStep* driver = nullptr;
  byNumber = false;
  for (const FirstPassStep& step : kFirstPass) {
    const std::string criterion = trimBlanks(getText(mask, fieldOfKey(step.k)));
    if (criterion.empty() || (step.price && !(valueOfText(criterion) > 0))) continue;
    // Only the first usable criterion scans for candidates; the ones after it do not add any.
    driver = &step;
    for (std::int32_t pos = 0;; ++pos) {
      bool hit = false;
      if (step.k == kNumberKey && listBuilt(lib)) {
        pos = FindInArticleNumberList(lib, pos, criterion);
        hit = pos >= 0;
      } else {
        hit = FindArticleByField(lib, step.k, criterion, pos);
      }
      if (!hit) break;
      candidates.push_back(pos);
      // The ++pos of the loop would overflow here.
      if (pos == INT32_MAX) break;
    }
    break;
  }
  if (!WriteListFile(lib, kCandidateListFile, candidates)) return false;
  // meetsMatchRule looks for plain text and would not find "*10" in "1005". The stripped text
  // stays in the mask after the return, except for WARENGRUPPE, which prefix restores.
  if (driver != nullptr && !driver->price) {
    const TextField f = fieldOfKey(driver->k);
    putText(mask, f, ReplaceAll(getText(mask, f), "*", ""));
  }

  const auto listed = ReadListFile(lib, kCandidateListFile);
  if (!listed) return false;
  const std::string numberKey = upperAscii(trimBlanks(getText(mask, A::NUMMER)));
  std::vector<std::int32_t> results;
  for (std::int32_t r : *listed) {
    // Replaces the article buffer, which after a full run holds the last candidate and not
    // necessarily article n.
    LoadArticleRecord(lib, r);
    if (!meetsMatchRule(lib.buffers.article, mask, prefix.active(), numberKey)) continue;
    if (results.empty()) n = r;
    results.push_back(r);
    count = static_cast<std::int32_t>(results.size());
    byNumber = false;
    if (firstOnly) break;
  }
  if (!WriteListFile(lib, kArticleListFile, results)) return false;
  return count >= 1;
}

bool FindNextArticle(Library& lib, bool resume, std::int32_t& n, bool& byNumber) {
  const std::int64_t last = lib.store.article.dataCount() - 1;
  // A resumed search tests record n itself again, so a caller that wants the following hit must
  // pass a number beyond the last one.
  const std::int64_t start = std::min<std::int64_t>(resume ? n : 0, last);
  SearchStart() = static_cast<std::int32_t>(std::max<std::int64_t>(start, -1));
  auto& mask = lib.buffers.searchMask;
  const std::string number = trimBlanks(getText(mask, A::NUMMER));
  // The number is looked up in the whole file, whatever start is, and a hit here does not load the
  // article buffer.
  if (!number.empty() && FindArticleByNumber(lib, number, n)) {
    byNumber = true;
    return true;
  }
  if (start < 0) return false;
  const GroupPrefixMode prefix(lib);
  const std::string numberKey = upperAscii(number);
  Record<kArticleLength> rec{};
  for (std::int64_t i = start; i <= last; ++i) {
    if (!lib.store.article.read(i, rec)) return false;
    // Copied before the tests, so the buffer also takes on deleted and rejected records.
    lib.buffers.article = rec;
    if (isDeletedNumber(getText(rec, A::NUMMER))) continue;
    if (meetsMatchRule(rec, mask, prefix.active(), numberKey)) {
      n = static_cast<std::int32_t>(i);
      byNumber = false;
      return true;
    }
  }
  return false;
}

}  // namespace bex::merx
