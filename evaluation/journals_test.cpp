/*
 * Checks the journal and balance list statements against a real year of tables. The tests post a
 * few bookings into a fresh fixture, open a journal or refresh the balance list on it, and compare
 * document numbers, sums or stored balances with values worked out by hand. The balance list cases
 * also read the accounts' balances back through the fixture, because a refresh writes them into
 * the tables besides opening the list. The last test drops a table first and expects the refusal
 * text and a closed list.
 */
#include "evaluation/journals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/progress_double.h"
#include "evaluation/balances.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/period.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
using bex::testing::expectRefusal;
using namespace testing;

// Day numbers run on without gaps, so February starts 31 days later: 729025 + 31 = 729056.
constexpr std::int32_t kJan1 = 729025;   // 1 January 1997
constexpr std::int32_t kFeb1 = 729056;   // 1 February 1997

// A sale in January, a purchase in February, the VAT payment in February
// (output-tax account debited directly), and a sale in February.
void postQuarter(EvaluationFixture& year) {
  // The values stand in the order debit, credit, gross, net, tax account of the debit side, tax
  // account of the credit side, tax amount, document number, day. A zero tax account means that
  // side carries no tax. The tests' expected sums and lists depend on these four rows, so a change
  // here changes them too.
  year.post({{kDebitor, kErloese19, 119.00, 100.00, 0, kUmsatzsteuer19, 19.00, 10, kJan1},
             {kWareneingang, kKreditor, 238.00, 200.00, kVorsteuer19, 0, 38.00, 20, kFeb1},
             {kUmsatzsteuer19, kKasse, 19.00, 19.00, 0, 0, 0, 30, kFeb1 + 5},
             {kDebitor, kErloese19, 59.50, 50.00, 0, kUmsatzsteuer19, 9.50, 40, kFeb1 + 10}});
}

// Rewinds the query and reads it to its end, so the result shows both which postings were selected
// and in what order. The document number is a float column; the cast is exact for the small whole
// numbers posted here.
std::vector<int> listed(db::Query& q) {
  std::vector<int> numbers;
  for (q.first(); !q.eof(); q.next()) numbers.push_back(static_cast<int>(q.fieldByName("Buchungsnummer").asFloat()));
  return numbers;
}

TEST(AccountJournal, ListsTheAccountsPostingsOfThePeriod) {
  EvaluationFixture year;
  postQuarter(year);
  // Month indexes start at 0, so 1 is February, days 729056 to 729083. The Plain prefix leaves out
  // WHERE because openAccountJournal writes its own when it joins the account and period
  // conditions.
  const std::string february = PeriodWhere(monthRange(1997, 1), PeriodPrefix::Plain);
  struct Case {
    const char* text;
    std::string period;
    std::vector<int> expected;
  };
  // The rows for 1776 also guard the brackets around the two conditions. AND binds tighter than OR
  // in SQL, so without them the January sale 10 could match on its tax account alone and slip into
  // February's list. The texts with SQL in them are no whole numbers and must give an empty list,
  // not the unrestricted one.
  const Case cases[] = {
      {"", "", {10, 20, 30, 40}},
      {"", february, {20, 30, 40}},
      {"10000", "", {10, 40}},
      {"10000", february, {40}},
      // The output-tax account: tax rows and the payment, and only February's.
      {"1776", "", {10, 30, 40}},
      {"1776", february, {30, 40}},
      // Only ever a tax account.
      {"1576", "", {20}},
      {"1576", PeriodWhere(monthRange(1997, 0), PeriodPrefix::Plain), {}},
      {" 8400 ", "", {10, 40}},
      {"4711", "", {}},
      {"1776 OR 1=1", "", {}},
      {"1776' OR '1'='1", "", {}},
      {"1776; DELETE FROM Buchung", "", {}},
      {"abc", february, {}},
  };
  for (const Case& c : cases) {
    db::Query q;
    openAccountJournal(q, year.yearDir(), journalAccount(c.text), c.period, "Buchungsnummer");
    EXPECT_EQ(listed(q), c.expected) << "'" << c.text << "' " << c.period;
  }
  // Counts the rows after the whole loop: a text that reached the engine as SQL, such as the one
  // with DELETE, would leave fewer than four.
  db::Query all(year.yearDir());
  all.setSql("SELECT COUNT(*) AS n FROM Buchung");
  all.open();
  EXPECT_EQ(all.fieldByName("n").asInteger(), 4);
}

