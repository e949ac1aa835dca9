#pragma once
// What one run of the program knows about its evaluations: the VAT-return boxes
// of the last computation, the caption of the period evaluated last, the two
// print switches of the VAT form, and whether the last balance and VAT runs
// went through to the end. A cancelled run leaves partial values; whoever shows
// or prints them must say so, which is why completeness travels with them.
#include <array>
#include <cstdint>
#include <string>

namespace bex::evaluation {
inline constexpr int kVatBoxCount = 101;  // box numbers 0 .. 100

struct EvaluationState {
  std::array<double, kVatBoxCount> VatBase{};  // per box: the sum of the postings' Netto
  std::array<double, kVatBoxCount> VatTax{};   // per box: the sum of their USTBetrag, then rounded and summed
  std::string PeriodText;                      // caption of the period most recently evaluated ("ZEITRAUM")
  bool SuppressZero = false;                   // zero VAT values give the empty text
  std::int16_t CorrectedFlag = 0;              // 1: corrected return ("BERICHTIGT")
  bool BalancesComplete = true;                // false after a cancelled balance run
  bool VatComplete = true;                     // false after a cancelled VAT run
};

// The one state of the run; the forms read and write it, core takes it by reference.
EvaluationState& CurrentEvaluation();
}  // namespace bex::evaluation
