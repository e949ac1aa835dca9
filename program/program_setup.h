#pragma once
// What the program hands its start: the real table engine, the seeding of the
// program directory from the installed data, every subsystem's forms and the
// engine's table check.
#include <string>

#include "app/forms/program_start.h"

namespace bex::program {
app::ProgramSetup programSetup();

// What the first start puts into the program directory: the template tables,
// text templates and report projects from the installed data (BEX_DATA_DIR
// when set). What is there already is kept.
void seedProgramDirectory(const std::string& programDir);
}  // namespace bex::program
