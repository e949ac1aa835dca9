/*
 * Chooses the windows a run reports to, looking again at each call so that windows created later
 * are found, and lets one form execute one step at a time.
 */
#include "evaluation/forms/evaluation_run.h"

#include "app/forms/fehler.h"
#include "app/forms/warten.h"
#include "app/progress.h"
#include "evaluation/forms/run_guard.h"
#include "platform/ui/guarded.h"

namespace bex::evaluation {
app::ProgressReporter& RunWindows::progress() {
  static bex::app::SilentProgress none;
  if (progressOverride) return *progressOverride;
  return app::Warten ? static_cast<app::ProgressReporter&>(*app::Warten) : none;
}

app::ErrorList& RunWindows::errors() {
  static bex::app::SilentErrorList none;
  if (errorsOverride) return *errorsOverride;
  return app::Fehler ? static_cast<app::ErrorList&>(*app::Fehler) : none;
}

bool runOnce(QWidget& form, const std::function<void()>& step) {
  if (EvaluationRunGuard::running(form)) return false;
  // Lives until runGuarded has returned, so the form counts as running during the whole step.
  EvaluationRunGuard guard(form);
  return ui::runGuarded(step);
}
}  // namespace bex::evaluation
