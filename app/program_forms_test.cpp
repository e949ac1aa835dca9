// Every subsystem's registration together, as the program starts them: a
// class registered twice or a menu item wired twice stops the start.
#include <QtTest>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "platform/ui/message_service_double.h"

class ProgramFormsTest : public QObject {
  Q_OBJECT
 private slots:
  void everySubsystemRegistersOnceAndItsFormsAreBuilt() {
    bex::ui::RecordingMessageService messages;
    bex::app::FormRegistry forms;
    try {
      bex::app::registerProgramForms(forms);
    } catch (const std::logic_error& e) {
      QFAIL(e.what());
    }
    bex::app::THauptfenster main(forms);
    forms.createForms(main);
    for (const char* form : {"TMandant_be", "TMwSt_Ein", "TKontenbearbeitung", "TExport_Form", "TGV_Form",
                             "TBilanz_Form", "TDruckerausgabe", "TDia_Buch", "TBuchen", "TStapelwandel", "TKonto_Journal",
                             "TBuch_Journal", "TSQL_Abfrage", "TUSt_Voranmeldung", "TSaldenliste"})
      QVERIFY2(forms.form(form), form);
    QVERIFY(messages.entries.empty());
  }
};

QTEST_MAIN(ProgramFormsTest)
#include "program_forms_test.moc"
