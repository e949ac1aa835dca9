/*
 * Constructs the application before the start runs; runProgram's result becomes the exit code.
 */
#include "app/forms/bex_application.h"
#include "app/forms/program_start.h"
#include "program/program_setup.h"

int main(int argc, char** argv) {
  bex::app::BexApplication application(argc, argv);
  return bex::app::runProgram(bex::program::programSetup());
}
