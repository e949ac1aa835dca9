/*
 * Turns the typed texts of a posting form or the cash book into a completed posting row, or
 * refuses them by throwing. PostingCheck and CashBookCheck follow the same path: drop an empty
 * entry, number and date the row, look up the rate, split the amount, then settle tax account and
 * accounts. The SQL look-ups share the caller's one query, so a new look-up replaces the result of
 * the one before. The rate cursor carries the chosen rate from SelectedRate to the later reads of
 * percentage and tax account.
 */
#include "posting/posting_check.h"

#include <cmath>

#include "app/numbers.h"
#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/intl/regional_settings.h"
#include "posting/numbering.h"
#include "posting/vat_split.h"

namespace bex::posting {
namespace {
using bex::app::StrToRealLoose;
using bex::app::TrimStr;

// The range test stands before the cast: "99999999999" gives nothing instead of a wrapped number
// that could match some other account.
std::optional<std::int32_t> accountNumber(std::string_view text) {
  const std::string trimmed = TrimStr(text);
  auto n = db::parseIntegerText(trimmed);
  if (!n || trimmed.empty() || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*n);
}

double fieldFloat(const db::Dataset& d, const char* name) { return d.fieldByName(name).asFloat(); }
std::int32_t fieldInt(const db::Dataset& d, const char* name) { return d.fieldByName(name).asInteger(); }

// The account's own rate decides whether it carries tax: a known key with a rate above 0.
bool carriesTax(const CheckLookups& l, std::string_view account) {
  // The order is fixed: AccountTaxRate reads Steuersatz from the row that AccountExists has just
  // left in the query.
  if (!AccountExists(l.query, account, l.columns)) return false;
  double percent = 0;
  return AccountTaxRate(l.query, percent) >= 0 && percent > 0;
}

std::int32_t dateOf(const std::string& text) {
  if (TrimStr(text).empty()) return db::toDayNumber(intl::today());
  auto date = intl::parseDate(text);
  if (!date) throw Error("'" + text + "' ist kein gültiges Datum");
  return db::toDayNumber(*date);
}

void numberIfMissing(const CheckLookups& l, TPostingRow& row, CheckVariant variant) {
  // Everything below 1 counts as missing, so 0.5 and -3 are replaced just like 0, while 12.5 is
  // kept for RequireWholeDocumentNumber to refuse.
  if (row.Buchungsnummer >= 1) return;
  row.Buchungsnummer = variant == CheckVariant::Template ? NextMacroNumber(l.query) : NextDocumentNumber(l.query);
}

void storeSplit(TPostingRow& row, const VatSplit& s) {
  row.Brutto = s.Brutto;
  row.Netto = s.Netto;
}

// The entry still mirrors the reversed row exactly: swapped accounts, its gross
// amount in gross mode and its rate.
bool mirrorsReversed(const PostingEntry& e, std::int32_t rateKey) {
  // An unreadable account text gives an empty optional, which equals no account number. The gross
  // amounts are compared as text with two decimals, so a typed "2.98" matches a stored 2.98
  // whatever their binary remainders are.
  if (!e.Reversed) return false;
  const TPostingRow& r = *e.Reversed;
  return accountNumber(e.TSoll) == r.Haben && accountNumber(e.THaben) == r.Soll && e.CB_Br_Ne == 0 &&
         rateKey == r.MwSt && bex::app::FormatReal(StrToRealLoose(e.Betrag), 2) == bex::app::FormatReal(r.Brutto, 2);
}

void requireAccounts(const CheckLookups& l, std::string_view debit, std::string_view credit) {
  if (!AccountExists(l.query, debit, l.columns)) throw Error(kNoDebitAccount);
  if (!AccountExists(l.query, credit, l.columns)) throw Error(kNoCreditAccount);
  // Compared as numbers, not as texts: "01200" and "1200" are the same account.
  if (accountNumber(debit) == accountNumber(credit)) throw Error(kSameAccounts);
}
}  // namespace

bool AccountExists(db::Query& query, std::string_view text, AccountColumns columns) {
  auto number = accountNumber(text);
  if (!number) return false;
  query.close();
  query.setSql(columns == AccountColumns::All
                   ? "SELECT * FROM KONTEN WHERE Kontonummer = ?"
                   : "SELECT Kontonummer, Kontobezeichnung, Steuersatz FROM KONTEN WHERE Kontonummer = ?");
  query.setParams({db::Value{std::int64_t{*number}}});
  query.open();
  return query.recordCount() == 1;
}

std::int16_t AccountTaxRate(db::Query& query, double& percent) {
  // The key is read before the query is closed, because the next statement replaces the account
  // row. A caller that still needs Kontobezeichnung must read it before this call.
  const auto key = static_cast<std::int16_t>(query.fieldByName("Steuersatz").asInteger());
  query.close();
  query.setSql("SELECT MwSt_Satz, MwSt FROM MWST WHERE MwSt_Satz = ?");
  query.setParams({db::Value{std::int64_t{key}}});
  query.open();
  if (fieldInt(query, "MwSt_Satz") != key) return -1;
  percent = fieldFloat(query, "MwSt");
  return key;
}

std::int32_t SelectedRate(db::Query& query, db::Table& rates, int comboIndex) {
  query.close();
  query.setSql("SELECT * FROM MWST WHERE CB_Index = ?");
  query.setParams({db::Value{std::int64_t{comboIndex}}});
  query.open();
  const std::int32_t key = fieldInt(query, "MwSt_Satz");
  rates.locate("MwSt_Satz", db::Value{std::int64_t{key}});
  return key;
}

std::optional<int> RateIndexForTaxAccount(db::Query& query, db::Table& rates, std::int32_t taxAccount) {
  query.close();
  // In SQL an equality never matches NULL, so rates with an empty Steuerkonto need the extra
  // condition when 0 is searched for.
  query.setSql("SELECT * FROM MWST WHERE Steuerkonto = ?" + std::string(taxAccount == 0 ? " OR Steuerkonto IS NULL" : ""));
  query.setParams({db::Value{std::int64_t{taxAccount}}});
  query.open();
  if (query.isEmpty()) return std::nullopt;
  const int index = fieldInt(query, "CB_Index");
  rates.locate("MwSt_Satz", db::Value{std::int64_t{fieldInt(query, "MwSt_Satz")}});
  return index;
}

std::optional<int> RateIndexForRow(db::Query& query, db::Table& rates, std::int32_t key, const TPostingRow& row) {
  if (key != 0) {
    if (!rates.locate("MwSt_Satz", db::Value{std::int64_t{key}})) return std::nullopt;
    return fieldInt(rates, "CB_Index");
  }
  // Key 0 says nothing about the rate, so the row's tax account has to identify it. With a first
  // rate of 0 %, a tax of 19 and USTSollKonto 1576, the search runs for 1576. The credit side is
  // asked first, and without tax the search runs for 0.
  rates.first();
  std::int32_t taxAccount = 0;
  if (fieldFloat(rates, "MwSt") == 0 && row.USTBetrag != 0)
    taxAccount = row.USTHabenKonto != 0 ? row.USTHabenKonto : row.USTSollKonto;
  return RateIndexForTaxAccount(query, rates, taxAccount);
}

std::string OutsideFiscalYear(std::int32_t year) {
  return "Das Datum liegt nicht im Buchungsjahr " + std::to_string(year) + "! Die Buchung wird nicht übernommen!";
}

// A fraction or a number beyond 32 bits would count as 0 as the maximum, and the numbering would start again at 1.
void RequireWholeDocumentNumber(const TPostingRow& row) {
  const double n = row.Buchungsnummer;
  // 12.5 fails because its floor is 12, and 2147483648 because it exceeds the limit. Numbers below
  // 1 pass here; both checks replace those first through numberIfMissing.
  if (n != std::floor(n) || n > 2147483647.0) throw Error(kBadDocumentNumber);
}

void RequireInFiscalYear(std::int32_t fiscalYear, std::int32_t day) {
  if (fiscalYear != 0 && db::fromDayNumber(day).year != fiscalYear) throw Error(OutsideFiscalYear(fiscalYear));
}

void RequireTaxAccount(const TPostingRow& row) {
  if (row.USTBetrag != 0 && row.USTSollKonto == 0 && row.USTHabenKonto == 0) throw Error(kNoTaxAccount);
}

bool HasPostingInput(const PostingEntry& e) {
  // One filled value is enough. Date, rate and gross or net choice do not count as input, so a
  // form showing only those is dropped.
  return !(TrimStr(e.THaben).empty() && TrimStr(e.TSoll).empty() && StrToRealLoose(e.Betrag) == 0 &&
           TrimStr(e.DBLookupCombo4).empty());
}

bool HasCashEntryInput(const CashEntry& e) {
  return !(TrimStr(e.TKonto).empty() && StrToRealLoose(e.TEinnahme) == 0 && StrToRealLoose(e.TAusgabe) == 0 &&
           TrimStr(e.Buchungstext).empty());
}

CheckResult PostingCheck(const CheckLookups& l, const PostingEntry& e, TPostingRow& row, CheckVariant variant) {
  if (!l.rates.isOpen()) throw SilentAbort();
  if (!HasPostingInput(e)) return CheckResult::Drop;
  const double amount = StrToRealLoose(e.Betrag);
  // Refused before numbering, so an entry without an amount leaves the row untouched.
  if (amount == 0) throw Error(kNoAmount);
  numberIfMissing(l, row, variant);
  RequireWholeDocumentNumber(row);
  if (variant != CheckVariant::Template) {
    row.Datum = dateOf(e.DateEdit1);
    RequireInFiscalYear(l.fiscalYear, row.Datum);
  }
  // The split form has already placed the cursor on its rate. Moving it here would lose that rate
  // before the percentage is read.
  if (variant != CheckVariant::Split) SelectedRate(l.query, l.rates, e.CB_MwSt);
  const double percent = fieldFloat(l.rates, "MwSt");
  storeSplit(row, SplitAmount(amount, e.CB_Br_Ne == 1, percent));
  // For the split variant this is the first move of the cursor, so it must follow the reading of
  // the percentage. The row then gets the key of the combo position, even if the amounts were
  // split with another rate.
  row.MwSt = SelectedRate(l.query, l.rates, e.CB_MwSt);
  bool reversal = false;
  if (variant == CheckVariant::Posting) {
    // The tax is the difference of the two stored amounts, so net and tax add up to gross again.
    row.USTBetrag = bex::app::RoundToCents(row.Brutto - row.Netto);
    // Both cleared first: a row checked again never carries a tax account on each side.
    row.USTSollKonto = 0;
    row.USTHabenKonto = 0;
    // The tax account belongs to the chosen rate. The accounts' own rates only decide below
    // whether it is used and on which side.
    const std::int32_t taxAccount = fieldInt(l.rates, "Steuerkonto");
    reversal = mirrorsReversed(e, row.MwSt);
    if (reversal) {
      const TPostingRow& r = *e.Reversed;
      // The amounts are copied rather than kept from the split above, so they still cancel the
      // reversed row if the percentage of its rate has changed since.
      row.Brutto = r.Brutto;
      row.Netto = r.Netto;
      row.USTBetrag = r.USTBetrag;
      row.USTSollKonto = r.USTHabenKonto;
      row.USTHabenKonto = r.USTSollKonto;
    } else if (carriesTax(l, e.THaben)) {
      row.USTHabenKonto = taxAccount;
    } else if (carriesTax(l, e.TSoll)) {
      row.USTSollKonto = taxAccount;
    }
  }
  requireAccounts(l, e.TSoll, e.THaben);
  // A reversal undoes exactly what the reversed row booked, also an old row's tax without account.
  if (variant == CheckVariant::Posting && !reversal) RequireTaxAccount(row);
  // Accounts and text are written after the last possible refusal, so a refused row keeps its
  // earlier ones. The optionals hold a value because requireAccounts has found both numbers.
  row.Soll = *accountNumber(e.TSoll);
  row.Haben = *accountNumber(e.THaben);
  row.Buchungstext = firstCharacters(e.DBLookupCombo4, 60);
  return CheckResult::Store;
}

CheckResult CashBookCheck(const CheckLookups& l, const CashEntry& e, std::int32_t cashBookAccount, TPostingRow& row) {
  if (!l.rates.isOpen()) throw SilentAbort();
  if (!HasCashEntryInput(e)) return CheckResult::Drop;
  const double expense = StrToRealLoose(e.TAusgabe);
  const double income = StrToRealLoose(e.TEinnahme);
  const bool isIncome = income != 0;
  const double amount = isIncome ? income : expense;
  if (amount == 0) throw Error(kNoAmount);
  numberIfMissing(l, row, CheckVariant::Posting);
  RequireWholeDocumentNumber(row);
  row.Datum = dateOf(e.DateEdit1);
  RequireInFiscalYear(l.fiscalYear, row.Datum);
  SelectedRate(l.query, l.rates, e.CB_MwSt);
  // The cash book has no net mode: the typed amount is taken as gross.
  storeSplit(row, SplitAmount(amount, false, fieldFloat(l.rates, "MwSt")));
  row.MwSt = SelectedRate(l.query, l.rates, e.CB_MwSt);
  row.USTBetrag = bex::app::RoundToCents(row.Brutto - row.Netto);
  row.USTSollKonto = 0;
  row.USTHabenKonto = 0;
  if (!AccountExists(l.query, e.TKonto, AccountColumns::All)) throw Error(kNoCounterAccount);
  // No other query may come between AccountExists and this call, which reads the counter account's
  // Steuersatz from the query.
  double percent = 0;
  if (AccountTaxRate(l.query, percent) >= 0 && percent > 0) {
    (isIncome ? row.USTHabenKonto : row.USTSollKonto) = fieldInt(l.rates, "Steuerkonto");
  }
  const std::int32_t counter = *accountNumber(e.TKonto);
  row.Soll = isIncome ? cashBookAccount : counter;
  row.Haben = isIncome ? counter : cashBookAccount;
  // Soll and Haben are already written when this or the next refusal throws, unlike in
  // PostingCheck.
  if (counter == cashBookAccount) throw Error(kSameAccounts);
  RequireTaxAccount(row);
  row.Buchungstext = firstCharacters(e.Buchungstext, 60);
  return CheckResult::Store;
}

}  // namespace bex::posting
