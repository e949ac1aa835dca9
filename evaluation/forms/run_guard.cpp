/*
 * Marks a form as running through a dynamic property and disables it, then clears the mark and
 * restores the earlier enabled state, so a form disabled beforehand stays disabled.
 */
#include "evaluation/forms/run_guard.h"

#include <QVariant>
#include <QWidget>

namespace bex::evaluation {
namespace {
constexpr const char* kRunning = "bexEvaluationRunning";
}

EvaluationRunGuard::EvaluationRunGuard(QWidget& form) : m_form(form), m_wasEnabled(form.isEnabled()) {
  m_form.setProperty(kRunning, true);
  m_form.setEnabled(false);
}

EvaluationRunGuard::~EvaluationRunGuard() {
  m_form.setProperty(kRunning, false);
  m_form.setEnabled(m_wasEnabled);
}

bool EvaluationRunGuard::running(const QWidget& form) { return form.property(kRunning).toBool(); }
}  // namespace bex::evaluation
