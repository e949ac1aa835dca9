/*
 * Holds the program's single evaluation state, created on the first call.
 */
#include "evaluation/evaluation_state.h"

namespace bex::evaluation {
EvaluationState& CurrentEvaluation() {
  static EvaluationState state;
  return state;
}
}  // namespace bex::evaluation
