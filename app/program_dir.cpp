/*
 * Picks the folder for the program's own data from the environment and checks that its path leaves
 * room for the client and year paths below it. Finding the folder does not check its length; that
 * is a separate call.
 */
#include "app/program_dir.h"

#include <cstdlib>

#include "app/file_helpers.h"
#include "app/strings.h"
#include "platform/base/error.h"

namespace bex::app {
std::string programDirectory() {
  std::string dir;
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* home = std::getenv("BEX_VODI_HOME"); home && *home) {
    dir = home;
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    dir = std::string(user) + "/.local/share/bex-vodi";
  } else {
    throw Error("Das Programmverzeichnis ist unbekannt: weder BEX_VODI_HOME noch HOME ist gesetzt.");
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The loop above stops at one character, so the root "/" stays "/" and does not become empty.
  return dir;
}

void checkProgramDirectoryRoom(const std::string& programDir) {
  // With a path limit of 200 this is 200 - 25 = 175; a folder of exactly 175 characters still
  // passes.
  const int longest = kMaxPathLength - kProgramDirectoryReserve;
  if (CharLength(programDir) <= longest) return;
  throw Error("Das Programmverzeichnis " + programDir + " ist zu lang: die Pfade der Mandanten und " +
              "Buchungsjahre darin wären länger als " + std::to_string(kMaxPathLength) +
              " Zeichen. Wählen Sie mit BEX_VODI_HOME einen Ordner mit höchstens " + std::to_string(longest) +
              " Zeichen.");
}
}  // namespace bex::app
