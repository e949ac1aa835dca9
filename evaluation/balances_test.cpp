/*
 * Checks both balance computations on small journals built by an EvaluationFixture. For the
 * whole-chart run, runBalances opens the postings of a period, runs the computation and leaves
 * progress, error lines and state in a BalanceRun, while the stored balances are read back from
 * the fixture. Further tests force a cancel or a write error, and one compares the result with a
 * slower reference that updates the table booking by booking. The single-account totals are tested
 * at the end, including where they differ from the balance run on purpose.
 */
#include "evaluation/balances.h"

#include <gtest/gtest.h>

#include <random>

#include "app/progress_double.h"
#include "evaluation/account_nature.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/postings.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
using bex::testing::expectRefusal;
using namespace testing;

// The rule has 17 signs, the length of the heading with its colon. A run without problems leaves
// exactly these two lines.
const std::vector<std::string> kHeading = {"Saldenberechnung:", "================="};

// Use a fresh object for a run, because the recorders collect what they are told. The default
// progress does not cancel; a test that wants a cancel puts in another one first.
struct BalanceRun {
  bool complete = false;
  app::RecordingProgress progress;
  app::RecordingErrorList errors;
  EvaluationState state;
};

// Without a period the whole journal is read. The accounts table is handed over closed, so the
// run's own opening of it is exercised too. Both database objects end with this function, before a
// test reads the balances.
void runBalances(EvaluationFixture& year, BalanceRun& run, std::optional<PeriodRange> period = std::nullopt,
                 PostingColumns columns = PostingColumns::All) {
  db::Query postings;
  openPeriodPostings(postings, year.yearDir(), period, {}, columns);
  db::Table accounts(year.yearDir(), "KONTEN");
  run.complete = ComputeAccountBalances(postings, accounts, run.progress, run.errors, run.state);
}

// The accounts that are not 0 after the run.
std::map<std::int32_t, double> nonZero(const EvaluationFixture& year) {
  // Accounts at 0 are left out so that an expected map names just the accounts a test is about; an
  // unexpected balance elsewhere still shows up as an extra entry.
  std::map<std::int32_t, double> result;
  for (const auto& [number, balance] : year.balances())
    if (balance != 0) result[number] = balance;
  return result;
}

TEST(ComputeAccountBalances, BooksEachShareOnItsSide) {
  struct Case {
    const char* name;
    Posting posting;
    std::map<std::int32_t, double> expected;
  };
  // A posting lists debit account, credit account, gross, net, the two tax accounts and the tax. A
  // side with a tax account books net plus tax, the other side gross: in the third row 119 goes to
  // the debtor, 100 to revenue and 19 to output tax. In the second row the tax of 19 has no
  // account and is ignored. Amounts are whole numbers, so comparing the maps exactly is sound.
  const Case cases[] = {
      {"input tax on the debit side",
       {kWareneingang, kKreditor, 119.00, 100.00, kVorsteuer19, 0, 19.00},
       {{kWareneingang, 100.00}, {kVorsteuer19, 19.00}, {kKreditor, 119.00}}},
      {"no tax account: gross on both sides",
       {kWareneingang, kKreditor, 119.00, 100.00, 0, 0, 19.00},
       {{kWareneingang, 119.00}, {kKreditor, 119.00}}},
      {"output tax on the credit side",
       {kDebitor, kErloese19, 119.00, 100.00, 0, kUmsatzsteuer19, 19.00},
       {{kDebitor, 119.00}, {kErloese19, 100.00}, {kUmsatzsteuer19, 19.00}}},
      {"a payment lowers a debit-side account on its credit side",
       {kVerbindlichk, kKasse, 50.00, 50.00, 0, 0, 0},
       {{kVerbindlichk, -50.00}, {kKasse, -50.00}}},
  };
  for (const Case& c : cases) {
    // A new fixture for a case keeps earlier postings out of the next result.
    EvaluationFixture year;
    year.post({c.posting});
    BalanceRun run;
    runBalances(year, run);
    EXPECT_TRUE(run.complete) << c.name;
    EXPECT_EQ(nonZero(year), c.expected) << c.name;
    EXPECT_EQ(run.errors.lines, kHeading) << c.name;
    EXPECT_FALSE(run.errors.shown) << c.name;
  }
}

