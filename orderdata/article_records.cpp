#include "orderdata/article_records.h"

#include <cmath>
#include <unordered_set>

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/number_counters.h"
#include "orderdata/record_io.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

// Reads record r of file; a live article goes into the article buffer (the
// buffer is touched only by a whole record). inRange: the record exists.
bool loadLive(Library& lib, const RecordFile& file, std::int64_t r, bool& inRange) {
  Record<kArticleLength> rec{};
  const RecordRead read = readRecord(file, static_cast<double>(r), rec);
  inRange = read != RecordRead::OutOfRange;
  if (read != RecordRead::Read || isDeletedNumber(getText(rec, TArticleRecord::NUMMER))) return false;
  lib.buffers.article = rec;
  return true;
}

bool descriptionsBlank(ConstBytes rec) {
  for (TextField f : {TArticleRecord::BEZEICHNUNG1, TArticleRecord::BEZEICHNUNG2, TArticleRecord::BEZEICHNUNG3,
                      TArticleRecord::BEZEICHNUNG4})
    if (!trimBlanks(getText(rec, f)).empty()) return false;
  return true;
}

// Message 29 for an almost empty new article; false when the user says "Nein".
bool confirmAlmostEmpty(Library& lib) {
  const auto& a = lib.buffers.article;
  if (!descriptionsBlank(a) || isDeletedNumber(getText(a, TArticleRecord::NUMMER)) || !lib.records.articleNotFound)
    return true;
  return ShowLibraryMessage(2, 29) != 2;
}

bool fillsGaps(const Library& lib) { return (lib.settings.optionWords[0] & 1) != 0; }

// The number of article i for the gap scan: from ArticleNumberList when it has
// the entry, else from the file; empty for a deleted or unreadable one.
std::string numberOfRecord(Library& lib, std::int64_t i) {
  const auto& list = lib.records.articleNumberList;
  if (i < static_cast<std::int64_t>(list.size())) {
    const std::string number = trimBlanks(list[static_cast<std::size_t>(i)]);
    return number == kDeletedMarker ? std::string() : number;
  }
  Record<21> field{};
  if (!lib.store.article.readAt(i * static_cast<std::int64_t>(kArticleLength) + 273, field)) return std::string();
  std::string number = trimBlanks(getText(field, 0, 21));
  if (number.rfind(kDeletedMarker, 0) == 0) return std::string();
  return number;
}

// The lowest number at or above the counter that no live article carries. The
// numbers are read once: rescanning the file after every hit would cost a
// full scan per used number.
std::optional<std::string> lowestFreeNumber(Library& lib) {
  double candidate = lib.counters.values[kArticleCounter];
  // The holes of a sparse file hold no article and no number.
  const std::int64_t count = lib.store.article.dataCount();
  std::unordered_set<double> used;
  for (std::int64_t i = 0; i < count; ++i)
    if (const std::string number = numberOfRecord(lib, i); !number.empty()) used.insert(valueOfText(number));
  for (std::int64_t step = 0; step <= count && used.count(candidate) != 0; ++step) candidate = candidate + 1;
  return exactNumberText(candidate, TArticleRecord::NUMMER.width);
}

bool writeArticle(Library& lib, RecordFile& file, std::int64_t n) {
  if (file.write(n, lib.buffers.article)) return true;
  ShowLibraryMessage(0, 2);
  return false;
}

}  // namespace

std::int64_t articleVatClass(ConstBytes article) {
  const double v = valueOfText(getText(article, TArticleRecord::UMSATZSTEUERSATZ));
  return static_cast<std::int64_t>(std::trunc(v));
}

void LoadArticleRecord(Library& lib, std::int32_t n) {
  bool inRange = false;
  const bool live = loadLive(lib, lib.store.article, n, inRange);
  if (inRange) lib.records.articleNewSlot = -1;
  else if (n >= 0) lib.records.articleNewSlot = n;
  lib.records.articleNotFound = !live;
  if (!live) ClearArticleRecord(lib);
}

