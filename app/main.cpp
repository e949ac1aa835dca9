#include "app/engine_start.h"
#include "app/forms/bex_application.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/program_main.h"

namespace bex::app {
int ProgramMain(int argc, char** argv) {
  BexApplication application(argc, argv);
  FormRegistry forms;
  ProgramSetup setup;
  setup.startEngine = startDatabaseEngine;
  setup.registerForms = registerProgramForms;
  // The year check joins here with the table engine: setup.tableExists asks
  // whether the saved year directory's database holds MWST.
  std::unique_ptr<THauptfenster> main = startProgram(forms, setup);
  if (!main) return 1;
  QObject::connect(main.get(), &THauptfenster::closed, &application, &QApplication::quit,
                   Qt::QueuedConnection);
  return application.exec();
}
}  // namespace bex::app

int main(int argc, char** argv) { return bex::app::ProgramMain(argc, argv); }