TEST(ComputeAccountBalances, ProgressTitleGaugeAndWindowClosed) {
  EvaluationFixture year;
  year.post({{kKasse, kErloese19, 1, 1}, {kKasse, kErloese19, 2, 2}, {kKasse, kErloese19, 3, 3},
             {kKasse, kErloese19, 4, 4}});
  BalanceRun run;
  runBalances(year, run);
  EXPECT_EQ(run.progress.titles, std::vector<std::string>{"Kontosalden werden berechnet ..."});
  // With four postings the gauge moves by a quarter per posting and ends at 100.
  EXPECT_EQ(run.progress.percents, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(run.progress.ended, 1);
  EXPECT_EQ(nonZero(year), (std::map<std::int32_t, double>{{kKasse, 10}, {kErloese19, 10}}));
}

TEST(ComputeAccountBalances, AnEmptyJournalZeroesEveryAccount) {
  EvaluationFixture year;
  year.post({{kKasse, kErloese19, 10, 10}});
  BalanceRun first;
  runBalances(year, first);
  // Makes sure there is something to clear, or the check after the second run would pass without
  // proving anything.
  ASSERT_FALSE(nonZero(year).empty());
  // A period without postings.
  BalanceRun second;
  // No posting falls into this period, so the accumulated balances stay 0. They differ from the
  // stored 10, and that difference is what makes the run write the rows.
  runBalances(year, second, PeriodRange{1, 2});
  EXPECT_TRUE(nonZero(year).empty());
  EXPECT_TRUE(second.progress.percents.empty());
  // The progress window is opened and closed even when there is nothing to count.
  EXPECT_EQ(second.progress.ended, 1);
}

TEST(ComputeAccountBalances, ASecondRunReplacesTheFirst) {
  EvaluationFixture year;
  // The last value of a posting is what the period is compared with. The second run takes in
  // 729100 but not 729025, so revenue falls back to 0 and cash holds 7, not 17 + 7.
  year.post({{kKasse, kErloese19, 10, 10, 0, 0, 0, 0, 729025}, {kKasse, kVerbindlichk, 7, 7, 0, 0, 0, 0, 729100}});
  BalanceRun whole;
  runBalances(year, whole);
  EXPECT_EQ(nonZero(year), (std::map<std::int32_t, double>{{kKasse, 17}, {kErloese19, 10}, {kVerbindlichk, 7}}));
  BalanceRun later;
  runBalances(year, later, PeriodRange{729050, 729200});
  EXPECT_EQ(nonZero(year), (std::map<std::int32_t, double>{{kKasse, 7}, {kVerbindlichk, 7}}));
}

TEST(ComputeAccountBalances, MissingAccountsGiveOneLineEachInOrderAndTheRestIsComputed) {
  EvaluationFixture year;
  // The second posting names four unknown accounts, and their lines must come in booking order:
  // debit, credit, debit tax, credit tax. In the third only the credit account is unknown, so its
  // debit share still counts and cash reaches 5 + 3 + 1 = 9, while revenue gets 5 + 1 = 6.
  year.post({{kKasse, kErloese19, 5, 5},
             {11, 12, 119, 100, 13, 14, 19},
             {kKasse, 16, 3, 3},
             {kKasse, kErloese19, 1, 1}});
  BalanceRun run;
  runBalances(year, run);
  std::vector<std::string> expected = kHeading;
  for (const char* line : {"Kontonr:11 nicht gefunden ?!?!", "Kontonr:12 nicht gefunden ?!?!",
                           "Kontonr:13 nicht gefunden ?!?!", "Kontonr:14 nicht gefunden ?!?!",
                           "Kontonr:16 nicht gefunden ?!?!"})
    expected.push_back(line);
  EXPECT_EQ(run.errors.lines, expected);
  EXPECT_TRUE(run.errors.shown);
  // Missing accounts are problems to report but do not make a run incomplete; only a cancel does.
  EXPECT_TRUE(run.complete);
  EXPECT_EQ(nonZero(year), (std::map<std::int32_t, double>{{kKasse, 9}, {kErloese19, 6}}));
}

TEST(ComputeAccountBalances, CancelCommitsThePartialBalancesAndSaysSo) {
  EvaluationFixture year;
  year.post({{kKasse, kErloese19, 1, 1}, {kKasse, kErloese19, 2, 2}, {kKasse, kErloese19, 4, 4}});
  BalanceRun run;
  // This progress cancels after two postings, so 1 + 2 = 3 is stored and the 4 is not booked.
  run.progress = app::RecordingProgress(2);
  runBalances(year, run);
  EXPECT_FALSE(run.complete);
  EXPECT_FALSE(run.state.BalancesComplete);
  EXPECT_EQ(nonZero(year), (std::map<std::int32_t, double>{{kKasse, 3}, {kErloese19, 3}}));
  EXPECT_EQ(run.errors.lines.back(), "Abbruch durch Benutzer");
  EXPECT_EQ(run.progress.ended, 1);

  BalanceRun again;
  runBalances(year, again);
  EXPECT_TRUE(again.state.BalancesComplete);
  // The repeated run starts from 0 and not from the stored partial balances: the result is 7, not
  // 3 + 7 = 10.
  EXPECT_EQ(nonZero(year), (std::map<std::int32_t, double>{{kKasse, 7}, {kErloese19, 7}}));
}

TEST(ComputeAccountBalances, AnEngineFailureLeavesKontenAsItWas) {
  EvaluationFixture year;
  year.post({{kKasse, kErloese19, 10, 10}});
  BalanceRun first;
  runBalances(year, first);
  year.post({{kKasse, kVerbindlichk, 5, 5}});
  // Taken after the first run, so the stored balances are not all 0 and a rollback to this state
  // can be told from a table that was merely zeroed.
  const auto before = year.accountRows();

  // The query and table are opened here and not through runBalances because the hook has to be set
  // on the very table object the run writes with.
  db::Query postings;
  openPeriodPostings(postings, year.yearDir(), std::nullopt);
  db::Table accounts(year.yearDir(), "KONTEN");
  int posts = 0;
  accounts.beforePost = [&](db::Table&) {
    // Failing at the second write is the point: the first one has gone through inside the
    // transaction and must be undone. The new posting changes at least two accounts, so a second
    // write does happen.
    if (++posts == 2) throw Error("Schreibfehler");
  };
  BalanceRun run;
  expectRefusal([&] { ComputeAccountBalances(postings, accounts, run.progress, run.errors, run.state); },
                "Schreibfehler");
  EXPECT_EQ(posts, 2);
  // The window was closed once, before the writing began, and the error does not close it again.
  EXPECT_EQ(run.progress.ended, 1);
  EXPECT_EQ(year.accountRows(), before);
  // The error left the row in edit state; the run has to cancel that edit before it passes the
  // error on.
  EXPECT_EQ(accounts.state(), db::DatasetState::Browse);
}

TEST(ComputeAccountBalances, NoOtherColumnChanges) {
  EvaluationFixture year;
  year.post({{kDebitor, kErloese19, 119, 100, 0, kUmsatzsteuer19, 19}});
  auto before = year.accountRows();
  BalanceRun run;
  runBalances(year, run);
  auto after = year.accountRows();
  db::Table accounts(year.yearDir(), "KONTEN");
  accounts.open();
  const int column = accounts.fieldByName("Anfangsbestand").index();
  // Has to stop the test on a mismatch, since the loop uses one size to index both lists.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Blanks the balance column in both copies, so the comparison covers the remaining columns.
    // The column is found by name and not by a fixed position.
    before[i][static_cast<std::size_t>(column)].clear();
    after[i][static_cast<std::size_t>(column)].clear();
  }
  EXPECT_EQ(after, before);
}

