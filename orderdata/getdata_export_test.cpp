// P_GETDATA through the C interface of libmerxdll.so, one child process per
// scenario: its keep-blanks flag lives as long as the process.
#include "orderdata/merxdll.h"

#include <gtest/gtest.h>

#include <string>

#include "orderdata/child_process.h"
#include "orderdata/test_support.h"

namespace {

using bex::merx::test::inChildProcess;
using bex::merx::test::Rec;
using bex::merx::test::TempDir;
namespace t = bex::merx::test;

// Writes a customer, an order and its companion record, with no article or staff file; P_OPEN_ALL
// is still expected to return 1. The lengths end right behind the last field, as in 535 + 7 = 542.
void writeFolder(const TempDir& dir) {
  t::writeRecords(dir.file("Kunden.QMV"), {Rec(542)
                                                .text(0, 13, "1005")
                                                .text(39, 61, "M\xFCller & S\xF6hne")
                                                .text(100, 61, "Meier   ")
                                                .i16(475, 0)
                                                .i32(477, -1)
                                                .text(535, 7, "-1")});
  t::writeRecords(dir.file("Auftrag.QMV"),
                  {Rec(373).i32(0, 0).text(4, 13, "2001").text(33, 16, "05.03.1997").text(49, 16, "").f64(363, -1).i16(371, 0)});
  t::writeRecords(dir.file("Auftrag2.QMV"), {Rec(167).i16(165, 0)});
}

// Copies the value at once, so the result does not depend on the library's memory after the next
// call. A null pointer becomes a visible text, since a std::string must not be built from null.
std::string get(const char* name) {
  const char* value = nullptr;
  EXPECT_EQ(P_GETDATA(name, &value), 1) << name;
  return value == nullptr ? std::string("(null)") : std::string(value);
}

TEST(MerxGetData, ValuesOfTheLoadedRecordsAndTheStickyFlag) {
  TempDir dir;
  writeFolder(dir);
  inChildProcess([&] {
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    ASSERT_EQ(P_OPEN_ALL(0), 1);
    // Starts at a value that is no record number, so the 0 checked below must have been written by
    // the call.
    int32_t customer = -5;
    ASSERT_EQ(P_AUFTRAGLADEN(0, &customer), 1);
    ASSERT_EQ(customer, 0);
    ASSERT_EQ(P_KUNDENLADEN(customer), 1);
    EXPECT_EQ(get("{KUNDEN.NUMMER}"), "1005");
    EXPECT_EQ(get("{KUNDEN.FIRMA}"), "M\xFCller & S\xF6hne") << "Windows-1252 bytes pass unchanged";
    EXPECT_EQ(get("{AUFTRAG.DATUM}"), "05.03.1997");
    EXPECT_EQ(get("{AUFTRAG.BEARDATUM}"), "");
    EXPECT_EQ(get("{MWST_0}"), "15");
    EXPECT_EQ(get("{MWST_4}"), "0");
    EXPECT_EQ(get("{XYZ}"), "{XYZ}");
    EXPECT_EQ(get("{KUNDEN.NAME}"), "Meier");

    const char* kept = nullptr;
    ASSERT_EQ(P_GETDATA("{KUNDEN.NUMMER}", &kept), 1);
    const std::string copy = kept;
    // The width sets the flag for the rest of the process. The trimmed "Meier" therefore has to be
    // checked before this line and the untrimmed one after it.
    EXPECT_EQ(get("{KUNDEN.NAME.7}"), "Meier  ");
    EXPECT_EQ(copy, "1005") << "the caller's copy stays";

    EXPECT_EQ(get("{KUNDEN.NAME}"), "Meier   ") << "from now on every value keeps its trailing blanks";
    // Keeping blanks adds none: the number is stored without any, so it looks the same as before.
    EXPECT_EQ(get("{KUNDEN.NUMMER}"), "1005");
  });
}

TEST(MerxGetData, RefusesWithoutSetUpOrWithNullArguments) {
  TempDir dir;
  inChildProcess([&] {
    const char* value = "unchanged";
    EXPECT_EQ(P_GETDATA("{KUNDEN.NUMMER}", &value), 0);
    EXPECT_STREQ(value, "unchanged");
    ASSERT_EQ(P_DLL_INI(dir.path().c_str()), 1);
    EXPECT_EQ(P_GETDATA(nullptr, &value), 0);
    EXPECT_STREQ(value, "unchanged");
    EXPECT_EQ(P_GETDATA("{KUNDEN.NUMMER}", nullptr), 0);
    EXPECT_EQ(get("{}"), "");
    EXPECT_EQ(get(""), "");
    EXPECT_EQ(get("{"), "");
    // Has to come last but one, because the flag it sets is what lets the 13 blanks of the number
    // field through in the next check.
    EXPECT_EQ(get("{LETZTE}"), "0");
    EXPECT_EQ(get("{KUNDEN.NUMMER}"), "             ") << "the page word set the flag; the set-up's blank buffer";
  });
}

}  // namespace
