/*
 * Carries out the start as one chain of steps in which a failing step throws and skips the rest.
 * startProgram catches whatever was thrown, shows it and hands back a null window, from which
 * runProgram makes exit code 1. With a window in hand, runProgram ties its closing to the end of
 * the event loop.
 */
#include "app/forms/program_start.h"

#include <QApplication>
#include <QScreen>

#include <cerrno>
#include <filesystem>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/lock_wait_window.h"
#include "app/file_helpers.h"
#include "app/program_dir.h"
#include "platform/base/error.h"
#include "platform/intl/regional_settings.h"
#include "platform/ui/message_service.h"

namespace bex::app {
void prepareProgramDirectory(const std::string& programDir, const ProgramSetup& setup) {
  std::error_code failure;
  std::filesystem::create_directories(programDir, failure);
  if (failure || !std::filesystem::is_directory(programDir)) {
    // ENOTDIR supplies the reason when no error code was set but the path is still not a
    // directory.
    throw Error("Das Programmverzeichnis " + programDir + " kann nicht angelegt werden (" +
                SystemErrorText(failure ? failure.value() : ENOTDIR) + ").");
  }
  // Seeding comes before loading, so settings it puts into a new directory are already there to be
  // read.
  if (setup.seedProgramDir) setup.seedProgramDir(programDir);
  bex::intl::loadFromProgramDir(programDir);
}

std::unique_ptr<THauptfenster> startProgram(FormRegistry& forms, const ProgramSetup& setup) {
  try {
    if (setup.startEngine) setup.startEngine();
    installLockWaitWindow();
    QApplication::setApplicationName(QString::fromUtf8(bex::ui::kApplicationTitle));
    const std::string programDir = programDirectory();
    // Checked before anything is created, so a refused path leaves no new folder behind.
    checkProgramDirectoryRoom(programDir);
    prepareProgramDirectory(programDir, setup);
    setTableExistsCheck(setup.tableExists);
    if (setup.registerForms) setup.registerForms(forms);
    auto main = std::make_unique<THauptfenster>(forms);
    forms.createForms(*main);
    // Without a window manager "maximised" means nothing; the screen's size does.
    if (QScreen* screen = QGuiApplication::primaryScreen()) main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return main;
  } catch (...) {
    // By now unwinding has destroyed a half-started main window, so the message appears without
    // it.
    bex::ui::reportCurrentException();
    return nullptr;
  }
}

int runProgram(const ProgramSetup& setup) {
  // Declared before the window, so the registry outlives the window built on it.
  FormRegistry forms;
  std::unique_ptr<THauptfenster> main = startProgram(forms, setup);
  if (!main) return 1;
  // Queued, so quit runs from the event loop after the code that emitted closed has returned.
  QObject::connect(main.get(), &THauptfenster::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  return QApplication::exec();
}
}  // namespace bex::app
