/*
 * Pins down the string functions of bex::app, which count positions and lengths in characters of
 * UTF-8 text, starting at 1, and not in bytes. The tests are mainly tables of cases: a row carries
 * a name, a result and the wanted value, and one loop compares them, so a failure names its row
 * and the remaining rows still run. Where a row has a got column, the call runs while the array is
 * being built, before the loop starts. Long inputs come from repeat and probe the limits of 200
 * characters and, for padding, a width of 255.
 */
#include "app/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace bex::app {
namespace {

// The count is of pieces, not bytes: repeat("ä", 230) is 230 characters in 460 bytes, which lets
// the limit tests tell characters from bytes. A count of 0 or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(CharLength, CountsCharactersNotBytes) {
  struct Case { const char* s; int length; };
  // The literal with the stray byte is split in two because a hex escape swallows the hex digits
  // after it, and b is one. That byte counts as one character, so the row gives 3.
  const Case cases[] = {{"", 0}, {"abc", 3}, {"Größe", 5}, {"ÄÖÜäöüß", 7}, {"€", 1}, {"a\xFF" "b", 3}};
  for (const Case& c : cases) EXPECT_EQ(CharLength(c.s), c.length) << c.s;
}

TEST(Copying, MidLeftRightCutRight) {
  struct Case { const char* name; std::string got; std::string want; };
  // A start below 1 is moved to 1 without shortening the count: MidStr("abc", -5, 2) still yields
  // two characters. MidStrRange takes a last position instead of a count, so 2 to 4 of "abcdef" is
  // "bcd". The 260 characters taken from 300 show that RightStr has no 200-character limit.
  const Case cases[] = {
      {"MidStr inside", MidStr("abcdef", 2, 3), "bcd"},
      {"MidStr umlauts", MidStr("Müller", 2, 3), "üll"},
      {"MidStr index below 1 starts at 1", MidStr("abc", 0, 2), "ab"},
      {"MidStr negative index", MidStr("abc", -5, 2), "ab"},
      {"MidStr beyond the end", MidStr("abc", 4, 1), ""},
      {"MidStr count past the end", MidStr("Größe", 3, 200), "öße"},
      {"MidStr count 0", MidStr("abc", 1, 0), ""},
      {"MidStr negative count", MidStr("abc", 1, -1), ""},
      {"MidStr keeps an invalid byte whole", MidStr("a\xFF" "b", 2, 1), "\xFF"},
      {"MidStrRange both inclusive", MidStrRange("abcdef", 2, 4), "bcd"},
      {"MidStrRange umlauts", MidStrRange("Äpfelsaft", 1, 5), "Äpfel"},
      {"MidStrRange to before from", MidStrRange("abcdef", 4, 2), ""},
      {"LeftStr", LeftStr("Äpfel", 1), "Ä"},
      {"LeftStr longer than s", LeftStr("abc", 10), "abc"},
      {"LeftStr 0", LeftStr("abc", 0), ""},
      {"RightStr", RightStr("Größe", 3), "öße"},
      {"RightStr n beyond length", RightStr("abc", 5), "abc"},
      {"RightStr n equal length", RightStr("abc", 3), "abc"},
      {"RightStr 0", RightStr("abc", 0), ""},
      {"RightStr negative", RightStr("abc", -1), ""},
      {"RightStr of a long text keeps all n", RightStr(repeat("x", 300), 260), repeat("x", 260)},
      {"CutRightStr shorter than n", CutRightStr("ab", 3), ""},
      {"CutRightStr one", CutRightStr("abc", 1), "ab"},
      {"CutRightStr umlaut at the end", CutRightStr("Maß", 1), "Ma"},
      {"CutRightStr all", CutRightStr("abc", 3), ""},
      {"CutRightStr 0", CutRightStr("abc", 0), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// A broken sequence is one character that keeps its bytes, as in field widths
// and the code-page export; valid characters of every length stay whole.
TEST(Copying, BrokenSequencesAreOneCharacterAndComeBackUnchanged) {
  struct Case { const char* name; std::string got; std::string want; };
  // "\xE2\x82" is the start of the three-byte "€"; the x after it ends the sequence, so two
  // characters are counted. The string with the zero byte is built with an explicit length, since
  // construction from a plain literal would stop at the zero.
  const Case cases[] = {
      {"CharLength of two of three bytes", std::to_string(CharLength("\xE2\x82x")), "2"},
      {"LeftStr keeps the broken sequence whole", LeftStr("\xE2\x82x", 1), "\xE2\x82"},
      {"MidStr after three of four bytes", MidStr("\xF0\x9F\x98;1", 2, 1), ";"},
      {"ReverseStr moves it as one", ReverseStr("a\xF0\x9F\x98;"), ";\xF0\x9F\x98" "a"},
      {"InStr counts it as one", std::to_string(InStr(1, "\xE2\x82;1", ";")), "2"},
      {"ReverseStr of two, three and four bytes", ReverseStr("ä€\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80€ä"},
      {"a zero byte is a character", LeftStr(std::string("a\0b", 3), 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Searching, InStrAndInStrRev) {
  struct Case { const char* name; int got; int want; };
  // Results are positions from the front of the text, not from the start argument, and 0 means no
  // match. For InStrRev the start is a lower bound: the last "bc" of "abcabc" is at 5, so start 5
  // finds it and start 6 finds nothing. In the last row the slash is character 201, one past the
  // part that is searched.
  const Case cases[] = {
      {"InStr start 0", InStr(0, "abcabc", "bc"), 2},
      {"InStr start 3", InStr(3, "abcabc", "bc"), 5},
      {"InStr start on the match", InStr(2, "abcabc", "bc"), 2},
      {"InStr empty sub", InStr(1, "abcabc", ""), 0},
      {"InStr not there", InStr(1, "abcabc", "x"), 0},
      {"InStr start past the end", InStr(7, "abcabc", "c"), 0},
      {"InStr negative start", InStr(-4, "abcabc", "a"), 1},
      {"InStr counts umlauts as one", InStr(1, "Straße Maß", "Maß"), 8},
      {"InStr after an umlaut", InStr(6, "Straße Maß", "ß"), 10},
      {"InStrRev path", InStrRev(1, "C:\\A\\B", "\\"), 5},
      {"InStrRev slash path", InStrRev(1, "/vodi/man1/1997", "/"), 11},
      {"InStrRev last occurrence", InStrRev(1, "abcabc", "bc"), 5},
      {"InStrRev start after the last", InStrRev(6, "abcabc", "bc"), 0},
      {"InStrRev start on the last", InStrRev(5, "abcabc", "bc"), 5},
      {"InStrRev start 0", InStrRev(0, "abcabc", "a"), 4},
      {"InStrRev umlauts", InStrRev(1, "Straße Maß", "ß"), 10},
      {"InStrRev empty sub", InStrRev(1, "abc", ""), 0},
      {"InStrRev not there", InStrRev(1, "abc", "x"), 0},
      {"InStrRev sees only the first 200 characters", InStrRev(1, repeat("a", 200) + "/b", "/"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Reverse, ReversesCharacters) {
  EXPECT_EQ(ReverseStr("Müll"), "llüM");
  EXPECT_EQ(ReverseStr(""), "");
  // The input has 201 characters. It is cut to 200 before the reversal, so the y is lost and the x
  // comes first; reversing before the cut would put the y in front.
  EXPECT_EQ(ReverseStr(repeat("ä", 199) + "xy"), "x" + repeat("ä", 199));
}

TEST(Replace, Cases) {
  struct Case { const char* name; std::string s, oldText, newText, want; };
  // After a replacement the search begins at the front again, so taking "ab" out of "aabb" leaves
  // "ab", which is found in turn and leaves nothing. A new text that contains the old one would
  // keep that going forever; the two rows for it expect a single replacement. In the growth row
  // the 230 letters are cut to 200, then a step turns one a into two b and drops one a at the end,
  // so 100 steps give 200 b.
  const Case cases[] = {
      {"comma to point", "1.234,56", ",", ".", "1.234.56"},
      {"point to comma", "12.5", ".", ",", "12,5"},
      {"every occurrence", "a,b,c", ",", ";", "a;b;c"},
      {"umlaut by two letters", "Maße", "ß", "ss", "Masse"},
      {"letters by umlaut", "Masse", "ss", "ß", "Maße"},
      {"empty old changes nothing", "abc", "", "x", "abc"},
      {"no occurrence", "abc", "x", "y", "abc"},
      {"search starts again at the front", "aabb", "ab", "", ""},
      {"replacement holding old ends", "a.b", ".", "..", "a..b"},
      {"replacement holding old, whole text", "x", "x", "xx", "xx"},
      {"growth is cut after each step", repeat("a", 230), "a", "bb", repeat("b", 200)},
      {"long text is cut first", repeat("ä", 230), "x", "y", repeat("ä", 200)},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceStr(c.s, c.oldText, c.newText), c.want) << c.name;
}

TEST(Trim, BlanksOnlyAndCut) {
  struct Case { const char* name; std::string got; std::string want; };
  // The order of cutting and trimming shows in the row with 199 x, two blanks and a y. The cut to
  // 200 removes the y and one blank, and trimming then removes the other blank. Trimming first
  // would find the y at the end and leave a blank behind.
  const Case cases[] = {
      {"LTrimStr", LTrimStr("  Öl  "), "Öl  "},
      {"RTrimStr", RTrimStr("  Öl  "), "  Öl"},
      {"TrimStr", TrimStr("  Öl  "), "Öl"},
      {"TrimStr only blanks", TrimStr("    "), ""},
      {"tab is no blank", TrimStr("\tÖl\t"), "\tÖl\t"},
      {"TrimStr of 230 characters cut to 200", TrimStr(repeat("x", 230)), repeat("x", 200)},
      {"cut counts umlauts as one", TrimStr(repeat("ä", 230)), repeat("ä", 200)},
      {"cut comes before trimming", RTrimStr(repeat("x", 199) + "  y"), repeat("x", 199)},
      {"LTrimStr cut", LTrimStr(" " + repeat("ü", 230)), repeat("ü", 199)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Pad, Cases) {
  struct Case { const char* name; std::string got; std::string want; };
  // The pad is appended whole while the text is shorter than the width: "ab" with "xyz" to width 4
  // becomes "abxyz", five characters. An empty pad could never reach the width, so the text has to
  // come back as it is.
  const Case cases[] = {
      {"pads to width", PadRightStr("ab", " ", 5), "ab   "},
      {"may end longer by part of the pad", PadRightStr("ab", "xyz", 4), "abxyz"},
      {"already wide enough", PadRightStr("abcdef", ".", 3), "abcdef"},
      {"umlauts count as one", PadRightStr("Ä", "ö", 3), "Äöö"},
      {"empty pad leaves s", PadRightStr("ab", "", 10), "ab"},
      {"width above 255 counts as 255", PadRightStr("", ".", 100000), repeat(".", 255)},
      {"negative width", PadRightStr("ab", ".", -3), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
}  // namespace bex::app
