/*
 * Drives the data layer with a recording engine in place of a real one and compares the calls,
 * definitions and messages it collected. A fixture supplies the tables on disk, a fixed value
 * source and an open query over three postings. The tests cover the order of a job's calls, its
 * failures, the names and texts defined, and the state in which the caller's query is left. The
 * last test needs no fixture and compares the quick amount formatting with the general one.
 */
#include "evaluation/report_data_layer.h"

#include <gtest/gtest.h>

#include "evaluation/report_test_support.h"
#include "platform/db/day_number.h"
#include "platform/db/number_text.h"
#include "platform/db/query.h"
#include "platform/report/report_error.h"

namespace bex::evaluation {
namespace {
using testing::Messages;
using testing::RecordingEngine;
using testing::ReportFixture;


class DataLayerTest : public ::testing::Test {
 protected:
  // The fixed source goes in before any definition runs. TearDown puts the earlier one back,
  // because the pointer is shared by the whole process and source dies with the test object.
  void SetUp() override {
    before = setReportValueSource(&source);
    f.addSampleJournal();
    // The third posting, after the two of the sample journal. The list test needs it to have a
    // record left after the page break.
    f.addPosting(3, db::toDayNumber({1997, 3, 21}), "Bank", 1200, 10000, 119, 119, 0);
    postings.setDirectory(f.year);
    postings.setSql("SELECT * FROM BUCHUNG");
    postings.open();
    file = f.dir.path() + "/BU_JOUR.LST";
    // Only these names count as used among the fields, so the print loop sends just these two
    // columns for each record.
    engine.usedFields = {"BUCHUNG_Buchungsnummer", "BUCHUNG_Brutto"};
  }
  void TearDown() override { setReportValueSource(before); }
  // rfind with position 0 can match only at the start, so this keeps the calls that do not begin
  // with the prefix.
  std::vector<std::string> callsWithout(const std::string& skipPrefix) const {
    std::vector<std::string> out;
    for (const std::string& c : engine.calls)
      if (c.rfind(skipPrefix, 0) != 0) out.push_back(c);
    return out;
  }

