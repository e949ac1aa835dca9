#pragma once
// Gross, net and tax of one posting from the amount typed and the chosen rate.
// Gross and net are rounded to cents the way amounts are shown (15 significant
// digits, then half away from zero: net 2.50 at 19 % gives gross 2.98) and the
// tax is their difference, so net + tax = gross to the cent.
#include <string>

namespace bex::posting {

inline constexpr const char* kInvalidRate =
    "Der gewählte Steuersatz ist ungültig! Die Buchung wird nicht übernommen!";
inline constexpr const char* kInvalidAmount =
    "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!";

struct VatSplit {
  double Brutto = 0;
  double Netto = 0;
  double USTBetrag = 0;
};

// amount is gross (isNet false) or net; ratePercent as the rate row holds it
// (19 for 19 %). Throws bex::Error kInvalidRate when 1 + rate is not above 0,
// kInvalidAmount when the amount or a result is not a finite number or
// too large to be held to the cent (10^13 and above).
VatSplit SplitAmount(double amount, bool isNet, double ratePercent);

// The other amount as the entry panel previews it, with two decimals: the net
// of a gross amount, the gross of a net one; "???" for an empty amount text and
// for a rate or amount no posting could take.
std::string PreviewAmount(const std::string& amountText, bool isNet, double ratePercent);

}  // namespace bex::posting
