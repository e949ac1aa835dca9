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

struct Case {
  const char* name;
  std::function<void(TPostingRow&)> change;
  const char* field;  // empty: the row is taken
  std::string message;
};

TEST(CompletePosting, EachRuleNamesItsField) {
  PostingYear year;
  const PostingRules rules = ReadPostingRules(year.dir(), 1997);
  const Case cases[] = {
      {"a sale as the forms store it", [](TPostingRow&) {}, "", ""},
      {"no tax at all", [](TPostingRow& r) { r.Netto = 119, r.USTBetrag = 0, r.USTHabenKonto = 0, r.MwSt = 0; }, "", ""},
      {"a reversal", [](TPostingRow& r) { r.Brutto = -119, r.Netto = -100, r.USTBetrag = -19; }, "", ""},
      {"input tax on the debit side",
       [](TPostingRow& r) { r.Soll = 3400, r.Haben = 1200, r.USTHabenKonto = 0, r.USTSollKonto = 1576, r.MwSt = 3; }, "",
       ""},
      {"no amount", [](TPostingRow& r) { r.Brutto = 0, r.Netto = 0, r.USTBetrag = 0; }, "Brutto", kNoAmount},
      {"an amount no posting holds", [](TPostingRow& r) { r.Brutto = 1e13; }, "Brutto", kInvalidAmount},
      {"a net no posting holds", [](TPostingRow& r) { r.Netto = -1e14; }, "Netto", kInvalidAmount},
      {"a fraction as document number", [](TPostingRow& r) { r.Buchungsnummer = 12.5; }, "Buchungsnummer",
       kBadDocumentNumber},
      {"a document number past 32 bits", [](TPostingRow& r) { r.Buchungsnummer = 3e9; }, "Buchungsnummer",
       kBadDocumentNumber},
      {"no date", [](TPostingRow& r) { r.Datum = 0; }, "Datum", kNoDate},
      {"a date of another year", [](TPostingRow& r) { r.Datum = day(1999, 1, 15); }, "Datum",
       "Das Datum liegt nicht im Buchungsjahr 1997! Die Buchung wird nicht übernommen!"},
      {"net above gross", [](TPostingRow& r) { r.Brutto = 10, r.Netto = 50, r.USTBetrag = -40; }, "Netto",
       kNetNotWithinGross},
      {"net against the sign of gross", [](TPostingRow& r) { r.Netto = -100, r.USTBetrag = 219; }, "Netto",
       kNetNotWithinGross},
      {"no net", [](TPostingRow& r) { r.Netto = 0, r.USTBetrag = 119; }, "Netto", kNetNotWithinGross},
      {"tax not gross minus net", [](TPostingRow& r) { r.USTBetrag = 20; }, "USTBetrag", kTaxNotGrossMinusNet},
      {"a rate MWST lacks", [](TPostingRow& r) { r.MwSt = 9; }, "MwSt", kInvalidRate},
      {"tax without a tax account", [](TPostingRow& r) { r.USTHabenKonto = 0; }, "USTBetrag", kNoTaxAccount},
      {"tax accounts on both sides", [](TPostingRow& r) { r.USTSollKonto = 1576; }, "USTHabenKonto",
       kTaxAccountOnBothSides},
      {"a bank account as tax account", [](TPostingRow& r) { r.USTHabenKonto = 1200; }, "USTHabenKonto",
       kNotATaxAccount},
      {"a rate's tax account the chart lacks", [](TPostingRow& r) { r.USTHabenKonto = 1771; }, "USTHabenKonto",
       kNotATaxAccount},
      {"a negative tax account", [](TPostingRow& r) { r.USTSollKonto = -5, r.USTHabenKonto = 0; }, "USTSollKonto",
       kNotATaxAccount},
      {"an unknown debit account", [](TPostingRow& r) { r.Soll = 4711; }, "Soll", kNoDebitAccount},
      {"an unknown credit account", [](TPostingRow& r) { r.Haben = 0; }, "Haben", kNoCreditAccount},
      {"the same account twice", [](TPostingRow& r) { r.Haben = 10000; }, "Haben", kSameAccounts},
  };
  for (const Case& c : cases) {
    TPostingRow row = sale();
    c.change(row);
    const auto refusal = CheckCompletePosting(row, rules);
    EXPECT_EQ(refusal ? refusal->field : "", c.field) << c.name;
    EXPECT_EQ(refusal ? refusal->message : "", c.message) << c.name;
  }
}
}  // namespace
}  // namespace bex::posting
