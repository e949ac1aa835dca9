#pragma once
// How the VAT-rate and posting-text forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::masterdata {
// Adds TMwSt_Ein and TBuchungstexte and wires "Steuersätze (&USt. bzw MwSt.) ..."
// and "Buchungs&texte ..." (with their tool-bar buttons).
void registerRateForms(bex::app::FormRegistry& forms);
}  // namespace bex::masterdata
