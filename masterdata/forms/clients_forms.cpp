/*
 * Registers the client and fiscal-year forms under their class names and ties four menu items to
 * them. Three items show their form modally as it is; the fourth goes through ShowClientAssistant,
 * which needs a mode and a client number.
 */
#include "masterdata/forms/clients_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/context.h"
#include "masterdata/forms/buchungjahr.h"
#include "masterdata/forms/mandant_ass.h"
#include "masterdata/forms/mandant_be.h"
#include "masterdata/forms/neues_buchungjahr.h"

namespace bex::masterdata {

void registerClientForms(bex::app::FormRegistry& forms) {
  forms.addForm("TMandant_Ass", bex::app::factoryFor(Mandant_Ass));
  forms.addForm("TMandant_be", bex::app::factoryFor(Mandant_be));
  forms.addForm("Tneues_Buchungjahr", bex::app::factoryFor(neues_Buchungjahr));
  forms.addForm("TBuchungjahr", bex::app::factoryFor(Buchungjahr));
  forms.onMenuItem("Mandant", bex::app::showModalAction(Mandant_be));
  // The number is read when the item is triggered, not at registration, so the client current at
  // that moment is edited.
  forms.onMenuItem("Firmendaten1", [] { ShowClientAssistant(true, bex::app::CurrentContext().ClientNo); });
  forms.onMenuItem("Buchungsjahrwechseln1", bex::app::showModalAction(Buchungjahr));
  forms.onMenuItem("neuesBuchungsjahranlegen1", bex::app::showModalAction(neues_Buchungjahr));
}

}  // namespace bex::masterdata
