#pragma once
// A message service for tests: records every box and modal form, answers
// questions from a script, and never blocks. It installs itself for its
// lifetime and restores the service before it afterwards.
#include <QDialog>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/message_service.h"

namespace bex::ui {
class RecordingMessageService : public MessageService {
 public:
  enum class Kind { Message, Confirm, Stop, Modal, Choice };
  struct Entry {
    Kind kind;
    std::string text;  // for Modal: the form's objectName
  };

  RecordingMessageService() : m_before(setMessageService(this)) {}
  ~RecordingMessageService() override { setMessageService(m_before); }
  RecordingMessageService(const RecordingMessageService&) = delete;
  RecordingMessageService& operator=(const RecordingMessageService&) = delete;

  void showMessage(const std::string& text) override { entries.push_back({Kind::Message, text}); }
  bool confirm(const std::string& text) override {
    entries.push_back({Kind::Confirm, text});
    if (answers.empty()) return defaultAnswer;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void showStop(const std::string& text) override { entries.push_back({Kind::Stop, text}); }
  // Runs the handler registered for the form's objectName (which may click,
  // close or exec the form); without one the form is not shown and the
  // result is Rejected.
  int execModal(QDialog& form) override {
    const std::string name = form.objectName().toStdString();
    entries.push_back({Kind::Modal, name});
    auto handler = modalHandlers.find(name);
    if (handler == modalHandlers.end()) return QDialog::Rejected;
    return handler->second(form);
  }

  // Records the text; answers from `choices` in order, then 1 (the default button).
  int choose(const std::string& text, Icon, const std::vector<std::string>& buttons) override {
    entries.push_back({Kind::Choice, text});
    chosenFrom.push_back(buttons);
    if (choices.empty()) return 1;
    const int answer = choices.front();
    choices.pop_front();
    return answer;
  }

  // Texts of the entries of one kind, in order.
  std::vector<std::string> texts(Kind kind) const {
    std::vector<std::string> out;
    for (const Entry& e : entries) {
      if (e.kind == kind) out.push_back(e.text);
    }
    return out;
  }

  std::vector<Entry> entries;
  std::deque<bool> answers;   // answers to confirm(), in order
  bool defaultAnswer = true;  // when the script has run out
  std::deque<int> choices;    // answers to choose(), in order
  std::vector<std::vector<std::string>> chosenFrom;  // the buttons offered by each choose()
  std::map<std::string, std::function<int(QDialog&)>> modalHandlers;

 private:
  MessageService* m_before;
};
}  // namespace bex::ui
