#pragma once
// The rules a posting row keeps when it arrives complete from outside (a
// foreign table) instead of being typed into a posting form: what the forms'
// check guarantees of every row it lets through, asked of the row as it
// stands. Nothing is derived here; a row that breaks a rule is refused with
// the field at fault, so that the caller can name row, field and value.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "posting/posting_row.h"

namespace bex::posting {

inline constexpr const char* kNoDate = "Die Buchung hat kein Datum! Die Buchung wird nicht übernommen!";
inline constexpr const char* kNetNotWithinGross =
    "Der Nettobetrag passt nicht zum Bruttobetrag! Die Buchung wird nicht übernommen!";
inline constexpr const char* kTaxNotGrossMinusNet =
    "Der Steuerbetrag ist nicht Brutto minus Netto! Die Buchung wird nicht übernommen!";
inline constexpr const char* kTaxAccountOnBothSides =
    "Die Buchung hat ein Steuerkonto im Soll und im Haben! Die Buchung wird nicht übernommen!";
inline constexpr const char* kNotATaxAccount =
    "Das Steuerkonto gehört zu keinem Steuersatz! Die Buchung wird nicht übernommen!";

// What the rules look up in the year: read once, asked for every row.
struct PostingRules {
  std::int32_t fiscalYear = 0;
  std::set<std::int32_t> accounts;     // Kontonummer of KONTEN
  std::set<std::int32_t> taxAccounts;  // Steuerkonto of the MWST rates that have one
  std::set<std::int32_t> rateKeys;     // MwSt_Satz of MWST
};
// Reads the sets from the year directory. Throws the engine's bex::Error.
PostingRules ReadPostingRules(const std::string& yearDir, std::int32_t fiscalYear);

struct PostingRefusal {
  std::string field;  // the field of the posting row at fault
  std::string message;
};

// The first rule the row breaks, in the order the posting forms test them:
// the amount (not 0, finite, below 10^13), the document number (whole, up to
// 2147483647), the date (there, inside the fiscal year), net against gross
// (same sign, not above it), the tax (gross minus net to the cent), the rate
// key (0 or one of MWST), the tax account (one side only, a rate's tax
// account, required for a tax), the debit account, the credit account and
// their difference. The rules the posting check has as well are its own
// (posting_check.h). Nothing when the row keeps them all. Brutto and Netto
// are expected in cents already, as stored rows hold them.
std::optional<PostingRefusal> CheckCompletePosting(const TPostingRow& row, const PostingRules& rules);

}  // namespace bex::posting
