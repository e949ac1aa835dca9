#pragma once
// How the two statement forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::evaluation {
// Adds TGV_Form and TBilanz_Form and wires "Gewinn- und Verlust - Rechnung"
// and "&Bilanz" (with their tool-bar buttons "G + V Rechnung" and "Bilanz").
void registerStatementForms(bex::app::FormRegistry& forms);
}  // namespace bex::evaluation
