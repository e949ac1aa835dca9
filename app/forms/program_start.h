#pragma once
// The start of the program, in its fixed order: the table engine; the
// program directory (refused when too long for the client paths below it,
// created and seeded at the first start) and its regional settings; the application title; every form, the main window first; then
// the main window maximised, which restores the working context. The program
// hands in what only it knows (its engine, its seeding, its forms); tests start
// the frame with a part of them.
#include <functional>
#include <memory>
#include <string>

#include "app/config.h"

namespace bex::app {
class FormRegistry;
class THauptfenster;

struct ProgramSetup {
  std::function<void()> startEngine;                 // throws on failure
  std::function<void(const std::string&)> seedProgramDir;  // fills in the program directory's missing files
  std::function<void(FormRegistry&)> registerForms;  // the forms and menu actions
  TableExistsCheck tableExists;                      // for the saved year's MWST
};

// Creates the program directory when it is missing and seeds it; loads its
// regional settings. Throws bex::Error (German) when it cannot be created.
void prepareProgramDirectory(const std::string& programDir, const ProgramSetup& setup);

// Runs the start up to the shown main window. On a failure (engine, program
// directory missing, too long or not creatable, a form) the error is shown in a stop box and nullptr comes back;
// an engine failure is shown before any window exists. Needs a QApplication.
std::unique_ptr<THauptfenster> startProgram(FormRegistry& forms, const ProgramSetup& setup);

// Starts and runs the event loop until the main window closes; the exit code,
// 1 when the start failed (the loop is not entered then). Needs a QApplication.
int runProgram(const ProgramSetup& setup);
}  // namespace bex::app
