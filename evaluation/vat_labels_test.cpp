/*
 * Holds the label table against its three counterparts: the slots filled by the computation and
 * the shipped charts, the shipped form template, and a return computed from postings. The template
 * tests install the files into a fixture directory, load the text with LoadTemplateText and
 * compare lines, so a change to a slot, field number or line text has to be made in table and
 * template together.
 */
#include "evaluation/vat_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/strings.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/program_files.h"
#include "evaluation/report_values.h"
#include "masterdata/templates.h"
#include "app/progress_double.h"
#include "evaluation/postings.h"
#include "evaluation/vat_return.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
using testing::EvaluationFixture;

TEST(VatBoxLabels, EverySlotTheComputationOrTheShippedChartsFill) {
  // A copy by hand of the boxes that vat_return.cpp rounds, sums or reads in 83 and 84; a box
  // added there must be added here.
  std::set<int> slots = {41, 44, 49, 43, 48, 50, 86, 35, 77, 76, 91, 92, 93, 94, 42, 71, 72, 78, 79,  // rounded
                         36, 80, 75, 84, 83,                                                          // sums
                         65, 66, 61, 62, 63, 64, 59, 39};                                              // in 83, 84
  for (const auto& table : masterdata::readTemplates(testing::shippedDataDir())) {
    const auto& fields = table.def.fields;
    // Column names are compared in upper case, so their spelling in a template does not matter;
    // tables without the column are skipped.
    const auto pos = std::find_if(fields.begin(), fields.end(), [](const db::FieldDef& f) {
      std::string n = f.name;
      std::transform(n.begin(), n.end(), n.begin(), ::toupper);
      return n == "UST-POS";
    });
    if (pos == fields.end()) continue;
    // Null and 0 mean that a row names no box and are left out.
    for (const auto& row : table.rows)
      if (const auto* v = std::get_if<std::int64_t>(&row[static_cast<std::size_t>(pos - fields.begin())]); v && *v)
        slots.insert(static_cast<int>(*v));
  }
  for (int slot : slots) EXPECT_TRUE(vatBoxLabel(slot)) << slot;
  std::set<int> labelled;
  for (const auto& l : vatBoxLabels()) labelled.insert(l.slot);
  // Equality also catches the other direction, a label for a slot that nothing fills.
  EXPECT_EQ(labelled, slots);
}

TEST(VatBoxLabels, TodaysFieldsWhereTheyDifferFromTheSlots) {
  // Slot, whether the tax value is meant, and the caption. Slot 94 needs both halves, since its
  // base is field 94 and its tax field 96.
  const std::tuple<int, bool, std::string> cases[] = {
      {50, false, "Kz 81"}, {50, true, "Kz 81"}, {92, false, "Kz 89"}, {94, false, "Kz 94"}, {94, true, "Kz 96"},
      {84, true, "Umsatzsteuer gesamt"}, {71, false, "71 (entfallen)"}, {72, true, "72 (entfallen)"},
      {75, true, "75 (entfallen)"}, {78, false, "78 (entfallen)"}, {79, false, "79 (entfallen)"},
      {86, false, "Kz 86"}, {66, true, "Kz 66"}, {83, true, "Kz 83"}, {36, true, "Kz 36"}, {80, true, "Kz 80"}};
  for (const auto& [slot, tax, caption] : cases) EXPECT_EQ(vatBoxCaption(slot, tax), caption) << slot;
  for (const auto& line : vatFormLines()) EXPECT_NE(line.kennzahl, 84) << "today's field 84 is no tax sum";
  EXPECT_EQ(vatFormLines().back().kennzahl, 83);
}

