/*
 * Creates a following fiscal year as a folder of tables plus a row in the client's year table, and
 * moves the working context to another year. The folder is built aside, renamed into place and
 * only then listed, so the list never gains a year whose tables are unfinished. Creation works on
 * the directories it is given; switching alone reads and changes the global context.
 */
#include "masterdata/fiscal_years.h"

#include <ctime>
#include <exception>

#include "app/context.h"
#include "app/table_helpers.h"
#include "masterdata/client_choice.h"
#include "masterdata/client_setup.h"
#include "masterdata/created_folder.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::masterdata {

std::int32_t currentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 126 stands for 2026.
  return local.tm_year + 1900;
}

std::vector<std::int32_t> yearChoices(std::int32_t thisYear) {
  std::vector<std::int32_t> years;
  // The bound includes next year: thisYear 2026 gives 33 entries ending with 2027, and a thisYear
  // below 1994 gives none.
  for (std::int32_t y = kFirstListedYear; y <= thisYear + 1; ++y) years.push_back(y);
  return years;
}

bool fiscalYearExists(const std::string& clientDir, std::int32_t year) {
  db::Table years(clientDir, kYearTable);
  years.open();
  return years.findKey(db::Value{static_cast<std::int64_t>(year)});
}

void openFiscalYearList(db::Table& table, const std::string& clientDir, std::int32_t year) {
  if (clientDir.empty()) throw Error(kNoClientChosen);
  table.close();
  table.setDirectory(clientDir);
  table.setTableName(kYearTable);
  table.open();
  if (!table.findKey(db::Value{static_cast<std::int64_t>(year)})) table.first();
}

void createFiscalYear(const std::string& programDir, const std::string& clientDir,
                      const std::string& currentDataDir, std::int32_t year) {
  if (fiscalYearExists(clientDir, year)) throw Error(kYearExists);
  const std::string yearText = std::to_string(year);
  const std::string yearDir = clientDir + "/" + yearText;

  // Stands outside the try, so the refusal of an existing folder reaches the caller without the
  // prefix added below.
  CreatedFolder folder(yearDir);
  try {
    createFollowingYearTables(programDir, currentDataDir, folder.path());
    folder.place();
    addYearRow(clientDir, year);
  } catch (const std::exception& e) {
    folder.failWith("Das Buchungsjahr " + yearText + " konnte nicht angelegt werden.\n" + userMessage(e));
  }
  // Reached only with the row written, as failWith never returns; without this call the destructor
  // would remove the year just listed.
  folder.keep();
}

void switchFiscalYear(std::int32_t buchungsjahr, const std::string& verzeichnis) {
  app::TCurrentContext& c = app::CurrentContext();
  if (c.ClientDir.empty()) throw Error(kNoClientChosen);
  const std::string dataDir = c.ClientDir + "/" + checkedYearFolder(verzeichnis);
  applyClientChoice({c.ClientNo, buchungsjahr, c.ClientDir, dataDir});
}

}  // namespace bex::masterdata
