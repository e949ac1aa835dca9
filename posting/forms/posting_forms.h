#pragma once
// How the posting forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::posting {
// Adds TDia_Buch, TBuchen and TStapelwandel and wires "&Dialogbuchen",
// "&Stapelbuchen..." and "&Stapel ausbuchen" (with their tool-bar buttons).
void registerPostingForms(bex::app::FormRegistry& forms);
}  // namespace bex::posting
