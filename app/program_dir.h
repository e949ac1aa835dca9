#pragma once
// Where the program keeps its own data: the folder named by BEX_VODI_HOME, else
// ~/.local/share/bex-vodi. Seeded once with the installed data; never overwritten.
#include <string>

namespace bex::app {
// The program directory, without a trailing "/". Throws bex::Error when neither
// BEX_VODI_HOME nor HOME is set.
std::string programDirectory();

// The room the paths below the program directory need: a client folder under
// the temporary name it is built with, its year folder and the longest year
// table, "/.MAN9999/9999/ADRESSEN.DB".
inline constexpr int kProgramDirectoryReserve = 26;

// Throws bex::Error (German, naming the folder) when programDir is longer
// than kMaxPathLength - kProgramDirectoryReserve characters: the client and
// year paths below it would pass the path limit, so no client could be
// created or chosen.
void checkProgramDirectoryRoom(const std::string& programDir);
}  // namespace bex::app
