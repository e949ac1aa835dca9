#include "orderdata/memo_store.h"

#include <algorithm>

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/record_fields.h"
#include "orderdata/visited_records.h"

namespace bex::merx {
namespace {

// Byte offsets within a block: the piece follows the 4-byte link, 4 + 61 = 65 is the second link,
// and 65 + 4 = 69 ends the block.
constexpr std::size_t kPrev = 0;
constexpr std::size_t kPiece = 4;
constexpr std::size_t kPieceField = 61;
constexpr std::size_t kNext = 65;
// Negative, so it is no block number, and different from the -1 of a free block.
constexpr std::int32_t kHeadMark = -10;
constexpr char kEsc = 27;
// Claims come one per workstation slot, so this many steps past the end
// always reach an unclaimed block.
constexpr std::int32_t kMaxClaimSkips = 100000;

// An all-zero block would have PrevBlock 0 and count as used, so both links are set to -1.
Record<kMemoBlockLength> freeBlock() {
  Record<kMemoBlockLength> block{};
  putI32(block, kPrev, -1);
  putI32(block, kNext, -1);
  return block;
}

std::int64_t blockCount(Library& lib) { return lib.store.memo.count(); }

// The walk's next block, or -1 where the chain ends or comes round again.
std::int64_t nextInChain(Library& lib, VisitedRecords& visited, std::int64_t n) {
  return n >= 0 && !visited.seen(n, [&] { return blockCount(lib); }) ? n : -1;
}

}  // namespace

void ClearMemoBlock(Library& lib) {
  auto& b = lib.buffers.memo;
  putI32(b, kPrev, -1);
  putText(b, kPiece, kPieceField, "");
  putI32(b, kNext, -1);
}

bool LoadMemoBlock(Library& lib, std::int64_t n) {
  auto& file = lib.store.memo;
  if (file.inRange(static_cast<double>(n)) && file.read(n, lib.buffers.memo) && getI32(lib.buffers.memo, kPrev) != -1)
    return true;
  // The cleared buffer has NextBlock -1, which ends the walk of callers that ignore the result.
  ClearMemoBlock(lib);
  return false;
}

bool SaveMemoBlock(Library& lib, std::int64_t n) {
  // Another workstation may hold the blocks between the end and n, claimed and
  // not yet written: they are filled with free blocks, never with zeros.
  static const auto kFree = freeBlock();
  if (lib.store.memo.write(n, lib.buffers.memo, kFree)) return true;
  ShowLibraryMessage(0, 2);
  return false;
}

std::int32_t FindFreeMemoBlock(Library& lib) {
  const auto kept = lib.buffers.memo;
  // The blocks that hold data: a hole in a sparse file holds no block, and
  // its first block is where the file's free end begins.
  const std::int64_t count = std::min<std::int64_t>(lib.store.memo.dataCount(), INT32_MAX - kMaxClaimSkips - 1);
  std::int64_t i = std::clamp<std::int64_t>(lib.records.memoSearchStart, 0, count);
  bool found = false;
  for (; i <= count; ++i) {
    const bool free = i >= count || !LoadMemoBlock(lib, i);
    if (free && !IsMemoBlockHeldElsewhere(lib, static_cast<std::int32_t>(i))) {
      ClaimMemoBlock(lib, static_cast<std::int32_t>(i));
      found = true;
      break;
    }
  }
  if (!found) {
    i = count + 1;
    for (std::int32_t skips = 0;
         skips < kMaxClaimSkips && IsMemoBlockHeldElsewhere(lib, static_cast<std::int32_t>(i)); ++skips)
      ++i;
    ClaimMemoBlock(lib, static_cast<std::int32_t>(i));
  }
  lib.records.memoSearchStart = static_cast<std::int32_t>(i);
  lib.buffers.memo = kept;
  return static_cast<std::int32_t>(i);
}

void DeleteMemoChain(Library& lib, std::int32_t head) {
  VisitedRecords visited;
  for (std::int64_t n = nextInChain(lib, visited, head); n >= 0;) {
    // A block that is free, missing or unreadable already ends the chain.
    if (!LoadMemoBlock(lib, n)) return;
    lib.records.memoSearchStart = std::min<std::int32_t>(lib.records.memoSearchStart, static_cast<std::int32_t>(n));
    const std::int32_t next = getI32(lib.buffers.memo, kNext);
    ClearMemoBlock(lib);
    SaveMemoBlock(lib, n);
    n = nextInChain(lib, visited, next);
  }
}

std::int32_t WriteMemoText(Library& lib, int width, std::int32_t oldHead, const std::string& input) {
  if (width <= 0) return oldHead;
  // Freed before the new text is stored, so its blocks can be taken again and the new head may
  // equal the old one.
  DeleteMemoChain(lib, oldHead);
  std::string text = trimBlanks(input);
  // With ESC in front, a full head piece has 60 characters and still fits the 61 of the field.
  const std::size_t w = std::min<std::size_t>(static_cast<std::size_t>(width), kMemoPieceWidth);
  std::int32_t head = -1;
  std::int32_t prev = kHeadMark;
  const auto store = [&](std::int32_t block, std::size_t k) {
    auto& b = lib.buffers.memo;
    putI32(b, kPrev, prev);
    std::string piece = block == head ? std::string(1, kEsc) : std::string();
    piece.append(text, 0, k);
    putText(b, kPiece, kPieceField, piece);
    putI32(b, kNext, -1);
    SaveMemoBlock(lib, block);
    // The predecessor is linked only after this block is written, so its link does not point to an
    // unwritten block.
    if (prev >= 0) {
      LoadMemoBlock(lib, prev);
      putI32(lib.buffers.memo, kNext, block);
      SaveMemoBlock(lib, prev);
    }
    prev = block;
    text.erase(0, k);
  };
  while (!text.empty()) {
    std::int32_t block = FindFreeMemoBlock(lib);
    if (head == -1) head = block;
    const auto crlf = text.find("\r\n");
    // A piece ends behind the first line end or at the width. With width 4, ten characters without
    // a line end go out as 4, 4 and 2.
    std::size_t p = crlf == std::string::npos ? text.size() : crlf + 2;
    while (w < p) {
      store(block, w);
      p -= w;
      block = FindFreeMemoBlock(lib);
    }
    store(block, p);
  }
  return head;
}

std::string ReadMemoText(Library& lib, std::int32_t head) {
  if (head < 0) return std::string();
  VisitedRecords visited;
  visited.seen(head, [&] { return blockCount(lib); });
  LoadMemoBlock(lib, head);
  std::string piece = getText(lib.buffers.memo, kPiece, kPieceField);
  const bool marked = !piece.empty() && piece.front() == kEsc;
  std::string text = marked ? piece.substr(1) : piece.append("\r\n");
  for (std::int64_t n = nextInChain(lib, visited, getI32(lib.buffers.memo, kNext));
       n >= 0 && text.size() < kMaxMemoText; n = nextInChain(lib, visited, getI32(lib.buffers.memo, kNext))) {
    LoadMemoBlock(lib, n);
    text += getText(lib.buffers.memo, kPiece, kPieceField);
    if (!marked) text += "\r\n";
  }
  if (text.size() > kMaxMemoText) text.resize(kMaxMemoText);
  return text;
}

std::int32_t CopyMemoChain(Library& lib, std::int32_t head) {
  if (head < 0) return -1;
  const std::int64_t first = blockCount(lib);
  VisitedRecords visited;
  for (std::int64_t n = nextInChain(lib, visited, head); n >= 0;) {
    LoadMemoBlock(lib, n);
    // A circle is copied once round and ends where it would come back; a link
    // to where the copy is written was beyond the end and ends the chain.
    n = nextInChain(lib, visited, getI32(lib.buffers.memo, kNext));
    if (n >= first) n = -1;
    const std::int64_t end = blockCount(lib);
    putI32(lib.buffers.memo, kNext, n >= 0 ? static_cast<std::int32_t>(end + 1) : -1);
    if (!SaveMemoBlock(lib, end)) break;
  }
  return static_cast<std::int32_t>(first);
}

}  // namespace bex::merx
