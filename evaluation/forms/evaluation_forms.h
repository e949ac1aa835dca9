#pragma once
// How the evaluation forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::evaluation {
// Installs the report engine of the forms, adds TDruckerausgabe and
// TDruckeinstellung and wires "&Ausdruckeinstellungen..." (and its tool button);
// then the statement forms (registerStatementForms).
void registerEvaluationForms(bex::app::FormRegistry& forms);
}  // namespace bex::evaluation