// The run the class library made: look up, change and post each update on its own.
std::map<std::int32_t, double> updateByUpdate(const EvaluationFixture& year, const std::vector<Posting>& postings) {
  // Serves as the reference for the in-memory run: it applies the same side rule but reads the
  // balance from the row and writes it back for every booking. Accounts that are not found are
  // skipped without a line. It overwrites the balances in KONTEN.
  db::Table accounts(year.yearDir(), "KONTEN");
  accounts.open();
  for (accounts.first(); !accounts.eof(); accounts.next()) {
    accounts.edit();
    accounts.fieldByName("Anfangsbestand").setFloat(0);
    accounts.post();
  }
  auto book = [&](std::int32_t number, double amount, bool debitSide) {
    if (!LocateAccount(std::to_string(number), accounts)) return;
    const bool credit = AccountIsCreditSide(accounts);
    accounts.edit();
    db::Field& balance = accounts.fieldByName("Anfangsbestand");
    // The same sign rule as in the run under test. The additions must come in the same order too,
    // because floating-point sums depend on it.
    balance.setFloat(credit == debitSide ? balance.asFloat() - amount : balance.asFloat() + amount);
    accounts.post();
  };
  for (const Posting& p : postings) {
    book(p.soll, p.ustSoll > 0 ? p.netto : p.brutto, true);
    book(p.haben, p.ustHaben > 0 ? p.netto : p.brutto, false);
    if (p.ustSoll > 0) book(p.ustSoll, p.ustBetrag, true);
    if (p.ustHaben > 0) book(p.ustHaben, p.ustBetrag, false);
  }
  std::map<std::int32_t, double> result;
  for (accounts.first(); !accounts.eof(); accounts.next())
    result[accounts.fieldByName("Kontonummer").asInteger()] = accounts.fieldByName("Anfangsbestand").asFloat();
  return result;
}

