/*
 * Runs searches against four batch rows and one journal row and compares the BuchNr values found.
 * The rows are laid out so that a wrong match shows: texts differ in case or ending, and one row
 * holds zeros that an unreadable number must not hit. Searches by field are in the case table; the
 * single tests cover refusals and the choice of table.
 */
#include "posting/posting_search.h"

#include <gtest/gtest.h>

#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/posting_test_support.h"

namespace bex::posting {
namespace {
using testing::PostingYear;

// Starts from numbered() and sets the fields the searches look at; the equal amounts of 10 play no
// part in them.
TPostingRow posting(std::int32_t buchNr, double document, std::int32_t date, const char* text, std::int32_t soll,
                    std::int32_t haben) {
  TPostingRow r = testing::numbered(buchNr, document);
  r.Datum = date;
  r.Buchungstext = text;
  r.Soll = soll;
  r.Haben = haben;
  r.Brutto = r.Netto = 10;
  return r;
}

std::int32_t day(int y, int m, int d) { return db::toDayNumber(intl::CivilDate{y, m, d}); }

class PostingSearchTest : public ::testing::Test {
 protected:
  PostingSearchTest() {
    year.add(kBatchTable, posting(1, 17, day(1997, 3, 1), "Miete", 4400, 1200));
    year.add(kBatchTable, posting(2, 18, day(1997, 3, 1), "Miete März", 4400, 1200));
    year.add(kBatchTable, posting(3, 19, day(1997, 3, 2), "miete", 1200, 8400));
    // Document number, date and both accounts are 0, so this row would come up if "abc" or "x"
    // were bound as 0.
    year.add(kBatchTable, posting(4, 0, 0, "O'Brien 10%", 0, 0));
    year.add(kJournalTable, posting(1, 5, day(1997, 3, 1), "Journal", 1200, 8400));
  }
  std::vector<std::int32_t> found(SearchField field, const std::string& text, const char* table = "Stapel") {
    RunPostingSearch(query, table, field, text);
    std::vector<std::int32_t> out;
    // The statement has no ORDER BY, so the expected lists take the rows as the query yields them,
    // here by rising BuchNr.
    for (query.first(); !query.eof(); query.next()) out.push_back(query.fieldByName("BuchNr").asInteger());
    return out;
  }

  PostingYear year;
  // Declared after year, whose directory it takes.
  db::Query query{year.dir()};
};

struct SearchCase {
  const char* name;
  SearchField field;
  const char* text;
  std::vector<std::int32_t> buchNrs;
};

// Joins the fixture with the parameter, so every case runs on freshly built rows.
class PostingSearchCases : public PostingSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(PostingSearchCases, FindsTheMatchingRows) {
  const SearchCase& c = GetParam();
  EXPECT_EQ(found(c.field, c.text), c.buchNrs);
}

using F = SearchField;
// Without a wildcard LIKE matches the whole text, so "Miete" finds row 1 alone; "Miete%" adds row
// 2 but not the lower-case row 3. "1200.5" must not fall back to 1200, the Haben of rows 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostingSearchCases,
    ::testing::Values(SearchCase{"TextExact", F::Buchungstext, "Miete", {1}},
                      SearchCase{"TextPattern", F::Buchungstext, "Miete%", {1, 2}},
                      SearchCase{"TextCaseSensitive", F::Buchungstext, "miete", {3}},
                      SearchCase{"TextEmptyListsAll", F::Buchungstext, "", {1, 2, 3, 4}},
                      SearchCase{"TextWithQuote", F::Buchungstext, "O'Brien%", {4}},
                      SearchCase{"TextWithPercent", F::Buchungstext, "%10%", {4}},
                      SearchCase{"TextInjection", F::Buchungstext, "x' OR '1'='1", {}},
                      SearchCase{"Date", F::Datum, "01.03.1997", {1, 2}},
                      SearchCase{"DateTrimmed", F::Datum, " 02.03.1997 ", {3}},
                      SearchCase{"DateEmptyListsAll", F::Datum, "", {1, 2, 3, 4}},
                      SearchCase{"Number", F::Buchungsnummer, "18", {2}},
                      SearchCase{"NumberNotANumber", F::Buchungsnummer, "abc", {}},
                      SearchCase{"NumberZero", F::Buchungsnummer, "0", {4}},
                      SearchCase{"Debit", F::Soll, "4400", {1, 2}},
                      SearchCase{"Credit", F::Haben, " 8400", {3}},
                      SearchCase{"AccountNotANumberSparesZeroRows", F::Soll, "x", {}},
                      SearchCase{"AccountFraction", F::Haben, "1200.5", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostingSearchTest, BadDateIsRefusedAndLeavesTheQueryClosed) {
  // February has no 31st. RunPostingSearch closes the query before the date is read, hence the
  // closed state below.
  EXPECT_EQ(db::testing::errorOf([&] { found(F::Datum, "31.02.1997"); }), "'31.02.1997' ist kein gültiges Datum");
  EXPECT_FALSE(query.isOpen());
}

TEST_F(PostingSearchTest, TableComesFromTheFixedListAndNamesTheStatement) {
  // "%" matches any text, so a single row shows that the journal was read: the batch would give
  // four.
  EXPECT_EQ(found(F::Buchungstext, "%", "Buchung"), std::vector<std::int32_t>{1});
  EXPECT_EQ(PostingSearchStatement("MACRO", F::Soll, "4400").sql, "SELECT * FROM MACRO WHERE Soll = ?");
  EXPECT_FALSE(IsSearchTable("KONTEN"));
  // Only the fact of an error is compared, not its wording; the name is refused as a whole before
  // it can enter the SQL text.
  EXPECT_NE(db::testing::errorOf([&] { PostingSearchStatement("KONTEN; DROP TABLE STAPEL", F::Soll, "1"); }),
            "(no error)");
}
}  // namespace
}  // namespace bex::posting
