#pragma once
// The profit-and-loss statement of a period and the balance sheet of the year
// as lines of fixed-pitch text: the header template (GVRECH.TXT, BILANZ.TXT),
// the result or the two totals, and the report hierarchy below them.
//
// A recomputation first overwrites every account's Anfangsbestand with its
// balance over the period's postings; a rebuild (other levels, other account
// lines) reads those balances again. After a cancelled balance run the text is
// the header and a notice, never a statement that looks complete.
#include <functional>
#include <string>

#include "evaluation/period.h"
#include "evaluation/report_values.h"
#include "evaluation/statement_text.h"

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::evaluation {
struct EvaluationState;

// The line that replaces the statement after a cancelled balance run.
inline constexpr const char* kCancelledNotice = "Berechnung abgebrochen – das Ergebnis ist unvollständig.";

struct StatementOptions {
  int levels = 3;              // ShownLevels: 1, 2 or 3
  AccountLineChoice accounts;  // the two check boxes
};

struct StatementText {
  Lines lines;             // the memo's lines
  std::string total;       // the result, or the assets total: Bilanz_Summe's caption
  bool complete = false;   // the whole statement over complete balances: it may be printed
  std::string error;       // the message that ended the text early, empty when none
  Lines unreachedAccounts; // accounts with a balance that no position took
};

// What a recomputation works with: the year's tables, the client of the header,
// the run's evaluation state and the windows of the balance run. notice, when
// set, is called with true before the text is built (the wait notice shows) and
// with false after it, also when building fails.
struct StatementRun {
  std::string dataDir;
  ClientSource client;
  EvaluationState& state;
  app::ProgressReporter& progress;
  app::ErrorList& errors;
  std::function<void(bool)> notice;
};

// The text from the balances in KONTEN now. A hierarchy that cannot be walked
// (a missing table, a row without code) or a template that cannot be read ends
// the text where it stands, with the message in error. Throws only for errors
// of the engine outside the walk.
StatementText BuildProfitAndLossText(const StatementOptions& options, const StatementRun& run);
StatementText BuildBalanceSheetText(const StatementOptions& options, const StatementRun& run);

// Balances over the period's postings (the whole year for the balance sheet),
// PeriodText := the period's caption, SuppressZero := "alle Konten ausgeben",
// then the text. Accounts with a balance that the hierarchy left out are
// written to the error list, which is then shown. Throws bex::Error when the
// postings or the chart cannot be read; balances and PeriodText then stay as
// they were, so caption and balances still belong together.
StatementText RecalcProfitAndLoss(const Period& period, const StatementOptions& options, StatementRun& run);
StatementText RecalcBalanceSheet(int fiscalYear, const StatementOptions& options, StatementRun& run);

}  // namespace bex::evaluation
