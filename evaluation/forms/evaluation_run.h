#pragma once
// How an evaluation form runs: the windows its run reports to, and the one
// run at a time that keeps a second run from starting inside the first.
#include <functional>

class QWidget;

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::evaluation {
// The program's progress window and error list, or silent stand-ins while
// they do not exist (a form alone in a test). The reporter may be replaced.
struct RunWindows {
  app::ProgressReporter& progress();
  app::ErrorList& errors();
  app::ProgressReporter* progressOverride = nullptr;
  app::ErrorList* errorsOverride = nullptr;
};

// Runs step with the form taking no input but "Abbruch", behind the handler
// guard. False when the form was already running or step threw.
bool runOnce(QWidget& form, const std::function<void()>& step);
}  // namespace bex::evaluation
