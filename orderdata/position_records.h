#pragma once
// Positions: TPositionRecord (36 bytes, Position.QMV or KASSE_P.QMV) and
// TPositionExtRecord (46 bytes, Positio2.QMV or KASSE2_P.QMV), one record
// number for both. An order's positions form a chain through NextPosition,
// -1 ending it; an article link of -1 marks a free record. Record numbers are
// reals: they are range-checked as reals before they are truncated, and a
// chain read from the file is walked with a bound, since a damaged file can
// link in a circle or past its end.
#include <cstdint>
#include <functional>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"
#include "orderdata/store.h"

namespace bex::merx {

struct Library;

struct TPositionRecord {
  static constexpr std::size_t kLength = kPositionLength;
  // >= 0 article record; -1 free; <= -2 direct article |link| - 10.
  static constexpr Int32Field ArticleLink{0};
  static constexpr RealField Quantity{4};
  static constexpr RealField Price{12};         // per price unit of the article
  static constexpr RealField Discount{20};      // percent
  static constexpr RealField NextPosition{28};  // -1 last
};

struct TPositionExtRecord {
  static constexpr std::size_t kLength = kPositionExtLength;
  static constexpr Int32Field MemoLink{0};  // first block in Pos_Memo.QMV, -1 none
  static constexpr Int32Field Reserved4{4};
  static constexpr TextField Text8{8, 20};
  static constexpr TextField Text28{28, 10};
  static constexpr RealField Factor{38};  // a loaded value <= 0 counts as 1
};

// P_POSITIONENLADEN: position n into both buffers, or the blank position (out
// of range, NaN, free record, read error).
void LoadPositionRecord(Library& lib, double n);
// P_POSITIONENSPEICHERN: both buffers as position n. Records between the end
// and n get the free position image (at most part 1's gap cap). True only
// when both records were written; false after message 2, and for a number
// that is negative, not finite or past the cap.
bool SavePositionRecord(Library& lib, double n);
// P_POSITIONENFINDE: a free position record, claimed for this workstation;
// the buffers are unchanged. Returns LastPositionHit.
double FindFreePositionSlot(Library& lib);
// ClearPositionRecord(lib) is declared in store.h.

void DeletePositionChain(Library& lib, double first);
// The first record of the copy, -1 for an empty chain.
double CopyPositionChain(Library& lib, double first);

enum class ChainEnd {
  Complete,    // reached a next position of -1 or below
  Cycle,       // a position came round again
  LinkPastEnd, // a next position at or beyond the end of the file
  NotFinite,   // a next position that is NaN or infinite
  Broken,      // a free position, or one whose records cannot be read
};

// Walks the chain from first: loads each position (LoadPositionRecord) and
// calls visit(p); visit returning false stops the walk (Complete). Stops at
// the first revisit and at the first free or unreadable position, which it
// does not visit.
ChainEnd WalkPositionChain(Library& lib, double first, const std::function<bool(double)>& visit);

}  // namespace bex::merx
