/*
 * Checks the statement texts from the header down to the error list. The Statements tests use a
 * small fixture and either build directly from the balances it already holds or post a small year
 * and recalculate; the tests on the shipped chart post their own journals and compare totals
 * worked out by hand. Expected texts are put together from the header, literal totals and the
 * lines of a separate StatementWalk, so the hierarchy lines are compared with the walk's own
 * output and not spelled out here. State, progress and error list are shared by reference with the
 * run, which lets a test read what a recalculation left behind.
 */
#include "evaluation/statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/progress_double.h"
#include "app/strings.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/statement_fixture.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {

using testing::StatementFixture;

using testing::k20February1997;

// The statement fixture with the shipped header templates in its program directory.
class Statements : public ::testing::Test {
 protected:
  // PeriodText is set by hand because the Build functions only read it; a recalculation replaces
  // it with its period's caption.
  Statements() : run{f.yearDir(), {f.dir(), 1}, state, progress, errors, {}} {
    f.copyShippedTemplates();
    state.PeriodText = "Gesamtjahr 1997";
  }
  // The header as the shipped templates give it for the fixture's client.
  Lines header(const std::string& title, const std::string& period) const {
    // Eight lines, and several tests rely on their positions: the period stands at index 6, and
    // index 8 is the first line of the statement itself.
    return {"Müller & Söhne GmbH",
            "Werkstatt",
            "Hauptstraße 1, 12345 Musterstadt",
            "Steuernummer: 12/345/67890",
            "",
            std::string(24, ' ') + title,
            std::string(24, ' ') + "Zeitraum: " + period,
            std::string(78, '=')};
  }

  // The order of the members matters: run is initialised last, from the directories of f and with
  // references to the three objects before it. Placed ahead of f, it would call methods of an
  // object not yet constructed.
  StatementFixture f;
  EvaluationState state;
  app::RecordingProgress progress;
  app::RecordingErrorList errors;
  StatementRun run;
};

// Walks one class with a fresh StatementWalk and returns a copy, as the walk's buffers end with
// it. The balance sheet uses a single walk for both classes, so the comparison also shows that no
// asset lines are left among the liabilities.
Lines walkLines(const std::string& yearDir, StatementKind kind, int levels, AccountLineChoice choice, int accountClass) {
  StatementWalk walk(yearDir, kind, choice);
  walk.ReportPositions(levels, accountClass);
  return walk.M_Ebene1();
}

// Result and completeness are the same in all nine combinations, since levels and check boxes
// decide which lines are shown and not what is summed. Accounts hidden at one level must not be
// reported as unreached either.
TEST_F(Statements, ProfitAndLossTextByLevelsAndBoxes) {
  const AccountLineChoice choices[] = {{false, true}, {true, false}, {false, false}};
  for (int levels : {3, 2, 1}) {
    for (const auto& choice : choices) {
      const StatementText text = BuildProfitAndLossText({levels, choice}, run);
      Lines expected = header("Gewinn- und Verlustrechnung", "Gesamtjahr 1997");
      expected.push_back("Jahresüberschuß : 390.00");
      expected.emplace_back();
      AppendMemoLines(expected, walkLines(f.yearDir(), StatementKind::ProfitAndLoss, levels, choice, 0));
      EXPECT_EQ(text.lines, expected) << levels << " levels";
      EXPECT_EQ(text.total, "390.00");
      EXPECT_TRUE(text.complete);
      EXPECT_EQ(text.error, "");
      EXPECT_TRUE(text.unreachedAccounts.empty());
    }
  }
}

