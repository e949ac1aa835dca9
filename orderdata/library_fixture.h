#pragma once
// A library state of its own for a test, set up as P_DLL_INI would for dir,
// and a recorder in place of the alert window.
#include <memory>
#include <string>
#include <vector>

#include "orderdata/library.h"
#include "orderdata/messages.h"

namespace bex::merx::test {

inline std::unique_ptr<Library> makeLibrary(const std::string& dir) {
  auto l = std::make_unique<Library>();
  l->networkMode = 10;
  l->listFileMode = 1;
  l->paths = Paths{dir, dir, dir, dir, dir, dir, dir + "/FIBUFA.CFG", dir};
  l->buffers.blankAll();
  l->net.ownLockRecord.fill(' ');
  SetDefaults(l->settings, dir, 1);
  l->buffersAllocated = true;
  return l;
}

struct Alert {
  int number;
  int icon;
  std::string buttons;
  std::string text;
};

inline std::vector<Alert>& alerts() {
  static std::vector<Alert> recorded;
  return recorded;
}

inline int& alertAnswer() {
  static int answer = 1;
  return answer;
}

// Records every alert and answers with alertAnswer(); uninstalled on destruction.
class AlertRecorder {
 public:
  AlertRecorder() {
    alerts().clear();
    alertAnswer() = 1;
    setAlertHandler(&record);
  }
  ~AlertRecorder() { setAlertHandler(nullptr); }
  AlertRecorder(const AlertRecorder&) = delete;
  AlertRecorder& operator=(const AlertRecorder&) = delete;

 private:
  static int32_t record(int32_t number, int32_t icon, const char* buttons, const char* text) {
    alerts().push_back({number, icon, buttons, text});
    return alertAnswer();
  }
};

}  // namespace bex::merx::test
