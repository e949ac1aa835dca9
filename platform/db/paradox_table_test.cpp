/*
 * Checks the Paradox reader from outside, by opening table files that the test helpers write into
 * temporary folders. The first tests compare decoded values, types, code pages and row counts with
 * what was written. The refusal tests start from the bytes of a good table, alter a few of them,
 * and expect an exact message and a table that stays closed. Values that are well placed but out
 * of range are tested apart, because their error names a row and a field instead of the file.
 */
#include "platform/db/paradox_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/db_test_support.h"
#include "platform/db/paradox_test_files.h"
#include "platform/intl/regional_settings.h"

namespace bex::db {
namespace {
using bex::testing::expectRefusal;
using testing::bytesOf;
using testing::errorOf;
using testing::PxRow;
using testing::TempDir;
using testing::writeBytes;
using testing::writeParadox;

// The library's serial number of 1 January of year 1 is 1721426, so the subtraction makes that day
// 1. 1 January 1997 becomes 729025, the number expected below.
long pxDay(int y, int m, int d) { return PX_GregorianToSdn(y, m, d) - 1721425; }

TEST(ParadoxTable, ReadsFieldsByTypeRowByRow) {
  // The date is compared as text further down, so the settings are put to their defaults and do
  // not depend on what ran earlier.
  bex::intl::setSettings(bex::intl::RegionalSettings{});
  TempDir dir;
  writeParadox(dir.path() + "/KONTEN.DB", {{1200, "Bank", 3, 1234.5, 19.99, pxDay(1997, 1, 1), true},
                                          {8400, "Erl\xF6se 19 % USt", -2, -0.5, 0, pxDay(2024, 2, 29), false},
                                          {1000, nullptr, 0, 0, 0, 0, false}});
  // The file was written as KONTEN.DB; opening it in lower case shows that the name is found
  // regardless of case.
  ParadoxTable t(dir.path(), "konten.db");
  t.open();
  ASSERT_EQ(t.fieldNames(), (std::vector<std::string>{"Kontonummer", "Kontoname", "Anzahl", "Saldo", "Betrag", "Seit",
                                                      "Aktiv", "Notiz"}));
  const FieldType types[] = {FieldType::Integer, FieldType::Text, FieldType::Integer, FieldType::Float,
                             FieldType::Money,   FieldType::Date, FieldType::Logical, FieldType::Text};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.field(i).type(), types[i]) << i;
  EXPECT_EQ(t.field(1).size(), 30);
  ASSERT_EQ(t.recordCount(), 3);
  EXPECT_EQ(t.field(0).asInteger(), 1200);
  EXPECT_EQ(t.field(1).asText(), "Bank");
  EXPECT_EQ(t.field(2).asInteger(), 3);
  EXPECT_EQ(t.field(3).asFloat(), 1234.5);
  EXPECT_EQ(t.field(4).asFloat(), 19.99);
  EXPECT_EQ(t.field(5).asDate(), 729025);
  EXPECT_TRUE(t.field(6).asLogical());
  // The note is a field whose content is not read, so it is empty even in a filled row.
  EXPECT_TRUE(t.field(7).isNull());
  t.next();
  EXPECT_EQ(t.field(1).asText(), "Erlöse 19 % USt");
  EXPECT_EQ(t.field(2).asInteger(), -2);
  EXPECT_EQ(t.field(5).asText(), "29.02.2024");
  EXPECT_FALSE(t.field(6).asLogical());
  t.last();
  EXPECT_EQ(t.field(0).asInteger(), 1000);
  // The null name and the day 0 of the third row must come back as empty fields, not as an empty
  // text or a date.
  EXPECT_TRUE(t.field(1).isNull());
  EXPECT_TRUE(t.field(5).isNull());
  expectRefusal([&] { t.edit(); }, "Die Ergebnismenge einer Abfrage kann nicht geändert werden.");
}

TEST(ParadoxTable, TextsComeInTheTablesCodePage) {
  struct Case {
    int page;
    // The bytes as they stand in the file. The last literal is split before its "e" because e is a
    // hexadecimal digit and would be taken into the escape.
    const char* bytes;
    const char* text;
  } cases[] = {{1252, "M\xFCller \x80", "Müller €"}, {850, "\x84rger\x99", "ärgerÖ"}, {437, "Stra\xE1" "e", "Straße"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    TempDir dir;
    writeParadox(dir.path() + "/T.DB", {{1, c.bytes, 0, 0, 0, 0, false}}, c.page);
    ParadoxTable t(dir.path(), "T.DB");
    t.open();
    EXPECT_EQ(t.field(1).asText(), c.text);
  }
}

TEST(ParadoxTable, ManyRowsAcrossBlocks) {
  TempDir dir;
  std::vector<PxRow> rows;
  for (int i = 0; i < 5000; ++i) rows.push_back({i, "x", 0, i * 0.5, 0, 0, false});
  writeParadox(dir.path() + "/GROSS.DB", rows);
  ParadoxTable t(dir.path(), "GROSS.DB");
  t.open();
  ASSERT_EQ(t.recordCount(), 5000);
  double sum = 0;
  for (t.first(); !t.eof(); t.next()) sum += t.field(3).asFloat();
  // Multiples of 0.5 of this size are exact in a double, so the sum, 6248750, can be compared for
  // equality.
  EXPECT_EQ(sum, 0.5 * 4999 * 5000 / 2);
  // The first column counts up from 0, so a value of 4320 for row 4321 shows that valueAt counts
  // rows from 1 and columns from 0. The jump also reads a row far from the current one.
  EXPECT_EQ(std::get<std::int64_t>(t.valueAt(4321, 0)), 4320);
}

// Damaged and foreign files never reach the library's trust in its header.
TEST(ParadoxTable, RefusesDamagedEncryptedAndForeignFiles) {
  TempDir dir;
  writeParadox(dir.path() + "/GUT.DB", {{1, "a", 0, 0, 0, 0, false}, {2, "b", 0, 0, 0, 0, false}});
  const std::string good = bytesOf(dir.path() + "/GUT.DB");
  std::string encrypted = good;
  // A byte of the key field that is tested from version 5 on; any value other than zero marks the
  // table as encrypted.
  encrypted[0x5C] = '\x12';
  writeBytes(dir.path() + "/GEHEIM.DB", encrypted);
  // The header and the blocks it declares now need more bytes than the file has.
  writeBytes(dir.path() + "/KURZ.DB", good.substr(0, good.size() - 100));
  // 60 bytes are fewer than the 88 of the smallest header.
  writeBytes(dir.path() + "/KOPF.DB", good.substr(0, 60));
  // The header size reads as 0x7878, which is 30840 and more than the 5000 bytes present.
  writeBytes(dir.path() + "/TEXT.DB", std::string(5000, 'x'));
  std::string manyRows = good;
  manyRows[0x06] = '\xFF';
  // The row count becomes 65535 while the blocks hold 2 rows, which is noticed only after the
  // chain has been walked.
  manyRows[0x07] = '\xFF';
  writeBytes(dir.path() + "/ZEILEN.DB", manyRows);
  std::string bigHeader = good;
  bigHeader[0x02] = '\xFF';
  bigHeader[0x03] = '\x7F';
  writeBytes(dir.path() + "/KOPFGROSS.DB", bigHeader);
  const auto notParadox = [&](const char* f) { return "Die Datei '" + dir.path() + "/" + f + "' ist keine Paradox-Tabelle."; };
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {{"GEHEIM.DB", "Die Paradox-Tabelle '" + dir.path() + "/GEHEIM.DB' ist verschlüsselt."},
               {"KURZ.DB", notParadox("KURZ.DB")},
               {"KOPF.DB", notParadox("KOPF.DB")},
               {"TEXT.DB", notParadox("TEXT.DB")},
               {"ZEILEN.DB", notParadox("ZEILEN.DB")},
               {"KOPFGROSS.DB", notParadox("KOPFGROSS.DB")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ParadoxTable t(dir.path(), c.file);
    EXPECT_EQ(errorOf([&] { t.open(); }), c.message);
    EXPECT_FALSE(t.isOpen());
  }
}

// Garbage inside a header whose sizes fit: refused or read, never a crash.
TEST(ParadoxTable, GarbageInTheFieldDescriptionsIsSurvived) {
  TempDir dir;
  writeParadox(dir.path() + "/GUT.DB", {{1, "a", 0, 0, 0, 0, false}});
  const std::string good = bytesOf(dir.path() + "/GUT.DB");
  // One byte is changed per round, at 29 places. The odd step lands on even and odd offsets in
  // turn, so both type and size bytes are hit.
  for (std::size_t at = 0x58; at < 0x120; at += 7) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    writeBytes(dir.path() + "/BAD.DB", bad);
    ParadoxTable t(dir.path(), "BAD.DB");
    // Either outcome is accepted, but only Error is caught: an exception of another type still
    // fails the test.
    try {
      t.open();
      for (t.first(); !t.eof(); t.next()) (void)t.field(0).asText();
    } catch (const Error&) {
    }
  }
}
// Each of these once smashed the stack, hung at full load, read past the file
// or printed to standard error.
TEST(ParadoxTable, CraftedFilesAreRefusedQuietly) {
  TempDir dir;
  for (const testing::CraftedFile& f : testing::craftedParadoxFiles(dir.path() + "/GUT.DB")) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.path() + "/" + f.name;
    writeBytes(path, f.bytes);
    ParadoxTable t(dir.path(), f.name);
    ::testing::internal::CaptureStderr();
    const std::string message = errorOf([&] { t.open(); });
    // Fetching the text also ends the capture, which has to happen in every round before the next
    // one begins.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(message, f.encrypted ? "Die Paradox-Tabelle '" + path + "' ist verschlüsselt."
                                   : "Die Datei '" + path + "' ist keine Paradox-Tabelle.");
    EXPECT_FALSE(t.isOpen());
  }
  ParadoxTable good(dir.path(), "GUT.DB");
  good.open();
  // The unaltered table still opens, so the refusals above come from the alterations and not from
  // the table itself.
  EXPECT_EQ(good.recordCount(), 40);
  good.last();
  EXPECT_EQ(good.field(0).asInteger(), 1039);
}

