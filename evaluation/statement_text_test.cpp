/*
 * Checks the report walk end to end on a small set of books. One test pins the exact columns of
 * heading and account lines as literal text; the others build their expected lines with the same
 * HeadingLine and AccountLine, so they pin order, sums and empty lines rather than columns. Whole
 * bodies are compared for the profit-and-loss statement and for both sides of the balance sheet at
 * several level counts and box settings, and then single sums, rounding, missing rows and accounts
 * no sum took. Tests that need other books change the fixture before the walk starts, since the
 * walk reads the tables of its year directory.
 */
#include "evaluation/statement_text.h"

#include <gtest/gtest.h>

#include "app/strings.h"
#include "evaluation/statement_fixture.h"
#include "platform/base/error.h"

namespace bex::evaluation {
namespace {

using testing::FixtureAccount;
using testing::StatementFixture;

// Expected lines run through the production formatter, so a change of column widths moves both
// sides of a comparison together and only ExactColumns would notice it.
std::string H(int indent, const std::string& text, double sum) { return HeadingLine(indent, text, sum); }
// Seven blanks stand before the account number, whatever the level of the heading above. The
// amount is the stored balance without the sign its nature gives it in the sums: Miete prints
// 500.00 below a heading of -500.00.
std::string A(const std::string& numberAndName, double amount) { return AccountLine("       " + numberAndName, amount); }
// Added lines are indented by eight blanks, one more than account lines, so their "<" stands one
// column to the right of the account numbers.
std::string Added(const std::string& label, double amount) { return AccountLine("        " + label, amount); }

// Every line of a walk is empty, a heading line of 78 characters or an
// account line of 76, with the decimal point two places before its end.
void expectLayout(const Lines& lines) {
  for (const auto& line : lines) {
    if (line.empty()) continue;
    // Counts characters, not bytes: an umlaut takes two bytes in UTF-8, so line.size() would give
    // more than 78 for a correct heading such as the one of Umsatzerlöse.
    const int length = app::CharLength(line);
    EXPECT_TRUE(length == 78 || length == 76) << "[" << line << "]";
    // Positions count from 1, so length - 2 is the third character from the end: in a line of 78
    // the point stands at 76 and the cents at 77 and 78.
    EXPECT_EQ(app::MidStr(line, length - 2, 1), ".") << "[" << line << "]";
  }
}

// The literals here are the only independent check of the columns. The amount cases sit on both
// sides of each width: -1234567890.12 has exactly 14 characters and fits a heading, one more digit
// pushes out the sign; an account line has 13, so it loses the sign one digit earlier.
TEST(StatementLineLayout, ExactColumns) {
  struct Case {
    const char* name;
    std::string line;
    std::string expected;
  };
  // 62 characters are the longest text that a heading with indent 1 shows whole: 1 + 62 + the
  // blank behind it make 64, leaving no room for a dot. With "yz" appended, the 64th character is
  // the y, and both the z and the blank are cut.
  const std::string text62(62, 'x');
  const Case cases[] = {
      {"heading", HeadingLine(1, "Betriebsergebnis", 400),
       " Betriebsergebnis ..............................................        400.00"},
      {"heading negative", HeadingLine(3, "Aufwendungen", -800.5),
       "   Aufwendungen ................................................       -800.50"},
      {"umlauts count as one character", HeadingLine(5, "Vermögensgegenstände", 1),
       "     Vermögensgegenstände ......................................          1.00"},
      {"text filling its part leaves no dot", HeadingLine(1, text62, 1), " " + text62 + " " + "          1.00"},
      {"longer text is cut, the amount follows directly", HeadingLine(1, text62 + "yz", 1),
       " " + text62 + "y" + "          1.00"},
      {"ten digits with sign fit a heading", HeadingLine(1, "A", -1234567890.12),
       " A .............................................................-1234567890.12"},
      {"wider amount loses its sign first", HeadingLine(1, "A", -12345678901.12),
       " A .............................................................12345678901.12"},
      {"negative zero prints as zero", HeadingLine(1, "A", -0.0),
       " A .............................................................          0.00"},
      {"account", AccountLine("       8400 Erlöse 19 %", 1000),
       "       8400 Erlöse 19 % .......................................      1000.00"},
      {"nine digits with sign fit an account line", AccountLine("       1 B", -123456789.5),
       "       1 B ....................................................-123456789.50"},
      {"ten lose the sign", AccountLine("       1 B", -1234567890.5),
       "       1 B ....................................................1234567890.50"},
      {"added line", AccountLine("        <Kreditoren Sollsaldo>", 40),
       "        <Kreditoren Sollsaldo> ................................        40.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected) << c.name;
}

// Walks account class 0 and returns a copy of the lines, because the walk and its buffers end with
// this function. sum may be left out by a caller that needs only the lines.
Lines profitAndLoss(const StatementFixture& f, int levels, AccountLineChoice choice, double* sum = nullptr) {
  StatementWalk walk(f.yearDir(), StatementKind::ProfitAndLoss, choice);
  const double result = walk.ReportPositions(levels, 0);
  if (sum) *sum = result;
  return walk.M_Ebene1();
}

// The values are allAccounts, then postedOnly. Posted leaves out an account with balance 0, such
// as 4220 Nebenkosten, which the next choice shows; with neither box set no account gets a line,
// but every amount still counts.
constexpr AccountLineChoice kPosted{false, true};
constexpr AccountLineChoice kAll{true, false};
constexpr AccountLineChoice kNeither{false, false};

// The amounts trace upwards: 200 + 1000 = 1200 revenue, -500 - 300 = -800 expenses, together 400
// for the first position; -20 + 10 = -10 for the second; 400 - 10 = 390 in all.
TEST(ProfitAndLossWalk, WholeBodyByLevelsAndBoxes) {
  StatementFixture f;
  struct Case {
    const char* name;
    int levels;
    AccountLineChoice choice;
    Lines expected;
  };
  // The empty lines belong to the expected text. Each heading has one before it, the first account
  // line of a selection has one before it, and a selection with accounts is closed by one even
  // when none of them is shown. That closing line is why two empty strings meet before some
  // headings, and why the one-level text still ends with an empty line: Finanzergebnis has no
  // kinds and lists its accounts directly.
  const Case cases[] = {
      {"3 levels, posted accounts",
       3,
       kPosted,
       {"", H(1, "Betriebsergebnis", 400),                                     //
        "", H(3, "Umsatzerlöse", 1200), "", A("8300 Erlöse 7 %", 200), A("8400 Erlöse 19 %", 1000), "",  //
        "", H(3, "Aufwendungen", -800),                                        //
        "", H(5, "Raumkosten", -500), "", A("4210 Miete", 500), "",            //
        "", H(5, "Wareneinkauf", -300), "", A("3400 Wareneingang", 300), "",  //
        "", H(1, "Finanzergebnis", -10), "", A("2100 Zinsaufwand", 20), A("2650 Zinserträge", 10), ""}},
      {"3 levels, all accounts: the zero balance shows",
       3,
       kAll,
       {"", H(1, "Betriebsergebnis", 400),                                     //
        "", H(3, "Umsatzerlöse", 1200), "", A("8300 Erlöse 7 %", 200), A("8400 Erlöse 19 %", 1000), "",  //
        "", H(3, "Aufwendungen", -800),                                        //
        "", H(5, "Raumkosten", -500), "", A("4210 Miete", 500), A("4220 Nebenkosten", 0), "",  //
        "", H(5, "Wareneinkauf", -300), "", A("3400 Wareneingang", 300), "",  //
        "", H(1, "Finanzergebnis", -10), "", A("2100 Zinsaufwand", 20), A("2650 Zinserträge", 10), ""}},
      {"3 levels, neither box: one empty line per selection with accounts",
       3,
       kNeither,
       {"", H(1, "Betriebsergebnis", 400),  //
        "", H(3, "Umsatzerlöse", 1200), "", "", H(3, "Aufwendungen", -800), "", H(5, "Raumkosten", -500), "", "",
        H(5, "Wareneinkauf", -300), "", "", H(1, "Finanzergebnis", -10), ""}},
      {"2 levels",
       2,
       kNeither,
       {"", H(1, "Betriebsergebnis", 400), "", H(3, "Umsatzerlöse", 1200), "", "", H(3, "Aufwendungen", -800), "",
        H(1, "Finanzergebnis", -10), ""}},
      {"1 level: sums still go up; the position without kinds keeps its buffer",
       1,
       kNeither,
       {"", H(1, "Betriebsergebnis", 400), "", H(1, "Finanzergebnis", -10), ""}},
  };
  for (const auto& c : cases) {
    double sum = 0;
    const Lines lines = profitAndLoss(f, c.levels, c.choice, &sum);
    EXPECT_EQ(lines, c.expected) << c.name;
    // The same 390 for every case: levels and boxes may change only the lines, never the sum.
    EXPECT_DOUBLE_EQ(sum, 390) << c.name;
    expectLayout(lines);
  }
}

TEST(ProfitAndLossWalk, EachAccountSignedByItsOwnNature) {
  // Zinsaufwand (debit-side) comes first in the position without kinds; its
  // nature must not decide the sign of Zinserträge (credit-side).
  StatementFixture f;
  // Posted accounts only, to show that the sums below do not depend on which lines the walk
  // printed.
  StatementWalk walk(f.yearDir(), StatementKind::ProfitAndLoss, kPosted);
  walk.ReportPositions(3, 0);
  // The pair is level and code: Ebene1 = 1 selects the accounts of Finanzergebnis. Signed one by
  // one they give -20 + 10 = -10; if the first account's sign held for the whole selection, the
  // result would be -30.
  EXPECT_DOUBLE_EQ(walk.ReportAccounts({1, 1}), -10);
  EXPECT_DOUBLE_EQ(walk.ReportAccounts({2, 1}), 1200);
  // Sub-kind 50 holds Miete with 500 and Nebenkosten with 0, both debit-side, so the sum is -500.
  EXPECT_DOUBLE_EQ(walk.ReportAccounts({3, 50}), -500);
}

// A year without postings must still show its whole structure. Every heading stays, no account
// line appears because all balances are exactly zero, and each selection with accounts still adds
// its closing empty line.
TEST(ProfitAndLossWalk, NoPostingsListsEveryHeadingWithZero) {
  StatementFixture f;
  for (const auto& a : testing::fixtureAccounts()) f.setBalance(a.number, 0);
  // Starts at a value the walk cannot return here, so the check for 0 proves that the sum was
  // written.
  double sum = 1;
  const Lines lines = profitAndLoss(f, 3, kPosted, &sum);
  EXPECT_EQ(sum, 0);
  const Lines expected = {"", H(1, "Betriebsergebnis", 0), "", H(3, "Umsatzerlöse", 0), "", "",
                          H(3, "Aufwendungen", 0), "", H(5, "Raumkosten", 0), "", "",
                          H(5, "Wareneinkauf", 0), "", "", H(1, "Finanzergebnis", 0), ""};
  EXPECT_EQ(lines, expected);
  // Negating the zero balance of an expense account gives a negative zero, which compares equal to
  // 0 and so passes the check of the sum; only the printed text can reveal it.
  for (const auto& line : lines) EXPECT_EQ(line.find("-0.00"), std::string::npos) << line;
}

// Walks one side of the balance sheet, class 1 for assets or 2 for liabilities. Each call makes a
// new walk, and sum must point to a variable, unlike in profitAndLoss.
Lines balanceSheet(const StatementFixture& f, int levels, AccountLineChoice choice, int accountClass, double* sum) {
  StatementWalk walk(f.yearDir(), StatementKind::BalanceSheet, choice);
  *sum = walk.ReportPositions(levels, accountClass);
  return walk.M_Ebene1();
}

// Both sides must reach 1502. Assets: 40 + 338 = 378 at sub-kind 19, + 57 = 435 for the kind, +
// 1067 for the bank. Liabilities: 500 + 390 = 890, and 357 + 50 = 407, + 205 = 612; 890 + 612 =
// 1502.
TEST(BalanceSheetWalk, AssetsAndLiabilitiesByLevels) {
  StatementFixture f;
  struct Case {
    const char* name;
    int levels;
    AccountLineChoice choice;
    int accountClass;
    Lines expected;
  };
  // The added lines ignore the account boxes and follow only the level: sub-kind 19 needs three
  // levels, kind 25 shows its lines from two. The debtor with codes of its own belongs to class 4,
  // so the selections of class 1 pass it by and its 100 counts once, within the 338.
  // Jahresüberschuss shows 390 with no line below it, because the result is added without one. The
  // balance sheet's account lists are not closed by an empty line; the added lines are.
  const Case cases[] = {
      {"assets, 3 levels: debit balances of creditors and debtors at sub-kind 19, the coded debtor once",
       3,
       kPosted,
       1,
       {"", H(1, "Umlaufvermögen", 1502),                               //
        "", H(3, "Forderungen und sonstige Vermögensgegenstände", 435),  //
        "", H(5, "Forderungen aus Lieferungen", 378), "", Added("<Kreditoren Sollsaldo>", 40),
        Added("<Debitoren Sollsaldo>", 338), "",                                 //
        "", H(5, "Vorsteuer", 57), "", A("1576 Vorsteuer 19 %", 57),            //
        "", H(3, "Bank", 1067), "", A("1200 Bank", 1067)}},
      {"assets, all accounts",
       3,
       kAll,
       1,
       {"", H(1, "Umlaufvermögen", 1502),                               //
        "", H(3, "Forderungen und sonstige Vermögensgegenstände", 435),  //
        "", H(5, "Forderungen aus Lieferungen", 378), "", A("1400 Forderungen", 0),
        Added("<Kreditoren Sollsaldo>", 40), Added("<Debitoren Sollsaldo>", 338), "",  //
        "", H(5, "Vorsteuer", 57), "", A("1576 Vorsteuer 19 %", 57),                  //
        "", H(3, "Bank", 1067), "", A("1200 Bank", 1067)}},
      {"assets, 2 levels: the lines of sub-kind 19 hidden, their amounts kept",
       2,
       kNeither,
       1,
       {"", H(1, "Umlaufvermögen", 1502), "", H(3, "Forderungen und sonstige Vermögensgegenstände", 435), "",
        H(3, "Bank", 1067)}},
      {"liabilities, 3 levels: credit balances at kind 25, the result inside kind 31",
       3,
       kPosted,
       2,
       {"", H(1, "Eigenkapital", 890), "", H(3, "Kapital", 500), "", A("800 Kapital", 500),  //
        "", H(3, "Jahresüberschuss", 390),                                                 //
        "", H(1, "Verbindlichkeiten", 612),                                                //
        "", H(3, "Verbindlichkeiten aus Lieferungen", 407), "", Added("<Kreditoren Habensaldo>", 357),
        Added("<Debitoren Habensaldo>", 50), "",  //
        "", H(3, "Sonstige Verbindlichkeiten", 205), "", A("1776 Umsatzsteuer 19 %", 205)}},
      {"liabilities, 2 levels, neither box: the lines of kind 25 still show",
       2,
       kNeither,
       2,
       {"", H(1, "Eigenkapital", 890), "", H(3, "Kapital", 500), "", H(3, "Jahresüberschuss", 390),  //
        "", H(1, "Verbindlichkeiten", 612),                                                          //
        "", H(3, "Verbindlichkeiten aus Lieferungen", 407), "", Added("<Kreditoren Habensaldo>", 357),
        Added("<Debitoren Habensaldo>", 50), "",  //
        "", H(3, "Sonstige Verbindlichkeiten", 205)}},
      {"liabilities, 1 level",
       1,
       kNeither,
       2,
       {"", H(1, "Eigenkapital", 890), "", H(1, "Verbindlichkeiten", 612)}},
  };
  for (const auto& c : cases) {
    double sum = 0;
    const Lines lines = balanceSheet(f, c.levels, c.choice, c.accountClass, &sum);
    EXPECT_EQ(lines, c.expected) << c.name;
    // One expected sum serves the cases of both classes, so this also checks that assets and
    // liabilities agree.
    EXPECT_DOUBLE_EQ(sum, 1502) << c.name;
    expectLayout(lines);
  }
}

// The returned total counts credit balances as plus and debit balances as minus, while both output
// values are positive: 357 - 40 = 317 for creditors, 50 - 338 = -288 for debtors.
TEST(BalanceSheetWalk, BalancesOnSideAndSignedSums) {
  StatementFixture f;
  StatementWalk walk(f.yearDir(), StatementKind::BalanceSheet, kPosted);
  // Neither output can come out negative, so -1 would show a value that was not written.
  double debit = -1, credit = -1;
  // Creditors are credit-side: Huber 357 on the credit side, Lang -40 a debit balance.
  EXPECT_DOUBLE_EQ(walk.SumBalancesOnSide(5, debit, credit), 317);
  EXPECT_DOUBLE_EQ(debit, 40);
  EXPECT_DOUBLE_EQ(credit, 357);
  // Debtors are debit-side: Meier 238 and Codes 100 debit, Schulz -50 a credit balance.
  EXPECT_DOUBLE_EQ(walk.SumBalancesOnSide(4, debit, credit), -288);
  EXPECT_DOUBLE_EQ(debit, 338);
  EXPECT_DOUBLE_EQ(credit, 50);
  // Class 0 gives the period result, 1210 of revenues less 820 of expenses. It is the amount that
  // kind 31 carries in the balance sheet.
  EXPECT_DOUBLE_EQ(walk.SumSignedBalances(0), 390);
}

// Rounding happens per balance before adding, so a total equals the sum of the amounts as printed,
// not the rounded sum of the raw balances.
TEST(BalanceSheetWalk, SumsRoundEachBalanceAndTakeAnySize) {
  StatementFixture f;
  f.setBalance(70001, 30000000.004);  // above 21,474,836.47: a 32-bit rounding would fail
  f.setBalance(8400, 0.125);           // a tie goes to the even cent
  StatementWalk walk(f.yearDir(), StatementKind::BalanceSheet, kPosted);
  double debit = 0, credit = 0;
  walk.SumBalancesOnSide(5, debit, credit);
  // The 0.004 is gone after rounding. The creditor with -40 does not reduce this value, because it
  // belongs to the debit total.
  EXPECT_DOUBLE_EQ(credit, 30000000.00);
  // 0.125 becomes 0.12 and not 0.13, so revenue is 200 + 0.12; the rest is the interest pair 10 -
  // 20 and the two expense accounts of 300 and 500.
  EXPECT_DOUBLE_EQ(walk.SumSignedBalances(0), 200.12 + 10 - 20 - 300 - 500);
  double sum = 0;
  const Lines lines = balanceSheet(f, 3, kPosted, 2, &sum);
  // Looks for the line anywhere in the text, so the test depends on the amount and label but not
  // on the rows around it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), Added("<Kreditoren Habensaldo>", 30000000)), lines.end());
}

TEST(BalanceSheetWalk, KindsWithSubKindsGetNoAddedAmounts) {
  // Only kind 25 and kind 31 themselves, without sub-kinds, carry the added
  // amounts; given sub-kinds, their accounts are selected per sub-kind.
  StatementFixture f;
  // The columns are parent code, own code, text and Index. The new rows hang below kinds 25 and
  // 31, and no account of the class carries code 60 or 61.
  f.append("KO_UART", {{25, 60, "Lieferanten Inland", 0}, {31, 61, "Ergebnis", 0}});
  double sum = 0;
  const Lines lines = balanceSheet(f, 3, kPosted, 2, &sum);
  // Against the usual 1502 the result of 390 and the 407 of debtors and creditors are missing,
  // which leaves the accounts 800 and 1776.
  EXPECT_DOUBLE_EQ(sum, 500 + 205);
  const Lines expected = {"", H(1, "Eigenkapital", 500), "", H(3, "Kapital", 500), "", A("800 Kapital", 500),  //
                          "", H(3, "Jahresüberschuss", 0), "", H(5, "Ergebnis", 0),                          //
                          "", H(1, "Verbindlichkeiten", 205),                                                //
                          "", H(3, "Verbindlichkeiten aus Lieferungen", 0), "", H(5, "Lieferanten Inland", 0),
                          "", H(3, "Sonstige Verbindlichkeiten", 205), "", A("1776 Umsatzsteuer 19 %", 205)};
  EXPECT_EQ(lines, expected);
}

// Class 3 has no row in BILANZ, so the walk falls back to the accounts of the class and writes
// them straight to M_Ebene1, without any heading.
TEST(StatementWalk, ClassWithoutPositionsListsItsAccountsWithoutHeading) {
  StatementFixture f;
  f.addAccount({9000, "Saldenvorträge", 3, 9999, 9999, 9999, 12.5});
  for (auto kind : {StatementKind::ProfitAndLoss, StatementKind::BalanceSheet}) {
    StatementWalk walk(f.yearDir(), kind, kPosted);
    const double sum = walk.ReportPositions(3, 3);
    Lines expected = {"", A("9000 Saldenvorträge", 12.5)};
    // Only the profit-and-loss account level closes its list with an empty line; the balance
    // sheet's level ends with the last account.
    if (kind == StatementKind::ProfitAndLoss) expected.push_back("");
    EXPECT_EQ(walk.M_Ebene1(), expected);
    // The printed amount is 12.50 in both statements, but the sums differ: the profit-and-loss
    // walk signs this debit-side account by its nature, the balance sheet adds the plain balance.
    EXPECT_DOUBLE_EQ(sum, kind == StatementKind::ProfitAndLoss ? -12.5 : 12.5);
  }
}

TEST(StatementWalk, RowWithoutCodeEndsTheWalkWithItsText) {
  struct Case {
    const char* table;
    std::vector<db::Value> row;
    int accountClass;
    std::string message;
  };
  // std::monostate stands for an empty code field. Each row hangs below a parent that the walk of
  // the given class visits; for KO_ART that is position 1, which had no kinds and now has this
  // one. The message quotes the row's text, since there is no code to name it by.
  const Case cases[] = {
      {"BILANZ", {0, std::monostate{}, "Neutrales Ergebnis", 2}, 0,
       "Die Zeile „Neutrales Ergebnis“ der Tabelle BILANZ hat keinen Code."},
      {"KO_ART", {1, std::monostate{}, "Ohne Nummer", 5}, 0,
       "Die Zeile „Ohne Nummer“ der Tabelle KO_ART hat keinen Code."},
      {"KO_UART", {17, std::monostate{}, "Kasse", 0}, 1, "Die Zeile „Kasse“ der Tabelle KO_UART hat keinen Code."},
  };
  for (const auto& c : cases) {
    StatementFixture f;
    f.append(c.table, {c.row});
    StatementWalk walk(f.yearDir(), StatementKind::BalanceSheet, kPosted);
    EXPECT_EQ(db::testing::errorOf([&] { walk.ReportPositions(3, c.accountClass); }), c.message) << c.table;
  }
}

TEST(StatementWalk, MissingHierarchyTableIsNamed) {
  StatementFixture f;
  // Dropped before the walk is made, so the failure comes from reading the hierarchy and must
  // arrive as the German text that names the table.
  db::dropTable(f.yearDir(), "KO_UART");
  StatementWalk walk(f.yearDir(), StatementKind::ProfitAndLoss, kPosted);
  EXPECT_EQ(db::testing::errorOf([&] { walk.ReportPositions(3, 0); }),
            "Die Tabelle KO_UART des Buchungsjahres kann nicht gelesen werden.");
}

// An account counts as reached when its amount entered a sum, even if no line showed it. The
// balance is reported as stored, so the expense account prints -5.00 without the sign change of
// the profit-and-loss sums.
TEST(StatementWalk, UnreachedAccountsAreNamed) {
  StatementFixture f;
  f.addAccount({1590, "Durchlaufende Posten", 1, 3, 99, 9999, 12.34});   // kind 99 does not exist
  f.addAccount({1591, "Verrechnung", 1, 3, 99, 9999, 0.001});            // shows as 0.00
  f.addAccount({4900, "Sonstige Kosten", 0, 7, 9999, 9999, -5});         // position 7 is a liability one
  f.addAccount({870, "Privat", 2, 5, 20, 9999, 1});                      // reached through kind 20
  {
    StatementWalk walk(f.yearDir(), StatementKind::ProfitAndLoss, kPosted);
    walk.ReportPositions(3, 0);
    // Only the asked classes are looked at: 1590 is not in this walk's sums either, but it belongs
    // to class 1 and stays out of the answer.
    EXPECT_EQ(walk.unreachedAccountLines({0}),
              Lines{"Konto 4900 Sonstige Kosten ist keiner Position zugeordnet (Saldo -5.00)"});
  }
  {
    // Without sub-kind 19 the debit balances of debtors and creditors drop out.
    db::Table subKinds(f.yearDir(), "KO_UART");
    subKinds.open();
    // Stops the test if the row is not found, because remove acts on the row that locate has just
    // set.
    ASSERT_TRUE(subKinds.locate("Unterordnung", db::Value{std::int64_t{19}}));
    subKinds.remove();
    subKinds.close();
    // One walk serves both sides, because the set of reached accounts grows over several
    // ReportPositions calls while the line buffers are emptied by each.
    StatementWalk walk(f.yearDir(), StatementKind::BalanceSheet, kPosted);
    walk.ReportPositions(3, 1);
    walk.ReportPositions(3, 2);
    // 4900 is absent although no position lists it: kind 31 sums class 0 as a whole, which reaches
    // it. Kind 25 still takes the credit balances, so Huber and Schulz are absent too, and only
    // the debit balances that sub-kind 19 would have taken remain.
    EXPECT_EQ(walk.unreachedAccountLines({0, 1, 2, 4, 5}),
              (Lines{"Konto 1590 Durchlaufende Posten ist keiner Position zugeordnet (Saldo 12.34)",
                     "Konto 10001 Kunde Meier ist keiner Position zugeordnet (Saldo 238.00)",
                     "Konto 10003 Kunde Codes ist keiner Position zugeordnet (Saldo 100.00)",
                     "Konto 70002 Lieferant Lang ist keiner Position zugeordnet (Saldo -40.00)"}));
  }
}

}  // namespace
}  // namespace bex::evaluation
