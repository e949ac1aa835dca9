/*
 * Runs booking out against real tables and reads both back afterwards. The fixture puts one row in
 * the journal and three in the batch, with document numbers and BuchNr in different orders, so a
 * move in the wrong order shows in the result. The fault cases install a trigger that refuses one
 * step of one move, then check that the posting did not end up in both tables or in neither.
 */
#include "posting/booking_out.h"

#include <gtest/gtest.h>

#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "posting/posting_store.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using bex::testing::expectRefusal;
using testing::PostingYear;

// The values vary with buchNr, so a mixed-up row shows: row 2 gets Datum 729027, text "Beleg 2",
// Brutto 121 and USTBetrag 21. Netto stays 100, so Brutto is still Netto plus tax.
TPostingRow batchRow(std::int32_t buchNr, double document) {
  TPostingRow r = testing::numbered(buchNr, document);
  r.Datum = 729025 + buchNr;
  r.Buchungstext = "Beleg " + std::to_string(buchNr);
  r.Soll = 10000;
  r.Haben = 8400;
  r.MwSt = 1;
  r.Brutto = 119.0 + buchNr;
  r.Netto = 100;
  r.USTHabenKonto = 1776;
  r.USTBetrag = 19.0 + buchNr;
  return r;
}

// Keeps the order in which the rows were read, so one comparison checks both which postings are
// there and their sequence.
std::vector<double> documents(const std::vector<TPostingRow>& rows) {
  std::vector<double> out;
  for (const auto& r : rows) out.push_back(r.Buchungsnummer);
  return out;
}

class BookingOutTest : public ::testing::Test {
 protected:
  // Document order 3, 5, 7 means BuchNr order 2, 3, 1. The tests below count on these numbers and
  // on 21 being the next free journal number.
  BookingOutTest() {
    // The journal holds up to BuchNr 20; the batch document numbers 7, 3, 5.
    TPostingRow journal = batchRow(20, 1);
    year.add(kJournalTable, journal);
    year.add(kBatchTable, batchRow(1, 7));
    year.add(kBatchTable, batchRow(2, 3));
    year.add(kBatchTable, batchRow(3, 5));
  }
  // GoogleTest builds a new fixture object per test, so moves, updates and triggers do not carry
  // over.
  PostingYear year;
};

TEST_F(BookingOutTest, WholeBatchInDocumentOrderWithConsecutiveJournalNumbers) {
  std::vector<std::int32_t> moved;
  EXPECT_EQ(TransferWholeBatch(year.dir(), [&](std::int32_t nr) { moved.push_back(nr); }), 3);
  // The number is the journal's maximum plus one, taken again for each row: 20 gives 21, then 22
  // and 23.
  EXPECT_EQ(moved, (std::vector<std::int32_t>{21, 22, 23}));
  EXPECT_TRUE(year.rows(kBatchTable).empty());
  const auto journal = year.rows(kJournalTable);
  EXPECT_EQ(documents(journal), (std::vector<double>{1, 3, 5, 7}));
  // Everything but the number travels unchanged.
  TPostingRow expected = batchRow(2, 3);
  // The row with document 3 had BuchNr 2 in the batch. It moves first, so it gets 21 and stands
  // right behind the journal's old row 20.
  expected.BuchNr = 21;
  EXPECT_EQ(journal[1], expected);
}

TEST_F(BookingOutTest, EqualDocumentNumbersMoveInBuchNrOrder) {
  // Number 9 is added before 8, so moving in order of insertion would fail here. Document 3 now
  // covers BuchNr 2, 8 and 9, followed by document 5 (row 3) and document 7 (row 1).
  year.add(kBatchTable, batchRow(9, 3));
  year.add(kBatchTable, batchRow(8, 3));
  TransferWholeBatch(year.dir());
  std::vector<std::string> texts;
  for (const auto& r : year.rows(kJournalTable)) texts.push_back(r.Buchungstext);
  EXPECT_EQ(texts, (std::vector<std::string>{"Beleg 20", "Beleg 2", "Beleg 8", "Beleg 9", "Beleg 3", "Beleg 1"}));
}

