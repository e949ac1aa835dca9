#pragma once
// The boxes of the advance VAT return. Each posting lands in at most one box,
// chosen through UST-POS of the accounts it touches, with a sign from the
// nature of the account looked at last (the tax account or the account of the
// tax side; without tax account the credit account, whichever side gave the
// box, so a reversed revenue posting subtracts); the base is the posting's
// Netto, the tax its USTBetrag. After the postings, 19 boxes have their tax
// rounded to the rounded base, and the sums 36, 75, 80, 84 and 83 are formed.
// Box numbers are the program's own slots; vat_labels.h names today's fields.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/evaluation_state.h"
#include "evaluation/postings.h"

namespace bex::db {
class Dataset;
class Table;
}  // namespace bex::db

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::evaluation {
class AccountIndex;

// A sum of amounts that does not depend on their order: whole cents are added
// as integers (so the sum is the decimal one), anything finer on a grid of
// 2^-64 that holds every amount from a tenth of a cent up exactly.
class ExactSum {
 public:
  void add(double amount);
  double value() const;

 private:
  __extension__ using Fine = __int128;
  std::int64_t m_cents = 0;
  Fine m_fine = 0;
  double m_rest = 0;  // what fits neither: beyond 10^13 or not finite
};

// Puts one posting into its box of state.VatBase/VatTax (written by finish),
// noting a line for each problem:
// "fehlerhafte USt-Pos im Konto:<Kontonummer>" for a box outside 0..100 (naming
// the account it was read from), "Warnung: zwei verschiedene USt-Positionen der
// Kontoen in Bu-Nr:<Buchungsnummer>" for two boxes on a posting without tax
// account, "Kontonr:<number> nicht gefunden ?!?!" for an account the chart
// lacks (the posting then gets no box), and "MwSt konnte nicht ausgewertet
// werden BuNr:<Buchungsnummer>" for tax that found no box.
// The postings may come in any order: the sums do not depend on it, and finish
// writes the lines in Buchungsnummer order (postings of one number in the
// order they came), showing the list when there is one.
class VatAccumulator {
 public:
  VatAccumulator(EvaluationState& state, AccountIndex& accounts, app::ErrorList& errors)
      : m_state(state), m_accounts(accounts), m_errors(errors) {}
  void add(const ScannedPosting& posting);
  void finish();

 private:
  EvaluationState& m_state;
  AccountIndex& m_accounts;
  app::ErrorList& m_errors;
  std::array<ExactSum, kVatBoxCount> m_base{}, m_tax{};
  std::vector<std::pair<double, std::string>> m_lines;  // by the posting's Buchungsnummer
};

// VatTax[k] := VatTax[k] * (r / VatBase[k]) with r the base rounded to a whole
// number (an exact half to the even one); a base of 0 changes nothing.
void RoundVatBox(EvaluationState& state, int k);

// The sum and rounding steps after the postings, in their fixed order: 36 and
// 80 take the unrounded tax of 35 and 76, 75 := 72 + 79, the 19 boxes are
// rounded, 84 is the tax sum, 83 what remains after the input tax.
void CloseVatReturn(EvaluationState& state);

// Every box := 0, then every open posting (in any order) through a VatAccumulator under the
// progress title "Umsatzsteuer wird berechnet ..." and the error-list heading
// "Umsatzsteuervoranmeldung:", then CloseVatReturn (also after a cancel, which
// adds "Abbruch durch Benutzer"). Only reads the accounts table (opened when
// closed). Returns false after a cancel (recorded in state.VatComplete).
bool ComputeVatReturn(db::Dataset& postings, db::Table& accounts, app::ProgressReporter& progress,
                      app::ErrorList& errors, EvaluationState& state);
}  // namespace bex::evaluation
