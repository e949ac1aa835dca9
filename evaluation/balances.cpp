/*
 * Computes account balances from postings, either for the whole chart or for one account. The
 * whole run reads the chart into an AccountIndex, adds up the postings in memory through
 * scanPostings and then walks the table once to store the results, all inside one transaction. The
 * single-account run uses the same scan but only returns totals. In both, a cancel ends the scan
 * early and the sums so far are kept and marked incomplete.
 */
#include "evaluation/balances.h"

#include <cmath>

#include "app/progress.h"
#include "evaluation/account_index.h"
#include "evaluation/account_nature.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/postings.h"
#include "evaluation/problem_lines.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace bex::evaluation {
namespace {
bool sameValue(double stored, double computed) {
  return stored == computed && std::signbit(stored) == std::signbit(computed);
}

// An account that already holds its balance keeps its row untouched: a chart of
// thousands of debtors mostly holds zeros, and every write costs the walk.
void writeBalances(db::Table& accounts, AccountIndex& index) {
  db::Field& balance = accounts.fieldByName("Anfangsbestand");
  std::size_t i = 0;
  // The counter runs along with the cursor, as the index holds its entries in table order. Rows
  // must not be added, removed or reordered after the index was built, or balances would go to the
  // wrong accounts.
  for (accounts.first(); !accounts.eof(); accounts.next(), ++i) {
    const AccountEntry& entry = index.entries()[i];
    if (sameValue(entry.stored, entry.balance)) continue;
    accounts.edit();
    balance.setFloat(entry.balance);
    accounts.post();
  }
}
}  // namespace

bool ComputeAccountBalances(db::Dataset& postings, db::Table& accounts, app::ProgressReporter& progress,
                            app::ErrorList& errors, EvaluationState& state) {
  errors.clear();
  errors.addLine("Saldenberechnung:");
  errors.addLine(std::string(17, '='));
  ProblemLines problems(errors);

  if (!accounts.isOpen()) accounts.open();
  bool complete = false;
  try {
    db::Transaction transaction(accounts);
    AccountIndex index(accounts);
    // Debit side: a credit-side account falls, a debit-side one grows; credit side the other way.
    auto book = [&](std::int32_t number, double amount, bool debitSide) {
      AccountEntry* account = index.find(number);
      if (!account) {
        problems.add(notFoundLine(number));
        return;
      }
      // Subtracts when the booking falls on the side opposite to the account's own: 50 booked as
      // debit on a credit-side account at 0 gives -50.
      if (account->creditSide == debitSide) account->balance -= amount;
      else account->balance += amount;
    };
    {
      // The inner block ends the progress scope before the rows are written.
      app::ProgressScope scope(progress, "Kontosalden werden berechnet ...");
      complete = scanPostings(postings, scope, [&](const ScannedPosting& p) {
        book(p.Soll, debitAmount(p), true);
        book(p.Haben, creditAmount(p), false);
        // A tax account of 0 means none; without the check such postings would add a line about a
        // missing account 0.
        if (p.USTSollKonto > 0) book(p.USTSollKonto, p.USTBetrag, true);
        if (p.USTHabenKonto > 0) book(p.USTHabenKonto, p.USTBetrag, false);
      });
    }
    // Runs after a cancel as well, which is how the partial balances get stored.
    writeBalances(accounts, index);
    transaction.commit();
  } catch (...) {
    // The rows the cursor read inside the rolled-back transaction are gone.
    try {
      // The transaction object is already destroyed here, so the rollback has happened. An error
      // from these two calls is swallowed so that the original one reaches the caller;
      // state.BalancesComplete keeps its old value.
      accounts.cancel();
      accounts.refresh();
    } catch (...) {
    }
    throw;
  }
  if (!complete) problems.add("Abbruch durch Benutzer");
  state.BalancesComplete = complete;
  return complete;
}

AccountTotals ComputeAccountTotals(const db::Dataset& account, db::Dataset& postings, app::ProgressReporter& progress) {
  const std::int32_t number = account.fieldByName("Kontonummer").asInteger();
  const bool creditSide = AccountIsCreditSide(account);
  AccountTotals totals;
  app::ProgressScope scope(progress, "Konto wird berechnet ...");
  totals.complete = scanPostings(postings, scope, [&](const ScannedPosting& p) {
    // The chain counts a posting once. With the account as both Soll and USTSollKonto, net 100 and
    // tax 19, only the 100 is added, whereas the balance run books 119.
    if (p.Soll == number) totals.debit += debitAmount(p);
    else if (p.Haben == number) totals.credit += creditAmount(p);
    else if (p.USTSollKonto == number) totals.debit += p.USTBetrag;
    else if (p.USTHabenKonto == number) totals.credit += p.USTBetrag;
  });
  totals.balance = creditSide ? totals.credit - totals.debit : totals.debit - totals.credit;
  return totals;
}
}  // namespace bex::evaluation