TEST_F(BookingOutTest, OneRowMovesExactlyThatRowAndLeavesImportFieldsBehind) {
  // Both fields are filled first; otherwise the null checks on the journal row would prove
  // nothing.
  year.exec("UPDATE STAPEL SET Splittnummer = 2, Offen = 'A-4711' WHERE BuchNr = 3");
  // An account that no longer exists moves all the same.
  year.exec("UPDATE STAPEL SET Soll = 99999 WHERE BuchNr = 3");
  // Row 3 is not the first in document order, so this also shows that the row is picked by its
  // BuchNr.
  EXPECT_EQ(TransferBatchPosting(year.dir(), 3), 21);
  EXPECT_EQ(documents(year.rows(kBatchTable)), (std::vector<double>{7, 3}));
  db::Table journal(year.dir(), kJournalTable);
  journal.open();
  ASSERT_TRUE(journal.locate("BuchNr", db::Value{std::int64_t{21}}));
  EXPECT_TRUE(journal.fieldByName("Splittnummer").isNull());
  EXPECT_TRUE(journal.fieldByName("Offen").isNull());
  EXPECT_EQ(journal.fieldByName("Soll").asInteger(), 99999);
  EXPECT_EQ(journal.fieldByName("Buchungsnummer").asFloat(), 5);
}

TEST_F(BookingOutTest, EmptyValuesStayEmpty) {
  // USTSollKonto, checked below too, needs no update because batchRow does not set it. A copy that
  // turned null into 0 or an empty text would fail here.
  year.exec("UPDATE STAPEL SET Datum = NULL, MwSt = NULL, Buchungstext = NULL WHERE BuchNr = 1");
  TransferBatchPosting(year.dir(), 1);
  db::Table journal(year.dir(), kJournalTable);
  journal.open();
  ASSERT_TRUE(journal.locate("BuchNr", db::Value{std::int64_t{21}}));
  for (const char* field : {"Datum", "MwSt", "Buchungstext", "USTSollKonto"})
    EXPECT_TRUE(journal.fieldByName(field).isNull()) << field;
}

TEST_F(BookingOutTest, MissingBatchRowMovesNothing) {
  // The insert selects from the batch, so an unknown BuchNr inserts no row, and the count other
  // than 1 raises the error before the delete runs.
  EXPECT_EQ(db::testing::errorOf([&] { TransferBatchPosting(year.dir(), 42); }),
            "Der Datensatz wurde inzwischen geändert oder gelöscht.");
  EXPECT_EQ(year.rows(kJournalTable).size(), 1u);
  EXPECT_EQ(year.rows(kBatchTable).size(), 3u);
}

struct FaultCase {
  // Becomes the end of the generated test name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  const char* trigger;  // fails the step for the row with document number 5 (the second in order)
};

class BookingOutFaultTest : public BookingOutTest, public ::testing::WithParamInterface<FaultCase> {};

// The delete case is the harder one: document 5 is already inserted into the journal when its
// delete is refused, so the journal ends at {1, 3} only if that insert is rolled back.
TEST_P(BookingOutFaultTest, EveryRowStandsInExactlyOneTable) {
  year.exec(GetParam().trigger);
  expectRefusal([&] { TransferWholeBatch(year.dir()); },
                "Fehler in der Anweisung: Der Datensatz verletzt eine Regel seiner Tabelle.");
  // Row 3 moved, row 5 failed and stays in the batch, row 7 was not reached.
  EXPECT_EQ(documents(year.rows(kJournalTable)), (std::vector<double>{1, 3}));
  EXPECT_EQ(documents(year.rows(kBatchTable)), (std::vector<double>{7, 5}));
}

// RAISE(ABORT) undoes just the failing statement in SQLite, so undoing the whole move is left to
// the transaction. The WHEN condition lets document 3 through first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookingOutFaultTest,
    ::testing::Values(FaultCase{"Insert", "CREATE TRIGGER fail BEFORE INSERT ON BUCHUNG WHEN NEW.Buchungsnummer = 5 "
                                          "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"},
                      FaultCase{"Delete", "CREATE TRIGGER fail BEFORE DELETE ON STAPEL WHEN OLD.Buchungsnummer = 5 "
                                          "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses a plain year without the fixture's rows. The loop must end at its first look and return 0.
TEST(BookingOutEmptyTest, EmptyBatch) {
  PostingYear year;
  EXPECT_FALSE(FirstBatchBuchNr(year.dir()).has_value());
  EXPECT_EQ(TransferWholeBatch(year.dir()), 0);
}
}  // namespace
}  // namespace bex::posting
