#pragma once
// Memo texts of articles and positions: chains of 69-byte blocks (int32
// PrevBlock, text Piece 61, int32 NextBlock) in Ar_Memo.QMV or Pos_Memo.QMV,
// whichever the caller opened on the memo channel. A block is free exactly
// when PrevBlock is -1; the head of a chain written here has PrevBlock -10 and
// a piece that begins with ESC. Links read from the file are range-checked,
// and every walk ends at the first block that comes round again, so a chain
// that runs in a circle is walked once.
#include <cstdint>
#include <string>

namespace bex::merx {

struct Library;

inline constexpr std::size_t kMemoPieceWidth = 59;
inline constexpr std::size_t kMaxMemoText = 32000;

// Replaces the chain at oldHead (-1 none) by a new chain holding text (blanks
// trimmed at both ends) in pieces of at most `width` characters (above 59
// counts as 59); returns the new head, -1 for an empty text. Width 0 would
// never take a character: it is refused, nothing changes, and oldHead is
// returned.
std::int32_t WriteMemoText(Library& lib, int width, std::int32_t oldHead, const std::string& text);
// The chain's text, at most 32,000 characters; empty for a negative head.
std::string ReadMemoText(Library& lib, std::int32_t head);
void DeleteMemoChain(Library& lib, std::int32_t head);
// Appends a copy of the chain at the end of the file; its head, -1 for none.
std::int32_t CopyMemoChain(Library& lib, std::int32_t head);

// True when a used block was read; otherwise the buffer holds a free block.
bool LoadMemoBlock(Library& lib, std::int64_t n);
bool SaveMemoBlock(Library& lib, std::int64_t n);  // false after message 2
void ClearMemoBlock(Library& lib);
// A free block no other workstation has claimed, claimed now for this one.
std::int32_t FindFreeMemoBlock(Library& lib);

}  // namespace bex::merx
