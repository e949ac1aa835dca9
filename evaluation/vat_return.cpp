/*
 * Computes the advance VAT return: postings are summed into boxes, then closing steps form the tax
 * totals. ComputeVatReturn clears the boxes, feeds the scanned postings to VatAccumulator::add,
 * lets finish() write the sums into the state and then calls CloseVatReturn. That order matters,
 * because the accumulator's sums reach the state only in finish(). CloseVatReturn must run once
 * per filling: a second run would add 35 to 36 and 76 to 80 again.
 */
#include "evaluation/vat_return.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/numbers.h"
#include "app/progress.h"
#include "evaluation/account_index.h"
#include "evaluation/account_nature.h"
#include "evaluation/evaluation_state.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
enum class TaxSide { None, Debit, Credit };

// Boxes whose tax is computed on the form: they take postings only through a
// tax account, else a taxable base would be reported without its tax.
bool isTaxAccountBox(int box) {
  static constexpr std::array<int, 7> kBoxes = {35, 50, 76, 86, 92, 93, 94};
  return std::find(kBoxes.begin(), kBoxes.end(), box) != kBoxes.end();
}

// 36, 80 and 65 enter the tax sum but are absent here, so their tax stays unrounded.
constexpr std::array<int, 19> kRoundedBoxes = {41, 44, 49, 43, 48, 50, 86, 35, 77, 76,
                                               91, 92, 93, 94, 42, 71, 72, 78, 79};
}  // namespace

void ExactSum::add(double amount) {
  // Written as a negation so that NaN, which fails the comparison, goes to m_rest too.
  if (!(std::fabs(amount) < 1e13)) {
    m_rest += amount;
    return;
  }
  const double cents = std::nearbyint(amount * 100);
  if (cents / 100 == amount) {
    m_cents += static_cast<std::int64_t>(cents);
  } else {
    // Below 10^13 the scaled amount stays under 2 * 10^32, while 128 bits reach about 1.7 * 10^38.
    m_fine += static_cast<Fine>(std::ldexp(amount, 64));
  }
}

double ExactSum::value() const {
  double v = static_cast<double>(m_cents) / 100;
  if (m_fine != 0) v += std::ldexp(static_cast<double>(m_fine), -64);
  return v + m_rest;
}

void VatAccumulator::add(const ScannedPosting& p) {
  // With both tax accounts set, the debit side wins.
  const TaxSide side = p.USTSollKonto > 0 ? TaxSide::Debit : p.USTHabenKonto > 0 ? TaxSide::Credit : TaxSide::None;
  bool missing = false;
  auto problem = [&](std::string line) { m_lines.emplace_back(p.Buchungsnummer, std::move(line)); };
  auto locate = [&](std::int32_t number) {
    AccountEntry* account = m_accounts.find(number);
    if (!account) {
      problem(notFoundLine(number));
      missing = true;
    }
    return account;
  };
  auto checked = [&](int box, const AccountEntry& from) {
    if (box >= 0 && box <= 100) return box;
    problem("fehlerhafte USt-Pos im Konto:" + std::to_string(from.number));
    return 0;
  };

  int box = 0;
  const AccountEntry* last = nullptr;  // the account located last decides the sign
  if (side != TaxSide::None) {
    last = locate(side == TaxSide::Debit ? p.USTSollKonto : p.USTHabenKonto);
    if (last) box = checked(last->ustPos, *last);
  }
  // A tax account without a box, or with a bad one, falls through to the account on its own side;
  // a missing one does not.
  if (!missing && box == 0) {
    if (side == TaxSide::None) {
      // Both accounts are looked up before the test, so two missing ones give two lines.
      const AccountEntry* debit = locate(p.Soll);
      const AccountEntry* credit = locate(p.Haben);
      if (!missing) {
        last = credit;
        const AccountEntry* from = credit;
        if (debit->ustPos > 0 && credit->ustPos > 0 && debit->ustPos != credit->ustPos) {
          problem("Warnung: zwei verschiedene USt-Positionen der Kontoen in Bu-Nr:" +
                  documentNumberText(p.Buchungsnummer));
          box = credit->ustPos;
        } else if (credit->ustPos > 0) {
          box = credit->ustPos;
        } else if (debit->ustPos > 0) {
          box = debit->ustPos;
          from = debit;
        }
        // Follows the choice between the sides: a credit account with box 86 yields no box, even
        // if the debit account has a usable one.
        if (isTaxAccountBox(box)) box = 0;
        box = checked(box, *from);
      }
    } else {
      last = locate(side == TaxSide::Debit ? p.Soll : p.Haben);
      if (last) box = checked(last->ustPos, *last);
    }
  }
  if (missing) box = 0;

  if (box > 0) {
    // A credit-side account adds unless the tax stands on the debit side: output tax in credit
    // gives +, the reversed sale -. Input tax, a debit-side account in debit, gives + again.
    const bool add = last->creditSide != (side == TaxSide::Debit);
    const double sign = add ? 1.0 : -1.0;
    m_base[static_cast<std::size_t>(box)].add(sign * p.Netto);
    m_tax[static_cast<std::size_t>(box)].add(sign * p.USTBetrag);
  } else if (app::RoundToCents(p.USTBetrag) != 0) {
    problem("MwSt konnte nicht ausgewertet werden BuNr:" + documentNumberText(p.Buchungsnummer));
  }
}

