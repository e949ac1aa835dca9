#pragma once
// Recording stand-ins for the progress and error windows, for tests of core
// loops: they keep what the loop reported and can cancel after a given step.
#include <string>
#include <vector>

#include "app/progress.h"

namespace bex::app {
class RecordingProgress : public ProgressReporter {
 public:
  // Cancels (as the "Abbruch" button would) on the given call of advance(),
  // counting from 1; 0 never cancels.
  explicit RecordingProgress(int cancelOnStep = 0) : m_cancelOnStep(cancelOnStep) {}

  void start(const std::string& title) override {
    titles.push_back(title);
    shown = true;
    WaitCancelled = false;
  }
  bool advance(int percent) override {
    percents.push_back(percent);
    if (m_cancelOnStep > 0 && static_cast<int>(percents.size()) == m_cancelOnStep) WaitCancelled = true;
    return WaitCancelled;
  }
  void end() override { shown = false; ++ended; }

  std::vector<std::string> titles;
  std::vector<int> percents;
  bool shown = false;
  int ended = 0;

 private:
  int m_cancelOnStep;
};

class RecordingErrorList : public ErrorList {
 public:
  void clear() override { lines.clear(); }
  void addLine(const std::string& line) override { lines.push_back(line); }
  void show() override { shown = true; }
  std::vector<std::string> lines;
  bool shown = false;
};
}  // namespace bex::app