// The shipped UStvor.TXT: one line per form line of the table, in its order,
// with its slot's placeholders; resolved lines fit 78 characters.
TEST(UStvorTemplate, AgreesWithTheLabelTable) {
  EvaluationFixture year;
  installTextTemplates(year.programDir(), testing::shippedDataDir());
  const auto path = findFileIgnoringCase(year.programDir(), "UStvor.TXT");
  ASSERT_TRUE(path);

  EvaluationState raw;  // placeholders left as they are
  std::vector<std::string> lines;
  std::ifstream in(*path);
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of a CRLF line ending in place where the stream does not
    // translate it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<std::string> formLines;
  // The second condition is needed for the tax sum, whose line starts with blanks instead of a
  // field number.
  for (const auto& l : lines)
    if (l.rfind("Kz ", 0) == 0 || l.find("{UST.") != std::string::npos) formLines.push_back(l);
  ASSERT_EQ(formLines.size(), vatFormLines().size());
  for (std::size_t i = 0; i < formLines.size(); ++i) {
    const VatFormLine& expected = vatFormLines()[i];
    const std::string& l = formLines[i];
    // Six blanks are as wide as a prefix such as "Kz 81 ", so the line texts align.
    const std::string head = expected.kennzahl ? "Kz " + std::to_string(expected.kennzahl) + " " : "      ";
    EXPECT_EQ(l.rfind(head + expected.text, 0), 0u) << l;
    const std::string slot = std::to_string(expected.slot);
    EXPECT_EQ(l.find("{UST." + slot + "N}") != std::string::npos, expected.base) << l;
    EXPECT_EQ(l.find("{UST." + slot + "S}") != std::string::npos, expected.tax) << l;
    // Counts the opening braces, so an extra placeholder of another slot in the same line fails
    // too.
    EXPECT_EQ(std::count(l.begin(), l.end(), '{'), int(expected.base) + int(expected.tax)) << l;
  }
  for (const char* needed : {"{FIRMA.FIRMA1}", "{FIRMA.STEUERNUMMER}", "{FIRMA.FINANZAMT}", "{ZEITRAUM}",
                             "berichtigte Anmeldung: {BERICHTIGT}"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needed) != std::string::npos; }))
        << needed;
  }
  // The period must come from {ZEITRAUM}, the caption of what was evaluated, and not from the
  // client's year field.
  for (const auto& l : lines) EXPECT_EQ(l.find("BUCHUNGSJAHR"), std::string::npos) << l;

  // Widest values: full name fields, a long caption, every box at -9,999,999.99.
  db::Table clients(year.programDir(), "MANDANT");
  clients.open();
  clients.append();
  for (const char* field : {"Firma1", "Steuernummer", "Finanzamt"})
    clients.fieldByName(field).setText(std::string(static_cast<std::size_t>(clients.fieldByName(field).size()), 'W'));
  clients.post();
  EvaluationState wide;
  wide.VatBase.fill(-9999999.99);
  wide.VatTax.fill(-9999999.99);
  wide.PeriodText = "von: 01.01.1997 bis: 31.12.1997";
  std::vector<std::string> resolved;
  // Asks for the name in lower case, so the lookup has to ignore case. Resolving must neither add
  // nor drop lines.
  LoadTemplateText("ustvor.txt", resolved, wide, ClientSource{year.programDir(), clients.fieldByName("Mandant").asInteger()});
  ASSERT_EQ(resolved.size(), lines.size());
  for (const auto& l : resolved) {
    EXPECT_LE(app::CharLength(l), 78) << l;
    EXPECT_EQ(l.find('{'), std::string::npos) << l;
  }
}
// As the VAT form will do it: a client, a month of postings, the return and its text.
TEST(UStvorTemplate, AMonthOfPostingsReadsAsTheReturn) {
  EvaluationFixture year;
  installTextTemplates(year.programDir(), testing::shippedDataDir());
  db::Table clients(year.programDir(), "MANDANT");
  clients.open();
  clients.append();
  clients.fieldByName("Firma1").setText("Bäckerei Groß");
  clients.fieldByName("Steuernummer").setText("21/815/08150");
  clients.fieldByName("Finanzamt").setText("Finanzamt München");
  clients.post();
  const ClientSource client{year.programDir(), clients.fieldByName("Mandant").asInteger()};
  // The day numbers lie 31 apart, the length of January. The January sale is there to be left out:
  // with it field 81 would show 1100 and 209.00 instead of 100 and 19.00.
  const std::int32_t january = 729025, february = 729056;
  year.post({{testing::kDebitor, testing::kErloese19, 119, 100, 0, testing::kUmsatzsteuer19, 19, 0, february},
             {testing::kDebitor, 8300, 107, 100, 0, testing::kUmsatzsteuer7, 7, 0, february},
             {testing::kWareneingang, testing::kKreditor, 59.5, 50, testing::kVorsteuer19, 0, 9.5, 0, february},
             {testing::kDebitor, testing::kErloese19, 1190, 1000, 0, testing::kUmsatzsteuer19, 190, 0, january}});

  EvaluationState state;
  // Months count from zero, so 1 is February.
  const Period period = monthPeriod(1997, 1, PeriodPrefix::Where);
  state.PeriodText = period.caption;
  db::Query postings;
  // The period is applied here, because ComputeVatReturn itself does not look at dates.
  openPeriodPostings(postings, year.yearDir(), period.range, "Buchungsnummer");
  db::Table accounts(year.yearDir(), "KONTEN");
  app::RecordingProgress progress;
  app::RecordingErrorList errors;
  ASSERT_TRUE(ComputeVatReturn(postings, accounts, progress, errors, state));
  std::vector<std::string> text;
  LoadTemplateText("UStvor.TXT", text, state, client);

  // A missing line returns text that names it, so the failure message tells which head was not
  // found.
  auto lineOf = [&](const std::string& head) {
    for (const auto& l : text)
      if (l.rfind(head, 0) == 0) return l;
    return std::string("(missing) ") + head;
  };
  EXPECT_EQ(lineOf("Unternehmen:"), "Unternehmen:  Bäckerei Groß");
  EXPECT_EQ(lineOf("Zeitraum:"), "Zeitraum:     Februar 1997");
  EXPECT_EQ(lineOf("berichtigte"), "berichtigte Anmeldung: 0");
  EXPECT_EQ(lineOf("Kz 81"), "Kz 81 Steuerpflichtige Umsätze zu 19 %           " + std::string("       100      19.00"));
  EXPECT_EQ(lineOf("Kz 86"), "Kz 86 Steuerpflichtige Umsätze zu 7 %            " + std::string("       100       7.00"));
  EXPECT_EQ(lineOf("Kz 66"), "Kz 66 Vorsteuer aus Rechnungen anderer Untern." + std::string(20, ' ') + "9.50");
  // 19.00 + 7.00 of output tax; less the 9.50 of input tax this leaves 16.50 in field 83.
  EXPECT_EQ(lineOf("      Umsatzsteuer gesamt"), "      Umsatzsteuer gesamt" + std::string(40, ' ') + "26.00");
  EXPECT_EQ(lineOf("Kz 83"), "Kz 83 Verbleibende Umsatzsteuer-Vorauszahlung" + std::string(20, ' ') + "16.50");
}
}  // namespace
}  // namespace bex::evaluation