TEST_F(Statements, BalanceSheetTextByLevels) {
  for (int levels : {3, 2, 1}) {
    // Three levels go with posted accounts only; two and one level go with both boxes off.
    const AccountLineChoice choice{false, levels == 3};
    const StatementText text = BuildBalanceSheetText({levels, choice}, run);
    Lines expected = header("Bilanz", "Gesamtjahr 1997");
    expected.push_back(std::string(32, ' ') + "Bilanz Aktiva");
    expected.emplace_back();
    expected.push_back("Summe der Aktiva : 1502.00");
    expected.emplace_back();
    AppendMemoLines(expected, walkLines(f.yearDir(), StatementKind::BalanceSheet, levels, choice, 1));
    expected.emplace_back();
    expected.push_back(std::string(78, '-'));
    expected.push_back(std::string(32, ' ') + "Bilanz Passiva");
    expected.emplace_back();
    expected.push_back("Summe der Passiva : 1502.00");
    expected.emplace_back();
    AppendMemoLines(expected, walkLines(f.yearDir(), StatementKind::BalanceSheet, levels, choice, 2));
    EXPECT_EQ(text.lines, expected) << levels << " levels";
    EXPECT_EQ(text.total, "1502.00");
    EXPECT_TRUE(text.complete);
  }
}

// A missing template is no error: the text just has no header, and its first line is that of the
// statement. The ASSERT before each front() is needed because front() on an empty vector is
// undefined.
TEST_F(Statements, MissingTemplatesBeginWithTheStatement) {
  std::filesystem::remove(f.dir() + "/GVRECH.TXT");
  std::filesystem::remove(f.dir() + "/BILANZ.TXT");
  const StatementText pl = BuildProfitAndLossText({3, {false, true}}, run);
  ASSERT_FALSE(pl.lines.empty());
  EXPECT_EQ(pl.lines.front(), "Jahresüberschuß : 390.00");
  const StatementText sheet = BuildBalanceSheetText({3, {false, true}}, run);
  ASSERT_FALSE(sheet.lines.empty());
  EXPECT_EQ(sheet.lines.front(), std::string(32, ' ') + "Bilanz Aktiva");
}

TEST_F(Statements, CancelledBalancesGiveOnlyTheHeaderAndTheNotice) {
  // Stands in for a cancelled balance run. The balances of the fixture are still there, yet no
  // statement may be built from them, at whatever level.
  state.BalancesComplete = false;
  for (int levels : {3, 1}) {
    const StatementText pl = BuildProfitAndLossText({levels, {false, true}}, run);
    Lines expected = header("Gewinn- und Verlustrechnung", "Gesamtjahr 1997");
    // Written out and not taken from kCancelledNotice, so that a change of the wording shows up
    // here.
    expected.push_back("Berechnung abgebrochen – das Ergebnis ist unvollständig.");
    EXPECT_EQ(pl.lines, expected);
    EXPECT_EQ(pl.total, "");
    EXPECT_FALSE(pl.complete);
    const StatementText sheet = BuildBalanceSheetText({levels, {false, true}}, run);
    EXPECT_EQ(sheet.lines.back(), "Berechnung abgebrochen – das Ergebnis ist unvollständig.");
    EXPECT_FALSE(sheet.complete);
  }
}

TEST_F(Statements, HierarchyErrorEndsTheTextWhereItStands) {
  // The null in second place is the missing code. The row is met only in the liabilities walk,
  // after the assets have been written in full.
  f.append("KO_UART", {{25, std::monostate{}, "Ohne Code", 0}});
  const StatementText sheet = BuildBalanceSheetText({3, {false, true}}, run);
  EXPECT_EQ(sheet.error, "Die Zeile „Ohne Code“ der Tabelle KO_UART hat keinen Code.");
  EXPECT_FALSE(sheet.complete);
  // The total is assigned after both walks, so it stays empty even though the assets sum is
  // already in the text.
  EXPECT_EQ(sheet.total, "");
  // The assets stand; the liabilities part ends with its title.
  EXPECT_NE(std::find(sheet.lines.begin(), sheet.lines.end(), "Summe der Aktiva : 1502.00"), sheet.lines.end());
  // The title and its empty line are written before the liabilities walk starts, and the sum after
  // it, so a throwing walk leaves exactly these two at the end.
  EXPECT_EQ(sheet.lines.back(), "");
  EXPECT_EQ(sheet.lines[sheet.lines.size() - 2], std::string(32, ' ') + "Bilanz Passiva");
}