TEST(ParadoxTable, BcdAmountsAndTimestampsAreRead) {
  TempDir dir;
  // The stamp is one hour into day 729025, so the date expected below also shows that the time of
  // day is dropped.
  ASSERT_TRUE(testing::writeBcdTable(dir.path() + "/BCD.DB", {"123.45", "-7.5", "0", "98765432.01"}, 729025 * 86400000.0 + 3600000));
  ParadoxTable t(dir.path(), "BCD.DB");
  t.open();
  EXPECT_EQ(t.field(1).type(), FieldType::Float);
  const double amounts[] = {123.45, -7.5, 0, 98765432.01};
  for (double amount : amounts) {
    SCOPED_TRACE(amount);
    // The amount 0 matters here: it is a stored number and must not be taken for an empty field.
    EXPECT_FALSE(t.field(1).isNull());
    EXPECT_EQ(t.field(1).asFloat(), amount);
    EXPECT_EQ(t.field(2).asDate(), 729025);
    t.next();
  }
  EXPECT_TRUE(t.eof());
}

// A day number past any calendar once overflowed its conversion.
TEST(ParadoxTable, TimestampsOutOfRangeAreRefusedNamingRowAndField) {
  struct Case {
    const char* label;
    // 1e200 is finite and so passes the test for a number, leaving the day range to stop it.
    // 3652060 is one day past the last valid one.
    double stamp;
  } cases[] = {{"far future", 1e200}, {"past year 9999", 3652060 * 86400000.0}, {"before year 1", -86400000.0 * 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_TRUE(testing::writeBcdTable(dir.path() + "/ZEIT.DB", {"1"}, c.stamp));
    ParadoxTable t(dir.path(), "ZEIT.DB");
    // The error already appears in open, although values are decoded row by row, so opening reads
    // the first row.
    EXPECT_EQ(errorOf([&] { t.open(); }), "Zeile 1, Feld Zeit: der Wert ist kein gültiges Datum.");
  }
}
}  // namespace
}  // namespace bex::db
