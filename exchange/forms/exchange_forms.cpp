#include "exchange/forms/exchange_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "exchange/forms/export_form.h"
#include "exchange/forms/library_alerts.h"

namespace bex::exchange {

void registerExchangeForms(bex::app::FormRegistry& forms) {
  installLibraryAlerts();
  forms.addForm("TExport_Form", bex::app::factoryFor(Export_Form));
  forms.onMenuItem("Export", bex::app::showModalAction(Export_Form));
}

}  // namespace bex::exchange
