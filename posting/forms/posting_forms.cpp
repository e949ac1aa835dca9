#include "posting/forms/posting_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "posting/forms/buchen.h"
#include "posting/forms/dia_buch.h"
#include "posting/forms/stapelwandel.h"

namespace bex::posting {

void registerPostingForms(bex::app::FormRegistry& forms) {
  forms.addForm("TDia_Buch", bex::app::factoryFor(Dia_Buch));
  forms.addForm("TBuchen", bex::app::factoryFor(Buchen));
  forms.addForm("TStapelwandel", bex::app::factoryFor(Stapelwandel));
  forms.onMenuItem("Dialogbuchen1", bex::app::showModalAction(Dia_Buch));
  forms.onMenuItem("Stapelbuchen1", bex::app::showModalAction(Buchen));
  forms.onMenuItem("stapelausbuchen1", bex::app::showModalAction(Stapelwandel));
}

}  // namespace bex::posting
