#include "masterdata/forms/clients_forms.h"

#include <QObject>

#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "masterdata/forms/buchungjahr.h"
#include "masterdata/forms/mandant_ass.h"
#include "masterdata/forms/mandant_be.h"
#include "masterdata/forms/neues_buchungjahr.h"

namespace bex::masterdata {
namespace {
// Creates the form and keeps its variable pointing at it while it lives.
template <class Form>
bex::app::FormFactory factoryFor(Form*& variable) {
  return [&variable](bex::app::THauptfenster& main) -> QWidget* {
    variable = new Form(&main);
    QObject::connect(variable, &QObject::destroyed, [&variable] { variable = nullptr; });
    return variable;
  };
}
}  // namespace

void registerClientForms(bex::app::FormRegistry& forms) {
  forms.addForm("TMandant_Ass", factoryFor(Mandant_Ass));
  forms.addForm("TMandant_be", factoryFor(Mandant_be));
  forms.addForm("Tneues_Buchungjahr", factoryFor(neues_Buchungjahr));
  forms.addForm("TBuchungjahr", factoryFor(Buchungjahr));
  forms.onMenuItem("Mandant", [] {
    if (Mandant_be) Mandant_be->showModal();
  });
  forms.onMenuItem("Firmendaten1", [] { ShowClientAssistant(true, bex::app::CurrentContext().ClientNo); });
  forms.onMenuItem("Buchungsjahrwechseln1", [] {
    if (Buchungjahr) Buchungjahr->showModal();
  });
  forms.onMenuItem("neuesBuchungsjahranlegen1", [] {
    if (neues_Buchungjahr) neues_Buchungjahr->showModal();
  });
}

}  // namespace bex::masterdata