TEST(ComputeAccountBalances, EqualsTheUpdateByUpdateRunBitForBit) {
  EvaluationFixture year;
  // A fixed seed keeps the amounts the same from one execution to the next.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> cents(1, 500000);
  const std::int32_t debits[] = {kKasse, kDebitor, kWareneingang, kVerbindlichk, 4711};
  const std::int32_t credits[] = {kErloese19, kKreditor, kKasse, 8300};
  std::vector<Posting> postings;
  // The cycles of 5, 4 and 3 have no common factor, so 60 postings go through all combinations of
  // debit account, credit account and tax kind; 300 postings do so five times.
  for (int i = 0; i < 300; ++i) {
    const double gross = cents(random) / 100.0;
    // Left unrounded on purpose: such amounts have no exact binary form, so a change in the order
    // of additions is likely to show in the last bits.
    const double net = gross / 1.19;
    Posting p{debits[i % 5], credits[i % 4], gross, net};
    if (i % 3 == 0) p.ustSoll = kVorsteuer19;
    else if (i % 3 == 1) p.ustHaben = kUmsatzsteuer19;
    if (p.ustSoll || p.ustHaben) p.ustBetrag = gross - net;
    postings.push_back(p);
  }
  year.post(postings);
  // Held in memory and streamed as the forms' runs read them.
  std::map<std::int32_t, double> computed[2];
  for (const PostingColumns columns : {PostingColumns::All, PostingColumns::Evaluated}) {
    BalanceRun run;
    runBalances(year, run, std::nullopt, columns);
    // The comparison serves as the index: false stores the All run in slot 0, true the Evaluated
    // run in slot 1.
    computed[columns == PostingColumns::Evaluated] = year.balances();
  }
  // Must come after both runs have been read back, as it writes to the same table.
  const auto reference = updateByUpdate(year, postings);
  for (const auto& run : computed) {
    ASSERT_EQ(run.size(), reference.size());
    // Compares without tolerance; EXPECT_DOUBLE_EQ would let small differences in the last bits
    // pass.
    for (const auto& [number, balance] : reference) EXPECT_EQ(run.at(number), balance) << number;
  }
}