void VatAccumulator::finish() {
  for (std::size_t k = 0; k < m_base.size(); ++k) {
    m_state.VatBase[k] = m_base[k].value();
    m_state.VatTax[k] = m_tax[k].value();
  }
  std::stable_sort(m_lines.begin(), m_lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& line : m_lines) m_errors.addLine(line.second);
  // Without problems the list stays closed, even if the caller has already put a heading in it.
  if (!m_lines.empty()) m_errors.show();
  m_lines.clear();
}

void RoundVatBox(EvaluationState& state, int k) {
  const auto i = static_cast<std::size_t>(k);
  // Avoids dividing by 0.
  if (state.VatBase[i] == 0) return;
  const double rounded = app::RoundReal(state.VatBase[i], 0);
  state.VatTax[i] = state.VatTax[i] * (rounded / state.VatBase[i]);
}

void CloseVatReturn(EvaluationState& s) {
  auto& t = s.VatTax;
  // Must precede the rounding, which would scale the tax of 35 and 76.
  t[36] = t[36] + t[35];
  t[80] = t[80] + t[76];
  t[75] = t[72] + t[79];
  for (int k : kRoundedBoxes) RoundVatBox(s, k);
  t[84] = t[50] + t[86] + t[36] + t[80] + t[92] + t[93] + t[94] + t[65];
  t[83] = t[84] - t[66] - t[61] - t[62] - t[63] - t[64] - t[59] - t[39];
}

bool ComputeVatReturn(db::Dataset& postings, db::Table& accounts, app::ProgressReporter& progress,
                      app::ErrorList& errors, EvaluationState& state) {
  errors.clear();
  errors.addLine("Umsatzsteuervoranmeldung:");
  errors.addLine(std::string(25, '='));
  state.VatBase.fill(0);
  state.VatTax.fill(0);
  if (!accounts.isOpen()) accounts.open();
  AccountIndex index(accounts);
  VatAccumulator accumulator(state, index, errors);
  bool complete = false;
  {
    // The block ends the progress scope before finish() can show the error list.
    app::ProgressScope scope(progress, "Umsatzsteuer wird berechnet ...");
    complete = scanPostings(postings, scope, [&](const ScannedPosting& p) { accumulator.add(p); });
  }
  accumulator.finish();
  CloseVatReturn(state);
  if (!complete) {
    errors.addLine("Abbruch durch Benutzer");
    errors.show();
  }
  state.VatComplete = complete;
  return complete;
}
}  // namespace bex::evaluation
