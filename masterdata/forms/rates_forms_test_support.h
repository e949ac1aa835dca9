#pragma once
// The fixture of the VAT-rate and posting-text form tests: a program directory
// with the shipped templates and one client's first year on SKR 03 (its rates
// 0 to 4, the whole chart), made the working year; and the frame started over
// that program directory with only these forms registered.
#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/program_start.h"
#include "masterdata/client_setup.h"
#include "masterdata/client_test_support.h"
#include "masterdata/forms/rates_forms.h"
#include "platform/db/table.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_service_double.h"

namespace bex::masterdata::testing {

class RatesYear {
 public:
  RatesYear() {
    std::filesystem::create_directories(year);
    createFirstYearTables(program.path(), year, ChartChoice::Skr03);
    useYear(year);
  }

  // Makes yearDir the working year, as choosing a client or a year does.
  void useYear(const std::string& yearDir) {
    app::TCurrentContext& c = app::CurrentContext();
    c.ProgramDir = program.path();
    c.ClientDir = program.sub("MAN1");
    c.DataDir = yearDir;
    app::SetDatabasePaths(yearDir);
  }

  ProgramDirFixture program;
  const std::string year = program.sub("MAN1/1997");
};

// The main window over the fixture's program directory, with the frame's and
// these forms; the fixture's year is the working year again afterwards.
inline std::unique_ptr<app::THauptfenster> startFrame(app::FormRegistry& forms, RatesYear& fixture) {
  ::setenv("BEX_VODI_HOME", fixture.program.path().c_str(), 1);
  app::ProgramSetup setup;
  setup.registerForms = [](app::FormRegistry& f) {
    app::registerFrameForms(f);
    registerRateForms(f);
  };
  setup.tableExists = [](const std::string&, const std::string&) { return false; };
  auto main = app::startProgram(forms, setup);
  QCoreApplication::processEvents();
  fixture.useYear(fixture.year);
  return main;
}

// Shows form (its modal name: name) through messages; inside, action works
// on it as the user would. The result is -1 while the form is still open.
template <class Form>
int runShown(ui::RecordingMessageService& messages, const std::string& name, Form& form,
             const std::function<void(Form&)>& action) {
  messages.modalHandlers[name] = [&action](QDialog& dialog) {
    auto& shown = static_cast<Form&>(dialog);
    shown.show();
    action(shown);
    return shown.isVisible() ? -1 : shown.result();
  };
  return form.showModal();
}

// Types text into the grid's cell of the current row, as the user does.
inline bool typeInto(ui::DBGrid& grid, int column, const char* text) {
  ui::GridModel& model = grid.gridModel();
  return model.setData(model.index(model.currentRow(), column), QString::fromUtf8(text));
}

}  // namespace bex::masterdata::testing
