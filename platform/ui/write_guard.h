#pragma once
// What the bound edits share about writing their field. A control's own write
// causes a field notice that must not re-show the field under the typing
// (WriteGuard), and a field refused on leaving is reported only when the focus
// really goes elsewhere (leavesForGood).
#include <Qt>

namespace bex::ui {
class WriteGuard {
 public:
  // Sets flag for its lifetime and gives it back its value before, so guards nest.
  explicit WriteGuard(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
  ~WriteGuard() { m_flag = m_before; }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  bool& m_flag;
  bool m_before;
};

// A context menu, a drop-down or another window taking the focus for a moment is no leaving.
inline bool leavesForGood(Qt::FocusReason reason) {
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
}  // namespace bex::ui
