#include "evaluation/statements.h"

#include <string>

#include "app/numbers.h"
#include "app/progress.h"
#include "evaluation/balances.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/postings.h"
#include "platform/base/error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {

// The header; after a cancelled balance run also the notice, and then the
// statement itself is not built.
bool startText(StatementText& text, const char* templateName, const StatementRun& run) {
  // On false the caller returns text as it is: complete stays false either way, and error is set
  // only for a template failure, not for a cancelled run.
  try {
    LoadTemplateText(templateName, text.lines, run.state, run.client);
  } catch (const Error& e) {
    text.error = e.what();
    return false;
  }
  if (!run.state.BalancesComplete) {
    text.lines.push_back(kCancelledNotice);
    return false;
  }
  return true;
}

// Closes the wait notice on every path.
class NoticeScope {
 public:
  // Keeps a reference, not a copy, so the function must outlive the scope; the StatementRun it
  // comes from does. An empty function is allowed and simply not called.
  explicit NoticeScope(const std::function<void(bool)>& notice) : m_notice(notice) {
    if (m_notice) m_notice(true);
  }
  ~NoticeScope() {
    if (m_notice) m_notice(false);
  }
  NoticeScope(const NoticeScope&) = delete;
  NoticeScope& operator=(const NoticeScope&) = delete;

 private:
  const std::function<void(bool)>& m_notice;
};

using BuildText = StatementText (*)(const StatementOptions&, const StatementRun&);

// build is one of the two builders below; everything else is the same for both statements.
StatementText recalc(const Period& period, const StatementOptions& options, StatementRun& run, BuildText build) {
  db::Query postings;
  openPeriodPostings(postings, run.dataDir, period.range, {}, PostingColumns::Evaluated);
  db::Table accounts(run.dataDir, "KONTEN");
  // Must come before the build, which reads the balances from KONTEN and BalancesComplete from the
  // same state.
  ComputeAccountBalances(postings, accounts, run.progress, run.errors, run.state);
  // Only now: a run that failed has left the balances of the former period,
  // and a later rebuild must not name the new one over them.
  run.state.PeriodText = period.caption;
  run.state.SuppressZero = options.accounts.allAccounts;
  StatementText text;
  {
    // The inner block ends the notice before the error list is shown, and also when build throws.
    NoticeScope notice(run.notice);
    text = build(options, run);
  }
  if (!text.unreachedAccounts.empty()) {
    for (const auto& line : text.unreachedAccounts) run.errors.addLine(line);
    run.errors.show();
  }
  return text;
}

}  // namespace

StatementText BuildProfitAndLossText(const StatementOptions& options, const StatementRun& run) {
  StatementText text;
  if (!startText(text, "GVRECH.TXT", run)) return text;
  StatementWalk walk(run.dataDir, StatementKind::ProfitAndLoss, options.accounts);
  double result = 0;
  // The walk runs before the result line is written, so after an error the text holds only the
  // header.
  try {
    result = walk.ReportPositions(options.levels, 0);
  } catch (const Error& e) {
    text.error = e.what();
    return text;
  }
  text.lines.push_back("Jahresüberschuß : " + app::FormatReal(result, 2));
  text.lines.emplace_back();
  AppendMemoLines(text.lines, walk.M_Ebene1());
  text.total = app::FormatReal(result, 2);
  text.complete = true;
  text.unreachedAccounts = walk.unreachedAccountLines({0});
  return text;
}

StatementText BuildBalanceSheetText(const StatementOptions& options, const StatementRun& run) {
  StatementText text;
  if (!startText(text, "BILANZ.TXT", run)) return text;
  StatementWalk walk(run.dataDir, StatementKind::BalanceSheet, options.accounts);
  const std::string indent(32, ' ');
  try {
    text.lines.push_back(indent + "Bilanz Aktiva");
    const double assets = walk.ReportPositions(options.levels, 1);
    text.lines.emplace_back();
    text.lines.push_back("Summe der Aktiva : " + app::FormatReal(assets, 2));
    text.lines.emplace_back();
    AppendMemoLines(text.lines, walk.M_Ebene1());
    text.lines.emplace_back();
    text.lines.push_back(std::string(78, '-'));
    text.lines.push_back(indent + "Bilanz Passiva");
    text.lines.emplace_back();
    const double liabilities = walk.ReportPositions(options.levels, 2);
    text.lines.push_back("Summe der Passiva : " + app::FormatReal(liabilities, 2));
    text.lines.emplace_back();
    AppendMemoLines(text.lines, walk.M_Ebene1());
    text.total = app::FormatReal(assets, 2);
  } catch (const Error& e) {
    text.error = e.what();
    return text;
  }
  text.complete = true;
  // Debtors, creditors and the profit-and-loss accounts enter through the
  // added lines and kind 31; without those rows they would drop out unseen.
  // No position takes class 3: a balance there (an opening entry without its
  // counter-entry) is what keeps Aktiva and Passiva apart.
  text.unreachedAccounts = walk.unreachedAccountLines({0, 1, 2, 3, 4, 5});
  return text;
}

StatementText RecalcProfitAndLoss(const Period& period, const StatementOptions& options, StatementRun& run) {
  return recalc(period, options, run, BuildProfitAndLossText);
}

StatementText RecalcBalanceSheet(int fiscalYear, const StatementOptions& options, StatementRun& run) {
  return recalc(wholeYearPeriod(fiscalYear), options, run, BuildBalanceSheetText);
}

}  // namespace bex::evaluation
