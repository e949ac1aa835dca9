#pragma once
// The statements behind the journals and the balance list: which postings a
// journal lists in which order, the period's gross and tax sums, and the
// accounts a balance list shows. Period conditions come from PeriodWhere (day
// numbers only); an account number typed by the user travels as a parameter.
#include <cstdint>
#include <optional>
#include <string>

#include "evaluation/period.h"

namespace bex::db {
class Dataset;
class Query;
}  // namespace bex::db

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::evaluation {
struct EvaluationState;

// The order fields of CB_Sort in both journals: "nach Belegnummer", "nach
// Datum", "nach Habenkonto", "nach Sollkonto", "nach Buchungstext". An index
// outside the list gives Buchungsnummer.
std::string journalOrderField(int sortIndex);

// The account a journal is restricted to, from the text of TSoll.
struct JournalAccount {
  bool entered = false;           // the trimmed text is not empty
  std::optional<std::int32_t> number;  // none when the text is no whole number
};
JournalAccount journalAccount(const std::string& text);

// "SELECT * FROM Buchung" restricted to the account (as debit, credit or tax
// account, the number bound as ?1) and to the period condition (written
// without WHERE), each part in its own brackets, then "ORDER BY " + order.
// An entered text that is no number lists no postings. Opens query in dataDir;
// throws the engine's bex::Error.
void openAccountJournal(db::Query& query, const std::string& dataDir, const JournalAccount& account,
                        const std::string& periodCondition, const std::string& orderField);

// "SELECT * FROM Buchung" + " " + periodWhere (with its WHERE) + " ORDER BY " + order.
void openPostingJournal(db::Query& query, const std::string& dataDir, const std::string& periodWhere,
                        const std::string& orderField);

// The period's gross (Summe1, of Brutto) and tax total (Summe2, of USTBetrag);
// the sums of no rows are 0.
struct PostingSums {
  double gross = 0;
  double tax = 0;
};
// periodWhere with its WHERE, or empty.
PostingSums postingSums(const std::string& dataDir, const std::string& periodWhere);

// The balance list's account filter of a group: 0 all, 1 general ledger,
// 2 debtors, 3 creditors; any other value is all.
std::string accountGroupFilter(int group);
// "ORDER BY " + Kontonummer, Kontobezeichnung or Anfangsbestand by CB_Sort's
// item ("nach Kontonummer", "nach Kontobezeichnung", "nach Kontosaldo").
std::string balanceListOrder(int sortIndex);
// "Select * FROM KONTEN " + filter + order.
std::string balanceListStatement(int group, int sortIndex);
// Opens accounts (directory already set) on balanceListStatement; throws the engine's bex::Error.
void openBalanceList(db::Query& accounts, int group, int sortIndex);

inline constexpr const char* kBalanceListUnread = "Die Saldenliste kann nicht erstellt werden:";

// The balances of the period (none: the whole year) into every account's
// Anfangsbestand, then accounts := the group's accounts in the order. A journal
// or chart that cannot be read leaves accounts closed and throws bex::Error:
// kBalanceListUnread, a line break and the engine's message. Returns false
// after a cancelled balance run (recorded in state).
bool RefreshBalanceList(db::Query& accounts, const std::string& dataDir, const std::optional<PeriodRange>& period,
                        int group,
                        int sortIndex, app::ProgressReporter& progress, app::ErrorList& errors,
                        EvaluationState& state);
}  // namespace bex::evaluation
