/*
 * Runs the account list against a chart extended with awkward names and numbers, and checks
 * matching, group filter and order. Most tests go through the fixture, whose list() returns one
 * column of the result as text, so expectations are plain lists of strings in the order delivered.
 * The sort test and the missing-directory test build their own year, because they need an empty
 * chart or a path that does not exist.
 */
#include "masterdata/account_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "masterdata/account_levels.h"
#include "masterdata/accounts_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
using bex::testing::expectRefusal;
using testing::YearFixture;

// The SKR 03 chart with a few accounts whose names hold the characters that
// mean something to SQL, some debtors and creditors, and account 18 beside 8xxx.
class AccountSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Table t(year.yearDir(), "KONTEN.DB");
    t.open();
    struct Extra {
      std::int32_t number;
      const char* name;
      std::int32_t ebene0;
    };
    // Several entries are there as counterparts: "1000er Sachen" and "AxB" would also match "100%"
    // and "A_" if those were read as LIKE patterns. Account 18 contains an 8 without beginning
    // with it.
    const Extra extras[] = {
        {18, "Achtzehn", 1},           {14000, "Kunde Meier", 4},    {14500, "Kunde \"Nord\" KG", 4},
        {24000, "Kunde Süd", 4},       {71400, "Lieferant Huber", 5}, {90001, "100% Bio", 3},
        {90002, "1000er Sachen", 3},   {90003, "A_B", 3},             {90004, "AxB", 3},
        {90005, "O'Neil", 3},          {90006, "Müller \"Bau\" GmbH", 3}, {90007, "Müller Bau", 3},
    };
    for (const Extra& e : extras) {
      t.insert();
      t.fieldByName("Kontonummer").setInteger(e.number);
      t.fieldByName("Kontobezeichnung").setText(e.name);
      // The row is already in insert mode, so this only fills the fields. The lower levels stay
      // unused, as the group filter looks at Ebene0 alone.
      writeAccountLevels(t, {e.ebene0, kLevelUnused, kLevelUnused, kLevelUnused});
      t.post();
    }
  }

  // The search decides both what is matched and how the rows are ordered; numbers only picks which
  // column is returned, so a name search can be checked by account number and the other way round.
  std::vector<std::string> list(AccountGroup group, AccountSearch search, const std::string& prefix,
                                bool numbers = false) {
    db::Query q(year.yearDir());
    runAccountList(q, group, search, prefix);
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next())
      out.push_back(q.fieldByName(numbers ? "kontonummer" : "kontobezeichnung").asText());
    return out;
  }

  // Counts by walking the table and testing Ebene0 in C++, independently of the SQL condition, so
  // that a wrong filter cannot confirm itself.
  int count(AccountGroup group) {
    db::Table t(year.yearDir(), "KONTEN.DB");
    t.open();
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
      const int e = t.fieldByName("Ebene0").asInteger();
      if (group == AccountGroup::All || (group == AccountGroup::GeneralLedger && e < 4) ||
          (group == AccountGroup::Debtors && e == 4) || (group == AccountGroup::Creditors && e == 5))
        ++n;
    }
    return n;
  }

  YearFixture year;
};

using Names = std::vector<std::string>;

TEST_F(AccountSearchTest, NamePrefixTakesEveryCharacterLiterally) {
  struct Case {
    const char* typed;
    Names expected;
  };
  // The empty results matter as much as the hits: "%" and a lone quote begin no name, and "müller"
  // finds nothing because the comparison respects case.
  const Case cases[] = {
      {"100%", {"100% Bio"}},
      {"A_", {"A_B"}},
      {"O'N", {"O'Neil"}},
      {"Müller \"", {"Müller \"Bau\" GmbH"}},
      {"Müller", {"Müller \"Bau\" GmbH", "Müller Bau"}},
      {"%", {}},
      {"\"", {}},
      {"müller", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByName, c.typed), c.expected) << c.typed;
  }
}

TEST_F(AccountSearchTest, NumberPrefixMatchesTheDecimalText) {
  const Names eights = list(AccountGroup::All, AccountSearch::ByNumber, "8", true);
  // The loop below would pass on an empty list, so an empty result has to stop the test here.
  ASSERT_FALSE(eights.empty());
  for (const std::string& n : eights) EXPECT_EQ(n.front(), '8') << n;
  EXPECT_EQ(std::find(eights.begin(), eights.end(), "18"), eights.end());
  EXPECT_NE(std::find(eights.begin(), eights.end(), "8400"), eights.end());
  // Account 800 belongs in the list as well: the number is stored without the leading zero that
  // printed charts show, so its decimal text begins with 8.
  EXPECT_NE(std::find(eights.begin(), eights.end(), "800"), eights.end());

  // A complete account number is still treated as a prefix, so 1000 brings 10000 along.
  EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByNumber, "1000", true), (Names{"1000", "10000"}));
  EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByNumber, "1%", true), Names{});
  // Leading zeros as the printed charts write them do not count.
  EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByNumber, "0800", true), (Names{"800"}));
  // The zero is dropped and "181" is matched as a prefix, which finds 1810.
  EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByNumber, "0181", true), (Names{"1810"}));
  // Zeros alone shrink to "0" and not to an empty text. An empty prefix would list the whole
  // chart, whereas "0" finds nothing here because the chart has no account 0.
  EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByNumber, "000", true), Names{});
  EXPECT_EQ(list(AccountGroup::All, AccountSearch::ByNumber, "x", true), Names{});
}

