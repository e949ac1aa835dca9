#include "masterdata/forms/rates_forms.h"

#include "masterdata/forms/buchungstexte.h"
#include "masterdata/forms/form_factory.h"
#include "masterdata/forms/mwst_ein.h"

namespace bex::masterdata {

void registerRateForms(bex::app::FormRegistry& forms) {
  forms.addForm("TMwSt_Ein", factoryFor(MwSt_Ein));
  forms.addForm("TBuchungstexte", factoryFor(Buchungstexte));
  forms.onMenuItem("Umsatzsteuer1", showModalAction(MwSt_Ein));
  forms.onMenuItem("Buchungstexte1", showModalAction(Buchungstexte));
}

}  // namespace bex::masterdata
