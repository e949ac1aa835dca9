#pragma once
// The library's texts are Windows-1252 bytes, as the invoicing program's files
// hold them. Source literals are UTF-8, so every text the library itself
// writes or compares passes through toWindows1252 once.
#include <string>
#include <string_view>

namespace bex::merx {

// Characters outside Windows-1252 become "?"; malformed UTF-8 bytes too.
std::string toWindows1252(std::string_view utf8);

// "**gelöscht**" in Windows-1252: the number text of a deleted record.
inline const std::string kDeletedMarker = "\x2A\x2A\x67\x65\x6C\xF6\x73\x63\x68\x74\x2A\x2A";

// Only a-z change: the invoicing program's upper-casing leaves umlauts alone.
std::string upperAscii(std::string_view text);

}  // namespace bex::merx
