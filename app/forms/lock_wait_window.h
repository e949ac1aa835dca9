#pragma once
// The window a write shows while it waits for the lock another workstation
// holds on the same database, so a long wait reads as a wait, not as a hang.
//
// The trap: it is shown from inside the engine's wait, in the middle of a
// statement, where no event of the program may run (a repaint of a list would
// read through the engine). Without events a window's inside is never painted,
// but its frame and caption are the window manager's: so the caption carries
// the whole message and the window is no more than its caption. It closes once
// the program's event loop runs again.
#include <QTimer>
#include <QWidget>

#include <string>

namespace bex::app {
class LockWaitWindow : public QWidget {
  Q_OBJECT
 public:
  LockWaitWindow();
  // Shows the file and the seconds waited in the caption.
  void waiting(const std::string& file, int secondsWaited);

 private:
  QTimer m_close;  // fires only when the event loop runs: the wait is over
};

// The caption for a wait on file of secondsWaited seconds.
QString lockWaitCaption(const std::string& file, int secondsWaited);

// Makes one such window the engine's lock-wait notice for the rest of the run.
void installLockWaitWindow();
}  // namespace bex::app