TEST_F(AccountSearchTest, GroupsFilterByClass) {
  struct Case {
    AccountGroup group;
    const char* typed;
    Names expected;  // empty: compare the count instead
  };
  // The two ledger cases belong together: 1400 is found, but 14000 is not, although it exists,
  // because its Ebene0 is 4. This shows that group and prefix are joined with AND.
  const Case cases[] = {
      {AccountGroup::Debtors, "", {"10000", "14000", "14500", "24000"}},
      {AccountGroup::Debtors, "14", {"14000", "14500"}},
      {AccountGroup::Creditors, "", {"70000", "71400"}},
      {AccountGroup::GeneralLedger, "1400", {"1400"}},
      {AccountGroup::GeneralLedger, "14000", {}},
      {AccountGroup::GeneralLedger, "", {}},
  };
  for (const Case& c : cases) {
    const Names got = list(c.group, AccountSearch::ByNumber, c.typed, true);
    // An empty expectation has two meanings. With a typed text it means that nothing may be found;
    // without one, as in the last case, the number of rows is compared with the count.
    if (!c.expected.empty() || *c.typed) {
      EXPECT_EQ(got, c.expected) << static_cast<int>(c.group) << " " << c.typed;
    } else {
      EXPECT_EQ(static_cast<int>(got.size()), count(c.group)) << static_cast<int>(c.group);
    }
  }
  EXPECT_EQ(static_cast<int>(list(AccountGroup::All, AccountSearch::ByNumber, "", true).size()),
            count(AccountGroup::All));
}

TEST_F(AccountSearchTest, OrdersByTheSearchedField) {
  const Names byNumber = list(AccountGroup::Debtors, AccountSearch::ByNumber, "", true);
  EXPECT_EQ(byNumber, (Names{"10000", "14000", "14500", "24000"}));
  const Names byName = list(AccountGroup::Debtors, AccountSearch::ByName, "Kunde");
  // Number order would put Meier (14000) before Nord (14500). By name the quotation mark sorts
  // ahead of the letters, so the order is reversed.
  EXPECT_EQ(byName, (Names{"Kunde \"Nord\" KG", "Kunde Meier", "Kunde Süd"}));
  // The whole chart by name: first letters in German order (an umlaut with its
  // base letter), whatever the bytes say.
  const Names all = list(AccountGroup::All, AccountSearch::ByName, "");
  // An umlaut takes more than one byte in UTF-8, so it is compared as a string prefix and not
  // through name[0]. Capitals are lowered because case must not decide the order of first letters.
  auto firstLetter = [](const std::string& name) {
    for (const auto& [umlaut, base] : {std::pair{"Ä", 'a'}, std::pair{"Ö", 'o'}, std::pair{"Ü", 'u'}})
      if (name.rfind(umlaut, 0) == 0) return base;
    const char c = name.empty() ? ' ' : name[0];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  std::vector<char> letters;
  for (const std::string& n : all) letters.push_back(firstLetter(n));
  EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end()));
}

TEST(AccountNames, SortInGermanOrder) {
  YearFixture year(ChartChoice::None);
  // Byte order would fail here twice: "Ähnliche" would come after "Zinsen", and "Großhandel" after
  // "Grossist". With ß read as ss, "Grosshandel" falls between "Gross" and "Grossist", since h
  // comes before i.
  const Names german = {"Abschreibungen", "Ähnliche Rechte und Werte", "Aktien", "Bank",
                        "Gross",          "Großhandel",                "Grossist", "Zinsen"};
  {
    db::Table t(year.yearDir(), "KONTEN.DB");
    t.open();
    std::int32_t number = 1;
    // Inserted backwards, so "Zinsen" gets number 1 and "Abschreibungen" number 8. A list that
    // followed account numbers or insertion order would come out exactly reversed.
    for (auto it = german.rbegin(); it != german.rend(); ++it) {
      t.insert();
      t.fieldByName("Kontonummer").setInteger(number++);
      t.fieldByName("Kontobezeichnung").setText(*it);
      t.post();
    }
  }
  db::Query q(year.yearDir());
  runAccountList(q, AccountGroup::All, AccountSearch::ByName, "");
  Names got;
  for (q.first(); !q.eof(); q.next()) got.push_back(q.fieldByName("kontobezeichnung").asText());
  EXPECT_EQ(got, german);
}

TEST(AccountGroupFilter, MenuNumbersGiveTheGroupsConditions) {
  // 0 and 7 lie outside the numbered groups and fall to All, whose empty condition makes
  // runAccountList leave out the group test.
  EXPECT_EQ(accountGroupFilter(accountGroupOf(0)), "");
  EXPECT_EQ(accountGroupFilter(accountGroupOf(1)), "Ebene0<4");
  EXPECT_EQ(accountGroupFilter(accountGroupOf(2)), "Ebene0=4");
  EXPECT_EQ(accountGroupFilter(accountGroupOf(3)), "Ebene0=5");
  EXPECT_EQ(accountGroupFilter(accountGroupOf(7)), "");
}

TEST(AccountList, MissingChartIsReportedAndLeavesTheQueryClosed) {
  YearFixture year;
  // Declared outside the lambda so that its state can still be examined after the error has been
  // thrown.
  db::Query q(year.yearDir() + "/nirgends");
  expectRefusal([&] { runAccountList(q, AccountGroup::All, AccountSearch::ByNumber, ""); },
                "Das Verzeichnis '" + year.yearDir() + "/nirgends' gibt es nicht.");
  EXPECT_FALSE(q.isOpen());
}

}  // namespace
}  // namespace bex::masterdata
