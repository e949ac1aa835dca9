#pragma once
// How the posting forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::posting {
// Adds the posting, template, split, search and cash-book forms and wires
// "&Dialogbuchen", "&Stapelbuchen...", "&Stapel ausbuchen", the templates and
// "&Kassenbuch..." (with their tool-bar buttons).
void registerPostingForms(bex::app::FormRegistry& forms);
}  // namespace bex::posting
