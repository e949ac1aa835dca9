/*
 * Checks storing, changing and deleting against real tables. Each test builds its own PostingYear,
 * so no rows carry over from one test to the next. Results are read back from the table, and not
 * only from the row passed in.
 */
#include "posting/posting_store.h"

#include <gtest/gtest.h>

#include "platform/db/field.h"
#include "platform/db/table.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using testing::PostingYear;

TPostingRow sale(std::int32_t buchNr) {
  TPostingRow r;
  r.BuchNr = buchNr;
  r.Buchungsnummer = 12;
  r.Datum = 729025;
  r.Buchungstext = "Erlös März";
  r.Soll = 10000;
  r.Haben = 8400;
  r.MwSt = 1;
  r.Brutto = 2.98;
  r.Netto = 2.5;
  r.USTHabenKonto = 1776;
  r.USTBetrag = 0.48;
  return r;
}

TEST(PostingStoreTest, InsertKeepsAFreeNumberAndStoresEveryFieldTyped) {
  PostingYear year;
  TPostingRow row = sale(4);
  insertPosting(year.dir(), kJournalTable, row);
  EXPECT_EQ(row.BuchNr, 4);
  ASSERT_EQ(year.rows(kJournalTable).size(), 1u);
  EXPECT_EQ(year.rows(kJournalTable)[0], row);
  db::Table t(year.dir(), kJournalTable);
  t.open();
  // Fields that sale() leaves unset must arrive as null, while the rate key 1 must not.
  EXPECT_TRUE(t.fieldByName("USTSollKonto").isNull());
  EXPECT_TRUE(t.fieldByName("Splittnummer").isNull());
  EXPECT_TRUE(t.fieldByName("Offen").isNull());
  EXPECT_FALSE(t.fieldByName("MwSt").isNull());
}

TEST(PostingStoreTest, NumberTakenMeanwhileBecomesMaximumPlusOne) {
  PostingYear year;
  // Two windows started rows when the journal held up to 7; the other one stored first.
  for (std::int32_t nr : {3, 7}) year.add(kJournalTable, sale(nr));
  // 7 is taken and is also the maximum, so the row gets 8; the gap from 4 to 6 is not filled.
  TPostingRow mine = sale(7);
  insertPosting(year.dir(), kJournalTable, mine);
  EXPECT_EQ(mine.BuchNr, 8);
  EXPECT_EQ(year.rows(kJournalTable).size(), 3u);
}

TEST(PostingStoreTest, UpdateAndDeleteHitExactlyTheRowOfTheirNumber) {
  PostingYear year;
  for (std::int32_t nr : {1, 2}) year.add(kBatchTable, sale(nr));
  TPostingRow changed = sale(2);
  changed.Buchungstext = "geändert";
  // Zero has to replace the stored 1776; an update that skipped unset fields would fail here.
  changed.USTHabenKonto = 0;
  updatePosting(year.dir(), kBatchTable, changed);
  EXPECT_EQ(year.rows(kBatchTable)[1], changed);
  EXPECT_EQ(year.rows(kBatchTable)[0], sale(1));

  deletePosting(year.dir(), kBatchTable, 1);
  ASSERT_EQ(year.rows(kBatchTable).size(), 1u);
  // Row 1 is gone, so deleting or updating it matches no row, and row 2 must come through both
  // refusals unchanged.
  EXPECT_EQ(db::testing::errorOf([&] { deletePosting(year.dir(), kBatchTable, 1); }), kRowChanged);
  EXPECT_EQ(db::testing::errorOf([&] { updatePosting(year.dir(), kBatchTable, sale(1)); }), kRowChanged);
  EXPECT_EQ(year.rows(kBatchTable), std::vector<TPostingRow>{changed});
}

TEST(PostingStoreTest, FailedInsertStoresNothing) {
  PostingYear year;
  // Makes the INSERT itself fail, after the transaction has begun and the number has been checked.
  year.exec("CREATE TRIGGER refuse BEFORE INSERT ON BUCHUNG BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
  TPostingRow row = sale(1);
  EXPECT_THROW(insertPosting(year.dir(), kJournalTable, row), Error);
  year.exec("DROP TRIGGER refuse");
  EXPECT_TRUE(year.rows(kJournalTable).empty());
}
}  // namespace
}  // namespace bex::posting