TEST_F(Statements, RecalcComputesThePeriodAndNamesIt) {
  f.postSmallYear();
  // Months count from 0, so 0 is January.
  const Period january = monthPeriod(1997, 0, PeriodPrefix::Where);
  std::vector<bool> notices;
  run.notice = [&](bool on) { notices.push_back(on); };
  const StatementText text = RecalcProfitAndLoss(january, {3, {false, true}}, run);
  EXPECT_EQ(state.PeriodText, january.caption);
  // The new caption is already in the header, because PeriodText is set after the balance run and
  // before the text is built.
  EXPECT_EQ(text.lines[6], std::string(24, ' ') + "Zeitraum: " + january.caption);
  EXPECT_EQ(text.lines[8], "Jahresüberschuß : 100.00");
  EXPECT_EQ(text.total, "100.00");
  // One pair per recalculation. The check stands before the second recalculation, which would add
  // another true and false.
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));
  EXPECT_FALSE(state.SuppressZero);

  // The whole year on the same state replaces January's balances, 50.00 instead of 100.00, and the
  // ticked box now sets SuppressZero.
  const StatementText year = RecalcProfitAndLoss(wholeYearPeriod(1997), {3, {true, false}}, run);
  EXPECT_EQ(year.lines[8], "Jahresüberschuß : 50.00");
  EXPECT_TRUE(state.SuppressZero);
}

TEST_F(Statements, RecalcBalanceSheetBalancesAndNamesTheFiscalYear) {
  // MANDANT.Buchungsjahr holds the client's first year (1995); the caption
  // names the year whose books are evaluated.
  f.postSmallYear();
  const StatementText text = RecalcBalanceSheet(1997, {3, {false, true}}, run);
  EXPECT_EQ(text.lines[6], std::string(24, ' ') + "Zeitraum: Gesamtjahr 1997");
  EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "Summe der Aktiva : 69.00"), text.lines.end());
  EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "Summe der Passiva : 69.00"), text.lines.end());
  EXPECT_EQ(text.total, "69.00");
  EXPECT_FALSE(errors.shown);
}

// Without the journal the recalculation throws before PeriodText is assigned. The old caption and
// the fixture's balances with their 390.00 must both survive, so that a later rebuild names the
// right period.
TEST_F(Statements, FailedRecalcKeepsCaptionWithItsBalances) {
  db::dropTable(f.yearDir(), "BUCHUNG");
  EXPECT_NE(db::testing::errorOf([&] { RecalcProfitAndLoss(monthPeriod(1997, 0, PeriodPrefix::Where), {}, run); }),
            "(no error)");
  EXPECT_EQ(state.PeriodText, "Gesamtjahr 1997");
  const StatementText text = BuildProfitAndLossText({3, {false, true}}, run);
  EXPECT_EQ(text.lines[6], std::string(24, ' ') + "Zeitraum: Gesamtjahr 1997");
  EXPECT_EQ(text.total, "390.00");
}

TEST_F(Statements, PeriodWithoutPostingsShowsZeros) {
  // June, without postings: the run has to overwrite the fixture's balances with zero, otherwise
  // 390.00 would remain.
  const StatementText text = RecalcProfitAndLoss(monthPeriod(1997, 5, PeriodPrefix::Where), {3, {false, true}}, run);
  EXPECT_EQ(text.lines[8], "Jahresüberschuß : 0.00");
  for (const auto& line : text.lines) {
    // Negating the zero balance of a debit-side account gives -0.0 in floating point, which must
    // not reach the text as "-0.00".
    EXPECT_EQ(line.find("-0.00"), std::string::npos) << line;
    // Picks the indented heading lines, which are 78 characters wide. Account lines have 76, and
    // the header's rule of equal signs doesn't begin with a blank. CharLength counts characters,
    // as umlauts take more than one byte.
    if (app::CharLength(line) == 78 && line[0] == ' ') {
      EXPECT_EQ(app::RightStr(line, 4), "0.00") << line;
    }
  }
}

