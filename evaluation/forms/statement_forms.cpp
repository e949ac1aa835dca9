/*
 * Enters both statement forms in the form registry under their class names and ties one menu item
 * to each, so that choosing the item opens the form modally.
 */
#include "evaluation/forms/statement_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "evaluation/forms/bilanz.h"
#include "evaluation/forms/gv_rech.h"

namespace bex::evaluation {

void registerStatementForms(bex::app::FormRegistry& forms) {
  forms.addForm("TGV_Form", bex::app::factoryFor(GV_Form));
  forms.addForm("TBilanz_Form", bex::app::factoryFor(Bilanz_Form));
  forms.onMenuItem("GVRechnung1", bex::app::showModalAction(GV_Form));
  forms.onMenuItem("Bilanz1", bex::app::showModalAction(Bilanz_Form));
}

}  // namespace bex::evaluation
