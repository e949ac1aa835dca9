/*
 * Holds the character functions and the trimming functions to tables of texts with their expected
 * results. Each text of the first table goes through validity, count and cut, and is then walked
 * character by character, so that characterOffset and characterLengthAt must agree with each other
 * and with the count.
 */
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

namespace bex {
namespace {

// Field widths, line limits, cut messages and the code-page export all count
// with these: a broken sequence is one character and the byte behind it stays.
TEST(Utf8, EveryTextCountsAndCutsByTheOneRule) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    std::size_t count;
    std::string firstTwo;
  };
  // The counts show where a broken sequence ends. E2 82 'x' is 2 characters, since 82 may follow
  // E2; ED A0 80 'x' is 4, since ED refuses A0 and each of the three bytes then stands alone. The
  // literal before "b" is split because a hex escape would take the b as another digit.
  const Case cases[] = {
      {"empty", "", true, 0, ""},
      {"ascii", "ab;c", true, 4, "ab"},
      {"umlaut", "Köln", true, 4, "Kö"},
      {"two and three bytes stay whole", "ä€x", true, 3, "ä€"},
      {"four bytes", "\xF0\x9F\x98\x80x", true, 2, "\xF0\x9F\x98\x80x"},
      {"lead byte before a separator", "\xE2;1", false, 3, "\xE2;"},
      {"two of three bytes", "\xE2\x82x", false, 2, "\xE2\x82x"},
      {"three of four bytes", "\xF0\x9F\x98;b", false, 3, "\xF0\x9F\x98;"},
      {"two of four, then an umlaut", "\xF0\x9F\xC3\xA4", false, 2, "\xF0\x9F\xC3\xA4"},
      {"cut sequence at the end", "x\xC3", false, 2, "x\xC3"},
      {"stray continuation bytes", "a\x80\xBF" "b", false, 4, "a\x80"},
      {"overlong two bytes", "\xC0\xAFx", false, 3, "\xC0\xAF"},
      {"overlong three bytes", "\xE0\x80\xAFx", false, 4, "\xE0\x80"},
      {"surrogate half", "\xED\xA0\x80x", false, 4, "\xED\xA0"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 4, "\xF4\x90"},
      {"no UTF-8 lead at all", "\xFF\xFE", false, 2, "\xFF\xFE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.name;
    EXPECT_EQ(characterCount(c.text), c.count) << c.name;
    EXPECT_EQ(firstCharacters(c.text, 2), c.firstTwo) << c.name;
    // The characters tile the text: each starts where the one before ended.
    std::size_t at = 0;
    for (std::size_t n = 0; n < c.count; ++n) {
      EXPECT_EQ(characterOffset(c.text, n), at) << c.name << " character " << n;
      at += characterLengthAt(c.text, at);
    }
    // Reaching the end exactly shows that count characters leave no byte over.
    EXPECT_EQ(at, c.text.size()) << c.name;
    // Asking for a character past the last one gives the size of the text, not an offset beyond
    // it.
    EXPECT_EQ(characterOffset(c.text, c.count + 1), c.text.size()) << c.name;
  }
}

TEST(Utf8, TrimmingTakesOnlyTheGivenBlanks) {
  struct Case {
    const char* name;
    std::string text;
    std::string blanks;
    std::string left, right, both;
  };
  // The strings with zero bytes are given their length, because construction from a bare literal
  // would end at the first zero. Trimming on the left leaves "7" and its padding alone, as the
  // text starts with no blank.
  const Case cases[] = {
      {"blanks", "  a b  ", " ", "a b  ", "  a b", "a b"},
      {"tab is no blank by default", "\ta ", " ", "\ta ", "\ta", "\ta"},
      {"tab and line ends when asked", "\t a\r\n", " \t\r\n", "a\r\n", "\t a", "a"},
      {"nothing but blanks", "   ", " ", "", "", ""},
      {"umlauts at the edges", " äöü ", " ", "äöü ", " äöü", "äöü"},
      {"zero bytes as padding", std::string("7 \0\0", 4), std::string(" \0", 2), std::string("7 \0\0", 4), "7", "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimmedLeft(c.text, c.blanks), c.left) << c.name;
    EXPECT_EQ(trimmedRight(c.text, c.blanks), c.right) << c.name;
    EXPECT_EQ(trimmed(c.text, c.blanks), c.both) << c.name;
  }
}

}  // namespace
}  // namespace bex
