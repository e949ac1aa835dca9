#pragma once
// How the evaluation forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::evaluation {
// Installs the report engine of the forms, adds the evaluation forms and wires
// their menu items (with their tool-bar buttons).
void registerEvaluationForms(bex::app::FormRegistry& forms);
}  // namespace bex::evaluation
