/*
 * Gives the registry a factory for each of the two forms and ties a menu item to showing each
 * modally, both through the form's global pointer.
 */
#include "masterdata/forms/rates_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "masterdata/forms/buchungstexte.h"
#include "masterdata/forms/mwst_ein.h"

namespace bex::masterdata {

void registerRateForms(bex::app::FormRegistry& forms) {
  forms.addForm("TMwSt_Ein", bex::app::factoryFor(MwSt_Ein));
  forms.addForm("TBuchungstexte", bex::app::factoryFor(Buchungstexte));
  forms.onMenuItem("Umsatzsteuer1", bex::app::showModalAction(MwSt_Ein));
  forms.onMenuItem("Buchungstexte1", bex::app::showModalAction(Buchungstexte));
}

}  // namespace bex::masterdata
