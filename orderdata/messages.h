#pragma once
// The library's numbered German message catalogue and the alert that shows a
// message. The library links no GUI: an alert goes to the handler the host
// installed, else to standard error, answered with its first (default) button
// so that a headless caller never blocks.
#include <cstdint>
#include <string>

#include "orderdata/merxdll.h"

namespace bex::merx {

inline constexpr int kIconExclamation = 1;
inline constexpr int kIconQuestion = 2;
inline constexpr int kIconStop = 3;
inline constexpr int kIconInformation = 4;

struct MessageContext {
  std::string specialArticleNumber;  // message 3
  std::string backupDrive;           // message 49
};

void setAlertHandler(MerxAlertHandler handler);

// Shows an alert and returns the 1-based button chosen. text and buttons are
// Windows-1252; the text is cut at 1000 characters.
int showAlert(int number, int icon, const std::string& buttons, const std::string& text);

// The catalogue's text and icon for a message number (empty text and the stop
// icon for a number outside it), in Windows-1252.
std::string messageText(int number, const MessageContext& context, int& icon);

// Shows message `number` with button set 0..4 and returns the button; a set
// above 4 shows nothing and returns 0.
int ShowLibraryMessage(int buttonSet, int number, const MessageContext& context = {});

}  // namespace bex::merx
