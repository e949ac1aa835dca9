#pragma once
// The one way forms talk to the user in boxes: messages, Yes/No questions,
// stop boxes, and modal forms. Every box is titled with the application title
// "Bex-Vodi". Tests install a double (message_service_double.h) that records
// the texts and gives scripted answers, so nothing blocks.
//
// The convention for a refused input: refuse(text) shows the message, then
// ends the action by the silent abort, so the record stays in the fields.
#include <string>
#include <vector>

class QDialog;

namespace bex::ui {
inline constexpr const char* kApplicationTitle = "Bex-Vodi";

class MessageService {
 public:
  virtual ~MessageService() = default;
  // A German text with an OK button and no icon.
  virtual void showMessage(const std::string& text) = 0;
  // An information box with Yes and No; true on Yes.
  virtual bool confirm(const std::string& text) = 0;
  // A stop box (critical icon) with an OK button: errors that reached the frame.
  virtual void showStop(const std::string& text) = 0;
  // Shows the form modally and returns its result (QDialog::Accepted or Rejected).
  virtual int execModal(QDialog& form) = 0;

  enum class Icon { None, Warning, Question, Stop, Information };
  // A box with the given buttons ("&" before an access letter), the first the
  // default; returns the 1-based number of the button chosen, the last one when
  // the box is closed otherwise (Esc, the window's close button).
  virtual int choose(const std::string& text, Icon icon, const std::vector<std::string>& buttons) = 0;
};

// The service in force: the installed one, else the one that shows Qt boxes.
MessageService& messages();
// Installs a service (not owned); nullptr restores the Qt boxes. Returns the
// service installed before (nullptr for the Qt boxes).
MessageService* setMessageService(MessageService* service);

// Ends the current action without a message.
[[noreturn]] void silentAbort();
// Shows text as a message, then ends the action silently.
[[noreturn]] void refuse(const std::string& text);

// Shows the exception being handled the way the frame reports errors: its
// message in a stop box; the silent abort shows nothing. Call only inside a
// catch block. Never throws.
void reportCurrentException() noexcept;
}  // namespace bex::ui
