/*
 * Checks the conversions between the program and the order-data library: the splitting of the
 * totals text, the signed low word and the change of code page, each without the library. The last
 * test calls the real library and needs a folder to initialise it with.
 */
#include "exchange/order_data.h"

#include <gtest/gtest.h>

#include "platform/base/test_files.h"

namespace bex::exchange {
namespace {
struct SplitCase {
  const char* name;
  const char* text;
  double value0;
  std::array<double, 10> values;
};

class SplitImportValues : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitImportValues, PiecesGoToTheirValues) {
  const ImportValues v = splitImportValues(GetParam().text);
  EXPECT_EQ(v.value0, GetParam().value0);
  // Compares all ten values, so a piece that is missing must have left its 0.
  EXPECT_EQ(v.values, GetParam().values);
}

// The name of a case becomes part of the test's name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitImportValues,
    ::testing::Values(
        SplitCase{"ClassZeroAt15Percent", "115;115;15;0;0;0;0;0;0;0;0;", 115, {115, 15, 0, 0, 0, 0, 0, 0, 0, 0}},
        SplitCase{"NoSemicolon", "115", 0, {}},
        SplitCase{"Empty", "", 0, {}},
        SplitCase{"TextAfterTheLastSemicolonIsIgnored", "10;7.5;2", 10, {7.5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        SplitCase{"NotANumberReadsZero", "x;1;;2;", 0, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
        SplitCase{"PiecesBeyondTheEleventhAreIgnored", "0;1;2;3;4;5;6;7;8;9;10;11;12;", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        SplitCase{"FractionsAndSigns", "-119.5;-119.5;-19.08;0;0;0;0;0;0;0;0;", -119.5,
                  {-119.5, -19.08, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LowWord, KeepsTheLow16BitsSigned) {
  struct Case {
    std::int32_t result;
    std::int16_t word;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{-1, -1}, Case{0x1FFFF, -1}, Case{65536, 0}, Case{32768, -32768},
                        Case{0x7FFF, 32767}, Case{0x12340005, 5}})
    EXPECT_EQ(lowWord(c.result), c.word) << c.result;
}

TEST(LibraryText, GoesAsWindows1252AndComesBackAsUtf8CutTo255Characters) {
  EXPECT_EQ(toLibraryText("{KUNDEN.NUMMER}"), "{KUNDEN.NUMMER}");
  EXPECT_EQ(toLibraryText("Müller 5 €"), "M\xFCller 5 \x80");
  EXPECT_EQ(toLibraryText("Rubel ₽"), "Rubel ?");
  EXPECT_EQ(fromLibraryText("M\xFCller 5 \x80"), "Müller 5 €");
  EXPECT_EQ(fromLibraryText(nullptr), "");
  // 0xE4 is "ä" in Windows-1252. The 300 bytes become 300 characters, of which 255 stay, in 510
  // bytes.
  const std::string umlauts(300, '\xE4');
  std::string expected;
  for (int i = 0; i < 255; ++i) expected += "ä";
  EXPECT_EQ(fromLibraryText(umlauts.c_str()), expected);
}

// Through the library itself: the bit calls are what the import tests status words with.
TEST(MerxOrderData, BitCallsKeepTheirLowWord) {
  bex::testing::TempDir dir;
  MerxOrderData library;
  // An ASSERT, since the bit calls below mean nothing when the library did not start.
  ASSERT_EQ(library.DllIni(dir.path()), 1);
  // Bits count from 0: 0x20 is bit 5 alone.
  EXPECT_EQ(library.DllGetBit(0x20, 5), -1);
  EXPECT_EQ(library.DllGetBit(0x20, 4), 0);
  EXPECT_EQ(library.DllSetBit(0x02, 7), 0x82);
  // 0xA6 is 1010 0110; without bit 1 it is 1010 0100, or 0xA4.
  EXPECT_EQ(library.DllClrBit(0xA6, 1), 0xA4);
  // Bit 15 is the sign of the low word, so 0x8000 arrives as -32768.
  EXPECT_EQ(library.DllSetBit(0, 15), -32768);
  EXPECT_EQ(library.DllCloseAll(), 1);
}
}  // namespace
}  // namespace bex::exchange
