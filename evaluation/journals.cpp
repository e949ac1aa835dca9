/*
 * Builds and opens the queries behind the account journal, the posting journal and the list of
 * balances. Sort indexes and typed account numbers are turned into SQL pieces here, with a
 * fallback for values out of range. For the balance list, RefreshBalanceList() first computes the
 * balances into KONTEN and then has openBalanceList() read them back.
 */
#include "evaluation/journals.h"

#include <array>
#include <charconv>

#include "app/strings.h"
#include "evaluation/balances.h"
#include "evaluation/postings.h"
#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
// The position is the sort index, so the order must match the choices offered to the user; the
// first entry is also the fallback.
constexpr std::array<const char*, 5> kJournalOrder = {"Buchungsnummer", "Datum", "Haben", "Soll", "Buchungstext"};
// Names sort in German order (Ä with A), as every list of names does.
constexpr std::array<const char*, 3> kBalanceOrder = {"Kontonummer", "Kontobezeichnung COLLATE GERMAN",
                                                      "Anfangsbestand"};

std::string orderTerm(const std::string& field) {
  return field == "Buchungstext" ? field + " COLLATE GERMAN" : field;
}

std::string trimmed(const std::string& text) { return bex::trimmed(text, " \t\r\n"); }

// SUM over no rows is null in SQL, so a period without postings adds up to 0.0.
double sumValue(const db::Query& query, const char* name) {
  const db::Field& f = query.fieldByName(name);
  return f.isNull() ? 0.0 : f.asFloat();
}
}  // namespace

// An index outside 0 to 4, such as the -1 of an empty selection, sorts by Buchungsnummer.
std::string journalOrderField(int sortIndex) {
  if (sortIndex < 0 || sortIndex >= static_cast<int>(kJournalOrder.size())) return kJournalOrder[0];
  return kJournalOrder[sortIndex];
}

// Keeps three cases apart: blank text is not entered, " 1200 " is entered with number 1200, and
// "12a" is entered without a number.
JournalAccount journalAccount(const std::string& text) {
  JournalAccount account;
  const std::string t = trimmed(text);
  account.entered = !t.empty();
  if (!account.entered) return account;
  std::int32_t n = 0;
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  // from_chars does not accept a leading plus, so it is skipped by hand; a lone "+" then leaves
  // nothing to read and gives no number.
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, n);
  // ptr must have reached the end, which turns away "12a", and ec catches a number too large for
  // 32 bits.
  if (ec == std::errc() && ptr == end && begin != end) account.number = n;
  return account;
}

void openAccountJournal(db::Query& query, const std::string& dataDir, const JournalAccount& account,
                        const std::string& periodCondition, const std::string& orderField) {
  const std::string p = trimmed(periodCondition);
  std::string where;
  // Text that is no number gets the condition 0=1, so the journal comes up empty instead of
  // listing every posting as it does for a blank field.
  if (account.entered) {
    // A tax account also booked directly (the output-tax account debited by the
    // payment) lists both kinds of rows; each part in brackets so the period
    // holds for all of them.
    where = account.number ? "(Soll=?1 OR Haben=?1 OR USTSollKonto=?1 OR USTHabenKonto=?1)" : "(0=1)";
    if (!p.empty()) where += " AND (" + p + ")";
  } else if (!p.empty()) {
    where = "(" + p + ")";
  }
  std::string sql = "SELECT * FROM Buchung";
  if (!where.empty()) sql += " WHERE " + where;
  sql += " ORDER BY " + orderTerm(orderField);
  query.close();
  query.setDirectory(dataDir);
  query.setSql(sql);
  // The parameter is set only when the statement contains ?1. The test asks whether there is a
  // number, not whether it is nonzero, so account 0 is looked up too.
  if (account.number) {
    query.setParams({db::Value{std::int64_t{*account.number}}});
  } else {
    query.setParams({});
  }
  query.open();
}

// Here periodWhere is a complete clause with its own WHERE, or empty for all postings, unlike the
// bare condition openAccountJournal() takes.
void openPostingJournal(db::Query& query, const std::string& dataDir, const std::string& periodWhere,
                        const std::string& orderField) {
  query.close();
  query.setDirectory(dataDir);
  query.setSql("SELECT * FROM Buchung " + periodWhere + " ORDER BY " + orderTerm(orderField));
  query.setParams({});
  query.open();
}

// Takes the same clause as openPostingJournal(), so that the sums cover the very rows listed.
PostingSums postingSums(const std::string& dataDir, const std::string& periodWhere) {
  db::Query sums(dataDir);
  sums.setSql("Select SUM(Brutto) AS Summe1, SUM(USTBetrag) AS Summe2 FROM Buchung\n" + periodWhere);
  sums.open();
  return {sumValue(sums, "Summe1"), sumValue(sums, "Summe2")};
}

// The blanks at both ends matter, since the piece is set between the table name and ORDER BY
// without further spacing. Any other group lists all accounts.
std::string accountGroupFilter(int group) {
  switch (group) {
    case 1: return " WHERE Ebene0<4 ";
    case 2: return " WHERE Ebene0=4 ";
    case 3: return " WHERE Ebene0=5 ";
    default: return "";
  }
}

std::string balanceListOrder(int sortIndex) {
  if (sortIndex < 0 || sortIndex >= static_cast<int>(kBalanceOrder.size())) sortIndex = 0;
  return std::string("ORDER BY ") + kBalanceOrder[sortIndex];
}

std::string balanceListStatement(int group, int sortIndex) {
  return "Select * FROM KONTEN " + accountGroupFilter(group) + balanceListOrder(sortIndex);
}

bool RefreshBalanceList(db::Query& accounts, const std::string& dataDir, const std::optional<PeriodRange>& period,
                        int group,
                        int sortIndex, app::ProgressReporter& progress, app::ErrorList& errors,
                        EvaluationState& state) {
  // The old list is closed before its table is rewritten, and the directory is set here because
  // openBalanceList() does not set it.
  accounts.close();
  accounts.setDirectory(dataDir);
  bool complete = true;
  // A read that fails is said so: an empty list would look like a book without postings.
  try {
    db::Query postings;
    openPeriodPostings(postings, dataDir, period, {}, PostingColumns::Evaluated);
    {
      // The block ends the table's life before the list is opened on the same KONTEN.
      db::Table konten(dataDir, "KONTEN");
      complete = ComputeAccountBalances(postings, konten, progress, errors, state);
    }
    openBalanceList(accounts, group, sortIndex);
  } catch (const Error& e) {
    // Closed before the error goes on, so the caller is not left with a half-opened list.
    accounts.close();
    throw Error(std::string(kBalanceListUnread) + "\n" + e.what());
  }
  // False means the run was cut short; the list is open all the same, on balances that are not all
  // computed.
  return complete;
}

// Can be called alone to change group or sorting, as it reads the stored balances without
// computing them; the query must already have its directory.
void openBalanceList(db::Query& accounts, int group, int sortIndex) {
  accounts.close();
  accounts.setSql(balanceListStatement(group, sortIndex));
  accounts.setParams({});
  accounts.open();
}
}  // namespace bex::evaluation
