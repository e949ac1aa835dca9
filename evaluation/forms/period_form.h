#pragma once
// The frame every form that evaluates a period is built on (journals, balance
// list, VAT return): when it runs, with which period, and where it reports.
#include <QDialog>

#include <functional>

#include "evaluation/forms/evaluation_run.h"
#include "evaluation/period.h"

namespace bex::evaluation {
class PeriodChoice;

// The frame of a form that evaluates a period: nothing runs before it is shown
// (the shown flag, cleared again on close); showing it closes its data and
// queues the first run, so the progress window stands above it.
class TPeriodForm : public QDialog {
  Q_OBJECT
 public:
  int showModal();
  bool shown() const { return m_shown; }
  RunWindows& runWindows() { return m_windows; }

 protected:
  TPeriodForm(const char* objectName, const QString& caption, QWidget* parent);
  virtual void closeData() = 0;
  virtual void refresh() = 0;
  // step(the period chosen) while shown, under runOnce, after PeriodText
  // became the period's caption.
  void periodRun(PeriodChoice& selector, const std::function<void(const Period&)>& step);
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

  bool m_maximized = false;

 private:
  bool m_shown = false;
  bool m_grown = false;  // to its columns' width in this showing
  RunWindows m_windows;
};
}  // namespace bex::evaluation
