/*
 * Wires the database engine, the form list and the table check into a ProgramSetup and hands it to
 * runProgram, whose result becomes the exit code.
 */
#include "app/engine_start.h"
#include "app/forms/bex_application.h"
#include "app/forms/form_registry.h"
#include "app/forms/program_main.h"
#include "platform/db/structure.h"

namespace bex::app {
int ProgramMain(int argc, char** argv) {
  BexApplication application(argc, argv);
  ProgramSetup setup;
  setup.startEngine = startDatabaseEngine;
  setup.registerForms = registerProgramForms;
  setup.tableExists = bex::db::tableExists;
  return runProgram(setup);
}
}  // namespace bex::app

int main(int argc, char** argv) { return bex::app::ProgramMain(argc, argv); }
