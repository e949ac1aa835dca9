/*
 * Drives the posting cursor against the batch and journal tables and compares what the cursor
 * shows afterwards with what the tables hold. A second window is imitated by writing rows through
 * PostingYear between the start of an entry and its post. Numbers get taken and rows vanish in
 * that gap, so the order of start, foreign write and post decides the outcome. The last test
 * replaces the imitation with two forked processes and judges them by the rows they leave in the
 * journal.
 */
#include "posting/posting_cursor.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/numbering.h"
#include "posting/posting_store.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using testing::numbered;
using testing::PostingYear;

// Starts each test with one batch row, BuchNr 1 and document number 10, and an open cursor. year
// must stay declared before cursor, whose initializer calls year.dir().
class PostingCursorTest : public ::testing::Test {
 protected:
  PostingCursorTest() {
    year.add(kBatchTable, numbered(1, 10));
    cursor.afterPost = [this](db::Table&) { ++posted; };
    cursor.afterCancel = [this](db::Table&) { ++cancelled; };
    cursor.open();
  }
  void startRow(std::int32_t buchNr) {
    cursor.append();
    cursor.fieldByName("BuchNr").setInteger(buchNr);
    cursor.fieldByName("Buchungstext").setText("neu");
  }

  PostingYear year;
  PostingCursor cursor{year.dir(), kBatchTable};
  int posted = 0;
  int cancelled = 0;
};

TEST_F(PostingCursorTest, CheckedRowIsStoredAndTheCursorStandsOnIt) {
  cursor.check = [](TPostingRow& row) {
    row.Brutto = 119;
    return CheckResult::Store;
  };
  startRow(2);
  // Another window stored number 2 meanwhile.
  year.add(kBatchTable, numbered(2, 11));
  cursor.post();
  EXPECT_EQ(cursor.state(), db::DatasetState::Browse);
  // BuchNr 2 is taken by now, so the entry is stored as 3 and post() locates it by that number.
  EXPECT_EQ(cursor.fieldByName("BuchNr").asInteger(), 3);
  EXPECT_EQ(cursor.fieldByName("Brutto").asFloat(), 119);
  EXPECT_EQ(cursor.fieldByName("Buchungstext").asText(), "neu");
  EXPECT_EQ(posted, 1);
  // post() sets afterCancel aside while it leaves the edit state, so a stored row does not count
  // as cancelled.
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(cursor.recordCount(), 3);
}

TEST_F(PostingCursorTest, RefusalKeepsTheRowWithWhatTheCheckComputed) {
  cursor.check = [](TPostingRow& row) -> CheckResult {
    // The row was entered without a number, so post() also remembers 41 as the proposal: posted
    // again unchanged, it would take the next number.
    row.Buchungsnummer = 41;
    throw Error("Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!");
  };
  startRow(2);
  EXPECT_EQ(db::testing::errorOf([&] { cursor.post(); }),
            "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!");
  EXPECT_EQ(cursor.state(), db::DatasetState::Insert);
  EXPECT_EQ(cursor.fieldByName("Buchungsnummer").asFloat(), 41);
  EXPECT_EQ(cursor.fieldByName("Buchungstext").asText(), "neu");
  EXPECT_EQ(year.rows(kBatchTable).size(), 1u);
}

TEST_F(PostingCursorTest, EmptyEntryIsCancelledSilently) {
  cursor.check = [](TPostingRow&) { return CheckResult::Drop; };
  startRow(2);
  EXPECT_THROW(cursor.post(), SilentAbort);
  EXPECT_EQ(cursor.state(), db::DatasetState::Browse);
  // A dropped row goes through cancel() with its hook in place, unlike a stored one.
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(year.rows(kBatchTable).size(), 1u);
}

TEST_F(PostingCursorTest, EditOfARowDeletedMeanwhileWritesNothing) {
  cursor.edit();
  cursor.fieldByName("Buchungstext").setText("geändert");
  // The cursor still holds row 1 as edit() read it, so the rewrite no longer finds its row and
  // throws.
  deletePosting(year.dir(), kBatchTable, numbered(1, 10));
  EXPECT_EQ(db::testing::errorOf([&] { cursor.post(); }), "Der Datensatz wurde inzwischen geändert oder gelöscht.");
  EXPECT_TRUE(year.rows(kBatchTable).empty());
  // The failed post leaves the cursor in edit state. That has to end first, so that the second
  // edit() loads row 5 as the row to hold to.
  cursor.cancel();
  year.add(kBatchTable, numbered(5, 10));
  cursor.refresh();
  cursor.edit();
  cursor.fieldByName("Buchungstext").setText("geändert");
  cursor.post();
  EXPECT_EQ(year.rows(kBatchTable)[0].Buchungstext, "geändert");
}

TEST_F(PostingCursorTest, DeleteByNumber) {
  year.add(kBatchTable, numbered(2, 11));
  cursor.refresh();
  cursor.first();
  // No edit is under way, so the row to delete is read from the cursor's current fields.
  cursor.remove();
  EXPECT_EQ(year.rows(kBatchTable), std::vector<TPostingRow>{numbered(2, 11)});
  EXPECT_EQ(cursor.fieldByName("BuchNr").asInteger(), 2);
  cursor.remove();
  EXPECT_TRUE(cursor.isEmpty());
}

