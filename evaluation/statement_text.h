#pragma once
// The body of the profit-and-loss statement and the balance sheet: one walk over
// the report hierarchy of a fiscal year, BILANZ (positions) > KO_ART (kinds) >
// KO_UART (sub-kinds) > KONTEN (accounts), each level a heading line with its sum
// over the balances the last balance run left in Anfangsbestand. Rows come in
// the engine's primary-key order (parent and Index; Kontonummer).
//
// The traps: sums go up whether or not their lines are shown, and a selection
// takes only accounts of the class being walked, so debtors and creditors enter
// the balance sheet once, through its added lines at sub-kind 19 and kind 25.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"

namespace bex::evaluation {

using Lines = std::vector<std::string>;

enum class StatementKind { ProfitAndLoss, BalanceSheet };

// The two check boxes of a statement form.
struct AccountLineChoice {
  bool allAccounts = false;  // "alle Konten ausgeben"
  bool postedOnly = true;    // "nur bebuchte Konten ausgeben": balance not exactly zero
};

// The accounts with Ebene<level> = code (level 0..3) of the class being walked.
struct AccountSelection {
  int level = 0;
  int code = 0;
};

// Adds every line of src, in order, at the end of dest.
void AppendMemoLines(Lines& dest, const Lines& src);

// A heading line: indent blanks + text + " " filled with "." and cut to 64
// characters, then the sum right-aligned in 14 (its leftmost characters lost when
// wider): 78 characters.
std::string HeadingLine(int indent, std::string_view text, double sum);
// An account line or an added line: label + " " filled with "." and cut to 63
// characters, then the amount right-aligned in 13: 76 characters.
std::string AccountLine(std::string_view label, double amount);

// One walk on the tables of yearDir. Each operation empties its own buffer
// first, so after a walk the buffers hold the lines of the last class walked.
// Throws bex::Error, German text, when a hierarchy table cannot be read and for a
// hierarchy row without a code; the buffers keep what was written until then.
class StatementWalk {
 public:
  StatementWalk(std::string yearDir, StatementKind kind, AccountLineChoice choice);

  // The positions of one account class (0 profit and loss, 1 assets, 2
  // liabilities); their lines in M_Ebene1. A class without positions lists its
  // accounts straight in M_Ebene1.
  double ReportPositions(int levels, int accountClass);
  // The kinds under the current position; lines in M_Ebene2.
  double ReportAccountKinds(int levels);
  // The sub-kinds under the current kind; lines in M_Ebene3.
  double ReportSubKinds(int levels);
  // The account level of the profit-and-loss statement: each account signed by
  // its own nature (credit-side +, debit-side -); lines in Buffer, closed by an
  // empty line when the selection has accounts.
  double ReportAccounts(AccountSelection selection);
  // The account level of the balance sheet: the plain sum; at sub-kind 19 and
  // kind 25 the debtors' and creditors' debit and credit balances as added
  // lines, at kind 31 the period result without a line.
  double ReportBalanceAccounts(AccountSelection selection);
  // Revenues minus expenses of an account class, each balance rounded to cents.
  double SumSignedBalances(int accountClass);
  // The same total; beside it the class's debit balances and credit balances,
  // each summed as a positive amount.
  double SumBalancesOnSide(int accountClass, double& debitBalanceTotal, double& creditBalanceTotal);

  const Lines& M_Ebene1() const { return m_ebene1Lines; }
  const Lines& M_Ebene2() const { return m_ebene2Lines; }
  const Lines& M_Ebene3() const { return m_ebene3Lines; }
  const Lines& Buffer() const { return m_buffer; }

  // One line per account of the given classes whose balance shows as other than
  // 0.00 and whose amount entered no sum of this walk:
  // "Konto <Nummer> <Bezeichnung> ist keiner Position zugeordnet (Saldo <Betrag>)".
  Lines unreachedAccountLines(const std::vector<int>& accountClasses);

 private:
  enum class Side { Both, Debit, Credit };
  // One level of the hierarchy: its rows, each with its heading line (when
  // shown) and the lines below it; without rows, the fallback accounts.
  struct Level {
    db::Query& rows;
    const char* table;
    const char* textField;
    int indent;
    bool shown;
    Lines& lines;
  };
  double hierarchyLevel(const Level& level, const std::string& condition, AccountSelection fallback,
                        const std::function<double()>& rowSum, const Lines& rowLines);
  double accountLevel(AccountSelection selection);
  double walkAccounts(AccountSelection selection, bool signByNature, bool& firstLine);
  void select(db::Query& query, std::string_view table, const std::string& condition);
  std::string accountCondition(AccountSelection selection) const;
  double sumBalancesOnSide(int accountClass, double& debit, double& credit, Side reached);
  void addAccountLine(bool& firstLine, const std::string& line);

  std::string m_yearDir;
  StatementKind m_kind;
  AccountLineChoice m_choice;
  int m_class = 0;  // the class of the ReportPositions running
  db::Query m_ebene1, m_ebene2, m_ebene3, m_ebene4;
  Lines m_ebene1Lines, m_ebene2Lines, m_ebene3Lines, m_buffer;
  std::set<int> m_reached;  // Kontonummer of every account whose amount entered a sum
};

}  // namespace bex::evaluation
