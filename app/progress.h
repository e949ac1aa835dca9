#pragma once
// How long loops of the core report progress, notice a cancel and list the
// errors of an evaluation, without knowing any window. The progress window and
// the error window implement these; tests pass the recording doubles of
// progress_double.h, so the loops run headless.
//
// The loop's side of the protocol: start(title); per unit of work
// advance(percent), stopping as soon as it returns true (WaitCancelled); end()
// when the loop ends, cancelled or not (ProgressScope does that on every path).
#include <string>

namespace bex::app {
// Set by the progress window's "Abbruch" (or Esc), cleared when a progress
// window is shown. Read by the loops after they let pending messages run.
extern bool WaitCancelled;

class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // Gauge to 0, title shown, window shown; clears WaitCancelled.
  virtual void start(const std::string& title) = 0;
  // Gauge to percent (0 .. 100), lets pending window messages run; returns
  // WaitCancelled.
  virtual bool advance(int percent) = 0;
  // Closes the window.
  virtual void end() = 0;
};

// start() on construction, end() on destruction, so the window closes also
// when the loop ends by an exception.
class ProgressScope {
 public:
  ProgressScope(ProgressReporter& progress, const std::string& title) : m_progress(progress) {
    m_progress.start(title);
  }
  ~ProgressScope() { m_progress.end(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  bool advance(int percent) { return m_progress.advance(percent); }

 private:
  ProgressReporter& m_progress;
};

// The lines of the error window. Writing lines never shows the window: a run
// may write its heading before it knows whether anything goes wrong, and shows
// the list where there is something to see. The run goes on meanwhile.
class ErrorList {
 public:
  virtual ~ErrorList() = default;
  // Removes every line.
  virtual void clear() = 0;
  virtual void addLine(const std::string& line) = 0;
  // Shows the window, on top and usable even above a modal form.
  virtual void show() = 0;
};

// Stand-ins where no window reports (a run without the program's windows, a
// benchmark over a million rows): nothing is shown or kept, a cancel still ends
// the loop.
class SilentProgress : public ProgressReporter {
 public:
  void start(const std::string&) override { WaitCancelled = false; }
  bool advance(int) override { return WaitCancelled; }
  void end() override {}
};

class SilentErrorList : public ErrorList {
 public:
  void clear() override {}
  void addLine(const std::string&) override {}
  void show() override {}
};
}  // namespace bex::app
