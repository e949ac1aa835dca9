// The shipped projects printed on a small fixture through the real engine:
// what each page says, in short.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "evaluation/report_data_layer.h"
#include "evaluation/report_projects.h"
#include "evaluation/report_test_support.h"
#include "evaluation/vat_labels.h"
#include "platform/db/day_number.h"
#include "platform/db/query.h"
#include "platform/report/fake_host.h"
#include "platform/report/project_text.h"

namespace bex::evaluation {
namespace {
using testing::Messages;
using testing::ReportFixture;


// The projects are read from the shipped data, not from the fixture's temporary program directory.
std::string projectDir() { return testing::templateDataDirectory() + "/reports"; }

// Each page as "PAGE n: text|text|...", empty texts left out.
std::vector<std::string> pagesInShort(const std::vector<report::Page>& pages) {
  // Each text kept ends in a bar, so expected strings end in one too, and a search for "|X|" finds
  // a whole text rather than a part of one.
  std::vector<std::string> out;
  for (const report::Page& p : pages) {
    std::string s = "PAGE " + std::to_string(p.number) + ":";
    for (const report::TextItem& t : p.texts)
      if (!t.text.empty()) s += t.text + "|";
    out.push_back(s);
  }
  return out;
}

// Prints a shipped project through the real engine into a fake host, on a year with two postings
// and two accounts. The VAT values do not come from the postings but from the fixed source.
class ShippedProjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source is process-wide, so the one in place before is remembered and put back in
    // TearDown. Otherwise the pointer to this test's member would outlive it.
    before = setReportValueSource(&source);
    f.addSampleJournal();
    f.addAccount(1200, "Bank", -500);
    f.addAccount(8400, "Erlöse 19 % USt", -100);
  }
  void TearDown() override { setReportValueSource(before); }
  // Prints one project and returns its pages in short. An empty table name leaves the query
  // closed, as for the VAT cards, which are printed without a dataset. A message shown during the
  // print fails the test and appears in its output.
  std::vector<std::string> print(const std::string& file, std::int16_t mode, const std::string& table,
                                 const ExtraVariables& extra = {}) {
    report::test::FakeHost host;
    report::Engine engine(host);
    Messages messages;
    db::Query data(f.year);
    if (!table.empty()) {
      data.setSql("SELECT * FROM " + table);
      data.open();
    }
    const std::string path = projectDir() + "/" + file;
    if (mode == kModeVat)
      PrintCardReport(mode, path, nullptr, engine, kPrintTargetPrinter, nullptr, messages, extra);
    else
      PrintListReport(mode, path, &data, engine, kPrintTargetPrinter, nullptr, messages, extra);
    EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0]);
    // Returns before outputs[0] is read, so a print that opened no output gives an empty list.
    if (host.outputs.empty()) return {};
    EXPECT_TRUE(host.outputs[0]->finished);
    return pagesInShort(host.outputs[0]->pages);
  }

  ReportFixture f;
  // The values are already padded to ten characters. A box not listed here reads as an empty text.
  testing::FixedValues source{{{"UST.50N", "       100"}, {"UST.50S", "     19.00"}, {"UST.83S", "     19.00"}, {"UST.84S", "     19.00"}}};
  ReportValueSource* before = nullptr;
};

TEST_F(ShippedProjects, EveryProjectReadsAndHasItsKind) {
  for (const ReportProject& p : kReportProjects) {
    SCOPED_TRACE(p.file);
    const report::Project project = report::loadProjectFile(projectDir() + "/" + p.file);
    // The kind of the loaded project has to agree with the type in the table, because DesignReport
    // hands that number to the designer.
    EXPECT_EQ(report::projectTypeOf(project.kind), p.type);
  }
}

TEST_F(ShippedProjects, PostingJournal) {
  // The last row sums the postings: 119,00 + 500,00 = 619,00 gross and 19,00 + 0,00 = 19,00 tax.
  EXPECT_EQ(print("BU_JOUR.LST", kModePostings, "BUCHUNG"),
            std::vector<std::string>{
                "PAGE 1:Muster GmbH|Buchungsjournal|Zeitraum: Gesamtjahr 1997|Seite 1|Bex-Vodi|Beleg|Datum|Buchungstext|Soll|"
                "Haben|Brutto|Netto|St.-Soll|St.-Haben|Steuerbetrag|"
                "1|19.03.1997|Erlöse|10000|8400|119,00|100,00|19,00|"
                "2|20.03.1997|Miete|4210|1200|500,00|500,00|0,00|"
                "Summe|619,00|19,00|"});
}

TEST_F(ShippedProjects, AccountJournalShowsTheAccountItWasGiven) {
  const auto pages = print("KO_JOUR.LST", kModePostings, "BUCHUNG",
                           {{"KONTO_Kontonummer", "8400"}, {"KONTO_Kontobezeichnung", "Erlöse 19 % USt"},
                            {"KONTO_Sollsumme", "0,00"}, {"KONTO_Habensumme", "100,00"}, {"KONTO_Saldo", "-100,00"}});
  ASSERT_EQ(pages.size(), 1u);
  // 130 is the length of the expected head in bytes, with the ö of "Erlöse" counted as two, so a
  // change to this text needs a new number as well.
  EXPECT_EQ(pages[0].substr(0, 130),
            "PAGE 1:Muster GmbH|Kontenjournal|Zeitraum: Gesamtjahr 1997|Seite 1|Konto 8400|Erlöse 19 % USt|"
            "Sollsumme: 0,00|Habensumme: 100,00|");
  EXPECT_NE(pages[0].find("Saldo: -100,00|"), std::string::npos);
  // Printed from a journal without the account variables, the account lines stay away.
  const auto plain = print("KO_JOUR.LST", kModePostings, "BUCHUNG");
  EXPECT_EQ(plain[0].find("Konto "), std::string::npos);
}

