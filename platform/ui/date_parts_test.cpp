/*
 * Checks the date edit's text arithmetic without creating a widget: three tables of cases and one
 * loop over caret places. The positions that LocateDateParts stores are 1-based, while carets and
 * selections are 0-based offsets, so many of the expected numbers are about that difference of
 * one. The selection tests run LocateDateParts first and feed its result to SelectDatePart, so
 * they also fail when locating is broken.
 */
#include "platform/ui/date_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace bex::ui {
namespace {

struct LocateCase {
  const char* name;
  std::u16string text;
  char16_t separator;
  // Preset in SecondSeparatorPos, so a row can show whether the old value survives: with 6 before,
  // "19.031997" leaves 6 although the text has one separator.
  int secondBefore;  // left from an earlier text
  int first;
  int second;
};

class LocateDatePartsTest : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateDatePartsTest, FindsTheSeparators) {
  const LocateCase& c = GetParam();
  DateParts parts;
  parts.SecondSeparatorPos = c.secondBefore;
  LocateDateParts(parts, c.text, c.separator);
  EXPECT_EQ(parts.FirstSeparatorPos, c.first);
  EXPECT_EQ(parts.SecondSeparatorPos, c.second);
}

// The lambda makes each row's name the end of its test name, so within a table the names must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, LocateDatePartsTest,
    testing::Values(LocateCase{"German", u"19.03.1997", u'.', 0, 3, 6},
                    LocateCase{"ShortParts", u"1.3.97", u'.', 0, 2, 4},
                    LocateCase{"Slashes", u"3/19/1997", u'/', 0, 2, 5},
                    LocateCase{"OtherSeparatorIgnored", u"3/19/1997", u'.', 0, 0, 0},
                    LocateCase{"NoSeparatorKeepsSecond", u"19031997", u'.', 6, 0, 6},
                    LocateCase{"OneSeparatorKeepsSecond", u"19.031997", u'.', 6, 3, 6},
                    LocateCase{"Empty", u"", u'.', 6, 0, 6},
                    LocateCase{"OnlySeparators", u"..", u'.', 0, 1, 2}),
    [](const testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

// A caret equal to a separator's 1-based position stands right behind that separator and still
// belongs to the part before it: 3 gives part 1 and 6 gives part 2, while 4 and 7 are the first
// carets of the next part.
TEST(PartAtCaretTest, CaretUpToTheFirstSeparatorIsTheFirstPart) {
  // 19.03.1997: the first separator is at 3, the second at 6 (1-based).
  const int expected[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
  // A text of ten characters has eleven caret places, one for each entry of expected.
  for (int caret = 0; caret <= 10; ++caret) {
    DateParts parts{1, 3, 6};
    PartAtCaret(parts, caret);
    EXPECT_EQ(parts.CurrentPart, expected[caret]) << "caret " << caret;
  }
}

struct SelectCase {
  const char* name;
  std::u16string text;
  int secondBefore;
  int part;
  std::u16string selected;
};

class SelectDatePartTest : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectDatePartTest, SelectsInsideTheText) {
  const SelectCase& c = GetParam();
  DateParts parts;
  // Set before locating, because LocateDateParts replaces it only when the text has a second
  // separator: "1.2" with 6 before reaches the selection with positions 2 and 6.
  parts.SecondSeparatorPos = c.secondBefore;
  LocateDateParts(parts, c.text, u'.');
  parts.CurrentPart = c.part;
  const PartSelection s = SelectDatePart(parts, static_cast<int>(c.text.size()));
  // The bounds are fatal checks because substr below throws for a start past the end, and a
  // negative length would turn into a huge count.
  ASSERT_LE(0, s.start);
  ASSERT_LE(s.start, s.end);
  ASSERT_LE(s.end, static_cast<int>(c.text.size()));
  EXPECT_EQ(c.text.substr(s.start, s.end - s.start), c.selected);
}

// With separators at 3 and 6, the month of "19.03.1997" is [3, 5) and the year [6, 10). Without
// separators both positions are 0, so the third part covers the whole text and the others are
// empty. A stale 6 on "1.2" is cut to the length 3: the second part is [2, 3), the third [3, 3).
INSTANTIATE_TEST_SUITE_P(
    Parts, SelectDatePartTest,
    testing::Values(SelectCase{"Day", u"19.03.1997", 0, 1, u"19"}, SelectCase{"Month", u"19.03.1997", 0, 2, u"03"},
                    SelectCase{"Year", u"19.03.1997", 0, 3, u"1997"}, SelectCase{"ShortDay", u"1.3.97", 0, 1, u"1"},
                    SelectCase{"ShortMonth", u"1.3.97", 0, 2, u"3"}, SelectCase{"ShortYear", u"1.3.97", 0, 3, u"97"},
                    // Texts with fewer separators than a date.
                    SelectCase{"NoSeparatorFirst", u"19031997", 0, 1, u""},
                    SelectCase{"NoSeparatorSecond", u"19031997", 0, 2, u""},
                    SelectCase{"NoSeparatorThird", u"19031997", 0, 3, u"19031997"},
                    SelectCase{"OneSeparatorSecond", u"19.031997", 0, 2, u""},
                    SelectCase{"StaleSecondPastTheEnd", u"1.2", 6, 2, u"2"},
                    SelectCase{"StaleSecondThird", u"1.2", 6, 3, u""}, SelectCase{"EmptyText", u"", 6, 3, u""}),
    [](const testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

struct TypedCase {
  const char* name;
  char32_t c;
  char separator;
  TypedCharUse use;
};

class TypedCharTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharTest, OnlyDigitsSeparatorBackspaceAndEnterPass) {
  const TypedCase& c = GetParam();
  EXPECT_EQ(useOfTypedChar(c.c, c.separator), c.use);
}

// The same character changes its use with the separator: the dot passes under '.' and is dropped
// under '/'. Of the control characters here, Backspace reaches the edit and Enter is a key press,
// while 0x16 is dropped like a letter.
INSTANTIATE_TEST_SUITE_P(
    Chars, TypedCharTest,
    testing::Values(TypedCase{"Zero", U'0', '.', TypedCharUse::ToEdit}, TypedCase{"Nine", U'9', '.', TypedCharUse::ToEdit},
                    TypedCase{"Separator", U'.', '.', TypedCharUse::ToEdit},
                    TypedCase{"Backspace", U'\b', '.', TypedCharUse::ToEdit},
                    TypedCase{"Enter", U'\r', '.', TypedCharUse::KeyPress},
                    TypedCase{"Letter", U'a', '.', TypedCharUse::Drop}, TypedCase{"Umlaut", U'ä', '.', TypedCharUse::Drop},
                    TypedCase{"Blank", U' ', '.', TypedCharUse::Drop},
                    TypedCase{"ForeignSeparator", U'/', '.', TypedCharUse::Drop},
                    TypedCase{"Minus", U'-', '.', TypedCharUse::Drop},
                    TypedCase{"ControlV", U'\x16', '.', TypedCharUse::Drop},
                    TypedCase{"SlashAsSeparator", U'/', '/', TypedCharUse::ToEdit},
                    TypedCase{"DotNotSeparator", U'.', '/', TypedCharUse::Drop}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bex::ui
