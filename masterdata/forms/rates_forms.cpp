#include "masterdata/forms/rates_forms.h"

#include <QObject>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "masterdata/forms/buchungstexte.h"
#include "masterdata/forms/mwst_ein.h"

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

void registerRateForms(bex::app::FormRegistry& forms) {
  forms.addForm("TMwSt_Ein", factoryFor(MwSt_Ein));
  forms.addForm("TBuchungstexte", factoryFor(Buchungstexte));
  forms.onMenuItem("Umsatzsteuer1", [] {
    if (MwSt_Ein) MwSt_Ein->showModal();
  });
  forms.onMenuItem("Buchungstexte1", [] {
    if (Buchungstexte) Buchungstexte->showModal();
  });
}

}  // namespace bex::masterdata
