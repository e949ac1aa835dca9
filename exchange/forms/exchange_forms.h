#pragma once
// How the data-exchange forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::exchange {
// Adds TExport_Form and wires "&Export..." (and its tool-bar button).
void registerExchangeForms(bex::app::FormRegistry& forms);
}  // namespace bex::exchange
