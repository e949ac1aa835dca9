#pragma once
// How the account editor, the account picker and the address and bank-data
// forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::masterdata {
// Adds TBank_form, TKontenbearbeitung, TKonten_suche and TAdress_form and wires
// "alle &Konten ...", "&Sachkonten ...", "&Debitoren (Kunden) ..." and
// "K&reditoren (Lieferanten) ..." (with their tool-bar buttons).
void registerAccountForms(bex::app::FormRegistry& forms);
}  // namespace bex::masterdata
