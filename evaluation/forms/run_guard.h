#pragma once
// While an evaluation runs, the form that started it takes no input: the
// progress window's "Abbruch" is the only thing a click reaches, so no
// handler of the form starts a second run inside the first one (the loops let
// messages run once per posting).
class QWidget;

namespace bex::evaluation {
class EvaluationRunGuard {
 public:
  // Disables the form for the guard's lifetime.
  explicit EvaluationRunGuard(QWidget& form);
  ~EvaluationRunGuard();
  EvaluationRunGuard(const EvaluationRunGuard&) = delete;
  EvaluationRunGuard& operator=(const EvaluationRunGuard&) = delete;

  // True while a guard holds the form: handlers reached by other ways than
  // input (timers, calls from elsewhere) return at once.
  static bool running(const QWidget& form);

 private:
  QWidget& m_form;
  bool m_wasEnabled;
};
}  // namespace bex::evaluation
