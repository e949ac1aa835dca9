#pragma once
// The boxes of the advance VAT return. Each posting lands in at most one box,
// chosen through UST-POS of the accounts it touches, with a sign from the
// nature of the account looked at last (the tax account or the account of the
// tax side; without tax account the credit account, whichever side gave the
// box, so a reversed revenue posting subtracts); the base is the posting's
// Netto, the tax its USTBetrag. After the postings, 19 boxes have their tax
// rounded to the rounded base, and the sums 36, 75, 80, 84 and 83 are formed.
// Box numbers are the program's own slots; vat_labels.h names today's fields.
#include <cstdint>
#include <string>

#include "evaluation/postings.h"
#include "evaluation/problem_lines.h"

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
class AccountIndex;

// Puts one posting into its box of state.VatBase/VatTax, writing a line to the
// error list for each problem (and showing the list at the first one):
// "fehlerhafte USt-Pos im Konto:<Kontonummer>" for a box outside 0..100 (naming
// the account it was read from), "Warnung: zwei verschiedene USt-Positionen der
// Kontoen in Bu-Nr:<Buchungsnummer>" for two boxes on a posting without tax
// account, "Kontonr:<number> nicht gefunden ?!?!" for an account the chart
// lacks (the posting then gets no box), and "MwSt konnte nicht ausgewertet
// werden BuNr:<Buchungsnummer>" for tax that found no box.
class VatAccumulator {
 public:
  VatAccumulator(EvaluationState& state, AccountIndex& accounts, app::ErrorList& errors)
      : m_state(state), m_accounts(accounts), m_problems(errors) {}
  void add(const PostingRow& posting);

 private:
  EvaluationState& m_state;
  AccountIndex& m_accounts;
  ProblemLines m_problems;
};

// VatTax[k] := VatTax[k] * (r / VatBase[k]) with r the base rounded to a whole
// number (an exact half to the even one); a base of 0 changes nothing.
void RoundVatBox(EvaluationState& state, int k);

// The sum and rounding steps after the postings, in their fixed order: 36 and
// 80 take the unrounded tax of 35 and 76, 75 := 72 + 79, the 19 boxes are
// rounded, 84 is the tax sum, 83 what remains after the input tax.
void CloseVatReturn(EvaluationState& state);

// Every box := 0, then every open posting through a VatAccumulator under the
// progress title "Umsatzsteuer wird berechnet ..." and the error-list heading
// "Umsatzsteuervoranmeldung:", then CloseVatReturn (also after a cancel, which
// adds "Abbruch durch Benutzer"). Only reads the accounts table (opened when
// closed). Returns false after a cancel (recorded in state.VatComplete).
bool ComputeVatReturn(db::Dataset& postings, db::Table& accounts, app::ProgressReporter& progress,
                      app::ErrorList& errors, EvaluationState& state);
}  // namespace bex::evaluation
