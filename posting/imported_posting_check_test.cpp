/*
 * Runs the complete-posting check over a table of cases, with the rules read from a test year.
 * Each case takes a valid sale, applies one change to it and states the field and message the
 * refusal must carry, or two empty texts when the row has to pass. Because the check stops at the
 * first broken rule, the cases also pin down the order of the rules.
 */
#include "posting/imported_posting_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/db/day_number.h"
#include "posting/posting_check.h"
#include "posting/posting_test_support.h"
#include "posting/vat_split.h"

namespace bex::posting {
namespace {
using testing::PostingYear;

std::int32_t day(int y, int m, int d) { return db::toDayNumber(intl::CivilDate{y, m, d}); }

// A sale of 119.00 at 19 % on the debtors' account, as the forms store it.
TPostingRow sale() {
  // The base row has to pass as it stands, or a case could be refused for a reason of its own. Its
  // figures fit together: 119 - 100 = 19, tax on the credit side only, and a date inside the
  // fiscal year the rules are read for.
  TPostingRow r;
  r.BuchNr = 1;
  r.Buchungsnummer = 1;
  r.Datum = day(1997, 3, 19);
  r.Soll = 10000;
  r.Haben = 8400;
  r.MwSt = 1;
  r.Brutto = 119;
  r.Netto = 100;
  r.USTHabenKonto = 1776;
  r.USTBetrag = 19;
  return r;
}

// One change to the base row and the outcome expected of it.
struct Case {
  const char* name;
  // Gets the row by reference and alters it in place; fields it leaves alone keep the values of
  // the sale.
  std::function<void(TPostingRow&)> change;
  const char* field;  // empty: the row is taken
  // The full text the user would see, so a reworded message has to be changed here as well.
  std::string message;
};

TEST(CompletePosting, EachRuleNamesItsField) {
  PostingYear year;
  // The rules are read once and shared, as the check takes them const and the cases alter nothing
  // but their own row.
  const PostingRules rules = ReadPostingRules(year.dir(), 1997);
  // Some changes touch several fields to keep the other rules satisfied: "net above gross" sets
  // the tax to 10 - 50 = -40, so the net alone is at fault. Others break several and rely on the
  // order: with a gross of 1e13 the tax no longer fits either, yet Brutto is named because it is
  // tested first. A reversal passes since -119 - -100 = -19.
  const Case cases[] = {
      {"a sale as the forms store it", [](TPostingRow&) {}, "", ""},
      {"no tax at all", [](TPostingRow& r) { r.Netto = 119, r.USTBetrag = 0, r.USTHabenKonto = 0, r.MwSt = 0; }, "",
       ""},
      {"a reversal", [](TPostingRow& r) { r.Brutto = -119, r.Netto = -100, r.USTBetrag = -19; }, "", ""},
      {"input tax on the debit side",
       [](TPostingRow& r) { r.Soll = 3400, r.Haben = 1200, r.USTHabenKonto = 0, r.USTSollKonto = 1576, r.MwSt = 3; },
       "", ""},
      {"no amount", [](TPostingRow& r) { r.Brutto = 0, r.Netto = 0, r.USTBetrag = 0; }, "Brutto",
       "Sie haben noch keinen Buchungsbetrag eingegeben!"},
      {"an amount no posting holds", [](TPostingRow& r) { r.Brutto = 1e13; }, "Brutto",
       "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!"},
      {"a net no posting holds", [](TPostingRow& r) { r.Netto = -1e14; }, "Netto",
       "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!"},
      {"a fraction as document number", [](TPostingRow& r) { r.Buchungsnummer = 12.5; }, "Buchungsnummer",
       "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."},
      {"a document number past 32 bits", [](TPostingRow& r) { r.Buchungsnummer = 3e9; }, "Buchungsnummer",
       "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."},
      {"no date", [](TPostingRow& r) { r.Datum = 0; }, "Datum",
       "Die Buchung hat kein Datum! Die Buchung wird nicht übernommen!"},
      {"a date of another year", [](TPostingRow& r) { r.Datum = day(1999, 1, 15); }, "Datum",
       "Das Datum liegt nicht im Buchungsjahr 1997! Die Buchung wird nicht übernommen!"},
      {"net above gross", [](TPostingRow& r) { r.Brutto = 10, r.Netto = 50, r.USTBetrag = -40; }, "Netto",
       "Der Nettobetrag passt nicht zum Bruttobetrag! Die Buchung wird nicht übernommen!"},
      {"net against the sign of gross", [](TPostingRow& r) { r.Netto = -100, r.USTBetrag = 219; }, "Netto",
       "Der Nettobetrag passt nicht zum Bruttobetrag! Die Buchung wird nicht übernommen!"},
      {"no net", [](TPostingRow& r) { r.Netto = 0, r.USTBetrag = 119; }, "Netto",
       "Der Nettobetrag passt nicht zum Bruttobetrag! Die Buchung wird nicht übernommen!"},
      {"tax not gross minus net", [](TPostingRow& r) { r.USTBetrag = 20; }, "USTBetrag",
       "Der Steuerbetrag ist nicht Brutto minus Netto! Die Buchung wird nicht übernommen!"},
      {"a rate MWST lacks", [](TPostingRow& r) { r.MwSt = 9; }, "MwSt",
       "Der gewählte Steuersatz ist ungültig! Die Buchung wird nicht übernommen!"},
      {"tax without a tax account", [](TPostingRow& r) { r.USTHabenKonto = 0; }, "USTBetrag",
       "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!"},
      {"tax accounts on both sides", [](TPostingRow& r) { r.USTSollKonto = 1576; }, "USTHabenKonto",
       "Die Buchung hat ein Steuerkonto im Soll und im Haben! Die Buchung wird nicht übernommen!"},
      {"a bank account as tax account", [](TPostingRow& r) { r.USTHabenKonto = 1200; }, "USTHabenKonto",
       "Das Steuerkonto gehört zu keinem Steuersatz! Die Buchung wird nicht übernommen!"},
      {"a rate's tax account the chart lacks", [](TPostingRow& r) { r.USTHabenKonto = 1771; }, "USTHabenKonto",
       "Das Steuerkonto gehört zu keinem Steuersatz! Die Buchung wird nicht übernommen!"},
      {"a negative tax account", [](TPostingRow& r) { r.USTSollKonto = -5, r.USTHabenKonto = 0; }, "USTSollKonto",
       "Das Steuerkonto gehört zu keinem Steuersatz! Die Buchung wird nicht übernommen!"},
      {"an unknown debit account", [](TPostingRow& r) { r.Soll = 4711; }, "Soll",
       "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!"},
      {"an unknown credit account", [](TPostingRow& r) { r.Haben = 0; }, "Haben",
       "Das Habenkonto existiert nicht! Die Buchung wird nicht übernommen!"},
      {"the same account twice", [](TPostingRow& r) { r.Haben = 10000; }, "Haben",
       "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!"},
  };
  for (const Case& c : cases) {
    // A fresh sale for each case keeps one change from leaking into the next.
    TPostingRow row = sale();
    c.change(row);
    const auto refusal = CheckCompletePosting(row, rules);
    // An accepted row is turned into empty texts, so passing and refused cases share the same two
    // comparisons. The conditional yields a std::string, which compares with the expected
    // characters by content.
    EXPECT_EQ(refusal ? refusal->field : "", c.field) << c.name;
    EXPECT_EQ(refusal ? refusal->message : "", c.message) << c.name;
  }
}
}  // namespace
}  // namespace bex::posting
