#pragma once
// Account balances over a set of postings. A balance run overwrites every
// account's Anfangsbestand (a work field: no opening balance is kept there) with
// the account's balance over the postings, on its own side; the balance list,
// the profit-and-loss statement and the balance sheet then read that field.
//
// Error list protocol of a run: it empties the list, writes its heading and a
// rule of "=", then one line per problem; the list is shown from the first
// problem on, and the run goes on.
#include <cstdint>

namespace bex::db {
class Dataset;
class Table;
}  // namespace bex::db

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::evaluation {
struct EvaluationState;

// Every account's Anfangsbestand := its balance over the open postings, in one
// transaction: all accounts start at 0, each posting adds its shares in posting
// order (debit, credit, debit tax, credit tax account), each account is written
// once, then the commit. A posting's account missing from the chart gives the
// line "Kontonr:<number> nicht gefunden ?!?!" per update, and the rest is still
// computed. A cancel stops before the next posting; the partial balances are
// committed and the line "Abbruch durch Benutzer" is added. Opens the accounts
// table when it is closed. Returns false after a cancel (recorded in
// state.BalancesComplete). An engine error rolls everything back and is thrown
// on; KONTEN keeps what it held before.
bool ComputeAccountBalances(db::Dataset& postings, db::Table& accounts, app::ProgressReporter& progress,
                            app::ErrorList& errors, EvaluationState& state);

struct AccountTotals {
  double debit = 0;
  double credit = 0;
  double balance = 0;     // on the account's own side
  bool complete = true;   // false when the run was cancelled: totals of the postings read so far
};

// The totals of the account the accounts dataset stands on over the open
// postings; writes nothing. Each posting counts once, by the first of Soll,
// Haben, USTSollKonto, USTHabenKonto that names the account.
AccountTotals ComputeAccountTotals(const db::Dataset& account, db::Dataset& postings, app::ProgressReporter& progress);
}  // namespace bex::evaluation
