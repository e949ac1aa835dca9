#pragma once
// How the client and fiscal-year forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::masterdata {
// Adds TMandant_Ass, TMandant_be, Tneues_Buchungjahr and TBuchungjahr, and wires
// "&Mandant..." (also the start-up's client list), "&Firmendaten ...",
// "Buchungs&jahr wechseln" and "&neues Buchungsjahr anlegen".
void registerClientForms(bex::app::FormRegistry& forms);
}  // namespace bex::masterdata