TEST_F(ShippedProjects, BalanceList) {
  // The balances are the opening balances from SetUp. The sample postings use 8400 and 1200 too
  // but do not change what is printed here.
  EXPECT_EQ(print("SALDEN.LST", kModeAccounts, "KONTEN"),
            std::vector<std::string>{"PAGE 1:Muster GmbH|Kontensaldenliste|Zeitraum: Gesamtjahr 1997|Seite 1|Bex-Vodi|"
                                     "Kontonummer|Kontobezeichnung|Kontosaldo|1200|Bank|-500,00|8400|"
                                     "Erlöse 19 % USt|-100,00|"});
}

TEST_F(ShippedProjects, VatCardsOfTheProgramsOwnForm) {
  const auto one = print("UST_BEX1.CRD", kModeVat, "");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NE(one[0].find("Umsatzsteuer-Voranmeldung|Seite 1|Zeitraum: Gesamtjahr 1997|Unternehmer|Muster GmbH|"),
            std::string::npos);
  // The X appears because FixedValues answers 1 for the corrected flag.
  EXPECT_NE(one[0].find("Steuernummer: 12/345/67890|X|Berichtigte Anmeldung|"), std::string::npos);
  // The 100 can only come from UST.50N, so slot numbers are not the printed Kennzahlen: slot 50
  // stands on the row of Kz 81.
  EXPECT_NE(one[0].find("Kz 81|Steuerpflichtige Umsätze zum Steuersatz von 19 %|        100|      19.00|"),
            std::string::npos);
  const auto two = print("UST_BEX2.CRD", kModeVat, "");
  EXPECT_NE(two[0].find("Umsatzsteuer gesamt|      19.00|"), std::string::npos);
  EXPECT_NE(two[0].find("Kz 83|Verbleibende Umsatzsteuer-Vorauszahlung bzw. Überschuss|      19.00|"),
            std::string::npos);
  EXPECT_NE(two[0].find("72 (entfallen)|"), std::string::npos);
}

TEST_F(ShippedProjects, VatCardsForTheTaxOfficesForm) {
  const auto one = print("UST_FIN1.CRD", kModeVat, "");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NE(one[0].find("12/345/67890|Muster GmbH|"), std::string::npos);
  EXPECT_NE(one[0].find("|X|"), std::string::npos);
  // The same slot as on the program's own form, but here the base and the tax each have their own
  // Kz 81 and no description stands between them.
  EXPECT_NE(one[0].find("Kz 81|        100|Kz 81|      19.00|"), std::string::npos);
  const auto two = print("UST_FIN2.CRD", kModeVat, "");
  EXPECT_NE(two[0].find("Kz 83|      19.00|"), std::string::npos);
}
// Every value of a VAT card stands on a row that carries its label from the
// Kennzahl table, and every slot the computation fills is on the cards.
TEST(ShippedVatCards, LabelsComeFromTheKennzahlTable) {
  // Matches a text that is one placeholder and nothing else: "{UST.50N}" gives slot 50 and the
  // letter N for the base, where S stands for the tax.
  const std::regex value(R"(^\{UST\.(\d+)([NS])\}$)");
  const std::regex label(R"(^(Kz \d+|Umsatzsteuer gesamt|\d+ \(entfallen\))$)");
  for (const auto& pair : {std::pair{"UST_BEX1.CRD", "UST_BEX2.CRD"}, std::pair{"UST_FIN1.CRD", "UST_FIN2.CRD"}}) {
    // Collected over both pages of a form, since a slot may stand on either of them.
    std::set<int> slots;
    for (const char* file : {pair.first, pair.second}) {
      SCOPED_TRACE(file);
      const report::Project p = report::loadProjectFile(projectDir() + "/" + file);
      // Rows are told apart by the exact y of the text objects, so a label moved by a fraction no
      // longer belongs to its value.
      std::map<double, std::set<std::string>> labels;    // by row
      std::map<double, std::set<std::string>> captions;  // the table's captions of the row's values
      for (const report::PageObject& o : p.objects) {
        if (o.kind != report::PageObject::Kind::Text) continue;
        std::smatch m;
        if (std::regex_match(o.text.text, m, value)) {
          const int slot = std::stoi(m[1]);
          slots.insert(slot);
          // A set, so a base and a tax with the same caption on one row ask for one label, even
          // where the card prints it twice.
          captions[o.text.y].insert(vatBoxCaption(slot, m[2] == "S"));
        } else if (std::regex_match(o.text.text, label)) {
          labels[o.text.y].insert(o.text.text);
        }
      }
      // This loop finds values with a missing or wrong label, the next one labels with no value.
      // For a row without a label, labels[y] adds an empty set, which fails the comparison here
      // and passes the next loop.
      for (const auto& [y, wanted] : captions) EXPECT_EQ(labels[y], wanted) << "row at " << y;
      for (const auto& [y, shown] : labels) EXPECT_TRUE(captions.count(y)) << "label without value at " << y;
    }
    for (const VatBoxLabel& l : vatBoxLabels()) EXPECT_TRUE(slots.count(l.slot)) << pair.first << " lacks " << l.slot;
  }
}
}  // namespace
}  // namespace bex::evaluation
