/*
 * Loads a year's account numbers, rate keys and tax accounts into sets, then tests finished
 * posting rows against those sets without going back to the database. Rules shared with the
 * posting check signal by throwing, so refusalOf turns their Error into a message and both kinds
 * of rule end in the same field-and-message result. The first refusal ends the check, so the order
 * of the tests decides which field is named when a row breaks several.
 */
#include "posting/imported_posting_check.h"

#include <cmath>

#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/posting_check.h"
#include "posting/vat_split.h"

namespace bex::posting {
namespace {
// Whole cents, halves rounded away from zero, so that sums compare exactly: 119.00 and 100.00 give
// 11900 - 10000 = 1900, the cents of a 19.00 tax.
std::int64_t cents(double amount) { return std::llround(amount * 100.0); }

// The message of a shared rule that refuses, or nothing.
template <typename Rule>
std::optional<std::string> refusalOf(Rule&& rule) {
  try {
    rule();
  } catch (const Error& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// The amount as the entry panel would take it; the split's own refusal otherwise.
std::optional<std::string> amountRefusal(double amount) {
  return refusalOf([&] { SplitAmount(amount, false, 0); });
}

template <typename Read>
void readColumn(db::Query& q, const char* sql, Read&& read) {
  q.close();
  q.setSql(sql);
  q.open();
  for (q.first(); !q.eof(); q.next()) read(q);
  q.close();
}
}  // namespace

PostingRules ReadPostingRules(const std::string& yearDir, std::int32_t fiscalYear) {
  PostingRules r;
  r.fiscalYear = fiscalYear;
  db::Query q(yearDir);
  readColumn(q, "SELECT Kontonummer FROM KONTEN", [&](db::Query& row) { r.accounts.insert(row.field(0).asInteger()); });
  readColumn(q, "SELECT MwSt_Satz, Steuerkonto FROM MWST", [&](db::Query& row) {
    r.rateKeys.insert(row.field(0).asInteger());
    // A rate without a tax account still counts as a valid key; it just adds nothing to
    // taxAccounts.
    if (!row.field(1).isNull() && row.field(1).asInteger() > 0) r.taxAccounts.insert(row.field(1).asInteger());
  });
  return r;
}

std::optional<PostingRefusal> CheckCompletePosting(const TPostingRow& row, const PostingRules& rules) {
  auto refuse = [](const char* field, std::string message) {
    return std::optional<PostingRefusal>(PostingRefusal{field, std::move(message)});
  };
  if (row.Brutto == 0) return refuse("Brutto", kNoAmount);
  if (auto why = amountRefusal(row.Brutto)) return refuse("Brutto", *why);
  if (auto why = amountRefusal(row.Netto)) return refuse("Netto", *why);
  if (auto why = refusalOf([&] { RequireWholeDocumentNumber(row); })) return refuse("Buchungsnummer", *why);
  if (row.Datum <= 0) return refuse("Datum", kNoDate);
  if (auto why = refusalOf([&] { RequireInFiscalYear(rules.fiscalYear, row.Datum); })) return refuse("Datum", *why);

  // The tax has the sign of the amount and is at most all of it.
  const std::int64_t gross = cents(row.Brutto);
  const std::int64_t net = cents(row.Netto);
  // A gross of -11900 with a net of -10000 passes. The test for 0 is needed because a negative
  // gross and a zero net both count as "not above 0" in the sign comparison.
  if ((gross > 0) != (net > 0) || net == 0 || std::llabs(net) > std::llabs(gross))
    return refuse("Netto", kNetNotWithinGross);
  const std::int64_t tax = cents(row.USTBetrag);
  if (tax != gross - net) return refuse("USTBetrag", kTaxNotGrossMinusNet);
  if (row.MwSt != 0 && !rules.rateKeys.count(row.MwSt)) return refuse("MwSt", kInvalidRate);

  if (row.USTSollKonto > 0 && row.USTHabenKonto > 0) return refuse("USTHabenKonto", kTaxAccountOnBothSides);
  // 0 stands for no tax account. A negative number slips past the both-sides test above and is
  // refused here, since it is looked up like any other.
  for (const auto& [field, account] : {std::pair{"USTSollKonto", row.USTSollKonto}, {"USTHabenKonto", row.USTHabenKonto}})
    if (account != 0 && (!rules.taxAccounts.count(account) || !rules.accounts.count(account)))
      return refuse(field, kNotATaxAccount);
  if (auto why = refusalOf([&] { RequireTaxAccount(row); })) return refuse("USTBetrag", *why);

  if (!rules.accounts.count(row.Soll)) return refuse("Soll", kNoDebitAccount);
  if (!rules.accounts.count(row.Haben)) return refuse("Haben", kNoCreditAccount);
  if (row.Soll == row.Haben) return refuse("Haben", kSameAccounts);
  return std::nullopt;
}

}  // namespace bex::posting