TEST(AccountJournal, EachSortOrder) {
  EvaluationFixture year;
  // Numbers, days and accounts are deliberately out of step, so that sorting by another field
  // moves the rows. By day the order is 2, 1, 3; by debit account it is 3, 2, 1.
  year.post({{kKasse, kErloese19, 1, 1, 0, 0, 0, 3, kJan1 + 2},
             {kErloese19, kForderungen, 2, 2, 0, 0, 0, 1, kJan1 + 1},
             {kForderungen, kKasse, 3, 3, 0, 0, 0, 2, kJan1}});
  const std::vector<int> expected[] = {{1, 2, 3}, {2, 1, 3}, {2, 1, 3}, {3, 2, 1}, {1, 2, 3}};
  for (int sort = 0; sort < 5; ++sort) {
    db::Query q;
    openAccountJournal(q, year.yearDir(), journalAccount(""), "", journalOrderField(sort));
    // Buchungstext is the same on every row: the order among them is the engine's.
    if (sort == 4) {
      EXPECT_EQ(listed(q).size(), 3u);
      continue;
    }
    EXPECT_EQ(listed(q), expected[sort]) << journalOrderField(sort);
  }
  // Sorting by day and by credit account both give 2, 1, 3 on these rows, so the field name itself
  // is checked to tell the two apart. Index 9 lies outside the list and falls back to the document
  // number.
  EXPECT_EQ(journalOrderField(2), "Haben");
  EXPECT_EQ(journalOrderField(9), "Buchungsnummer");
}

// Two separate routes must agree on one account: the totals computed from its own journal, and the
// balance that a refresh of the list stores.
TEST(AccountJournal, TotalsOfATaxAccountAlsoBookedDirectlyMatchTheBalanceList) {
  EvaluationFixture year;
  postQuarter(year);
  const std::string plain = PeriodWhere(monthRange(1997, 1), PeriodPrefix::Plain);
  db::Query journal;
  openAccountJournal(journal, year.yearDir(), journalAccount("1776"), plain, "Buchungsnummer");
  db::Query account(year.yearDir());
  account.setSql("SELECT * FROM KONTEN WHERE Kontonummer=1776");
  account.open();
  app::RecordingProgress progress;
  const AccountTotals totals = ComputeAccountTotals(account, journal, progress);

  db::Query list;
  app::RecordingErrorList errors;
  EvaluationState state;
  // Group 1 limits only the accounts listed; the tax account's balance is read from the stored
  // accounts, not from this list.
  EXPECT_TRUE(RefreshBalanceList(list, year.yearDir(), monthRange(1997, 1), 1, 0, progress, errors, state));
  EXPECT_DOUBLE_EQ(year.balances().at(kUmsatzsteuer19), totals.balance);
  // February credits the account with 9.50 of tax from sale 40 and debits it with the payment of
  // 19.00, which leaves -9.50. The January tax of 19.00 stays out.
  EXPECT_DOUBLE_EQ(totals.balance, 9.50 - 19.00);
}

TEST(PostingJournal, SumsOfThePeriodAndOfNoRows) {
  EvaluationFixture year;
  // Summed before anything is posted, since SQL's SUM over no rows gives NULL and the result still
  // has to be 0.
  EXPECT_EQ(postingSums(year.yearDir(), "").gross, 0.0);
  EXPECT_EQ(postingSums(year.yearDir(), "").tax, 0.0);
  postQuarter(year);
  const PostingSums all = postingSums(year.yearDir(), "");
  EXPECT_DOUBLE_EQ(all.gross, 119.00 + 238.00 + 19.00 + 59.50);
  EXPECT_DOUBLE_EQ(all.tax, 19.00 + 38.00 + 9.50);
  // This statement has no other condition, so the period brings its own WHERE. February leaves out
  // sale 10: 435.50 - 119.00 = 316.50.
  const PostingSums feb = postingSums(year.yearDir(), PeriodWhere(monthRange(1997, 1), PeriodPrefix::Where));
  EXPECT_DOUBLE_EQ(feb.gross, 238.00 + 19.00 + 59.50);

  db::Query q;
  openPostingJournal(q, year.yearDir(), PeriodWhere(monthRange(1997, 1), PeriodPrefix::Where), "Soll");
  // Sorted by debit account, the payment on 1776 comes first and the sale to debtor 10000 last.
  EXPECT_EQ(listed(q), (std::vector<int>{30, 20, 40}));
}