// A number the program put into the new row is taken again when the row is
// stored, if the user left it so: another window stored a row meanwhile.
TEST_F(PostingCursorTest, ProposedNumbersAreTakenAgainWhenStoredTypedOnesStay) {
  // The other window stores 11, so an untouched proposal of 11 becomes 12, while a typed 11 stays
  // although it then occurs twice. In the cash book's mode, 2 equals the entered BuchNr and
  // follows it to 3; 7 differs and stays.
  struct Case {
    const char* label;
    bool numberIsBuchNr;        // the cash book's rows
    std::optional<double> proposed;
    double inTheRow;
    double stored;
  } cases[] = {
      {"proposed next number", false, 11, 11, 12},
      {"proposal overtyped", false, 11, 30, 30},
      {"typed without proposal", false, std::nullopt, 11, 11},
      {"number as the BuchNr", true, std::nullopt, 2, 3},
      {"number other than the BuchNr", true, std::nullopt, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PostingYear fresh;
    fresh.add(kBatchTable, numbered(1, 10));
    PostingCursor rows{fresh.dir(), kBatchTable};
    rows.documentNumberIsBuchNr = c.numberIsBuchNr;
    rows.open();
    rows.append();
    rows.fieldByName("BuchNr").setInteger(2);
    rows.fieldByName("Buchungsnummer").setFloat(c.inTheRow);
    // Set after the row is started, because insert() clears the proposal.
    rows.proposedDocumentNumber = c.proposed;
    fresh.add(kBatchTable, numbered(2, 11));  // the other window's row
    rows.post();
    EXPECT_EQ(rows.fieldByName("BuchNr").asInteger(), 3);
    EXPECT_EQ(rows.fieldByName("Buchungsnummer").asFloat(), c.stored);
    EXPECT_FALSE(rows.proposedDocumentNumber);
  }
}

// One program of two posting into the same journal: rows of every third kind,
// a document number left empty (the check numbers it), one the program
// proposed as "finde nächste Belegnummer" does, and one typed. A store the
// engine refused as busy is tried again, as the user would.
void postAsOneOfTwo(const std::string& dir, int writer, int rows) {
  db::Query lookup(dir);
  db::Table rates(dir, "MWST");
  rates.open();
  PostingEntry entry;
  entry.TSoll = "1200";
  entry.THaben = "4400";
  entry.Betrag = "10,00";
  PostingCursor cursor(dir, kJournalTable);
  cursor.afterInsert = [&](db::Table& t) { t.fieldByName("BuchNr").setInteger(NextBuchNr(lookup, kJournalTable)); };
  // entry is captured by reference, so the check sees the text set for the current row.
  cursor.check = [&](TPostingRow& row) { return PostingCheck(CheckLookups{lookup, rates}, entry, row); };
  cursor.open();
  for (int i = 0; i < rows; ++i) {
    cursor.append();
    db::Field& number = cursor.fieldByName("Buchungsnummer");
    switch (i % 3) {
      case 0: entry.DBLookupCombo4 = "automatisch"; break;
      case 1: {
        entry.DBLookupCombo4 = "vorgeschlagen";
        // Read outside the post's transaction, so the other process may have used this number by
        // the time the row is stored.
        const std::int32_t next = NextDocumentNumber(lookup);
        number.setFloat(next);
        cursor.proposedDocumentNumber = next;
        break;
      }
      default:
        entry.DBLookupCombo4 = "getippt";
        // Each writer has its own range: writer 1 at i = 5 types 101005. The ranges stay apart
        // while rows is at most 1000.
        number.setFloat(100000 + writer * 1000 + i);
    }
    // A busy post leaves the row in insert state, perhaps with a number from the check already in
    // its field. post() kept that number as the proposal, so the retry takes a fresh one.
    for (int attempt = 0;; ++attempt) {
      try {
        cursor.post();
        break;
      } catch (const db::EngineError& e) {
        if (!e.isBusy() || attempt == 500) throw;
      }
    }
  }
}

TEST(PostingCursorRace, TwoWritersNeverShareAnAutomaticDocumentNumberAndKeepTypedOnes) {
  constexpr int kRows = 240;
  PostingYear year;
  // No connection of this process crosses the fork.
  db::releaseLiveScans();
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      // The child reports by exit code and leaves through _exit, so it neither returns into the
      // test runner nor destroys its copy of year.
      int code = 0;
      try {
        postAsOneOfTwo(year.dir(), w, kRows);
      } catch (...) {
        code = 2;
      }
      ::_exit(code);
    }
  }
  for (pid_t w : writers) {
    int status = 0;
    ::waitpid(w, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer stopped";
  }
  const auto rows = year.rows(kJournalTable);
  EXPECT_EQ(rows.size(), 2u * kRows);
  std::multiset<double> automatic;
  std::multiset<double> typed;
  for (const TPostingRow& r : rows) (r.Buchungstext == "getippt" ? typed : automatic).insert(r.Buchungsnummer);
  std::set<double> typedExpected;
  for (int w = 0; w < 2; ++w)
    for (int i = 2; i < kRows; i += 3) typedExpected.insert(100000 + w * 1000 + i);
  EXPECT_EQ(std::set<double>(typed.begin(), typed.end()), typedExpected);
  // The set comparison hides duplicates; the count of 160 reveals them.
  EXPECT_EQ(typed.size(), typedExpected.size());
  int shared = 0;
  // upper_bound jumps to the next distinct number, so 11, 11, 11, 12 counts as one shared number.
  for (auto it = automatic.begin(); it != automatic.end(); it = automatic.upper_bound(*it))
    shared += automatic.count(*it) > 1;
  EXPECT_EQ(shared, 0) << "automatic document numbers given twice";
}
}  // namespace
}  // namespace bex::posting
