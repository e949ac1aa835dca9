#pragma once
// TWarten, the progress window of long loops: a gauge and "Abbruch", which
// sets WaitCancelled; Esc and the window's close button press "Abbruch" too.
// The window stays open after a cancel until its caller ends the run. While
// it is up, the other windows take no input, but events keep flowing.
#include <QDialog>
#include <QElapsedTimer>

#include "app/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace bex::app {
class TWarten : public QDialog, public ProgressReporter {
  Q_OBJECT
 public:
  explicit TWarten(QWidget* parent = nullptr);

  void start(const std::string& title) override;
  bool advance(int percent) override;
  void end() override;

  QLabel* was;
  QProgressBar* Wait;
  QPushButton* BitBtn1;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void BitBtn1Click();
  // Since messages last ran: a loop over a million rows calls advance a million times.
  QElapsedTimer m_sinceMessages;
};

// The one progress window of the run; nullptr before it is created.
extern TWarten* Warten;
}  // namespace bex::app
