#include "masterdata/forms/clients_forms.h"

#include "app/context.h"
#include "masterdata/forms/buchungjahr.h"
#include "masterdata/forms/form_factory.h"
#include "masterdata/forms/mandant_ass.h"
#include "masterdata/forms/mandant_be.h"
#include "masterdata/forms/neues_buchungjahr.h"

namespace bex::masterdata {

void registerClientForms(bex::app::FormRegistry& forms) {
  forms.addForm("TMandant_Ass", factoryFor(Mandant_Ass));
  forms.addForm("TMandant_be", factoryFor(Mandant_be));
  forms.addForm("Tneues_Buchungjahr", factoryFor(neues_Buchungjahr));
  forms.addForm("TBuchungjahr", factoryFor(Buchungjahr));
  forms.onMenuItem("Mandant", showModalAction(Mandant_be));
  forms.onMenuItem("Firmendaten1", [] { ShowClientAssistant(true, bex::app::CurrentContext().ClientNo); });
  forms.onMenuItem("Buchungsjahrwechseln1", showModalAction(Buchungjahr));
  forms.onMenuItem("neuesBuchungsjahranlegen1", showModalAction(neues_Buchungjahr));
}

}  // namespace bex::masterdata
