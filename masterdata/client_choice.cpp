/*
 * Turns a client's folder name and fiscal year into paths, then makes them current.
 * resolveClientChoice only reads and may refuse, while applyClientChoice writes the shared context
 * and path holders, so callers run them in that order.
 */
#include "masterdata/client_choice.h"

#include <exception>

#include "app/context.h"
#include "masterdata/client_setup.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::masterdata {

std::string clientTableDirectory() {
  const std::string& held = app::PathHolders().Tbl_Vodi.DatabaseName;
  return held.empty() ? app::CurrentContext().ProgramDir : held;
}

ClientChoice resolveClientChoice(const std::string& programDir, std::int32_t mandant,
                                 const std::string& verzeichnis, std::int32_t buchungsjahr) {
  ClientChoice choice;
  choice.clientNo = mandant;
  choice.fiscalYear = buchungsjahr;
  choice.clientDir = programDir + "/" + checkedClientFolder(verzeichnis);
  // Holds unless the year has a row: for MAN2, year 2001 leads to MAN2/2001, while 1999 without a
  // row stays at MAN2.
  choice.dataDir = choice.clientDir;

  db::Table years(choice.clientDir, kYearTable);
  years.open();
  if (years.findKey(db::Value{static_cast<std::int64_t>(buchungsjahr)}))
    choice.dataDir = choice.clientDir + "/" + checkedYearFolder(years.fieldByName("Verzeichnis").asText());
  years.close();
  return choice;
}

ClientChoice resolveClientChoice(const std::string& programDir, const db::Dataset& clientRow) {
  return resolveClientChoice(programDir, clientRow.fieldByName("Mandant").asInteger(),
                             clientRow.fieldByName("Verzeichnis").asText(),
                             clientRow.fieldByName("Buchungsjahr").asInteger());
}

void applyClientChoice(const ClientChoice& choice) {
  app::TCurrentContext& c = app::CurrentContext();
  // A full copy, because the four fields are already changed when SetDatabasePaths can throw.
  // Putting it back undoes them together.
  const app::TCurrentContext before = c;
  c.ClientNo = choice.clientNo;
  c.FiscalYear = choice.fiscalYear;
  c.ClientDir = choice.clientDir;
  c.DataDir = choice.dataDir;
  try {
    app::SetDatabasePaths(c.DataDir);
  } catch (...) {
    c = before;
    throw;
  }
}

}  // namespace bex::masterdata
