/*
 * Connects the evaluation forms to the program's form registry and menu. The report engine factory
 * is installed first; then forms are added by class name and menu items are bound to the global
 * form pointers. The items bound here either open their form modally or, for the balance list,
 * pass an account group to one shared form.
 */
#include "evaluation/forms/evaluation_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "evaluation/forms/druckeinstellung.h"
#include "evaluation/forms/buch_journal.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/konto_journal.h"
#include "evaluation/forms/saldenliste.h"
#include "evaluation/forms/sql_abfrage.h"
#include "evaluation/forms/statement_forms.h"
#include "evaluation/forms/ust_voranmeldung.h"
#include "evaluation/report_data_layer.h"
#include "platform/report/qt/qt_engine.h"

namespace bex::evaluation {
void registerEvaluationForms(bex::app::FormRegistry& forms) {
  setReportEngineFactory([] { return report::createEngine(); });
  forms.addForm("TDruckerausgabe", bex::app::factoryFor(Druckerausgabe));
  forms.addForm("TDruckeinstellung", bex::app::factoryFor(Druckeinstellung));
  forms.onMenuItem("Ausdruckeinstellungen1", bex::app::showModalAction(Druckeinstellung));
  registerStatementForms(forms);
  forms.addForm("TKonto_Journal", bex::app::factoryFor(Konto_Journal));
  forms.addForm("TBuch_Journal", bex::app::factoryFor(Buch_Journal));
  forms.addForm("TSQL_Abfrage", bex::app::factoryFor(SQL_Abfrage));
  forms.addForm("TUSt_Voranmeldung", bex::app::factoryFor(USt_Voranmeldung));
  forms.addForm("TSaldenliste", bex::app::factoryFor(Saldenliste));
  forms.onMenuItem("Umsatzsteuer2", bex::app::showModalAction(USt_Voranmeldung));
  forms.onMenuItem("Journale1", bex::app::showModalAction(Buch_Journal));
  forms.onMenuItem("Kontensaltenliste1", bex::app::showModalAction(Konto_Journal));
  forms.onMenuItem("eigeneSQLAbfrage1", bex::app::showModalAction(SQL_Abfrage));
  // The position in the array is the account group handed to ShowBalanceList: DebitorenKunden2 is
  // group 2.
  const char* const balanceItems[] = {"alleKonten1", "Sachkonten2", "DebitorenKunden2", "KreditorenLieferanten2"};
  // group is captured by value because the click comes after the loop has ended.
  for (int group = 0; group < 4; ++group)
    forms.onMenuItem(balanceItems[group], [group] {
      // The global pointer is read at click time, so the item does nothing while the form does not
      // exist.
      if (Saldenliste) Saldenliste->ShowBalanceList(group);
    });
}
}  // namespace bex::evaluation
