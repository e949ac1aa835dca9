#include "posting/posting_cursor.h"

#include <gtest/gtest.h>

#include "platform/db/field.h"
#include "posting/posting_store.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using testing::numbered;
using testing::PostingYear;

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
  EXPECT_EQ(cursor.fieldByName("BuchNr").asInteger(), 3);
  EXPECT_EQ(cursor.fieldByName("Brutto").asFloat(), 119);
  EXPECT_EQ(cursor.fieldByName("Buchungstext").asText(), "neu");
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(cursor.recordCount(), 3);
}

TEST_F(PostingCursorTest, RefusalKeepsTheRowWithWhatTheCheckComputed) {
  cursor.check = [](TPostingRow& row) -> CheckResult {
    row.Buchungsnummer = 41;
    throw Error(kNoDebitAccount);
  };
  startRow(2);
  EXPECT_EQ(db::testing::errorOf([&] { cursor.post(); }), kNoDebitAccount);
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
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(year.rows(kBatchTable).size(), 1u);
}

TEST_F(PostingCursorTest, EditOfARowDeletedMeanwhileWritesNothing) {
  cursor.edit();
  cursor.fieldByName("Buchungstext").setText("geändert");
  deletePosting(year.dir(), kBatchTable, numbered(1, 10));
  EXPECT_EQ(db::testing::errorOf([&] { cursor.post(); }), kRowChanged);
  EXPECT_TRUE(year.rows(kBatchTable).empty());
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
  cursor.remove();
  EXPECT_EQ(year.rows(kBatchTable), std::vector<TPostingRow>{numbered(2, 11)});
  EXPECT_EQ(cursor.fieldByName("BuchNr").asInteger(), 2);
  cursor.remove();
  EXPECT_TRUE(cursor.isEmpty());
}
}  // namespace
}  // namespace bex::posting
