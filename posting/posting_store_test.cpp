/*
 * Runs the insert, update and delete functions against a fresh year directory and reads the tables
 * back to see what was stored. Changes by another window are played by raw SQL executed between
 * loading a row and writing it. Refused writes are checked twice: by the error they give and by
 * the table being the same as before.
 */
#include "posting/posting_store.h"

#include <gtest/gtest.h>

#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/row_vanished.h"
#include "platform/db/table.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using bex::testing::expectRefusal;
using testing::PostingYear;

// A complete sale whose amounts agree: net 2.50 + tax 0.48 = gross 2.98. USTSollKonto is left
// unset, which the first test uses to see an empty field stored.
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
  // Unset accounts must arrive as NULL and not as 0; reading back through year.rows would not tell
  // the two apart for certain, so the raw fields are asked.
  EXPECT_TRUE(t.fieldByName("USTSollKonto").isNull());
  EXPECT_TRUE(t.fieldByName("Splittnummer").isNull());
  EXPECT_TRUE(t.fieldByName("Offen").isNull());
  EXPECT_FALSE(t.fieldByName("MwSt").isNull());
}

TEST(PostingStoreTest, NumberTakenMeanwhileBecomesMaximumPlusOne) {
  PostingYear year;
  // Two windows started rows when the journal held up to 7; the other one stored first.
  for (std::int32_t nr : {3, 7}) year.add(kJournalTable, sale(nr));
  // Carries 7, which is taken by now, so the insert has to move it to 7 + 1 = 8 and report that in
  // the row.
  TPostingRow mine = sale(7);
  insertPosting(year.dir(), kJournalTable, mine);
  EXPECT_EQ(mine.BuchNr, 8);
  EXPECT_EQ(year.rows(kJournalTable).size(), 3u);
}

TEST(PostingStoreTest, RewriteAndDeletionHoldToTheRowAsLoaded) {
  // What another window or program did to row 2 after it was loaded.
  struct Case {
    const char* name;
    const char* meanwhile;
    // Whether the later update or delete should still go through.
    bool written;
  };
  const Case cases[] = {
      {"untouched", "", true},
      {"tax account stored as 0, loaded as empty", "UPDATE STAPEL SET USTSollKonto = 0 WHERE BuchNr = 2", true},
      {"deleted", "DELETE FROM STAPEL WHERE BuchNr = 2", false},
      // Booked out, and the batch form gave its number to a new posting.
      {"number reused", "DELETE FROM STAPEL WHERE BuchNr = 2; INSERT INTO STAPEL (BuchNr, Buchungsnummer, Soll, Haben, "
                        "Brutto, Netto) VALUES (2, 2, 1200, 8400, 500, 420.17)",
       false},
      {"amount rewritten", "UPDATE STAPEL SET Brutto = 35 WHERE BuchNr = 2", false},
      {"text rewritten", "UPDATE STAPEL SET Buchungstext = 'anders' WHERE BuchNr = 2", false},
  };
  for (const Case& c : cases) {
    for (const bool deleting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (deleting ? ", delete" : ", update"));
      PostingYear year;
      // Row 1 is the neighbour that must come through each case untouched.
      for (std::int32_t nr : {1, 2}) year.add(kBatchTable, sale(nr));
      // Set before loading, so that loaded and changed both hold these two values and the final
      // comparison shows that the update kept them.
      year.exec("UPDATE STAPEL SET Splittnummer = 7, Offen = '4711' WHERE BuchNr = 2");
      // Rows come in BuchNr order, so index 1 is BuchNr 2.
      const TPostingRow loaded = year.rows(kBatchTable)[1];
      std::string statements = c.meanwhile;
      // Hands exec one statement at a time, cut at "; ". For "number reused" the first pass runs
      // the DELETE, the second starts two characters after the cut and runs the INSERT to the end
      // of the text. An empty text skips the loop.
      for (std::size_t at = 0; !statements.empty();) {
        const std::size_t end = statements.find("; ", at);
        year.exec(statements.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
      }
      // Taken after the other window's change, since a refused write must preserve that change
      // too.
      const auto before = year.rows(kBatchTable);
      TPostingRow changed = loaded;
      changed.Buchungstext = "geändert";
      // Empties an account that held 1776, so the update is also tried with a field being cleared.
      changed.USTHabenKonto = 0;
      const std::string error = db::testing::errorOf([&] {
        if (deleting) deletePosting(year.dir(), kBatchTable, loaded);
        else updatePosting(year.dir(), kBatchTable, loaded, changed);
      });
      if (!c.written) {
        EXPECT_EQ(error, "Der Datensatz wurde inzwischen geändert oder gelöscht.");
        EXPECT_EQ(year.rows(kBatchTable), before);
        continue;
      }
      EXPECT_EQ(error, "(no error)");
      const auto after = year.rows(kBatchTable);
      EXPECT_EQ(after[0], sale(1));
      if (deleting) {
        EXPECT_EQ(after.size(), 1u);
      } else {
        ASSERT_EQ(after.size(), 2u);
        // The import's group number and order stay as stored.
        EXPECT_EQ(after[1], changed);
      }
    }
  }
}

TEST(PostingStoreTest, RowChangedIsItsOwnType) {
  PostingYear year;
  // The batch table is empty, so no row matches. The cases above compare only the message; this
  // one pins the exception type callers can catch.
  EXPECT_THROW(deletePosting(year.dir(), kBatchTable, sale(1)), db::RowVanished);
}

TEST(PostingStoreTest, FailedInsertStoresNothing) {
  PostingYear year;
  // Makes the INSERT itself fail, after the transaction was opened and the number checked.
  year.exec("CREATE TRIGGER refuse BEFORE INSERT ON BUCHUNG BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
  TPostingRow row = sale(1);
  expectRefusal([&] { insertPosting(year.dir(), kJournalTable, row); },
                "Fehler in der Anweisung: Der Datensatz verletzt eine Regel seiner Tabelle.");
  year.exec("DROP TRIGGER refuse");
  EXPECT_TRUE(year.rows(kJournalTable).empty());
}
}  // namespace
}  // namespace bex::posting