  ReportFixture f;
  testing::FixedValues source{{{"UST.83S", "    100.00"}}};
  ReportValueSource* before = nullptr;
  db::Query postings;
  std::string file;
  RecordingEngine engine;
  Messages messages;
};

TEST_F(DataLayerTest, AListPrintsOneFieldLinePerRecordWithPageBreaks) {
  // One result for each call of printFields. Three records need four calls, because the second
  // record is refused once and sent again.
  engine.fieldResults = {0, report::kPageFull, 0, 0};
  PrintListReport(kModePostings, file, &postings, engine, kPrintTargetPrinter, nullptr, messages);
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"load " + file, "start 2 " + file + " 256", "options Drucken",
                                                     "print", "fields 0", "fields -998", "print", "fields 0",
                                                     "fields 0", "end"}));
  EXPECT_EQ(engine.boxTexts,
            (std::vector<std::string>{"1. Datensatz", "nächste Seite: 1", "2. Datensatz", "3. Datensatz"}));
  // The record that did not fit is sent again on the next page.
  EXPECT_EQ(engine.rows, (std::vector<std::string>{"1", "2", "2", "3"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DataLayerTest, AnEmptyListPrintsTheVariablesPageOnly) {
  db::Query empty(f.year);
  // No posting has a day below 0, so the query is open but has no row. The record loop does not
  // run, the status stays 0, and the preview is therefore still shown and deleted.
  empty.setSql("SELECT * FROM BUCHUNG WHERE Datum < 0");
  empty.open();
  PrintListReport(kModePostings, file, &empty, engine, kPrintTargetPreview, nullptr, messages);
  EXPECT_EQ(callsWithout("load"), (std::vector<std::string>{"start 2 " + file + " 512", "options Drucken", "print",
                                                            "end", "preview", "delete"}));
  EXPECT_TRUE(engine.boxTexts.empty());
}

// Each case sets what the engine answers at start, in the options dialog, for the fields and at
// the end, and lists the calls and messages that must follow. None of them ends in a preview, even
// where the target asks for one.
TEST_F(DataLayerTest, FailuresAndCancels) {
  struct Case {
    const char* name;
    int start, options, end;
    std::deque<int> fields;
    std::int16_t target;
    std::vector<std::string> tail;  // calls after load
    std::vector<std::string> shown;
  };
  const std::string s2 = "start 2 " + file;
  const Case cases[] = {
      {"start error", report::kErrSyntax, 0, 0, {}, kPrintTargetPreview, {s2 + " 512"},
       {"Es ist ein Fehler beim Drucken aufgetreten Nr:-2\r\nFehlertext"}},
      {"options cancelled", 0, 1, 0, {}, kPrintTargetPrinter, {s2 + " 256", "options Drucken", "end"}, {}},
      {"cancelled in the job window", 0, 0, 0, {0, report::kErrCancelled}, kPrintTargetPreview,
       {s2 + " 512", "options Drucken", "print", "fields 0", "fields -99", "end"}, {}},
      {"output failed at the end", 0, 0, report::kErrNotWritable, {}, kPrintTargetPreview,
       {s2 + " 512", "options Drucken", "print", "fields 0", "fields 0", "fields 0", "end"},
       {"Es ist ein Fehler beim Drucken aufgetreten Nr:-4\r\nFehlertext"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Engine and messages are new for each case, but the query is shared. That works because the
    // print goes back to the first record before it reads.
    RecordingEngine e;
    Messages m;
    e.startResult = c.start;
    e.optionsResult = c.options;
    e.endResult = c.end;
    e.fieldResults = c.fields;
    PrintListReport(kModePostings, file, &postings, e, c.target, nullptr, m);
    // The first call is the load of the project, which is the same in each case and is skipped
    // here.
    EXPECT_EQ(std::vector<std::string>(e.calls.begin() + 1, e.calls.end()), c.tail);
    EXPECT_EQ(m.shown, c.shown);
  }
}

TEST_F(DataLayerTest, AVatCardDefinesClientAndBoxesInOrder) {
  // With a second client in the table, the row must be chosen by ClientNo. FIRMA_Firma1 below
  // shows that the first client was taken.
  f.addClient("Zweite AG", "");
  PrintCardReport(kModeVat, f.dir.path() + "/UST_BEX1.CRD", nullptr, engine, kPrintTargetPrinter, nullptr, messages,
                  {{"EXTRA", "x"}});
  EXPECT_EQ(callsWithout("load"),
            (std::vector<std::string>{"start 3 " + f.dir.path() + "/UST_BEX1.CRD 256", "print", "end"}));
  const auto& v = engine.variables.entries();
  // ZEITRAUM and BERICHTIGT, 24 client columns, 202 VAT names and the one extra variable. The VAT
  // names therefore start at index 26, and UST.100S stands at 26 + 200 + 1 = 227.
  ASSERT_EQ(v.size(), 2u + 24u + 202u + 1u);
  EXPECT_EQ(v[0].name, "ZEITRAUM");
  EXPECT_EQ(v[0].contents, "Gesamtjahr 1997");
  EXPECT_EQ(v[1].contents, "1");
  EXPECT_EQ(v[2].name, "FIRMA_Mandant");
  EXPECT_EQ(*engine.variables.find("FIRMA_Firma1"), "Muster GmbH");
  EXPECT_EQ(*engine.variables.find("FIRMA_EG Identnummer"), "");
  EXPECT_EQ(v[26].name, "UST.0N");
  EXPECT_EQ(v[27].name, "UST.0S");
  EXPECT_EQ(v[227].name, "UST.100S");
  // The source gives four blanks before the number, and the definition puts one more in front.
  EXPECT_EQ(*engine.variables.find("UST.83S"), "     100.00");
  // A suppressed zero is a single blank.
  EXPECT_EQ(*engine.variables.find("UST.41N"), " ");
  EXPECT_EQ(v.back().name, "EXTRA");
}

TEST_F(DataLayerTest, WithoutAClientRowTheClientVariablesAreEmpty) {
  // No client has this number, so the query finds no row. The columns are still known from the
  // statement, which is why the 24 names exist with empty contents.
  app::CurrentContext().ClientNo = 77;
  DefineReportVariables(kModeClient, nullptr, engine, false);
  EXPECT_EQ(*engine.variables.find("FIRMA_Firma1"), "");
  EXPECT_EQ(*engine.variables.find("FIRMA_Buchungsjahr"), "");
  EXPECT_EQ(engine.variables.entries().size(), 2u + 24u);
}

TEST_F(DataLayerTest, AListDefinesOnlyTheClientNamesItsProjectUses) {
  // The filter applies to the client columns alone. FIRMA_Plz is dropped, while the period, the
  // correction flag and the posting columns are defined without being named here.
  engine.usedVariables = {"FIRMA_Firma1"};
  PrintListReport(kModePostings, file, &postings, engine, kPrintTargetPrinter, nullptr, messages);
  // Names are asked after the project was loaded; the job's end drops nothing here (a double).
  EXPECT_EQ(engine.calls.front(), "load " + file);
  EXPECT_NE(engine.variables.find("FIRMA_Firma1"), nullptr);
  EXPECT_EQ(engine.variables.find("FIRMA_Plz"), nullptr);
  EXPECT_NE(engine.variables.find("ZEITRAUM"), nullptr);
  EXPECT_NE(engine.variables.find("BERICHTIGT"), nullptr);
  EXPECT_NE(engine.variables.find("BUCHUNG_Buchungstext"), nullptr);
}

TEST_F(DataLayerTest, TheCallersQueryIsLeftAsFound) {
  // Standing on the second record makes a rewind visible. The client call gets the same query and
  // must leave it alone, since it reads through one of its own.
  postings.next();
  DefineReportVariables(kModePostings, &postings, engine, false);
  DefineReportVariables(kModeClient, &postings, engine, false);
  EXPECT_TRUE(postings.isOpen());
  EXPECT_EQ(postings.recNo(), 2);
  EXPECT_EQ(postings.sql(), "SELECT * FROM BUCHUNG");
  EXPECT_EQ(*engine.variables.find("BUCHUNG_Buchungstext"), "Miete");

  // A closed query is borrowed for the accounts table. Afterwards it must be closed again, with
  // its empty statement and its own directory back in place.
  db::Query closed;
  closed.setDirectory(f.dir.path());
  DefineReportFields(kModeAccounts, &closed, engine, false);
  EXPECT_FALSE(closed.isOpen());
  EXPECT_EQ(closed.sql(), "");
  EXPECT_EQ(closed.directory(), f.dir.path());
  EXPECT_NE(engine.fields.find("KONTO_Kontobezeichnung"), nullptr);
}

TEST_F(DataLayerTest, ContentsAreTheTextsABookkeeperReads) {
  // This amount rounds to zero and must appear as "0,00" without a minus sign.
  f.addAccount(1200, "Bank", -0.001);
  f.addAccount(8400, "Erlöse 19 %", -1234.5);
  DefineReportVariables(kModePostings, &postings, engine, false);
  EXPECT_EQ(*engine.variables.find("BUCHUNG_Datum"), "19.03.1997");
  EXPECT_EQ(*engine.variables.find("BUCHUNG_Buchungsnummer"), "1");
  EXPECT_EQ(*engine.variables.find("BUCHUNG_Brutto"), "119,00");
  EXPECT_EQ(*engine.variables.find("BUCHUNG_Haben"), "8400");
  EXPECT_EQ(*engine.variables.find("BUCHUNG_MwSt"), "");
  db::Query accounts(f.year);
  accounts.setSql("SELECT * FROM KONTEN");
  accounts.open();
  DefineReportFields(kModeAccounts, &accounts, engine, false);
  EXPECT_EQ(*engine.fields.find("KONTO_Anfangsbestand"), "0,00");
  // The fields follow the current record of an open query, so the second call reads the next
  // account.
  accounts.next();
  DefineReportFields(kModeAccounts, &accounts, engine, false);
  EXPECT_EQ(*engine.fields.find("KONTO_Anfangsbestand"), "-1234,50");
  EXPECT_EQ(*engine.fields.find("KONTO_Kontobezeichnung"), "Erlöse 19 %");
}
// AmountText has a quick way and falls back to the general formatting near a half cent and from
// 1e9 on. The values reach both, and the two functions must give the same text each time.
TEST(AmountText, AgreesWithTheRoundingRule) {
  // Ties in binary (2.5 * 1.19), half cents both ways, large and tiny amounts, signs.
  std::vector<double> values = {0.0, -0.0, 0.005, -0.005, 0.004999, 2.5 * 1.19, 1.005, 1e9 + 0.125, -1234.565,
                                99999999.995, 21474836.47, 1e-20, -1e-20, 12.3, 1e15, -7.0};
  // Adds some 57,000 amounts between about -238 and 238. The steps of 0.007 times 1.19 give many
  // different fractions of a cent.
  for (int i = -200000; i <= 200000; i += 7) values.push_back(i / 1000.0 * 1.19);
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(AmountText(v, ','), db::formatFixedNumber(v, 2, ','));
  }
}
}  // namespace
}  // namespace bex::evaluation
