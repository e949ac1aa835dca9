/*
 * Builds a new client on disk from the template tables and turns folder names read from tables
 * into checked path parts. createClient ties the parts together: it takes the first free number,
 * lets CreatedFolder make a folder under a temporary name, fills it, moves it to its real name
 * with place(), posts the client row and then calls keep(). Until keep() the tree can be taken
 * back, because the catch blocks end in failWith, which removes it and throws. The table functions
 * expect an existing target folder and remove nothing when they fail.
 */
#include "masterdata/client_setup.h"

#include <exception>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/file_helpers.h"
#include "app/strings.h"
#include "app/table_helpers.h"
#include "masterdata/created_folder.h"
#include "platform/base/error.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
std::string tablePath(const std::string& dir, const char* table) { return dir + "/" + table; }

// An empty text is refused here, because the loop alone would let it pass as a number.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Changes a to z and leaves other bytes, such as those of umlauts, as they are. That is enough
// here, as the names looked up are MAN plus digits.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Every name a new client folder must not take, upper-cased: the entries of the
// program directory and the folders the client rows name.
std::set<std::string> takenNames(const std::string& programDir) {
  std::set<std::string> names;
  std::error_code ec;
  // An unfinished folder, one whose marker nobody locks, is left out so that its number is given
  // out again; CreatedFolder then clears the leftover. A folder whose marker is still locked
  // counts as taken. Errors go to ec instead of being thrown and end the loop with the names read
  // so far.
  for (std::filesystem::directory_iterator it(programDir, ec), end; !ec && it != end; it.increment(ec))
    if (!isUnfinishedFolder(it->path().string())) names.insert(upper(it->path().filename().string()));
  // A client whose folder went missing still owns its name; otherwise two
  // clients would share one folder once it is restored.
  if (db::tableExists(programDir, kClientTable)) {
    db::Query q(programDir);
    q.setSql("SELECT Verzeichnis FROM MANDANT");
    q.open();
    // Trimmed and upper-cased like the names it is compared with: a stored " MAN2 " blocks MAN2. A
    // blank entry becomes "", which equals no candidate.
    for (q.first(); !q.eof(); q.next()) names.insert(upper(app::TrimStr(q.field(0).asText())));
  }
  return names;
}

// The report hierarchy comes from the templates in every new year, never from the year before.
void createCommonYearTables(const std::string& programDir, const std::string& yearDir) {
  for (const char* table : {"KO_ART.DB", "KO_UART.DB", "BILANZ.DB"})
    app::CopyTable(tablePath(programDir, table), tablePath(yearDir, table));
}

// Every new year starts without postings and without predefined posting texts.
void createPostingTables(const std::string& programDir, const std::string& yearDir) {
  app::CreateTableLike(tablePath(programDir, "BUCH_TXT.DB"), tablePath(yearDir, "BUCH_TXT.DB"));
  app::CreateTableLike(tablePath(programDir, "BUCHUNG.DB"), tablePath(yearDir, "BUCHUNG.DB"));
  // These three take their fields from BUCHUNG, so a change to that template reaches them too.
  for (const char* table : {"STAPEL.DB", "MACRO.DB", "SPLITT.DB"})
    app::CreateTableLike(tablePath(programDir, "BUCHUNG.DB"), tablePath(yearDir, table));
}
}  // namespace

std::string clientFolderName(int n) { return "MAN" + std::to_string(n); }

// Blank input gets its own message before the pattern is looked at. " MAN12 " comes back as
// "MAN12"; "man1" is refused because the prefix is compared with its case.
std::string checkedClientFolder(const std::string& verzeichnis) {
  const std::string name = app::TrimStr(verzeichnis);
  if (name.empty()) throw Error(kNoClientChosen);
  // Nine digits at most: the number must stay a number, and the name a name.
  if (name.size() < 4 || name.size() > 12 || name.compare(0, 3, "MAN") != 0 || !allDigits(name.substr(3)))
    throw Error("Das Verzeichnis \"" + name +
                "\" des Mandanten ist ungültig: erlaubt ist nur MAN mit einer Nummer (z. B. MAN1).");
  return name;
}

std::string checkedYearFolder(const std::string& verzeichnis) {
  const std::string name = app::TrimStr(verzeichnis);
  if (name.size() != 4 || !allDigits(name))
    throw Error("Das Verzeichnis \"" + name +
                "\" des Buchungsjahres ist ungültig: erlaubt ist nur die vierstellige Jahreszahl.");
  return name;
}

// Finds the first gap: with MAN1 and MAN3 taken the result is 2. The number is not reserved; if
// another run takes the name meanwhile, CreatedFolder refuses it.
int firstFreeClientNumber(const std::string& programDir) {
  const std::set<std::string> taken = takenNames(programDir);
  int n = 1;
  while (taken.count(clientFolderName(n)) != 0) ++n;
  return n;
}

