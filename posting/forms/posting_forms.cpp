/*
 * Joins the posting forms to the frame. Each form's global pointer goes into the registry with a
 * factory made for it, under the name the registry knows it by, and five menu items are bound to
 * actions. Four of those items show their form modally; the cash-book item opens a chooser
 * instead.
 */
#include "posting/forms/posting_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "posting/forms/bu_suche.h"
#include "posting/forms/buchen.h"
#include "posting/forms/dia_buch.h"
#include "posting/forms/kassenbuch.h"
#include "posting/forms/macro_li.h"
#include "posting/forms/macros.h"
#include "posting/forms/splittform.h"
#include "posting/forms/stapelwandel.h"

namespace bex::posting {

void registerPostingForms(bex::app::FormRegistry& forms) {
  forms.addForm("TSplittform", bex::app::factoryFor(Splittform));
  forms.addForm("TMacro_li", bex::app::factoryFor(Macro_li));
  forms.addForm("TBu_suche", bex::app::factoryFor(Bu_suche));
  forms.addForm("TMacros", bex::app::factoryFor(Macros));
  forms.addForm("TDia_Buch", bex::app::factoryFor(Dia_Buch));
  forms.addForm("TKassenbuch", bex::app::factoryFor(Kassenbuch));
  forms.addForm("TBuchen_auf_Finanzkonto", bex::app::factoryFor(Buchen_auf_Finanzkonto));
  forms.addForm("TBuchen", bex::app::factoryFor(Buchen));
  forms.addForm("TStapelwandel", bex::app::factoryFor(Stapelwandel));
  forms.onMenuItem("Dialogbuchen1", bex::app::showModalAction(Dia_Buch));
  forms.onMenuItem("Stapelbuchen1", bex::app::showModalAction(Buchen));
  forms.onMenuItem("stapelausbuchen1", bex::app::showModalAction(Stapelwandel));
  forms.onMenuItem("mglicheKontenarten1", bex::app::showModalAction(Macros));
  // The pointer is tested when the item is chosen, not at registration, so the item does nothing
  // as long as the chooser has not been created.
  forms.onMenuItem("Kassenbuch1", [] {
    if (Buchen_auf_Finanzkonto) Buchen_auf_Finanzkonto->showChooser();
  });
}

}  // namespace bex::posting
