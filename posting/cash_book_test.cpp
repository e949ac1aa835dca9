/*
 * Tests the cash book's rules for display, listing and storing, and the making of a posting row
 * from a template. The display and store rules are checked on plain values; the list and the
 * existence check run on a temporary posting year. Account 1000 plays the cash account throughout.
 */
#include "posting/cash_book.h"

#include <gtest/gtest.h>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/posting_template.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using testing::PostingYear;

// buchNr also serves as the document number, so sorting by Buchungsnummer gives the same order as
// sorting by BuchNr.
TPostingRow cashRow(std::int32_t buchNr, std::int32_t soll, std::int32_t haben, double brutto, const char* text = "") {
  TPostingRow r = testing::numbered(buchNr, buchNr);
  r.Soll = soll;
  r.Haben = haben;
  r.Brutto = brutto;
  r.Buchungstext = text;
  return r;
}

struct LoadCase {
  const char* name;
  TPostingRow row;
  CashRowFields fields;
};
class CashRowLoading : public ::testing::TestWithParam<LoadCase> {};

// The side that does not apply shows "0", not an empty text; all three fields are empty only when
// account 1000 is on neither side.
TEST_P(CashRowLoading, IncomeExpenseOrNeither) {
  const CashRowFields f = CashRowFieldsOf(GetParam().row, 1000);
  EXPECT_EQ(f.TEinnahme, GetParam().fields.TEinnahme);
  EXPECT_EQ(f.TAusgabe, GetParam().fields.TAusgabe);
  EXPECT_EQ(f.TKonto, GetParam().fields.TKonto);
}

INSTANTIATE_TEST_SUITE_P(Cases, CashRowLoading,
                         ::testing::Values(LoadCase{"Income", cashRow(1, 1000, 8400, 50), {"50.00", "0", "8400"}},
                                           LoadCase{"Expense", cashRow(2, 4400, 1000, 116), {"0", "116.00", "4400"}},
                                           LoadCase{"Neither", cashRow(3, 4400, 1200, 116), {"", "", ""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CashBookList, ListsTheBookAccountsRowsOnlyInTheChosenOrder) {
  PostingYear year;
  // Only rows 1 and 3 belong in the list: row 2 does not touch account 1000, and row 4 does but
  // stands in the journal.
  year.add(kBatchTable, cashRow(1, 1000, 8400, 50, "b"));
  year.add(kBatchTable, cashRow(2, 4400, 1200, 116, "a"));
  year.add(kBatchTable, cashRow(3, 4400, 1000, 116, "a"));
  year.add(kJournalTable, cashRow(4, 4400, 1000, 116, "a"));
  db::Query q(year.dir());
  auto listed = [&](const char* order) {
    OpenCashBookList(q, 1000, order);
    std::vector<std::int32_t> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.fieldByName("BuchNr").asInteger());
    return out;
  };
  EXPECT_EQ(listed("Buchungsnummer"), (std::vector<std::int32_t>{1, 3}));
  // Text "a" of row 3 sorts before "b" of row 1, which reverses the first result and shows that
  // the chosen order takes effect.
  EXPECT_EQ(listed("Buchungstext"), (std::vector<std::int32_t>{3, 1}));
  // This text equals none of kCashBookOrders, so the list falls back to Buchungsnummer and matches
  // the first call.
  EXPECT_EQ(listed("Soll; DROP TABLE STAPEL"), (std::vector<std::int32_t>{1, 3}));
}

// With -1 no stored row is shown, and inserting chooses between Insert and AsNewRow. With 5 the
// exists flag chooses between EditShown and ShownGone, so a vanished row is not quietly stored as
// a new one.
TEST(CashBookStore, OnlyTheShownRowIsEverRewritten) {
  struct Case {
    bool inserting;
    std::int32_t shown;
    bool exists;
    CashStoreMode mode;
  };
  for (const Case& c : {Case{true, -1, false, CashStoreMode::Insert}, Case{false, 5, true, CashStoreMode::EditShown},
                        Case{false, 5, false, CashStoreMode::ShownGone}, Case{false, -1, false, CashStoreMode::AsNewRow}})
    EXPECT_EQ(CashStoreModeFor(c.inserting, c.shown, c.exists), c.mode) << c.shown;
  PostingYear year;
  year.add(kBatchTable, cashRow(3, 4400, 1000, 1));
  db::Query q(year.dir());
  EXPECT_TRUE(PostingExists(q, kBatchTable, 3));
  EXPECT_FALSE(PostingExists(q, kBatchTable, 4));
}

TEST(PostingTemplate, CopiesByPositionWithAFreshDocumentNumber) {
  // The template's own numbers, 7 and 3, differ from the arguments 42 and 118, so a number copied
  // by mistake would be noticed.
  TPostingRow t = cashRow(7, 4400, 1200, 1160, "Miete");
  t.Buchungsnummer = 3;
  t.MwSt = 1;
  t.Netto = 974.79;
  t.USTBetrag = 185.21;  // a template never carries tax; nothing of it is taken
  t.USTSollKonto = 1576;
  const TPostingRow r = RowFromTemplate(t, 42, 118);
  EXPECT_EQ(r.BuchNr, 42);
  EXPECT_EQ(r.Buchungsnummer, 118);
  EXPECT_EQ(r.Buchungstext, "Miete");
  EXPECT_EQ(r.Soll, 4400);
  EXPECT_EQ(r.Haben, 1200);
  EXPECT_EQ(r.MwSt, 1);
  EXPECT_EQ(r.Brutto, 1160);
  EXPECT_EQ(r.Netto, 974.79);
  EXPECT_EQ(r.Datum, 0);
  EXPECT_EQ(r.USTBetrag, 0);
  EXPECT_EQ(r.USTSollKonto, 0);
}
}  // namespace
}  // namespace bex::posting
