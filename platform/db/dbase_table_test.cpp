/*
 * Writes small dBASE files into a fresh directory, opens them through DbaseTable and compares what
 * the cursor shows with fixed texts and values. The cases cover field types, code pages, refused
 * files and numbers, movement over many rows, memory use and the choice between file names that
 * differ in case. Rows are given as raw record bytes, deletion flag first, mostly built by
 * record(), and pass through writeChecked, so a fixture of the wrong width shows up as such and
 * not as a puzzling read error.
 */
#include "platform/db/dbase_table.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count; mallinfo does not see its heap.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/db_test_support.h"
#include "platform/db/dbase_test_files.h"
#include "platform/intl/regional_settings.h"

namespace bex::db {
namespace {
using bex::testing::expectRefusal;
using testing::DbfField;
using testing::errorOf;
using testing::record;
using testing::TempDir;

// Checks every row against the record length the fields give before writing.
void writeChecked(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::string>& rows,
              unsigned char driver = 0x00, std::uint32_t declaredRows = 0xFFFFFFFF) {
  // Starts at 1 for the deletion flag; kListFields gives 1 + 6 + 12 + 10 + 8 + 1 = 38.
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  for (const auto& r : rows) EXPECT_EQ(static_cast<int>(r.size()), recordLength) << r;
  testing::writeDbf(path, fields, rows, driver, declaredRows);
}

// NUMMER has no decimals and at most nine characters, so it reads as Integer; SALDO with two
// decimals reads as Float.
const std::vector<DbfField> kListFields = {{"NUMMER", 'N', 6}, {"NAME", 'C', 12}, {"SALDO", 'N', 10, 2},
                                              {"SEIT", 'D', 8},  {"AKTIV", 'L', 1}};

TEST(DbaseTable, ReadsFieldsByTypeAndSkipsDeletedRows) {
  // The expected texts, "12,5" and "01.01.1997", depend on the regional settings, so these are set
  // first.
  bex::intl::setSettings(bex::intl::RegionalSettings{});
  TempDir dir;
  writeChecked(dir.path() + "/LISTE.DBF", kListFields,
           {record(' ', kListFields, {"1000", "Kasse", "12.50", "19970101", "T"}),
            record('*', kListFields, {"999", "weg", "0.00", "19970101", "F"}),
            record(' ', kListFields, {"1200", "M\x81ller", "-3.00", "", "?"}),
            record(' ', kListFields, {"", "Leer", "", "00000000", ""})});
  // Asks in lower case for a file written in upper case; the lookup has to find it all the same.
  DbaseTable t(dir.path(), "liste.dbf");
  t.open();
  ASSERT_EQ(t.fieldCount(), 5);
  EXPECT_EQ(t.fieldNames(), (std::vector<std::string>{"NUMMER", "NAME", "SALDO", "SEIT", "AKTIV"}));
  EXPECT_EQ(t.field(0).type(), FieldType::Integer);
  EXPECT_EQ(t.field(1).type(), FieldType::Text);
  EXPECT_EQ(t.field(1).size(), 12);
  EXPECT_EQ(t.field(2).type(), FieldType::Float);
  EXPECT_EQ(t.field(3).type(), FieldType::Date);
  EXPECT_EQ(t.field(4).type(), FieldType::Logical);
  // Four records are written, and the one flagged '*' does not count.
  EXPECT_EQ(t.recordCount(), 3);
  struct Row {
    std::string nummer, name, saldo, seit, aktiv;
  } expected[] = {
      {"1000", "Kasse", "12,5", "01.01.1997", "True"},
      {"1200", "Müller", "-3", "", ""},
      {"", "Leer", "", "", ""},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(t.field(0).asText(), e.nummer);
    EXPECT_EQ(t.field(1).asText(), e.name);
    EXPECT_EQ(t.field(2).asText(), e.saldo);
    EXPECT_EQ(t.field(3).asText(), e.seit);
    EXPECT_EQ(t.field(4).asText(), e.aktiv);
    t.next();
  }
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.field(3).isNull(), true);
  t.first();
  // Day 1 is 1 January of year 1: 1996 full years hold 1996 * 365 + 484 leap days = 729024 days,
  // and the next day is 729025.
  EXPECT_EQ(t.field(3).asDate(), 729025);
  expectRefusal([&] { t.edit(); }, "Die Ergebnismenge einer Abfrage kann nicht geändert werden.");
}

TEST(DbaseTable, TextsComeInTheFilesCodePage) {
  struct Case {
    const char* label;
    unsigned char driver;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"DOS default", 0x00, "M\x81ller\xE1", "Müllerß"},
      {"code page 850", 0x02, "\x84rger\x99", "ärgerÖ"},
      {"Windows ANSI", 0x57, "M\xFCller \x80", "Müller €"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::string row = " " + c.bytes;
    // One flag byte and the ten bytes of the field, filled up with blanks.
    row.resize(11, ' ');
    writeChecked(dir.path() + "/A.DBF", {{"T", 'C', 10}}, {row}, c.driver);
    DbaseTable t(dir.path(), "A.DBF");
    t.open();
    EXPECT_EQ(t.field(0).asText(), c.text);
  }
}

TEST(DbaseTable, RefusesWhatIsNoDbaseFile) {
  TempDir dir;
  // At 37 bytes the text is long enough for a header, so it is the first byte, 'D', that gets it
  // refused.
  std::ofstream(dir.path() + "/TEXT.DBF") << "Dies ist keine Tabelle, nur ein Text.";
  writeChecked(dir.path() + "/CUT.DBF", kListFields, {record(' ', kListFields, {"1000", "Kasse", "1", "19970101", "T"})}, 0, 5);
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"TEXT.DBF", "Die Datei '" + dir.path() + "/TEXT.DBF' ist keine dBASE-Tabelle."},
      {"FEHLT.DBF", "Die Datei '" + dir.path() + "/FEHLT.DBF' gibt es nicht."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    DbaseTable t(dir.path(), c.file);
    EXPECT_EQ(errorOf([&] { t.open(); }), c.message);
    EXPECT_FALSE(t.isOpen());
  }
  DbaseTable cut(dir.path(), "cut.dbf");  // the header promises five rows, the file holds one
  cut.open();
  EXPECT_EQ(cut.recordCount(), 1);
}
TEST(DbaseTable, OnlyRegularFilesAreRead) {
  TempDir dir;
  // Opening a pipe for reading normally waits for a writer, so a lookup without care would hang
  // here. The link to /dev/zero would supply bytes without end.
  ASSERT_EQ(::mkfifo((dir.path() + "/PIPE.DBF").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() + "/ZERO.DBF");
  for (const char* file : {"PIPE.DBF", "ZERO.DBF"}) {
    SCOPED_TRACE(file);
    DbaseTable t(dir.path(), file);
    EXPECT_EQ(errorOf([&] { t.open(); }), "Die Datei '" + dir.path() + "/" + file + "' ist keine gewöhnliche Datei.");
    EXPECT_FALSE(t.isOpen());
  }
}

// A whole-number field read "1e99" as the most negative 64-bit number before.
TEST(DbaseTable, NumbersThatDoNotFitTheirFieldAreRefusedNamingRowAndField) {
  // KONTO is read as a 32-bit whole number, BETRAG as a floating-point one, so "1e99" is out of
  // range for the first, while the second is refused only for what is not finite.
  const std::vector<DbfField> fields = {{"KONTO", 'N', 6}, {"BETRAG", 'N', 10, 2}};
  struct Case {
    const char* label;
    std::string konto, betrag, message;
  } cases[] = {
      {"exponent past the integer range", "1e99", "1.00", "Zeile 2, Feld KONTO: '1e99' ist kein gültiger Wert für dieses Feld."},
      {"fraction in a whole number", "12.5", "1.00", "Zeile 2, Feld KONTO: '12.5' ist kein gültiger Wert für dieses Feld."},
      {"beyond 32 bits", "3e9", "1.00", "Zeile 2, Feld KONTO: '3e9' ist kein gültiger Wert für dieses Feld."},
      {"letters", "12ab", "1.00", "Zeile 2, Feld KONTO: '12ab' ist kein gültiger Wert für dieses Feld."},
      {"infinite amount", "1", "1e999", "Zeile 2, Feld BETRAG: '1e999' ist kein gültiger Wert für dieses Feld."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeChecked(dir.path() + "/B.DBF", fields,
             {record(' ', fields, {"1000", "5.00"}), record(' ', fields, {c.konto, c.betrag}),
              record(' ', fields, {"1200", "7.00"})});
    DbaseTable t(dir.path(), "B.DBF");
    t.open();
    EXPECT_EQ(t.field(0).asInteger(), 1000);
    // The bad row lies between two good ones: open() succeeds because only the first row is
    // decoded by then, and the error comes when the cursor reaches row 2.
    EXPECT_EQ(errorOf([&] { t.next(); }), c.message);
    EXPECT_EQ(t.recNo(), 1);  // the cursor stays on the row it had
    EXPECT_EQ(t.field(0).asInteger(), 1000);
    // Jumping over the bad row works, so one refused value does not make the rest of the table
    // unreadable.
    t.last();
    EXPECT_EQ(t.field(0).asInteger(), 1200);
  }
}

// Rows are read from the file as the cursor and the grid look at them, past any read-ahead.
TEST(DbaseTable, ManyRowsAreReadOnDemandInBothDirections) {
  // A record takes 1 + 7 + 20 = 28 bytes, so the 50,000 records exceed one 1 MiB piece and the
  // flag scan has to join two reads correctly.
  const std::vector<DbfField> fields = {{"NR", 'N', 7}, {"TEXT", 'C', 20}};
  std::vector<std::string> rows;
  for (int i = 0; i < 50000; ++i)
    rows.push_back(record(i % 10 == 3 ? '*' : ' ', fields, {std::to_string(i), "Zeile " + std::to_string(i)}));
  TempDir dir;
  writeChecked(dir.path() + "/GROSS.DBF", fields, rows);
  DbaseTable t(dir.path(), "GROSS.DBF");
  t.open();
  // Every number ending in 3 is deleted, 5,000 of 50,000.
  ASSERT_EQ(t.recordCount(), 45000);
  t.last();
  EXPECT_EQ(t.field(0).asInteger(), 49999);
  EXPECT_EQ(t.moveBy(-9), -9);
  EXPECT_EQ(t.field(0).asInteger(), 49989);  // 49993 was deleted
  // Row numbers count live rows from 1: the fourth after 0, 1 and 2 is record 4, since 3 is
  // deleted.
  t.moveTo(4);
  EXPECT_EQ(t.field(1).asText(), "Zeile 4");
  // valueAt reads a far row without moving the cursor; the next line checks that the current row
  // is still intact.
  EXPECT_EQ(std::get<std::string>(t.valueAt(45000, 1)), "Zeile 49999");
  EXPECT_EQ(t.field(1).asText(), "Zeile 4");
  int seen = 0;
  for (t.first(); !t.eof(); t.next()) ++seen;
  EXPECT_EQ(seen, 45000);
  t.refresh();
  EXPECT_EQ(t.recNo(), 45000);
}
// Only blanks after a text are padding; those before it belong to it.
TEST(DbaseTable, TextsKeepTheirLeadingBlanks) {
  const std::vector<DbfField> fields = {{"TEXT", 'C', 10}, {"NR", 'N', 6}};
  TempDir dir;
  // Written out by hand to place the blanks exactly: flag, ten characters of text, six of number.
  // The number in the third row has blanks on both sides, which are dropped.
  writeChecked(dir.path() + "/T.DBF", fields,
           {" " + std::string("  Einzug  ") + "    12", " " + std::string(10, ' ') + "    -5",
            " " + std::string(10, ' ') + "  7   "});
  DbaseTable t(dir.path(), "T.DBF");
  t.open();
  struct Row {
    const char* text;
    std::int64_t nr;
  } expected[] = {{"  Einzug", 12}, {"", -5}, {"", 7}};
  for (const Row& e : expected) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(t.field(0).asText(), e.text);
    EXPECT_EQ(t.field(1).asInteger(), e.nr);
    t.next();
  }
  t.first();
  t.next();
  // asText() gives "" for this row as well; only isNull() shows that a blank text field is null.
  EXPECT_TRUE(t.field(0).isNull());
}

// Meant for differences only: the test takes one figure before opening the table and compares
// later ones with it.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// A header that claims every row there could be, over a sparse file that
// holds hundreds of millions of them, once took four bytes per row to open.
TEST(DbaseTable, MemoryDoesNotGrowWithTheNumberOfRows) {
  const std::vector<DbfField> fields = {{"T", 'C', 1}};
  TempDir dir;
  const std::string path = dir.path() + "/RIESIG.DBF";
  writeChecked(path, fields, {"  ", "*x", " y"}, 0x00, 0xFFFFFFFF - 1);
  constexpr off_t kSize = 256LL << 20;
  // Extends the file with a hole that reads as zero bytes. With records of two bytes it then holds
  // 134,217,695 of them, which at four bytes each would take 512 MiB; the counts per stretch need
  // about 8 KiB.
  ASSERT_EQ(::truncate(path.c_str(), kSize), 0);
  const std::size_t before = heapInUse();
  DbaseTable t(dir.path(), "RIESIG.DBF");
  t.open();
  EXPECT_LT(heapInUse() - before, std::size_t{4} << 20);
  const int header = 32 + 32 + 1;
  EXPECT_EQ(t.recordCount(), (kSize - header) / 2 - 1);  // one row is deleted
  EXPECT_TRUE(t.field(0).isNull());
  t.next();
  EXPECT_EQ(t.field(0).asText(), "y");
  // The last row lies in the hole: its zero flag makes it live, and its zero text byte is trimmed
  // away to null.
  t.last();
  EXPECT_TRUE(t.field(0).isNull());
  // Measured again because moving to the last row has loaded the list of live places for its
  // stretch, up to 65,536 entries of two bytes.
  EXPECT_LT(heapInUse() - before, std::size_t{4} << 20);
}
TEST(DbaseTable, TheExactNameWinsOverOneInAnotherCase) {
  const std::vector<DbfField> fields = {{"NAME", 'C', 5}};
  TempDir dir;
  // Each file holds its own name as its only row, cut to the five characters of the field, so the
  // text read tells which file was opened. This needs a file system that tells upper from lower
  // case.
  for (const char* name : {"konten.dbf", "KONTEN.DBF", "Konten.dbf"}) writeChecked(dir.path() + "/" + name, fields, {record(' ', fields, {name})});
  struct Case {
    const char* asked;
    const char* read;
  } cases[] = {{"KONTEN.DBF", "KONTE"}, {"konten.dbf", "konte"}, {"Konten.dbf", "Konte"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    DbaseTable t(dir.path(), c.asked);
    t.open();
    EXPECT_EQ(t.field(0).asText(), c.read);
  }
  // No file has exactly this name and three match it apart from case. The test leaves open which
  // one is read and only asks that one is.
  DbaseTable other(dir.path(), "KONTEN.dbf");
  other.open();
  EXPECT_EQ(other.recordCount(), 1);
}
}  // namespace
}  // namespace bex::db
