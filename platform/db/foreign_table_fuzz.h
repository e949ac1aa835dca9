#pragma once
// For fuzz targets only: opens a foreign table and reads every value of every
// row as text, both ways. A German refusal (bex::Error) is a sound answer; any
// other exception, a crash or a sanitizer report is a finding.
#include "platform/base/error.h"
#include "platform/db/foreign_table.h"

namespace bex::fuzzing {
inline void readWhole(bex::db::ForeignTable& table) {
  try {
    table.open();
    for (table.first(); !table.eof(); table.next())
      for (int i = 0; i < table.fieldCount(); ++i) (void)table.field(i).asText();
    for (table.last(); !table.bof(); table.prior()) (void)table.field(0).asText();
  } catch (const bex::Error&) {
  }
  table.close();
}
}  // namespace bex::fuzzing