void ClearArticleRecord(Library& lib) {
  auto& a = lib.buffers.article;
  fillBlanks(a);
  putText(a, TArticleRecord::UMSATZSTEUERSATZ, "0");
  putI16(a, TArticleRecord::Flags, 0);
  putF64(a, TArticleRecord::PartsList, -1);
  putF64(a, TArticleRecord::PriceDivisor, 1);
  putI32(a, TArticleRecord::Reserved265, -1);
  putI32(a, TArticleRecord::LANGTEXT, -1);
  putI32(a, TArticleRecord::BEMERKUNG, -1);
  if (lib.settings.optionBytes[0] == 0) putText(a, TArticleRecord::NUMMER, "");
}

bool AssignArticleNumber(Library& lib) {
  auto& a = lib.buffers.article;
  if (!fillsGaps(lib)) {
    const auto number = handOutNumber(lib.counters, lib.counters.values[kArticleCounter],
                                      TArticleRecord::NUMMER.width, lib.paths.data, lib.networkMode);
    if (number) putText(a, TArticleRecord::NUMMER, *number);
    return number.has_value();
  }
  // Under the save lock: another instance saving meanwhile could take the
  // same free number.
  const auto guard = lib.store.article.lockSaves();
  if (!guard.held()) return false;
  const auto number = lowestFreeNumber(lib);
  if (number) putText(a, TArticleRecord::NUMMER, *number);
  return number.has_value();
}

bool SaveArticleRecord(Library& lib, std::int32_t& n) {
  if (!confirmAlmostEmpty(lib)) return false;
  RecordFile& file = lib.store.article;
  auto& a = lib.buffers.article;
  std::int64_t target = n;
  const bool written = [&] {
    const auto guard = file.lockSaves();
    if (!guard.held()) return false;
    const std::string number = trimBlanks(getText(a, TArticleRecord::NUMMER));
    if (number.empty()) {
      if (!AssignArticleNumber(lib)) return false;
    } else if (!fillsGaps(lib)) {
      noteGivenNumber(lib.counters, lib.counters.values[kArticleCounter], valueOfText(number), lib.paths.data,
                      lib.networkMode);
    }
    return placeRecordAt(file, target, lib.records.articleNewSlot, a);
  }();
  // After the lock is given back: the alert stays open as long as the user lets it.
  if (!written) {
    ShowLibraryMessage(0, 2);
    return false;
  }
  auto& list = lib.records.articleNumberList;
  if (target < static_cast<std::int64_t>(list.size()))
    list[static_cast<std::size_t>(target)] = trimBlanks(getText(a, TArticleRecord::NUMMER));
  lib.records.articleNotFound = false;
  n = static_cast<std::int32_t>(target);
  return true;
}

void LoadDirectArticleRecord(Library& lib, std::int32_t link) {
  const std::int64_t r = std::llabs(static_cast<std::int64_t>(link)) - 10;
  bool inRange = false;
  const bool live = loadLive(lib, lib.store.direct, r, inRange);
  lib.records.articleNotFound = !live;
  if (!live) ClearArticleRecord(lib);
  // A direct article is always priced per piece.
  putF64(lib.buffers.article, TArticleRecord::PriceDivisor, 1);
}

bool SaveDirectArticleRecord(Library& lib, std::int32_t link) {
  const std::int64_t r = std::llabs(static_cast<std::int64_t>(link)) - 10;
  if (!confirmAlmostEmpty(lib)) return false;
  putF64(lib.buffers.article, TArticleRecord::PriceDivisor, 1);
  if (r < 0) {
    ShowLibraryMessage(0, 2);
    return false;
  }
  if (!writeArticle(lib, lib.store.direct, r)) return false;
  lib.records.articleNotFound = false;
  return true;
}

bool SaveArticleCopy(Library& lib, std::int32_t n) {
  const auto kept = lib.buffers.article;
  lib.buffers.article = lib.buffers.articleSecond;
  const bool written = SaveArticleRecord(lib, n);
  lib.buffers.article = kept;
  return written;
}

}  // namespace bex::merx
