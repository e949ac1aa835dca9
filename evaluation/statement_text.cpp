/*
 * Builds the lines and sums of a profit and loss statement or a balance sheet by walking from
 * positions through account kinds and sub-kinds down to the accounts. ReportPositions starts the
 * walk; each level runs the next one for its current row, adds up the sums and copies the lines
 * from below before the next row clears them. Account lines gather in m_buffer, and the account
 * reads of the walk share the query m_ebene4. The walk notes the accounts it counts in m_reached,
 * so unreachedAccountLines makes sense only after the walks for a statement are done.
 */
#include "evaluation/statement_text.h"

#include <string>
#include <utility>

#include "app/numbers.h"
#include "app/strings.h"
#include "app/table_helpers.h"
#include "evaluation/account_nature.h"
#include "platform/base/error.h"
#include "platform/db/field.h"

namespace bex::evaluation {
namespace {

// The fields of KONTEN a selection reads, looked up once per selection.
struct AccountFields {
  // Needs an open query. The references follow its current row, so one object serves a whole loop,
  // but a new selection needs a new object.
  explicit AccountFields(db::Query& q)
      : query(q),
        number(q.fieldByName("Kontonummer")),
        name(q.fieldByName("Kontobezeichnung")),
        balance(q.fieldByName("Anfangsbestand")) {}
  bool creditSide() const { return AccountIsCreditSide(query); }
  // The seven blanks indent accounts below the headings, which start at 1, 3 or 5.
  std::string label() const { return std::string(7, ' ') + number.asText() + " " + name.asText(); }

