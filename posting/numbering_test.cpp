/*
 * Checks how the next numbers are derived from what the posting tables hold, using a temporary
 * posting year whose tables the tests fill themselves. Document numbers are covered by a
 * parameterized table of batch and journal contents; the other tests cover row numbers, template
 * numbers, the upper limit and a missing table. One query object serves several look-ups in a row,
 * which works because each look-up closes it again.
 */
#include "posting/numbering.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/base/test_refusal.h"
#include "platform/db/query.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using bex::testing::expectRefusal;
using testing::numbered;
using testing::PostingYear;

struct DocumentCase {
  const char* name;
  std::vector<double> batch;    // document numbers in STAPEL
  std::vector<double> journal;  // and in BUCHUNG
  std::int32_t next;
};

class NextDocumentNumberTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(NextDocumentNumberTest, LargerMaximumOfBatchAndJournalPlusOne) {
  PostingYear year;
  // Runs on across both tables, so no two rows share a BuchNr while the document numbers vary
  // freely.
  std::int32_t nr = 0;
  for (double d : GetParam().batch) year.add(kBatchTable, numbered(++nr, d));
  for (double d : GetParam().journal) year.add(kJournalTable, numbered(++nr, d));
  db::Query q(year.dir());
  EXPECT_EQ(NextDocumentNumber(q), GetParam().next);
  // The caller's query must come back closed, ready for its next statement.
  EXPECT_FALSE(q.isOpen());
}

// 12.5 counts as 0 for its table, so alone it gives 1 and beside a journal maximum of 4 it gives
// 5. With -5 and -3 the larger plus one is -2, which is raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextDocumentNumberTest,
    ::testing::Values(DocumentCase{"BothEmpty", {}, {}, 1}, DocumentCase{"BatchAhead", {40, 7}, {35}, 41},
                      DocumentCase{"JournalAhead", {3}, {12, 35}, 36}, DocumentCase{"EqualMaxima", {9}, {9}, 10},
                      DocumentCase{"RealMaximumCountsAsZero", {12.5}, {}, 1},
                      DocumentCase{"RealMaximumOtherTableWins", {12.5}, {4}, 5},
                      DocumentCase{"WholeRealMaximum", {41.0}, {}, 42},
                      DocumentCase{"NegativeMaximaStillGiveOne", {-5}, {-3}, 1},
                      DocumentCase{"NegativeAndZero", {-1}, {0}, 1}, DocumentCase{"Gaps", {1, 2, 30}, {}, 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextBuchNrTest, MaximumPlusOneOfTheNamedTableOnly) {
  PostingYear year;
  db::Query q(year.dir());
  EXPECT_EQ(NextBuchNr(q, "BUCHUNG.DB"), 1);
  year.add(kBatchTable, numbered(7, 1));
  year.add(kBatchTable, numbered(3, 1));
  year.add(kJournalTable, numbered(20, 1));
  EXPECT_EQ(NextBuchNr(q, "STAPEL.DB"), 8);
  // The table is found without its extension and in lower case too.
  EXPECT_EQ(NextBuchNr(q, "stapel"), 8);
  EXPECT_EQ(NextBuchNr(q, kJournalTable), 21);
  EXPECT_EQ(NextBuchNr(q, kTemplateTable), 1);
}

TEST(NextBuchNrTest, NegativeMaximum) {
  PostingYear year;
  year.add(kBatchTable, numbered(-4, 1));
  db::Query q(year.dir());
  // Row numbers have no lower bound of 1, unlike document numbers: -4 + 1 stays -3.
  EXPECT_EQ(NextBuchNr(q, kBatchTable), -3);
}

TEST(NextBuchNrTest, UsedUpNumbersAreRefusedRatherThanWrapped) {
  PostingYear year;
  // The largest 32-bit number; adding one to it would overflow.
  year.add(kBatchTable, numbered(std::numeric_limits<std::int32_t>::max(), 1));
  db::Query q(year.dir());
  EXPECT_EQ(db::testing::errorOf([&] { NextBuchNr(q, kBatchTable); }), "Es ist keine weitere Nummer mehr frei.");
}

TEST(NextMacroNumberTest, CountsTemplatesOnly) {
  PostingYear year;
  year.add(kJournalTable, numbered(1, 50));
  db::Query q(year.dir());
  EXPECT_EQ(NextMacroNumber(q), 1);
  year.add(kTemplateTable, numbered(1, 4));
  EXPECT_EQ(NextMacroNumber(q), 5);
  // The template's 4 plays no part: the empty batch gives 0, the journal 50, so the next is 51.
  EXPECT_EQ(NextDocumentNumber(q), 51);
}

TEST(NumberingTest, MissingTableRaises) {
  PostingYear year;
  // Dropped before the look-ups, so that both meet a year without the batch table.
  db::dropTable(year.dir(), "STAPEL");
  db::Query q(year.dir());
  expectRefusal([&] { NextDocumentNumber(q); }, "Fehler in der Abfrage: Die Tabelle STAPEL gibt es nicht.");
  expectRefusal([&] { NextBuchNr(q, "STAPEL.DB"); }, "Fehler in der Abfrage: Die Tabelle STAPEL gibt es nicht.");
}
}  // namespace
}  // namespace bex::posting
