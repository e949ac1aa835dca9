/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions, first with texts that
 * survive the round trip, then with input that cannot be converted and has to leave replacements
 * without losing its neighbours.
 */
#include "platform/intl/code_page.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"

namespace bex::intl {
namespace {
using bex::testing::expectRefusal;
struct Case {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string utf8;
  std::string bytes;
};

class Windows1252 : public ::testing::TestWithParam<Case> {};

// One table serves both directions, so a case belongs here only if it converts back without loss.
TEST_P(Windows1252, BothWays) {
  EXPECT_EQ(fromUtf8(GetParam().utf8, kWindows1252), GetParam().bytes);
  EXPECT_EQ(toUtf8(GetParam().bytes, kWindows1252), GetParam().utf8);
}

// "Long" is more than twice append()'s buffer of 4096 bytes and ends in a character whose length
// differs between the encodings.
INSTANTIATE_TEST_SUITE_P(
    Texts, Windows1252,
    ::testing::Values(Case{"Empty", "", ""}, Case{"Ascii", "Konto 1200;", "Konto 1200;"},
                      Case{"Umlauts", "Köln Äß", "K\xF6ln \xC4\xDF"}, Case{"Euro", "12 €", "12 \x80"},
                      Case{"Long", std::string(10000, 'x') + "ü", std::string(10000, 'x') + "\xFC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, CharactersThePageLacksBecomeTheReplacementAndNothingIsLost) {
  // The literals are split because a hex escape would otherwise take the following "b" as another
  // digit.
  EXPECT_EQ(fromUtf8("a\xE2\x82\xBD" "b\xF0\x9F\x98\x80" "c", kWindows1252), "a?b?c");  // rouble sign, emoji
  EXPECT_EQ(fromUtf8("x\xFFy", kWindows1252), "x?y");                               // not UTF-8
  EXPECT_EQ(fromUtf8("end\xC3", kWindows1252), "end?");                             // cut sequence
}

// A broken sequence is one replacement, and whatever follows it stays.
TEST(CodePage, BrokenSequencesGiveOneReplacementAndTheNextByteIsReadAfresh) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;
  };
  // A sequence counts as one only as far as its bytes are valid together. E2 82 may begin a
  // character and gives one "?", while A0 may not follow ED, so ED A0 80 falls into three.
  const Case cases[] = {
      {"lead byte before a separator", "Ende\xE2;1200;", "Ende?;1200;"},
      {"lead byte before digits", "Ende\xE2" "1200", "Ende?1200"},
      {"two of three bytes", "a\xE2\x82x", "a?x"},
      {"three of four bytes", "a\xF0\x9F\x98;b", "a?;b"},
      {"two of four, then an umlaut", "\xF0\x9F\xC3\xA4", "?\xE4"},
      {"stray continuation bytes", "a\x80\xBF" "b", "a??b"},
      {"overlong lead", "\xC0\xAFx", "??x"},
      {"surrogate half", "\xED\xA0\x80x", "???x"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80x", "????x"},
      {"broken at the end", "x\xE2\x82", "x?"},
  };
  for (const Case& c : cases) EXPECT_EQ(fromUtf8(c.utf8, kWindows1252), c.bytes) << c.name;
}

TEST(CodePage, BytesThePageLeavesUndefinedReadAsReplacementCharacter) {
  EXPECT_EQ(toUtf8("a\x81" "b", kWindows1252), "a\xEF\xBF\xBD" "b");
}

TEST(CodePage, UnknownPageIsRefused) {
  expectRefusal([&] { fromUtf8("x", "NO-SUCH-PAGE"); }, "Zeichensatz NO-SUCH-PAGE ist nicht verfügbar.");
}
}  // namespace
}  // namespace bex::intl
