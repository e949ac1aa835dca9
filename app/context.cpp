/*
 * Owns the two process-wide objects, the working context and the path holders, and fills them.
 * InitGlobals derives the start values from the environment and does not touch the holders.
 * SetDatabasePaths later copies directories from the context into them, so it must be called again
 * after ClientDir or ProgramDir changes.
 */
#include "app/context.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/program_dir.h"
#include "app/strings.h"
#include "platform/base/error.h"

namespace bex::app {
namespace {
std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "";
}

void requirePathLength(const std::string& path, int limit, const char* what) {
  if (CharLength(path) > limit) {
    throw Error(std::string(what) + " \"" + path + "\" ist länger als " + std::to_string(limit) +
                " Zeichen.");
  }
}
}  // namespace

TCurrentContext& CurrentContext() {
  static TCurrentContext context;
  return context;
}

TPathHolders& PathHolders() {
  static TPathHolders holders;
  return holders;
}

void InitGlobals() {
  // Both steps that can refuse the program directory come before the first assignment, so a throw
  // leaves the context as it was.
  std::string programDir = programDirectory();
  requirePathLength(programDir, kMaxPathLength, "Das Programmverzeichnis");
  std::string home = homeDirectory();
  // "/home/u/" becomes "/home/u"; a bare "/" is kept here and dropped below, giving "/BEXFAKT"
  // instead of "//BEXFAKT".
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  std::string invoicingDir = (home == "/" ? "" : home) + "/BEXFAKT";

  TCurrentContext& c = CurrentContext();
  c.ClientDir.clear();
  c.DataDir.clear();
  c.ClientNo = 0;
  c.FiscalYear = 0;
  c.ReleaseText = "Release 1.2";
  c.ProductName = "Bex - Vodi 97";
  c.ProgramTitle = c.ProductName + " " + c.ReleaseText + " für Windows";
  c.ProgramDir = programDir;
  // An overlong invoicing directory is left empty and does not stop the start, unlike the program
  // directory.
  c.InvoicingDataDir = static_cast<std::size_t>(CharLength(invoicingDir)) <= kMaxInvoicingDirLength ? invoicingDir : "";
  c.OrderDllState = 1;
  c.SalesAccountMap.fill(0);
  c.OrderAccountMap.fill(0);
  c.PaymentAccountMap.fill(0);
  c.CollectiveCustomerAccount = 0;
  c.CollectiveSupplierAccount = 0;
  c.UseCollectiveAccounts = 0;
}

// Returns a reference to the argument itself, so a temporary must not be passed if the result is
// kept.
const std::string& ChosenYearDir(const std::string& directory) {
  if (directory.empty()) throw Error(kNoClientChosen);
  return directory;
}

void SetDatabasePaths(const std::string& directory) {
  requirePathLength(directory, kMaxPathLength, "Das Verzeichnis");
  TPathHolders& h = PathHolders();
  const TCurrentContext& c = CurrentContext();
  h.Tbl_Manandt.DatabaseName = directory;
  h.Tbl_Vodi.DatabaseName = c.ProgramDir;
  h.Tbl_Mandant_Echt.DatabaseName = c.ClientDir;
}
}  // namespace bex::app