TEST(BalanceList, GroupsSortAndRecompute) {
  EvaluationFixture year;
  postQuarter(year);
  struct Case {
    int group;
    const char* statement;
  };
  // The texts are compared exactly, so the double space before WHERE counts. Group 7 is none of
  // the known groups and lists every account.
  const Case statements[] = {{0, "Select * FROM KONTEN ORDER BY Kontonummer"},
                             {1, "Select * FROM KONTEN  WHERE Ebene0<4 ORDER BY Kontonummer"},
                             {2, "Select * FROM KONTEN  WHERE Ebene0=4 ORDER BY Kontonummer"},
                             {3, "Select * FROM KONTEN  WHERE Ebene0=5 ORDER BY Kontonummer"},
                             {7, "Select * FROM KONTEN ORDER BY Kontonummer"}};
  for (const Case& c : statements) EXPECT_EQ(balanceListStatement(c.group, 0), c.statement);
  EXPECT_EQ(balanceListOrder(2), "ORDER BY Anfangsbestand");

  // By name in German order: "Ähnliche …" among the A's, not after the Z's.
  {
    app::RecordingProgress progress;
    app::RecordingErrorList errors;
    EvaluationState state;
    db::Query byName;
    ASSERT_TRUE(RefreshBalanceList(byName, year.yearDir(), std::nullopt, 1, 1, progress, errors, state));
    std::vector<std::string> names;
    for (byName.first(); !byName.eof(); byName.next()) names.push_back(byName.fieldByName("Kontobezeichnung").asText());
    // Gives a name's position, or the size of the list when it is missing. The ASSERT_LT below
    // therefore proves the name is present before its position is compared.
    const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    ASSERT_LT(at("Ähnliche Rechte und Werte"), static_cast<long>(names.size()));
    // With Ä sorted as A, the second letter decides: h comes before k. Plain byte order would put
    // the Ä behind Z.
    EXPECT_LT(at("Ähnliche Rechte und Werte"), at("Aktive Rechnungsabgrenzung"));
    EXPECT_EQ(names.front().front(), 'A');
  }

  app::RecordingProgress progress;
  app::RecordingErrorList errors;
  EvaluationState state;
  db::Query list;
  ASSERT_TRUE(RefreshBalanceList(list, year.yearDir(), std::nullopt, 2, 0, progress, errors, state));
  std::vector<int> debtors;
  for (list.first(); !list.eof(); list.next()) {
    debtors.push_back(list.fieldByName("Kontonummer").asInteger());
    EXPECT_EQ(list.fieldByName("Ebene0").asInteger(), 4);
  }
  // Without this check an empty list would pass, as the loop above would have tested nothing.
  EXPECT_FALSE(debtors.empty());
  // Every other account recomputed as well.
  EXPECT_DOUBLE_EQ(year.balances().at(kErloese19), 150.00);

  // By balance, ascending; the group's balances as computed.
  ASSERT_TRUE(RefreshBalanceList(list, year.yearDir(), std::nullopt, 1, 2, progress, errors, state));
  // Starts below any balance these postings can produce, negative ones included, so the first row
  // passes.
  double last = -1e300;
  for (list.first(); !list.eof(); list.next()) {
    const double b = list.fieldByName("Anfangsbestand").asFloat();
    EXPECT_GE(b, last);
    last = b;
  }
  // A later period recomputes.
  ASSERT_TRUE(RefreshBalanceList(list, year.yearDir(), monthRange(1997, 0), 1, 0,
                                 progress, errors, state));
  // January holds only sale 10, so the 150.00 stored by the earlier refresh must be replaced, not
  // added to.
  EXPECT_DOUBLE_EQ(year.balances().at(kErloese19), 100.00);
}
// A list whose read failed says so; it never shows as a book without postings.
TEST(BalanceList, AReadThatFailsIsSaidAndLeavesNoList) {
  struct Case {
    const char* name;
    const char* table;  // dropped
    const char* expected;  // %d: the year's folder
  } cases[] = {
      {"journal", "BUCHUNG",
       "Die Saldenliste kann nicht erstellt werden:\nFehler in der Abfrage: Die Tabelle Buchung gibt es nicht."},
      {"chart", "KONTEN",
       "Die Saldenliste kann nicht erstellt werden:\nDie Tabelle 'KONTEN' gibt es im Verzeichnis '%d' nicht."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EvaluationFixture year;
    postQuarter(year);
    // Dropped after posting, so the year is otherwise complete and the refusal comes from this one
    // table.
    db::dropTable(year.yearDir(), c.table);
    db::Query list;
    app::RecordingProgress progress;
    app::RecordingErrorList errors;
    EvaluationState state;
    std::string expected = c.expected;
    // Only the chart's message names the folder, which is known once the fixture exists; the
    // journal's text has no placeholder and stays as it is.
    if (const auto at = expected.find("%d"); at != std::string::npos) expected.replace(at, 2, year.yearDir());
    expectRefusal([&] { RefreshBalanceList(list, year.yearDir(), std::nullopt, 0, 0, progress, errors, state); },
                  expected);
    EXPECT_FALSE(list.isOpen());
  }
}
}  // namespace
}  // namespace bex::evaluation
