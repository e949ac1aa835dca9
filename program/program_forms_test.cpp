// Every subsystem's registration together, as the program starts them: a
// class registered twice or a menu item wired twice stops the start.
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "platform/db/structure.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service_double.h"
#include "program/program_forms.h"
#include "program/program_setup.h"

// The program started as main starts it, on a fresh program directory.
struct FirstStart {
  QTemporaryDir tmp;
  std::string programDir = tmp.path().toStdString() + "/bex";
  bex::ui::RecordingMessageService messages;
  bex::app::FormRegistry forms;
  std::unique_ptr<bex::app::THauptfenster> main = start();

  std::unique_ptr<bex::app::THauptfenster> start() {
    ::setenv("BEX_VODI_HOME", programDir.c_str(), 1);
    return bex::app::startProgram(forms, bex::program::programSetup());
  }
};

class ProgramFormsTest : public QObject {
  Q_OBJECT
 private slots:
  void everySubsystemRegistersOnceAndItsFormsAreBuilt() {
    bex::ui::RecordingMessageService messages;
    bex::app::FormRegistry forms;
    try {
      bex::program::registerProgramForms(forms);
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

  // The program's own setup, as main hands it to the start: the first start
  // fills an empty program directory before the main window comes up.
  void theFirstStartSeedsTheProgramDirectory() {
    FirstStart start;
    QVERIFY(start.main);
    QVERIFY(start.forms.form("TBilanz_Form"));
    const std::string& programDir = start.programDir;
    for (const char* table : {"MANDANT", "BEX_SK03", "MWSTSK04", "BILANZ"})
      QVERIFY2(bex::db::tableExists(programDir, table), table);
    for (const char* file : {"BILANZ.TXT", "UStvor.TXT", "BU_JOUR.LST", "UST_FIN2.CRP"})
      QVERIFY2(std::filesystem::is_regular_file(programDir + "/" + file), file);
  }

  // Before any client is chosen, the forms of a fiscal year say that a client
  // is missing; none opens on an empty folder.
  void yearFormsWithoutAClientAskForOne() {
    FirstStart start;
    QVERIFY(start.main);
    auto& messages = start.messages;
    auto& main = start.main;
    for (const char* item : {"Stapelbuchen1", "Kassenbuch1", "Dialogbuchen1", "stapelausbuchen1",
                             "Kontenbararbeiten1", "Umsatzsteuer1",
                             "mglicheKontenarten1", "Buchungstexte1"}) {
      messages.entries.clear();
      bex::ui::runGuarded([&] { main->runMenuItem(item); });
      std::vector<std::string> said;
      for (const auto& e : messages.entries)
        if (e.kind != bex::ui::RecordingMessageService::Kind::Modal) said.push_back(e.text);
      std::string all;
      for (const auto& t : said) all += "[" + t + "]";
      QVERIFY2(said == std::vector<std::string>{bex::app::kNoClientChosen}, (std::string(item) + ": " + all).c_str());
    }
  }
};

QTEST_MAIN(ProgramFormsTest)
#include "program_forms_test.moc"