void createFirstYearTables(const std::string& programDir, const std::string& yearDir, ChartChoice chart) {
  // ChartChoice::None falls to the SKR 03 pair here, which then serves as a pattern for the fields
  // and not as a source of rows.
  const char* accounts = chart == ChartChoice::Skr04 ? "BEX_SK04.DB" : "BEX_SK03.DB";
  const char* rates = chart == ChartChoice::Skr04 ? "MWSTSK04.DB" : "MWSTSK03.DB";
  if (chart == ChartChoice::None) {
    app::CreateTableLike(tablePath(programDir, accounts), tablePath(yearDir, "KONTEN.DB"));
    app::CreateTableLike(tablePath(programDir, rates), tablePath(yearDir, "MWST.DB"));
  } else {
    app::CopyTable(tablePath(programDir, accounts), tablePath(yearDir, "KONTEN.DB"));
    app::CopyTable(tablePath(programDir, rates), tablePath(yearDir, "MWST.DB"));
  }
  createCommonYearTables(programDir, yearDir);
  // Kept out of createCommonYearTables because a following year takes its addresses from the year
  // before, not from the template.
  app::CopyTable(tablePath(programDir, "ADRESSEN.DB"), tablePath(yearDir, "ADRESSEN.DB"));
  createPostingTables(programDir, yearDir);
}

void createFollowingYearTables(const std::string& programDir, const std::string& fromDataDir,
                               const std::string& yearDir) {
  for (const char* table : {"KONTEN.DB", "MWST.DB", "ADRESSEN.DB"})
    app::CopyTable(tablePath(fromDataDir, table), tablePath(yearDir, table));
  createCommonYearTables(programDir, yearDir);
  createPostingTables(programDir, yearDir);
}

// The folder text must pass checkedYearFolder later, so year has to lie between 1000 and 9999;
// 1997 is stored as the number and as "1997".
void addYearRow(const std::string& clientDir, std::int32_t year) {
  db::Table years(clientDir, kYearTable);
  years.open();
  years.insert();
  years.fieldByName("Buchungsjahr").setInteger(year);
  years.fieldByName("Verzeichnis").setText(std::to_string(year));
  years.post();
}

NewClient createClient(const std::string& programDir, db::Dataset& clientRow, ChartChoice chart,
                       std::int32_t year) {
  NewClient client;
  client.year = year;
  client.verzeichnis = clientFolderName(firstFreeClientNumber(programDir));
  client.clientDir = programDir + "/" + client.verzeichnis;
  const std::string yearText = std::to_string(year);
  const std::string yearDir = client.clientDir + "/" + yearText;
  // Runs before anything is made on disk, so a refusal here leaves nothing to remove.
  app::checkPathLength(yearDir);

  CreatedFolder folder(client.clientDir);
  // The temporary path, such as ".../.MAN1". It goes stale with place(), so it must not be used
  // after that call.
  const std::string building = folder.path();
  try {
    makeFolder(building + "/" + yearText);
  } catch (const std::exception& e) {
    // failWith throws in each case, so the code below runs only after success. It also puts the
    // real folder name into the message in place of the temporary one.
    folder.failWith(userMessage(e));
  }
  try {
    createFirstYearTables(programDir, building + "/" + yearText, chart);
    app::CreateTableLike(tablePath(programDir, kYearTable), tablePath(building, kYearTable));
    addYearRow(building, year);
    // A refusal in place() has already gone through failWith when it reaches the catch below. The
    // second removal then finds nothing, which counts as success, and the message gets its first
    // line.
    folder.place();
  } catch (const std::exception& e) {
    folder.failWith("Der Mandant konnte nicht angelegt werden.\n" + userMessage(e));
  }

  db::Field& verzeichnis = clientRow.fieldByName("Verzeichnis");
  db::Field& buchungsjahr = clientRow.fieldByName("Buchungsjahr");
  // Read before the try block, because the catch block needs the values from before the two
  // assignments.
  const db::Value oldVerzeichnis = verzeichnis.value();
  const db::Value oldYear = buchungsjahr.value();
  try {
    verzeichnis.setText(client.verzeichnis);
    buchungsjahr.setInteger(year);
    clientRow.post();
  } catch (const std::exception& e) {
    const std::string message = userMessage(e);
    // In Browse state no edit is open that could take the old values. Should setValue throw, the
    // destructor of folder still removes the tree.
    if (clientRow.state() != db::DatasetState::Browse) {
      verzeichnis.setValue(oldVerzeichnis);
      buchungsjahr.setValue(oldYear);
    }
    folder.failWith(message);
  }
  // Must follow the post: before this call the destructor would delete the client's folder. It
  // also removes the marker and gives up its lock.
  folder.keep();
  return client;
}

}  // namespace bex::masterdata
