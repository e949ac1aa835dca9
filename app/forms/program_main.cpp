/*
 * Takes the program from nothing to a running main window. startProgram works in a fixed order:
 * engine, lock notice, program directory, form registration, window, forms. An exception on the
 * way is reported and becomes a null result, which runProgram turns into exit code 1. Otherwise
 * runProgram stays in the event loop until the window signals closed.
 */
#include "app/forms/program_main.h"

#include <QApplication>
#include <QScreen>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/lock_wait_window.h"
#include "app/file_helpers.h"
#include "app/program_dir.h"
#include "evaluation/program_files.h"
#include "platform/base/error.h"
#include "platform/intl/regional_settings.h"
#include "platform/ui/message_service.h"
#ifdef BEX_HAVE_TEMPLATES
#include "masterdata/templates.h"
#endif

namespace bex::app {
namespace {
// Where the installed templates, report projects and text templates lie.
std::string installedDataDirectory() {
  // An empty variable counts as unset and falls back to the built-in directory.
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_INSTALLED_DATA_DIR;
}
}  // namespace

void prepareProgramDirectory(const std::string& programDir) {
  std::error_code failure;
  std::filesystem::create_directories(programDir, failure);
  // The second test catches a path that gave no error but is not a directory; the message then
  // uses ENOTDIR, as there is no error code to show.
  if (failure || !std::filesystem::is_directory(programDir)) {
    throw Error("Das Programmverzeichnis " + programDir + " kann nicht angelegt werden (" +
                SystemErrorText(failure ? failure.value() : ENOTDIR) + ").");
  }
#ifdef BEX_HAVE_TEMPLATES
  bex::masterdata::installTemplates(programDir, installedDataDirectory());
#else
  // Seeding: bex::masterdata::installTemplates(programDir, installedDataDirectory())
  // runs here as soon as the template target bex_templates is part of the build.
#endif
  bex::evaluation::installTextTemplates(programDir, installedDataDirectory());
  bex::evaluation::installProgramFiles(programDir, installedDataDirectory() + "/reports");
  bex::intl::loadFromProgramDir(programDir);
}

std::unique_ptr<THauptfenster> startProgram(FormRegistry& forms, const ProgramSetup& setup) {
  try {
    if (setup.startEngine) setup.startEngine();
    installLockWaitWindow();
    QApplication::setApplicationName(QString::fromUtf8(bex::ui::kApplicationTitle));
    const std::string programDir = programDirectory();
    checkProgramDirectoryRoom(programDir);
    prepareProgramDirectory(programDir);
    setTableExistsCheck(setup.tableExists);
    if (setup.registerForms) setup.registerForms(forms);
    auto main = std::make_unique<THauptfenster>(forms);
    forms.createForms(*main);
    // Without a window manager "maximised" means nothing; the screen's size does.
    if (QScreen* screen = QGuiApplication::primaryScreen()) main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return main;
  } catch (...) {
    bex::ui::reportCurrentException();
    return nullptr;
  }
}

int runProgram(const ProgramSetup& setup) {
  FormRegistry forms;
  // Declared after forms, so the window is destroyed first and its reference to the registry stays
  // valid.
  std::unique_ptr<THauptfenster> main = startProgram(forms, setup);
  if (!main) return 1;
  // Queued, so quit runs from the event loop after the close handling that emitted the signal has
  // finished.
  QObject::connect(main.get(), &THauptfenster::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  return QApplication::exec();
}
}  // namespace bex::app
