/*
 * Turns one button of each of two alerts into a process-wide flag that callers clear through
 * quitFlag().
 */
#include "orderdata/quit_flag.h"

#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"

namespace bex::merx {
namespace {

bool g_quit = false;

}  // namespace

bool& quitFlag() { return g_quit; }

int AskToQuit() {
  const int button = ShowLibraryMessage(2, 1);
  if (button == 1) g_quit = true;
  return button;
}

int ShowNumber(double value) {
  const int button = showAlert(MERX_ALERT_NUMBER, kIconInformation, "Weiter|Ende", NumberText(value));
  // Quitting is the second button here, but the first in AskToQuit.
  if (button == 2) g_quit = true;
  return button;
}

}  // namespace bex::merx
