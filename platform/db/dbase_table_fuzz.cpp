// libFuzzer target: any bytes as a dBASE table.
#include "platform/db/dbase_table.h"
#include "platform/db/foreign_table_fuzz.h"
#include "platform/base/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bex::fuzzing::writeInput("F.DBF", data, size);
  bex::db::DbaseTable table(bex::fuzzing::fuzzDirectory(), "F.DBF");
  bex::fuzzing::readWhole(table);
  return 0;
}
