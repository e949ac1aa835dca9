#pragma once
// Files the program ships into its program directory (text templates, report
// projects). The directory is the user's: a file that is there, under any
// spelling of its name, is never touched, so an edited or even emptied
// template survives every start.
#include <string>

#include "platform/base/regular_file.h"  // findFileIgnoringCase

namespace bex::evaluation {
// Copies every file of sourceDir that programDir lacks into programDir, each
// under a temporary name first and then renamed, so an interrupted start never
// leaves a half-written file under the real name. A missing sourceDir copies
// nothing. Throws bex::Error naming the file when a copy fails.
void installProgramFiles(const std::string& programDir, const std::string& sourceDir);

// installProgramFiles from the shipped text templates, dataDir + "/texts".
void installTextTemplates(const std::string& programDir, const std::string& dataDir);
}  // namespace bex::evaluation
