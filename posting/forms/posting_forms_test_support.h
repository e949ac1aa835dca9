#pragma once
// For the posting-form tests: the program started over a first year on SKR 03
// with the frame, account and posting forms, the message double answering.
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/program_start.h"
#include "masterdata/forms/accounts_forms.h"
#include "masterdata/forms/rates_forms_test_support.h"
#include "platform/db/table.h"
#include "platform/ui/message_service_double.h"
#include "platform/ui/db_lookup_combo.h"
#include "posting/forms/kassenbuch.h"
#include "posting/forms/macro_li.h"
#include "posting/forms/posting_forms.h"
#include "posting/posting_row.h"

namespace bex::posting::testing {
struct PostingProgram {
  std::unique_ptr<ui::RecordingMessageService> messages = std::make_unique<ui::RecordingMessageService>();
  std::unique_ptr<masterdata::testing::RatesYear> year = std::make_unique<masterdata::testing::RatesYear>();
  std::unique_ptr<app::FormRegistry> forms = std::make_unique<app::FormRegistry>();
  std::unique_ptr<app::THauptfenster> main;

  // Starts the program; false when it did not come up.
  bool start() {
    ::setenv("BEX_VODI_HOME", year->program.path().c_str(), 1);
    app::ProgramSetup setup;
    setup.registerForms = [](app::FormRegistry& f) {
      app::registerFrameForms(f);
      masterdata::registerAccountForms(f);
      registerPostingForms(f);
    };
    setup.tableExists = [](const std::string&, const std::string&) { return false; };
    main = app::startProgram(*forms, setup);
    if (!main) return false;
    year->useYear(year->year);
    messages->entries.clear();
    return true;
  }
  // The template picker takes the template of that BuchNr, or is cancelled for -1.
  void pickTemplate(std::int32_t buchNr) {
    messages->modalHandlers["Macro_li"] = [buchNr](QDialog& d) {
      auto& picker = static_cast<TMacro_li&>(d);
      if (buchNr < 0) {
        picker.BitBtn2Click();
      } else {
        picker.Tbl_Buchung.locate("BuchNr", db::Value{std::int64_t{buchNr}});
        picker.BitBtn1Click();
      }
      return picker.result();
    };
  }
  // The cash book of 1000 Kasse, open and active.
  TKassenbuch& openBook() {
    Kassenbuch->OpenCashBook("1000", "Kasse");
    QApplication::setActiveWindow(Kassenbuch);
    return *Kassenbuch;
  }
  // Types an entry into the book and says Yes to the save question.
  void book(TKassenbuch& k, const char* expense, const char* income, const char* counter, const char* text) {
    k.TAusgabe->setText(expense);
    k.TEinnahme->setText(income);
    k.TKonto->setText(counter);
    k.TSollExit();
    k.DBLookupCombo4->setText(QString::fromUtf8(text));
    messages->answers.push_back(true);
    k.DBLookupCombo4KeyPress();
  }
  // The program goes before the year it works on.
  ~PostingProgram() {
    main.reset();
    forms.reset();
    year.reset();
    messages.reset();
  }
};

inline void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

// Every row of the table, straight from the engine, in BuchNr order.
inline std::vector<TPostingRow> rows(const std::string& dir, const char* table) {
  db::Table t(dir, table);
  t.open();
  std::vector<TPostingRow> out;
  for (t.first(); !t.eof(); t.next()) out.push_back(readPostingRow(t));
  return out;
}

// A stored row without tax, dated 01.03.1997.
inline TPostingRow stored(std::int32_t buchNr, double document, const char* text, std::int32_t soll,
                          std::int32_t haben, double brutto) {
  TPostingRow r;
  r.BuchNr = buchNr;
  r.Buchungsnummer = document;
  r.Buchungstext = text;
  r.Soll = soll;
  r.Haben = haben;
  r.Brutto = r.Netto = brutto;
  r.Datum = 729025 + 59;
  return r;
}
}  // namespace bex::posting::testing
