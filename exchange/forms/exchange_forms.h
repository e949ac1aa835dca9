#pragma once
// How the data-exchange forms join the program.
namespace bex::app {
class FormRegistry;
}

namespace bex::exchange {
// Adds TExport_Form, TFakt_Im_Form, TVerzeichnis, TDia_Import and TDaten_zu,
// and wires "&Export..." (and its tool-bar button), "Import..." and the three
// import items; the order-data library's alerts go to the program's boxes
// from then on.
void registerExchangeForms(bex::app::FormRegistry& forms);
}  // namespace bex::exchange
