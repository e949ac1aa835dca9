// Writes the seeds of the foreign-table fuzz targets: good tables and the
// crafted ones the tests refuse. Usage: bex_foreign_fuzz_seeds <paradox dir> <dbase dir>
#include <cstdio>
#include <filesystem>

#include "platform/db/dbase_test_files.h"
#include "platform/db/paradox_test_files.h"

using namespace bex::db::testing;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <paradox dir> <dbase dir>\n", argv[0]);
    return 2;
  }
  const std::string paradox = argv[1], dbase = argv[2];
  std::filesystem::create_directories(paradox);
  std::filesystem::create_directories(dbase);
  for (const CraftedFile& f : craftedParadoxFiles(paradox + "/GUT.DB")) writeBytes(paradox + "/" + f.name, f.bytes);
  writeParadox(paradox + "/KLEIN.DB", {{1200, "Bank", 3, 1234.5, 19.99, 729025, true}, {8400, nullptr, -2, -0.5, 0, 0, false}});
  writeBcdTable(paradox + "/BCD.DB", {"123.45", "-7.5"}, 729025 * 86400000.0);
  writeBcdTable(paradox + "/ZEIT.DB", {"1"}, 1e200);

  const std::vector<DbfField> fields = {{"NUMMER", 'N', 6}, {"NAME", 'C', 12}, {"SALDO", 'N', 10, 2},
                                        {"SEIT", 'D', 8},   {"AKTIV", 'L', 1},  {"BETRAG", 'Y', 8},
                                        {"ZAHL", 'I', 4},   {"WANN", 'T', 8}};
  const std::vector<DbfField> text = {fields.begin(), fields.begin() + 5};
  // The binary fields (currency, integer, date and time) of each row hold twenty bytes of ones.
  const std::string binary(20, '\x01');
  writeDbf(dbase + "/LISTE.DBF", fields,
           {record(' ', text, {"1000", "  Kasse", "12.50", "19970101", "T"}) + binary,
            record('*', text, {"999", "weg", "0.00", "19970101", "F"}) + binary,
            record(' ', text, {"1e99", "M\x81ller", "-3.00", "", "?"}) + binary});
  writeDbf(dbase + "/ZEILEN.DBF", {{"T", 'C', 1}}, {"  ", "*x", " y"}, 0x00, 0xFFFFFFFE);
  return 0;
}