  db::Query& query;
  db::Field& number;
  db::Field& name;
  db::Field& balance;
};

// The code of the current hierarchy row. Only the integer read from the code
// field enters a condition; an empty one would leave it incomplete.
int rowCode(const db::Query& row, const char* codeField, const char* textField, const char* table) {
  const db::Field& code = row.fieldByName(codeField);
  // Tests for null and not for 0, because 0 is a real code: the position Betriebsergebnis can have
  // Bilanzpos 0.
  if (code.isNull()) {
    throw Error("Die Zeile „" + row.fieldByName(textField).asText() + "“ der Tabelle " + table +
                " hat keinen Code.");
  }
  return code.asInteger();
}

bool isSelection(AccountSelection s, int level, int code) { return s.level == level && s.code == code; }

// Aligns right by cutting from the left: "390.00" after ten blanks has 16 characters, and the last
// 14 are kept. Ten blanks suffice for width 14, since the shortest amount, "0.00", has four
// characters. Width 13 holds amounts up to 9999999999.99.
std::string amountPart(double amount, int width) { return app::RightStr(std::string(10, ' ') + app::FormatReal(amount, 2), width); }

}  // namespace

// src must be another list than dest, since a vector cannot insert a range of its own elements.
void AppendMemoLines(Lines& dest, const Lines& src) { dest.insert(dest.end(), src.begin(), src.end()); }

// Always 64 + 14 = 78 wide. "Finanzergebnis" with indent 1 takes 16 places with its blank, then 48
// dots follow; a longer text is cut so that the amounts stay in one column.
std::string HeadingLine(int indent, std::string_view text, double sum) {
  std::string part = std::string(static_cast<std::size_t>(indent), ' ') + std::string(text) + " ";
  return app::LeftStr(app::PadRightStr(part, ".", 64), 64) + amountPart(sum, 14);
}

// 63 + 13 = 76 wide, so account amounts end two places to the left of the heading amounts.
std::string AccountLine(std::string_view label, double amount) {
  return app::LeftStr(app::PadRightStr(std::string(label) + " ", ".", 63), 63) + amountPart(amount, 13);
}

StatementWalk::StatementWalk(std::string yearDir, StatementKind kind, AccountLineChoice choice)
    : m_yearDir(std::move(yearDir)), m_kind(kind), m_choice(choice) {
  // Uses the member, because the parameter has already been moved from.
  for (db::Query* q : {&m_ebene1, &m_ebene2, &m_ebene3, &m_ebene4}) q->setDirectory(m_yearDir);
}

// Throws only when the selection fails; an empty result is normal, and callers test for it.
// Conditions consist of fixed field names and integers.
void StatementWalk::select(db::Query& query, std::string_view table, const std::string& condition) {
  if (!app::SelectWhere(query, table, condition)) {
    throw Error("Die Tabelle " + std::string(table) + " des Buchungsjahres kann nicht gelesen werden.");
  }
}

std::string StatementWalk::accountCondition(AccountSelection s) const {
  std::string condition = "Ebene" + std::to_string(s.level) + "=" + std::to_string(s.code);
  // The class keeps out accounts that carry a hierarchy code but belong elsewhere. A debtor of
  // class 4 with Ebene3=19 would otherwise count twice in the balance sheet: here and in the
  // debtor totals.
  if (s.level != 0) condition += " AND Ebene0=" + std::to_string(m_class);
  return condition;
}

// Either way the lines are left in m_buffer, replacing those of the previous selection.
double StatementWalk::accountLevel(AccountSelection selection) {
  return m_kind == StatementKind::ProfitAndLoss ? ReportAccounts(selection) : ReportBalanceAccounts(selection);
}

// Sums one level for the parent's current row. Without rows of its own the level falls back to the
// accounts that carry the parent's code, and takes their lines even if level.shown is off. Hidden
// rows still count in the sum, but their lines are dropped.
double StatementWalk::hierarchyLevel(const Level& level, const std::string& condition, AccountSelection fallback,
                                     const std::function<double()>& rowSum, const Lines& rowLines) {
  double sum = 0;
  select(level.rows, level.table, condition);
  if (level.rows.isEmpty()) {
    sum = accountLevel(fallback);
    AppendMemoLines(level.lines, m_buffer);
    return sum;
  }
  for (level.rows.first(); !level.rows.eof(); level.rows.next()) {
    // Must come before rowLines is read: the call refills the list that rowLines refers to, using
    // the current row of level.rows.
    const double row = rowSum();
    sum += row;
    if (level.shown) {
      level.lines.emplace_back();
      level.lines.push_back(HeadingLine(level.indent, level.rows.fieldByName(level.textField).asText(), row));
      AppendMemoLines(level.lines, rowLines);
    }
  }
  return sum;
}

double StatementWalk::ReportPositions(int levels, int accountClass) {
  m_ebene1Lines.clear();
  // Must be set before the walk, since accountCondition reads it for each selection below the
  // class itself.
  m_class = accountClass;
  return hierarchyLevel({m_ebene1, "BILANZ", "Bilanztext", 1, true, m_ebene1Lines},
                        "ART=" + std::to_string(accountClass), {0, accountClass},
                        [&] { return ReportAccountKinds(levels); }, m_ebene2Lines);
}

double StatementWalk::ReportAccountKinds(int levels) {
  // Cleared for each position, or the kinds of the previous one would appear again under this
  // heading.
  m_ebene2Lines.clear();
  const int position = rowCode(m_ebene1, "Bilanzpos", "Bilanztext", "BILANZ");
  return hierarchyLevel({m_ebene2, "KO_ART", "Art des Kontos", 3, levels > 1, m_ebene2Lines},
                        "ART=" + std::to_string(position), {1, position},
                        [&] { return ReportSubKinds(levels); }, m_ebene3Lines);
}

double StatementWalk::ReportSubKinds(int levels) {
  m_ebene3Lines.clear();
  const int kind = rowCode(m_ebene2, "Kontenart", "Art des Kontos", "KO_ART");
  // Reads m_ebene3 only when called, once per row; at this point the sub-kinds are not selected
  // yet.
  const auto subKindAccounts = [&] {
    return accountLevel({3, rowCode(m_ebene3, "Unterordnung", "Unterordnungstext", "KO_UART")});
  };
  return hierarchyLevel({m_ebene3, "KO_UART", "Unterordnungstext", 5, levels > 2, m_ebene3Lines},
                        "KONTENART=" + std::to_string(kind), {2, kind}, subKindAccounts, m_buffer);
}

// firstLine is shared by the accounts and the totals of one selection, so the block gets one blank
// line in front, and none if it has no lines.
void StatementWalk::addAccountLine(bool& firstLine, const std::string& line) {
  if (firstLine) {
    m_buffer.emplace_back();
    firstLine = false;
  }
  m_buffer.push_back(line);
}

// Adds to m_buffer without clearing it, and leaves m_ebene4 on the selection, which ReportAccounts
// still needs for its record count.
double StatementWalk::walkAccounts(AccountSelection selection, bool signByNature, bool& firstLine) {
  double sum = 0;
  select(m_ebene4, "KONTEN", accountCondition(selection));
  if (m_ebene4.isEmpty()) return sum;
  const AccountFields account(m_ebene4);
  for (m_ebene4.first(); !m_ebene4.eof(); m_ebene4.next()) {
    const double balance = account.balance.asFloat();
    // allAccounts also lists zero balances, postedOnly leaves them out; with neither set no
    // account is listed, but the sum is the same.
    if (m_choice.allAccounts || (m_choice.postedOnly && balance != 0)) {
      addAccountLine(firstLine, AccountLine(account.label(), balance));
    }
    // The profit and loss takes each account by its own nature (revenues up,
    // expenses down), also where one selection mixes both.
    sum += !signByNature || account.creditSide() ? balance : -balance;
    m_reached.insert(account.number.asInteger());
  }
  return sum;
}

double StatementWalk::ReportAccounts(AccountSelection selection) {
  m_buffer.clear();
  bool firstLine = true;
  const double sum = walkAccounts(selection, true, firstLine);
  // Depends on the accounts found, not on the lines written.
  if (m_ebene4.recordCount() > 0) m_buffer.emplace_back();
  return sum;
}

double StatementWalk::ReportBalanceAccounts(AccountSelection selection) {
  m_buffer.clear();
  bool firstLine = true;
  bool addedLines = false;
  // Balances are added as they stand, without a sign by nature: an account with a balance against
  // its own side lowers the sum of its position.
  double sum = walkAccounts(selection, false, firstLine);
  const auto addTotals = [&](Side side, const char* creditorLabel, const char* debtorLabel) {
    for (const auto& [accountClass, label] : {std::pair{5, creditorLabel}, std::pair{4, debtorLabel}}) {
      double debit = 0;
      double credit = 0;
      // Both amounts are sums of parts that are not negative, so the test for > 0 below only
      // leaves out empty totals.
      sumBalancesOnSide(accountClass, debit, credit, side);
      const double amount = side == Side::Debit ? debit : credit;
      if (amount > 0) {
        addAccountLine(firstLine, AccountLine(std::string(8, ' ') + label, amount));
        sum += amount;
        addedLines = true;
      }
    }
  };
  // These codes take effect only at exactly this level. If kind 25 or 31 had sub-kinds in KO_UART,
  // the walk would go on to level 3 and never select it at level 2, and its addition would be
  // missing. Debtors of 238, -50 and 100 give 338 in debit for 19 and 50 in credit for 25.
  if (isSelection(selection, 3, 19)) addTotals(Side::Debit, "<Kreditoren Sollsaldo>", "<Debitoren Sollsaldo>");
  if (isSelection(selection, 2, 25)) addTotals(Side::Credit, "<Kreditoren Habensaldo>", "<Debitoren Habensaldo>");
  // Adds the result of the class 0 accounts without a line of its own, so it shows only in the
  // sums of the headings. A loss lowers them.
  if (isSelection(selection, 2, 31)) sum += SumSignedBalances(0);
  if (addedLines) m_buffer.emplace_back();
  return sum;
}

// Credit minus debit, so a profit is positive: revenues of 1210 and expenses of 820 give 390. Each
// balance is rounded to cents before adding, and the whole class is marked as reached.
double StatementWalk::SumSignedBalances(int accountClass) {
  double total = 0;
  select(m_ebene4, "KONTEN", "Ebene0=" + std::to_string(accountClass));
  if (m_ebene4.isEmpty()) return total;
  const AccountFields account(m_ebene4);
  for (m_ebene4.first(); !m_ebene4.eof(); m_ebene4.next()) {
    const double balance = app::RoundReal(account.balance.asFloat(), 2);
    total += account.creditSide() ? balance : -balance;
    m_reached.insert(account.number.asInteger());
  }
  return total;
}

// Marks the whole class as reached, whichever side a balance is on.
double StatementWalk::SumBalancesOnSide(int accountClass, double& debitBalanceTotal, double& creditBalanceTotal) {
  return sumBalancesOnSide(accountClass, debitBalanceTotal, creditBalanceTotal, Side::Both);
}

// Overwrites debit and credit, also when the class is empty, and returns credit minus debit.
// Debtors of 238, -50 and 100 give debit 338, credit 50 and total -288.
double StatementWalk::sumBalancesOnSide(int accountClass, double& debit, double& credit, Side reached) {
  debit = 0;
  credit = 0;
  double total = 0;
  select(m_ebene4, "KONTEN", "Ebene0=" + std::to_string(accountClass));
  if (m_ebene4.isEmpty()) return total;
  const AccountFields account(m_ebene4);
  for (m_ebene4.first(); !m_ebene4.eof(); m_ebene4.next()) {
    const double balance = app::RoundReal(account.balance.asFloat(), 2);
    bool onDebit;
    if (account.creditSide()) {
      total += balance;
      // A negative balance on a credit account stands in debit: a creditor with -40 adds 40 there.
      onDebit = balance < 0;
      if (onDebit) debit += -balance; else credit += balance;
    } else {
      total -= balance;
      onDebit = balance > 0;
      if (onDebit) debit += balance; else credit += -balance;
    }
    // Marks only accounts on the side being reported. A debtor in credit thus stays unreached
    // until the credit totals are made, and is listed later if they never are.
    if (reached == Side::Both || onDebit == (reached == Side::Debit)) m_reached.insert(account.number.asInteger());
  }
  return total;
}

Lines StatementWalk::unreachedAccountLines(const std::vector<int>& accountClasses) {
  Lines lines;
  // Has a query of its own, so m_ebene4 keeps its selection.
  db::Query accounts(m_yearDir);
  for (int accountClass : accountClasses) {
    select(accounts, "KONTEN", "Ebene0=" + std::to_string(accountClass));
    if (accounts.isEmpty()) continue;
    const AccountFields account(accounts);
    for (accounts.first(); !accounts.eof(); accounts.next()) {
      const std::string amount = app::FormatReal(account.balance.asFloat(), 2);
      // Compares the formatted text, so a balance such as 0.004 that would show as 0.00 is not
      // reported.
      if (amount == "0.00" || m_reached.count(account.number.asInteger()) != 0) continue;
      lines.push_back("Konto " + account.number.asText() + " " + account.name.asText() +
                      " ist keiner Position zugeordnet (Saldo " + amount + ")");
    }
  }
  return lines;
}

}  // namespace bex::evaluation
