#pragma once
// The quit flag and the two alerts that may set it. "Quit" only ever sets the
// flag: nothing here ends the host process; the host reads the flag.
namespace bex::merx {

// The quit flag: set when the user confirms quitting; the host reads it.
bool& quitFlag();

// Message 1 with the buttons Ja/Nein; "Ja" sets the quit flag. The button.
int AskToQuit();
// An alert showing the number with the buttons "Weiter|Ende"; "Ende" sets the
// quit flag (the host decides whether to end). The button.
int ShowNumber(double value);

}  // namespace bex::merx