TEST_F(Statements, RecalcNamesUnreachedAccountsInTheErrorList) {
  // The account belongs to class 1, but no hierarchy row leads to its codes 99 and 9999, so its
  // balance enters no sum.
  f.addAccount({1590, "Durchlaufende Posten", 1, 3, 99, 9999, 0});
  f.postSmallYear();
  f.post(k20February1997, 1590, 1200, 12.34);
  const StatementText text = RecalcBalanceSheet(1997, {3, {false, true}}, run);
  EXPECT_TRUE(errors.shown);
  ASSERT_FALSE(errors.lines.empty());
  EXPECT_EQ(errors.lines.back(), "Konto 1590 Durchlaufende Posten ist keiner Position zugeordnet (Saldo 12.34)");
  // The text stays as computed: the totals differ by the account left out.
  EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "Summe der Aktiva : 56.66"), text.lines.end());

  // A rebuild does not repeat the lines.
  errors.lines.clear();
  // Only a recalculation writes to the error list; a direct build returns the accounts in its
  // result and leaves the list alone.
  BuildBalanceSheetText({2, {false, false}}, run);
  EXPECT_TRUE(errors.lines.empty());
}

TEST_F(Statements, CancelledRecalcShowsTheNotice) {
  f.postSmallYear();
  app::RecordingProgress cancelling(1);
  // A second run is needed because progress is a reference and can't be exchanged in the existing
  // one. State and error list are the same objects.
  StatementRun cancelled{f.yearDir(), {f.dir(), 1}, state, cancelling, errors, {}};
  const StatementText text = RecalcProfitAndLoss(wholeYearPeriod(1997), {3, {false, true}}, cancelled);
  EXPECT_FALSE(state.BalancesComplete);
  EXPECT_EQ(text.lines.back(), "Berechnung abgebrochen – das Ergebnis ist unvollständig.");
  EXPECT_FALSE(text.complete);
  // The same state after an uncancelled run: the flag of the cancelled one must not stick.
  const StatementText again = RecalcProfitAndLoss(wholeYearPeriod(1997), {3, {false, true}}, run);
  EXPECT_TRUE(again.complete);
}

}  // namespace
}  // namespace bex::evaluation

