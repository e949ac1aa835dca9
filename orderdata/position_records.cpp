#include "orderdata/position_records.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "orderdata/library.h"
#include "orderdata/memo_store.h"
#include "orderdata/messages.h"
#include "orderdata/net_control.h"
#include "orderdata/visited_records.h"

namespace bex::merx {
namespace {

// A claim taken elsewhere between our claim and our test sends the search
// round again; this many rounds and the last slot found is handed out.
constexpr int kMaxSearchRounds = 16;

double recordsOf(const RecordFile& file) {
  const std::int64_t len = file.length();
  return len < 0 ? 0 : static_cast<double>(len) / static_cast<double>(file.recordLength());
}

// The images of a free position pair, as gap records and deleted positions get them.
Record<kPositionLength> freePosition() {
  Record<kPositionLength> p{};
  fillBlanks(p);
  putI32(p, TPositionRecord::ArticleLink, -1);
  putF64(p, TPositionRecord::Quantity, 1);
  putF64(p, TPositionRecord::Price, 0);
  putF64(p, TPositionRecord::Discount, 0);
  putF64(p, TPositionRecord::NextPosition, -1);
  return p;
}

Record<kPositionExtLength> freeExtension() {
  Record<kPositionExtLength> e{};
  fillBlanks(e);
  putI32(e, TPositionExtRecord::MemoLink, -1);
  putI32(e, TPositionExtRecord::Reserved4, -1);
  putText(e, TPositionExtRecord::Text8, "");
  putText(e, TPositionExtRecord::Text28, "");
  putF64(e, TPositionExtRecord::Factor, 1);
  return e;
}

// Record r of both files, gaps filled with free positions. Checked before
// either write, so that a refusal leaves no half pair.
bool writePair(Library& lib, std::int64_t r, ConstBytes position, ConstBytes extension) {
  Store& s = lib.store;
  const bool written = [&] {
    const auto guard = s.position.lockSaves();
    const auto guardExt = s.positionExt.lockSaves();
    const bool placeable = guard.held() && guardExt.held() && s.position.isOpen() && s.positionExt.isOpen() &&
                           r - s.position.count() <= kMaxGapRecords && r - s.positionExt.count() <= kMaxGapRecords;
    return placeable && s.position.write(r, position, freePosition()) &&
           s.positionExt.write(r, extension, freeExtension());
  }();
  // After the locks are given back: the alert stays open as long as the user lets it.
  if (!written) ShowLibraryMessage(0, 2);
  return written;
}

// A real record number to a record, when it is one: finite, above -1 and
// within what an int32 holds (the fraction is cut off).
bool toRecord(double n, std::int64_t& r) {
  if (!std::isfinite(n) || !(n > -1) || n >= 2147483648.0) return false;
  r = static_cast<std::int64_t>(std::trunc(n));
  return true;
}

enum class PositionLoad { Loaded, Blank, PastEnd };

// A whole record read lies in range: the file's length is asked only when the
// read fails, to tell a position past the end from an unreadable one.
PositionLoad loadPosition(Library& lib, double n) {
  const Store& s = lib.store;
  std::int64_t r = 0;
  Record<kPositionLength> position{};
  Record<kPositionExtLength> extension{};
  if (!toRecord(n, r)) {
    ClearPositionRecord(lib);
    return std::isfinite(n) && n > -1 ? PositionLoad::PastEnd : PositionLoad::Blank;
  }
  if (!s.position.read(r, position)) {
    ClearPositionRecord(lib);
    return n < recordsOf(s.position) ? PositionLoad::Blank : PositionLoad::PastEnd;
  }
  if (getI32(position, TPositionRecord::ArticleLink) == -1 || !s.positionExt.read(r, extension)) {
    ClearPositionRecord(lib);
    return PositionLoad::Blank;
  }
  lib.buffers.position = position;
  lib.buffers.positionExt = extension;
  const double factor = getF64(extension, TPositionExtRecord::Factor);
  if (factor <= 0) putF64(lib.buffers.positionExt, TPositionExtRecord::Factor, 1);
  return PositionLoad::Loaded;
}

}  // namespace

void LoadPositionRecord(Library& lib, double n) { loadPosition(lib, n); }

bool SavePositionRecord(Library& lib, double n) {
  std::int64_t r = 0;
  if (!toRecord(n, r)) {
    ShowLibraryMessage(0, 2);
    return false;
  }
  return writePair(lib, r, lib.buffers.position, lib.buffers.positionExt);
}

double FindFreePositionSlot(Library& lib) {
  const auto keptPosition = lib.buffers.position;
  const auto keptExtension = lib.buffers.positionExt;
  double& hit = lib.settings.lastPositionHit;
  for (int round = 0; round < kMaxSearchRounds; ++round) {
    double count = recordsOf(lib.store.position);
    // A hole in a sparse file holds no position: its first record is where
    // the free end of the file begins, as the end of a file without holes.
    const auto data = static_cast<double>(lib.store.position.dataCount());
    const bool holed = data < std::trunc(count);
    if (holed) count = data;
    // The settings may carry a fraction or any value at all: whole records only.
    const double last = std::isfinite(hit) ? std::trunc(hit) : 0;
    const double start = std::max(0.0, std::min(last, std::trunc(count)));
    const double end = std::max(count, 0.0);
    double p = start;
    bool found = false;
    for (; p <= end; p += 1) {
      if (!holed || p < data) {
        LoadPositionRecord(lib, p);
        if (getI32(lib.buffers.position, TPositionRecord::ArticleLink) != -1) continue;
      }
      if (!ClaimPositionSlot(lib, p)) {
        ClaimPositionSlot(lib, p);
        hit = p;
        found = true;
        break;
      }
    }
    if (!found) {
      // Another workstation claims at most one slot: one more than there are
      // slots always finds one that is not claimed.
      for (int tries = 0; ClaimPositionSlot(lib, p) && tries <= kMaxStationSlot; ++tries) p += 1;
      ClaimPositionSlot(lib, p);
      hit = p;
    }
    if (!lib.net.positionHeldElsewhere) break;
  }
  lib.buffers.position = keptPosition;
  lib.buffers.positionExt = keptExtension;
  return hit;
}

ChainEnd WalkPositionChain(Library& lib, double first, const std::function<bool(double)>& visit) {
  VisitedRecords visited;
  double p = first;
  for (;;) {
    if (!std::isfinite(p)) return ChainEnd::NotFinite;
    if (!(p > -1)) return ChainEnd::Complete;
    std::int64_t r = 0;
    if (!toRecord(p, r)) return ChainEnd::LinkPastEnd;
    if (visited.seen(r, [&] { return static_cast<std::int64_t>(recordsOf(lib.store.position)); }))
      return ChainEnd::Cycle;
    switch (loadPosition(lib, p)) {
      case PositionLoad::PastEnd: return ChainEnd::LinkPastEnd;
      // A free or unreadable position is no part of an order: the chain is broken there.
      case PositionLoad::Blank: return ChainEnd::Broken;
      case PositionLoad::Loaded: break;
    }
    // Taken before the visit: the visit may reuse the position buffers.
    const double next = getF64(lib.buffers.position, TPositionRecord::NextPosition);
    if (!visit(p)) return ChainEnd::Complete;
    p = next;
  }
}

void DeletePositionChain(Library& lib, double first) {
  WalkPositionChain(lib, first, [&](double p) {
    double& hit = lib.settings.lastPositionHit;
    const double record = std::trunc(p);
    hit = std::isfinite(hit) ? std::min(std::trunc(hit), record) : record;
    const std::int32_t memo = getI32(lib.buffers.positionExt, TPositionExtRecord::MemoLink);
    if (memo >= 0 && OpenPositionMemoFile(lib)) {
      DeleteMemoChain(lib, memo);
      CloseMemoFile(lib);
    }
    lib.buffers.position = freePosition();
    lib.buffers.positionExt = freeExtension();
    return writePair(lib, static_cast<std::int64_t>(std::trunc(p)), lib.buffers.position, lib.buffers.positionExt);
  });
}

double CopyPositionChain(Library& lib, double first) {
  if (!(first > -1)) return -1;
  struct Pair {
    Record<kPositionLength> position;
    Record<kPositionExtLength> extension;
  };
  std::vector<Pair> chain;
  const ChainEnd end = WalkPositionChain(lib, first, [&](double) {
    chain.push_back({lib.buffers.position, lib.buffers.positionExt});
    return true;
  });
  // A broken chain is not copied: the copy would be a different order.
  if (end != ChainEnd::Complete || chain.empty()) return -1;
  const std::int64_t start = lib.store.position.count();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    Pair& pair = chain[i];
    const std::int64_t r = start + static_cast<std::int64_t>(i);
    putF64(pair.position, TPositionRecord::NextPosition, i + 1 < chain.size() ? static_cast<double>(r + 1) : -1.0);
    const std::int32_t memo = getI32(pair.extension, TPositionExtRecord::MemoLink);
    if (memo >= 0 && OpenPositionMemoFile(lib)) {
      putI32(pair.extension, TPositionExtRecord::MemoLink, CopyMemoChain(lib, memo));
      CloseMemoFile(lib);
    }
    lib.buffers.position = pair.position;
    lib.buffers.positionExt = pair.extension;
    if (!writePair(lib, r, pair.position, pair.extension)) return -1;
  }
  return static_cast<double>(start);
}

}  // namespace bex::merx
