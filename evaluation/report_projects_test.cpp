/*
 * Checks how the print kind follows the file name, that a label job leaves the engine alone, and
 * which names DesignReport defines for a project. A recording engine takes the place of the real
 * one. The print settings are shared by the whole process, so a test sets the ones it relies on
 * before it looks.
 */
#include "evaluation/report_projects.h"

#include <gtest/gtest.h>

#include "evaluation/report_data_layer.h"
#include "evaluation/report_print_settings.h"
#include "evaluation/report_test_support.h"
#include "platform/db/query.h"

namespace bex::evaluation {
namespace {
using testing::Messages;
using testing::RecordingEngine;
using testing::ReportFixture;

TEST(PrintKind, ByTheExtensionOnly) {
  struct Case {
    const char* file;
    std::int16_t before;
    std::int16_t after;
  };
  // Where the extension is known, the kind before differs from the one expected, so a kept value
  // cannot pass for a set one. Otherwise the old kind must stay. In "x.LST.CRD" the last extension
  // decides.
  const Case cases[] = {
      {"/p/SALDEN.LST", 3, kPrintKindList},  {"/p/UST_FIN1.CRD", 2, kPrintKindCard},
      {"/p/ETIKETT.lbl", 2, kPrintKindLabel}, {"/p/NOTIZ.TXT", 3, 3},
      {"/p/x.CRD/SALDEN", 2, 2},             {"/p/x.LST.CRD", 2, kPrintKindCard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PrintSettings().PrintKind = c.before;
    SetPrintJob(1, c.file, nullptr);
    EXPECT_EQ(PrintSettings().PrintKind, c.after);
    EXPECT_EQ(PrintSettings().ProjectFile, c.file);
  }
}

TEST(PrintKind, ALabelPrintsNothing) {
  ReportFixture f;
  RecordingEngine e;
  Messages m;
  SetPrintJob(1, f.dir.path() + "/X.LBL", nullptr);
  RunReport(e, nullptr, m);
  EXPECT_TRUE(e.calls.empty());
}

// Searching backwards from position 0 can match only at the start, so a prefix further inside a
// name does not count.
bool hasPrefix(const report::Definitions& d, const std::string& prefix) {
  for (const auto& e : d.entries())
    if (e.name.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(DesignReport, EachProjectGetsTheNamesItsPrintSupplies) {
  ReportFixture f;
  f.addClient("Muster GmbH", "1");
  struct Expect {
    const char* file;
    std::vector<std::string> variablePrefixes, noVariablePrefixes, fieldPrefixes;
    std::size_t fields;
  };
  // Postings and accounts bring 14 fields each: 28 for a journal, 14 for the balance list, none
  // for a card.
  const Expect cases[] = {
      {"BU_JOUR.LST", {"BUCHUNG_", "KONTO_", "FIRMA_", "ZEITRAUM"}, {"UST."}, {"BUCHUNG_", "KONTO_"}, 14 + 14},
      {"KO_JOUR.LST", {"BUCHUNG_", "KONTO_", "FIRMA_"}, {"UST."}, {"BUCHUNG_", "KONTO_"}, 28},
      {"SALDEN.LST", {"KONTO_", "FIRMA_"}, {"BUCHUNG_", "UST."}, {"KONTO_"}, 14},
      {"UST_FIN2.CRD", {"UST.", "FIRMA_", "BERICHTIGT"}, {"BUCHUNG_", "KONTO_"}, {}, 0},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.file);
    // Looked up by file, because the four VAT cards share one title.
    const ReportProject* p = nullptr;
    for (const ReportProject& r : kReportProjects)
      if (std::string(r.file) == c.file) p = &r;
    ASSERT_TRUE(p);
    RecordingEngine e;
    db::Query query1;
    query1.setDirectory(f.year);
    DesignReport(*p, query1, e, nullptr);
    // Clearing has to come first and the designer last; a name defined outside these two would be
    // lost or come too late.
    EXPECT_EQ(e.calls.front(), "varstart");
    EXPECT_EQ(e.calls.back(), std::string("design ") + p->title + " " + std::to_string(p->type) + " " +
                                  f.dir.path() + "/" + c.file);
    for (const std::string& pre : c.variablePrefixes) EXPECT_TRUE(hasPrefix(e.variables, pre)) << pre;
    for (const std::string& pre : c.noVariablePrefixes) EXPECT_FALSE(hasPrefix(e.variables, pre)) << pre;
    for (const std::string& pre : c.fieldPrefixes) EXPECT_TRUE(hasPrefix(e.fields, pre)) << pre;
    EXPECT_EQ(e.fields.entries().size(), c.fields);
    // The caller's query has to come back closed, as it was handed in.
    EXPECT_FALSE(query1.isOpen());
  }
}

TEST(DesignReport, TheSevenProjects) {
  EXPECT_EQ(std::string(kReportProjects[6].title), "Kontensaltenliste entwerfen");
  for (const ReportProject& p : kReportProjects) {
    const bool list = std::string(p.file).find(".LST") != std::string::npos;
    EXPECT_EQ(p.type, list ? 2 : 3) << p.file;
  }
}
}  // namespace
}  // namespace bex::evaluation
