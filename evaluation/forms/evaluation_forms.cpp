#include "evaluation/forms/evaluation_forms.h"

#include "evaluation/forms/statement_forms.h"

namespace bex::evaluation {
void registerEvaluationForms(bex::app::FormRegistry& forms) {
  registerStatementForms(forms);
}
}  // namespace bex::evaluation
