#pragma once
// The problem lines of one evaluation run: each goes into the error list, and
// the list is shown at the first one (the heading alone never shows it).
#include <string>

#include "app/progress.h"

namespace bex::evaluation {
class ProblemLines {
 public:
  explicit ProblemLines(app::ErrorList& errors) : m_errors(errors) {}
  void add(const std::string& line) {
    m_errors.addLine(line);
    if (!m_shown) m_errors.show();
    m_shown = true;
  }

 private:
  app::ErrorList& m_errors;
  bool m_shown = false;
};
}  // namespace bex::evaluation
