/*
 * Collects the functions the program start needs; programSetup only stores them, and the data
 * directory is looked up when seeding runs.
 */
#include "program/program_setup.h"

#include <cstdlib>

#include "app/engine_start.h"
#include "evaluation/program_files.h"
#include "masterdata/templates.h"
#include "platform/db/structure.h"
#include "program/program_forms.h"

namespace bex::program {
namespace {
// Where the installed templates, report projects and text templates lie.
std::string installedDataDirectory() {
  // An empty variable counts as unset; otherwise the reports path below would become "/reports".
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_INSTALLED_DATA_DIR;
}
}  // namespace

app::ProgramSetup programSetup() {
  app::ProgramSetup setup;
  setup.startEngine = app::startDatabaseEngine;
  setup.seedProgramDir = seedProgramDirectory;
  setup.registerForms = registerProgramForms;
  setup.tableExists = db::tableExists;
  return setup;
}

void seedProgramDirectory(const std::string& programDir) {
  const std::string data = installedDataDirectory();
  masterdata::installTemplates(programDir, data);
  evaluation::installTextTemplates(programDir, data);
  // With BEX_DATA_DIR=/opt/d this call gets /opt/d/reports, the two above /opt/d itself.
  evaluation::installProgramFiles(programDir, data + "/reports");
}
}  // namespace bex::program
