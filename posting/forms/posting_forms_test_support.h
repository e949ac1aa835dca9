#pragma once
// For the posting-form tests: the program started over a first year on SKR 03
// with the frame, account and posting forms, the message double answering.
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/program_main.h"
#include "masterdata/forms/accounts_forms.h"
#include "masterdata/forms/rates_forms_test_support.h"
#include "platform/ui/message_service_double.h"
#include "posting/forms/posting_forms.h"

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
  // The program goes before the year it works on.
  ~PostingProgram() {
    main.reset();
    forms.reset();
    year.reset();
    messages.reset();
  }
};

inline void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
}  // namespace bex::posting::testing
