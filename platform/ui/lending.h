#pragma once
// Windows created once under the main window (a picker, a list of errors) take
// no input while a modal form is open unless they are that form's children, and
// a window kept on top hides whatever opens beneath it. Lending makes such a
// window a child of the form in front for a while; it goes back to its own
// parent afterwards, never deleted with the form.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace bex::ui {
// The window in front: the modal window (or the active window lent to it),
// else the active window (for a window kept on top, the window it stands
// above), else the window below one kept on top; nullptr when there is none.
// A form opened from here belongs over it.
QWidget* windowInFront();
// The window a new box belongs over: the window in front, or a window kept on
// top above that one (it would hide anything opening under it).
QWidget* windowAbove();
// The window a new modal form belongs over: as windowAbove, but never a window
// that follows the modal forms (it comes above the form by itself).
QWidget* windowForForm();

// Lends window to borrower for the lifetime of this object; no change when
// borrower is null, already its parent, or the window itself.
class LentWindow {
 public:
  LentWindow(QWidget& window, QWidget* borrower);
  ~LentWindow();
  LentWindow(const LentWindow&) = delete;
  LentWindow& operator=(const LentWindow&) = delete;

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_before;
  bool m_lent = false;
};

// Keeps a modeless window usable above the modal windows for as long as it is
// shown: it is lent to the modal window in front and follows as modal windows
// open and close (a message box excepted: that one opens above it). Hidden,
// it goes back to the parent it had when the follower was made.
class ModalFollower : public QObject {
 public:
  explicit ModalFollower(QWidget& window);
  // Moves the window to the modal window in front; call just before showing it.
  void place();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveTo(QWidget* parent);
  void follow();

  QWidget& m_window;
  QPointer<QWidget> m_home;
  bool m_moving = false;
  bool m_queued = false;
};
}  // namespace bex::ui
