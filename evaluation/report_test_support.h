/*
 * Lets report code run without a real engine, message boxes or an installed program. The fixture
 * points the process-wide working context at a directory of its own, so code that asks the context
 * for its tables finds the prepared ones; two fixtures alive at once would overwrite each other's
 * context. The engine double takes its answers from public members that a test fills before the
 * print, and collects the calls and printed rows to compare afterwards. The remaining doubles
 * stand in for the evaluation's values and for the user's answers.
 */
#pragma once
// For the report tests: a program directory with the shipped templates, a
// client row and a year with BUCHUNG and KONTEN; an engine double that records
// every call and answers from a script; a message service double without Qt.
#include <deque>
#include <map>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/context.h"
#include "evaluation/report_data_layer.h"
#include "masterdata/templates.h"
#include "platform/base/test_files.h"
#include "platform/db/field.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/report/definitions.h"
#include "platform/report/report_engine_interface.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation::testing {
inline std::string templateDataDirectory() {
  // The environment variable wins over the path compiled in; one that is set but empty counts as
  // unset.
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_TEST_DATA_DIR;
}

// Opens its tables in a local object per call, so no table stays open between the helpers and the
// code under test.
class ReportFixture {
 public:
  ReportFixture() {
    // The templates come first because the year's tables are modelled on tables of the program
    // directory: KONTEN takes its structure from BEX_SK03.
    masterdata::installTemplates(dir.path(), templateDataDirectory());
    year = dir.sub("MAN1/1997");
    db::createTableLike(dir.path(), "BUCHUNG", year, "BUCHUNG");
    db::createTableLike(dir.path(), "BEX_SK03", year, "KONTEN");
    app::TCurrentContext& c = app::CurrentContext();
    // Resets the whole context before filling it, so no member keeps a value from an earlier test.
    c = app::TCurrentContext{};
    c.ProgramDir = dir.path();
    c.DataDir = year;
    c.ClientNo = 1;
  }
  // Without this reset the context would go on naming this fixture's directory after the fixture
  // is gone.
  ~ReportFixture() { app::CurrentContext() = app::TCurrentContext{}; }

  void addClient(const std::string& firma1, const std::string& steuernummer) {
    db::Table t(dir.path(), "MANDANT");
    t.open();
    t.append();
    t.fieldByName("Firma1").setText(firma1);
    t.fieldByName("Steuernummer").setText(steuernummer);
    t.fieldByName("Buchungsjahr").setInteger(1997);
    t.post();
  }
  // The client "Muster GmbH" and two postings of March 1997: a sale with 19 % and a rent.
  void addSampleJournal() {
    addClient("Muster GmbH", "12/345/67890");
    // Day 1 is 1 January of year 1: the 1996 full years give 1996 * 365 + 484 leap days = 729024,
    // and 19 March is day 78 of 1997.
    const int day = 729102;  // 19 March 1997
    // Gross 119 is net 100 plus 19 tax; the rent on the following day has gross equal to net and
    // no tax.
    addPosting(1, day, "Erlöse", 10000, 8400, 119, 100, 19);
    addPosting(2, day + 1, "Miete", 4210, 1200, 500, 500, 0);
  }
  // Writes nr twice, as the integer BuchNr and as the floating-point Buchungsnummer; the latter is
  // the column RecordingEngine notes for each row by default.
  void addPosting(int nr, int day, const std::string& text, int soll, int haben, double brutto, double netto,
                  double ust) {
    db::Table t(year, "BUCHUNG");
    t.open();
    t.append();
    t.fieldByName("BuchNr").setInteger(nr);
    t.fieldByName("Buchungsnummer").setFloat(nr);
    t.fieldByName("Datum").setDate(day);
    t.fieldByName("Buchungstext").setText(text);
    t.fieldByName("Soll").setInteger(soll);
    t.fieldByName("Haben").setInteger(haben);
    t.fieldByName("Brutto").setFloat(brutto);
    t.fieldByName("Netto").setFloat(netto);
    t.fieldByName("USTBetrag").setFloat(ust);
    t.post();
  }
  void addAccount(int nr, const std::string& name, double balance) {
    db::Table t(year, "KONTEN");
    t.open();
    t.append();
    t.fieldByName("Kontonummer").setInteger(nr);
    t.fieldByName("Kontobezeichnung").setText(name);
    t.fieldByName("Anfangsbestand").setFloat(balance);
    t.post();
  }

  bex::testing::TempDir dir;
  std::string year;
};

