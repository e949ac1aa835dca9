/*
 * Ties the data-exchange forms to the program: each form gets a factory under its class name, and
 * menu items get the actions that open them. The three import items share one form and differ only
 * in the mode they pass.
 */
#include "exchange/forms/exchange_forms.h"

#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "exchange/forms/daten_zu.h"
#include "exchange/forms/dia_import.h"
#include "exchange/forms/export_form.h"
#include "exchange/forms/fakt_im_form.h"
#include "exchange/forms/library_alerts.h"
#include "exchange/forms/verzeichnis.h"

namespace bex::exchange {
namespace {
// The form pointer and the data directory are looked up at the click, not at registration, so the
// form may be created later and a changed directory is picked up. Only mode is fixed beforehand.
bex::app::MenuAction openImport(std::int32_t mode) {
  return [mode] {
    if (Fakt_Im_Form) Fakt_Im_Form->OpenImportDialog(bex::app::CurrentContext().InvoicingDataDir, mode);
  };
}
}  // namespace

void registerExchangeForms(bex::app::FormRegistry& forms) {
  installLibraryAlerts();
  forms.addForm("TDia_Import", bex::app::factoryFor(Dia_Import));
  forms.addForm("TDaten_zu", bex::app::factoryFor(Daten_zu));
  forms.addForm("TExport_Form", bex::app::factoryFor(Export_Form));
  forms.addForm("TVerzeichnis", bex::app::factoryFor(Verzeichnis));
  forms.addForm("TFakt_Im_Form", bex::app::factoryFor(Fakt_Im_Form));
  forms.onMenuItem("Export", bex::app::showModalAction(Export_Form));
  forms.onMenuItem("Import", bex::app::showModalAction(Dia_Import));
  forms.onMenuItem("DatenausBexFakturaeinbuchen1", openImport(kInvoicingSales));
  forms.onMenuItem("BestelldatenausFakturaKasseeinbuchen1", openImport(kOrders));
  forms.onMenuItem("DatenausBexKasseeinbuchen1", openImport(kTillSales));
}

}  // namespace bex::exchange