TEST(ComputeAccountTotals, FirstMatchCountsAndTheBalanceLiesOnTheAccountsSide) {
  EvaluationFixture year;
  year.post({{kKasse, kVerbindlichk, 50, 50},
             {kVerbindlichk, kKasse, 20, 20},
             {kErloese19, kKasse, 10, 10},
             // Soll and USTSollKonto name the same account: counted once, through Soll.
             {kVorsteuer19, kKreditor, 119, 100, kVorsteuer19, 0, 19},
             {kWareneingang, kKreditor, 11.9, 10, kVorsteuer19, 0, 1.9}});
  struct Case {
    std::int32_t account;
    double debit, credit, balance;
  };
  // Cash has 50 on the debit side and 20 + 10 on the credit side, which gives 20. The input-tax
  // account gets the net 100 of the fourth posting as its debit account and 1.9 of the fifth as
  // its tax account, 101.9 in all. The third balance column is positive for the credit-side
  // account too, as it lies on its own side.
  const Case cases[] = {{kVerbindlichk, 20, 50, 30}, {kKasse, 50, 30, 20}, {kVorsteuer19, 101.9, 0, 101.9}};
  for (const Case& c : cases) {
    db::Query postings;
    openPeriodPostings(postings, year.yearDir(), std::nullopt);
    db::Table accounts(year.yearDir(), "KONTEN");
    accounts.open();
    // The totals are computed for the row the cursor stands on, so the account has to be found
    // first.
    ASSERT_TRUE(LocateAccount(std::to_string(c.account), accounts));
    app::RecordingProgress progress;
    const AccountTotals totals = ComputeAccountTotals(accounts, postings, progress);
    EXPECT_DOUBLE_EQ(totals.debit, c.debit) << c.account;
    EXPECT_DOUBLE_EQ(totals.credit, c.credit) << c.account;
    EXPECT_DOUBLE_EQ(totals.balance, c.balance) << c.account;
    EXPECT_TRUE(totals.complete);
    EXPECT_EQ(progress.titles, std::vector<std::string>{"Konto wird berechnet ..."});
  }
  // The balance run books both amounts of that posting on the input-tax account.
  BalanceRun run;
  runBalances(year, run);
  // The same journal gives 120.9 here against 101.9 above; the difference is the tax of 19 that
  // the totals leave out.
  EXPECT_DOUBLE_EQ(year.balances().at(kVorsteuer19), 100 + 19 + 1.9);
}

TEST(ComputeAccountTotals, CancelReturnsThePostingsReadSoFar) {
  EvaluationFixture year;
  year.post({{kKasse, kErloese19, 1, 1}, {kKasse, kErloese19, 2, 2}, {kKasse, kErloese19, 4, 4}});
  db::Query postings;
  openPeriodPostings(postings, year.yearDir(), std::nullopt);
  db::Table accounts(year.yearDir(), "KONTEN");
  accounts.open();
  ASSERT_TRUE(LocateAccount("1000", accounts));
  // Cancels after the first posting, so only its 1 is in the debit total and the 2 and 4 are not
  // read.
  app::RecordingProgress progress(1);
  const AccountTotals totals = ComputeAccountTotals(accounts, postings, progress);
  EXPECT_FALSE(totals.complete);
  EXPECT_EQ(totals.debit, 1);
}
}  // namespace
}  // namespace bex::evaluation