// Records the calls; definitions are kept as a real engine keeps them.
class RecordingEngine : public report::IEngine {
 public:
  // The comma expression logs, clears and returns 0 in one statement. Starting variables leaves
  // the fields alone, and the other way round.
  int defineVariableStart() override { return log("varstart"), variables.clear(), 0; }
  int defineFieldStart() override { return log("fieldstart"), fields.clear(), 0; }
  // Definitions are counted but not logged, so calls stays a short list of the steps of a print. A
  // name defined twice counts twice, though variables is asked for it by name.
  int defineVariable(const std::string& n, const std::string& c, std::uint32_t, const std::string&) override {
    variables.define(n, c);
    ++variableDefinitions;
    return 0;
  }
  int defineField(const std::string& n, const std::string& c, std::uint32_t, const std::string&) override {
    fields.define(n, c);
    ++fieldDefinitions;
    return 0;
  }
  // A name counts as used only if the test put it into the set; with the set left empty, each name
  // is answered with 0.
  int printIsVariableUsed(const std::string& n) override { return usedVariables.count(n) ? 1 : 0; }
  int printIsFieldUsed(const std::string& n) override { return usedFields.count(n) ? 1 : 0; }
  int loadProject(const std::string& f) override { return log("load " + f), 0; }
  int design(report::WindowHandle, const std::string& t, int type, const std::string& f) override {
    return log("design " + t + " " + std::to_string(type) + " " + f), 0;
  }
  int printerSetup(report::WindowHandle, int type, const std::string& f) override {
    return log("setup " + std::to_string(type) + " " + f), 0;
  }
  int printStart(int type, const std::string& f, int target, int) override {
    log("start " + std::to_string(type) + " " + f + " " + std::to_string(target));
    return startResult;
  }
  int printSetOption(int, int) override { return 0; }
  int printOptionsDialog(report::WindowHandle, const std::string& t) override { return log("options " + t), optionsResult; }
  int print() override {
    log("print");
    return 0;
  }
  // Notes the row before it answers, so a line that gets a nonzero result is in rows too, and a
  // line printed again appears twice. Results are used up from the front: with {0, 5} the first
  // call returns 0, the second 5, and later ones 0.
  int printFields() override {
    const std::string* row = fields.find(rowField);
    rows.push_back(row ? *row : "");
    const int r = fieldResults.empty() ? 0 : fieldResults.front();
    if (!fieldResults.empty()) fieldResults.pop_front();
    log("fields " + std::to_string(r));
    return r;
  }
  int printSetBoxText(const std::string& t, int) override { return boxTexts.push_back(t), 0; }
  int printEnd(int) override { return log("end"), endResult; }
  int previewSetTempPath(const std::string&) override { return 0; }
  int previewDisplay(const std::string&, const std::string&, report::WindowHandle) override { return log("preview"), 0; }
  int previewDelete(const std::string&, const std::string&) override { return log("delete"), 0; }
  std::string getErrorText() override { return "Fehlertext"; }

  void log(const std::string& s) { calls.push_back(s); }

  std::vector<std::string> calls;
  std::vector<std::string> boxTexts;
  std::vector<std::string> rows;  // contents of rowField at each field line
  // A test that prints other data has to name one of its fields here; while the name is undefined,
  // rows receives empty texts.
  std::string rowField = "BUCHUNG_Buchungsnummer";
  report::Definitions variables;
  report::Definitions fields;
  int variableDefinitions = 0;
  int fieldDefinitions = 0;
  std::set<std::string> usedVariables;
  std::set<std::string> usedFields;
  std::deque<int> fieldResults;
  int startResult = 0;
  int optionsResult = 0;
  int endResult = 0;
};

// Fixed report values: the period, a corrected return, and the given boxes.
class FixedValues : public ReportValueSource {
 public:
  explicit FixedValues(std::map<std::string, std::string> values) : m_values(std::move(values)) {}
  // A name missing from the map gives the empty text, so a test lists only the boxes it cares
  // about.
  std::string reportValue(const std::string& name) override {
    auto it = m_values.find(name);
    return it == m_values.end() ? "" : it->second;
  }
  std::string periodText() override { return "Gesamtjahr 1997"; }
  std::int16_t correctedFlag() override { return 1; }

 private:
  std::map<std::string, std::string> m_values;
};

// Puts every text into one list in the order of the calls, whatever kind of message it was.
// Questions are answered at once: confirm says yes and choose returns 0; execModal returns 0 and
// records nothing.
class Messages : public ui::MessageService {
 public:
  void showMessage(const std::string& t) override { shown.push_back(t); }
  bool confirm(const std::string& t) override { return shown.push_back(t), true; }
  void showStop(const std::string& t) override { shown.push_back(t); }
  int execModal(QDialog&) override { return 0; }
  int choose(const std::string& t, Icon, const std::vector<std::string>&) override { return shown.push_back(t), 0; }
  std::vector<std::string> shown;
};
}  // namespace bex::evaluation::testing
