// libFuzzer target: any bytes as a Paradox table.
#include "platform/db/foreign_table_fuzz.h"
#include "platform/base/fuzz_file.h"
#include "platform/db/paradox_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bex::fuzzing::writeInput("F.DB", data, size);
  bex::db::ParadoxTable table(bex::fuzzing::fuzzDirectory(), "F.DB");
  bex::fuzzing::readWhole(table);
  return 0;
}
