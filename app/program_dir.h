#pragma once
// Where the program keeps its own data: the folder named by BEX_VODI_HOME, else
// ~/.local/share/bex-vodi. Seeded once with the installed data; never overwritten.
#include <string>

namespace bex::app {
// The program directory, without a trailing "/". Throws bex::Error when neither
// BEX_VODI_HOME nor HOME is set.
std::string programDirectory();
}  // namespace bex::app
