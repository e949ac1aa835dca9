#pragma once
// How the evaluation forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::evaluation {
// Installs the report engine of the forms, adds TDruckerausgabe and
// TDruckeinstellung and wires "&Ausdruckeinstellungen..." (and its tool button);
// then the statement forms (registerStatementForms), the journals, the balance
// lists, the VAT return and the own SQL query with their menu items and buttons.
void registerEvaluationForms(bex::app::FormRegistry& forms);
}  // namespace bex::evaluation
