#pragma once
// Text helpers on UTF-8 strings. Positions and counts are characters, not bytes
// (an umlaut is one; a broken sequence is one too and keeps its bytes), and
// start at 1. They never throw: a position below 1 counts as 1, one beyond the
// end gives the empty text, a count past the end stops there.
// The helpers marked "cut" first shorten every text argument to 200 characters, so
// their results are at most 200 characters long as well.
#include <string>
#include <string_view>

namespace bex::app {

// The number of characters of s.
int CharLength(std::string_view s);

// At most count characters of s from position index on.
std::string MidStr(std::string_view s, int index, int count);
// The characters from position from to position to, both included.
std::string MidStrRange(std::string_view s, int from, int to);
// The first n characters.
std::string LeftStr(std::string_view s, int n);
// The last n characters; all of s when n >= its length, empty when n <= 0.
std::string RightStr(std::string_view s, int n);
// The position of the first sub in s at or after start (start <= 0 counts as 1);
// 0 when there is none or sub is empty.
int InStr(int start, std::string_view s, std::string_view sub);
// Cut. The position of the last sub in s at or after start; 0 when there is none
// or sub is empty.
int InStrRev(int start, std::string_view s, std::string_view sub);
// Cut. The characters of s in reverse order.
std::string ReverseStr(std::string_view s);
// Cut. Replaces old by new until s holds no old, searching again from the start
// after each replacement and cutting after each step. An empty old changes
// nothing. When new contains old, each occurrence of old is replaced once, left
// to right, instead of without end.
std::string ReplaceStr(std::string_view s, std::string_view oldText, std::string_view newText);
// Cut. Without leading blanks (only the blank character).
std::string LTrimStr(std::string_view s);
// Cut. Without trailing blanks.
std::string RTrimStr(std::string_view s);
// Cut. Without leading and trailing blanks.
std::string TrimStr(std::string_view s);
// s without its last n characters; empty when s is shorter than n.
std::string CutRightStr(std::string_view s, int n);
// s with pad appended until it is at least width characters long (it may end
// longer by part of the last pad). An empty pad leaves s as it is; a width above
// 255, the longest text a field holds, counts as 255.
std::string PadRightStr(std::string_view s, std::string_view pad, int width);

}  // namespace bex::app
