#include "app/program_dir.h"

#include <cstdlib>

#include "platform/base/error.h"

namespace bex::app {
std::string programDirectory() {
  std::string dir;
  if (const char* home = std::getenv("BEX_VODI_HOME"); home && *home) {
    dir = home;
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    dir = std::string(user) + "/.local/share/bex-vodi";
  } else {
    throw Error("Das Programmverzeichnis ist unbekannt: weder BEX_VODI_HOME noch HOME ist gesetzt.");
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}
}  // namespace bex::app
