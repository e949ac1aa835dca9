/*
 * Registers four forms under their class names and ties four menu entries to the account editor.
 * Each form is paired with the global pointer through which other code reaches it. The menu
 * handlers differ only in the group number: 0 all accounts, 1 ledger accounts, 2 debtors, 3
 * creditors.
 */
#include "masterdata/forms/accounts_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "masterdata/forms/adress_form.h"
#include "masterdata/forms/bank_form.h"
#include "masterdata/forms/konten_suche.h"
#include "masterdata/forms/kontenbearbeitung.h"

namespace bex::masterdata {

void registerAccountForms(bex::app::FormRegistry& forms) {
  forms.addForm("TBank_form", bex::app::factoryFor(Bank_form));
  forms.addForm("TKontenbearbeitung", bex::app::factoryFor(Kontenbearbeitung));
  forms.addForm("TKonten_suche", bex::app::factoryFor(Konten_suche));
  forms.addForm("TAdress_form", bex::app::factoryFor(Adress_form));
  forms.onMenuItem("Kontenbararbeiten1", [] { ShowAccountEditor(0); });
  forms.onMenuItem("Sachkonten1", [] { ShowAccountEditor(1); });
  forms.onMenuItem("DebitorenKunden1", [] { ShowAccountEditor(2); });
  forms.onMenuItem("KreditorenLieferanten1", [] { ShowAccountEditor(3); });
}

}  // namespace bex::masterdata