namespace bex::evaluation {
namespace {

// The shipped SKR 03 chart and hierarchy, as a new client gets them.
TEST(StatementsOnShippedChart, AddUpAndPlaceDebtorsAndCreditors) {
  testing::EvaluationFixture books;
  // A posting with three values has no tax. The longer form gives debit, credit, gross, net, the
  // tax accounts of the debit and credit sides, and the tax amount.
  books.post({
      {testing::kDebitor, testing::kErloese19, 119, 100, 0, testing::kUmsatzsteuer19, 19},  // left open
      {testing::kKasse, 8300, 107, 100, 0, testing::kUmsatzsteuer7, 7},
      {testing::kWareneingang, testing::kKreditor, 119, 100, testing::kVorsteuer19, 0, 19},
      {4210, 1200, 500},                       // rent
      {testing::kKreditor, 1200, 150},         // the creditor overpaid by 31.00
      {1200, 800, 1000},                       // capital paid in
  });
  EvaluationState state;
  app::RecordingProgress progress;
  app::RecordingErrorList errors;
  StatementRun run{books.yearDir(), {books.programDir(), 1}, state, progress, errors, {}};

  const StatementText pl = RecalcProfitAndLoss(wholeYearPeriod(1997), {3, {false, true}}, run);
  EXPECT_EQ(pl.total, "-400.00");  // revenues 200.00 minus expenses 600.00
  EXPECT_TRUE(pl.unreachedAccounts.empty());

  const StatementText sheet = RecalcBalanceSheet(1997, {3, {false, true}}, run);
  const auto has = [&](const std::string& line) {
    return std::find(sheet.lines.begin(), sheet.lines.end(), line) != sheet.lines.end();
  };
  // Assets: debtor 119, cash 107, bank 1000 - 500 - 150 = 350, input tax 19 and the overpaid
  // creditor 31, together 626. Liabilities: capital 1000 and output tax 26, less the loss of 400,
  // also 626.
  EXPECT_TRUE(has("Summe der Aktiva : 626.00"));
  EXPECT_TRUE(has("Summe der Passiva : 626.00"));
  EXPECT_TRUE(has(AccountLine("        <Debitoren Sollsaldo>", 119)));
  // The creditor was credited 119 and debited 150. The debit balance of 31 therefore stands as an
  // added line among the assets and doesn't reduce the liabilities.
  EXPECT_TRUE(has(AccountLine("        <Kreditoren Sollsaldo>", 31)));
  EXPECT_TRUE(sheet.unreachedAccounts.empty());
  EXPECT_FALSE(errors.shown);
  for (const auto& line : sheet.lines) EXPECT_LE(app::CharLength(line), 78) << line;
}

// Changes in stock stand with the revenues: an increase is counted positive
// under its headings and printed positive on its own line, in both charts.
TEST(StatementsOnShippedChart, AStockIncreasePrintsWithTheSignOfItsHeadings) {
  struct Case {
    masterdata::ChartChoice chart;
    std::int32_t stock, change, bank, revenue;
    std::string changeLabel;
  };
  const std::vector<Case> cases = {
      {masterdata::ChartChoice::Skr03, 7100, 8980, 1200, 8200, "8980 Bestandsveränderungen fertige Erzeugnisse"},
      {masterdata::ChartChoice::Skr04, 1100, 4800, 1800, 4200, "4800 Bestandsveränderungen fertige Erzeugnisse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changeLabel);
    testing::EvaluationFixture books(c.chart);
    // Both amounts are credited to accounts of the profit-and-loss statement, so the result is
    // 1000 + 300 = 1300. The headings checked below show 1000, because the revenue belongs under
    // others.
    books.post({{c.stock, c.change, 1000}, {c.bank, c.revenue, 300}});
    EvaluationState state;
    app::RecordingProgress progress;
    app::RecordingErrorList errors;
    StatementRun run{books.yearDir(), {books.programDir(), 1}, state, progress, errors, {}};
    const StatementText pl = RecalcProfitAndLoss(wholeYearPeriod(1997), {3, {false, true}}, run);
    const auto has = [&](const std::string& line) {
      return std::find(pl.lines.begin(), pl.lines.end(), line) != pl.lines.end();
    };
    EXPECT_EQ(pl.total, "1300.00");
    EXPECT_TRUE(has(HeadingLine(3, "Bestandsveränderungen und sonstige betriebliche Erträge", 1000)));
    EXPECT_TRUE(has(HeadingLine(5, "Bestandsveränderungen, aktivierte Eigenleistungen", 1000)));
    EXPECT_TRUE(has(AccountLine("       " + c.changeLabel, 1000)));
    EXPECT_TRUE(pl.unreachedAccounts.empty());
  }
}

// An opening entry without its counter-entry leaves its balance on the
// carry-forward account, which no position takes: the list names it.
TEST(StatementsOnShippedChart, ABalanceOnAnAccountWithoutAssignmentIsNamed) {
  testing::EvaluationFixture books;
  // The bank account enters the assets with 500.00 while account 9000 keeps -500.00. The balance
  // in the message is debit minus credit, hence the minus sign.
  books.post({{1200, 9000, 500}});
  EvaluationState state;
  app::RecordingProgress progress;
  app::RecordingErrorList errors;
  StatementRun run{books.yearDir(), {books.programDir(), 1}, state, progress, errors, {}};
  const StatementText sheet = RecalcBalanceSheet(1997, {3, {false, true}}, run);
  EXPECT_EQ(sheet.unreachedAccounts,
            Lines{"Konto 9000 Saldenvorträge, Sachkonten ist keiner Position zugeordnet (Saldo -500.00)"});
  EXPECT_TRUE(errors.shown);
}

}  // namespace
}  // namespace bex::evaluation
