/*
 * Ties the runs of a period form to its showing: a showing resets the flags and queues refresh,
 * periodRun works only until done, and done closes the data again.
 */
#include "evaluation/forms/period_form.h"

#include <QShowEvent>

#include "evaluation/evaluation_state.h"
#include "evaluation/forms/period_choice.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
TPeriodForm::TPeriodForm(const char* objectName, const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
}

int TPeriodForm::showModal() {
  if (m_maximized) setWindowState(windowState() | Qt::WindowMaximized);
  return ui::messages().execModal(*this);
}

void TPeriodForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for instance when a minimized window is
  // restored; they must not close the data or queue another run.
  if (event->spontaneous()) return;
  closeData();
  m_shown = true;
  m_grown = false;
  QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void TPeriodForm::done(int result) {
  closeData();
  m_shown = false;
  QDialog::done(result);
}

void TPeriodForm::periodRun(PeriodChoice& selector, const std::function<void(const Period&)>& step) {
  if (!m_shown) return;
  runOnce(*this, [&] {
    const Period p = selector.period();
    CurrentEvaluation().PeriodText = p.caption;
    step(p);
  });
  // The grid knows its columns once its data is open.
  if (!m_grown) {
    // Cleared by the next showing, so later runs in this one leave the window's size alone.
    m_grown = true;
    ui::growToShowAll(*this);
  }
}
}  // namespace bex::evaluation
