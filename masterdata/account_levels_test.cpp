/*
 * Checks the level cascade against real year directories: first that browsing leaves KONTEN
 * unchanged, then what the choices yield, and last what ends up stored. The storing tests hook
 * classifyNewAccount into beforePost, as the editor does, so that edited and inserted rows pass
 * through the same call. Results are read back through a separately opened table, which shows what
 * was stored and not what the working dataset holds in memory.
 */
#include "masterdata/account_levels.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "masterdata/accounts_test_support.h"
#include "platform/db/field.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
// Failures print the four levels.
void PrintTo(const AccountLevels& l, std::ostream* os) {
  *os << "{" << l.ebene0 << "," << l.ebene1 << "," << l.ebene2 << "," << l.ebene3 << "}";
}

namespace {
using testing::YearFixture;

// Takes a snapshot of every field of every row, keyed by account number, so that two snapshots can
// be compared with one equality test. Rows sharing a number would collapse into one entry.
std::map<std::int32_t, std::vector<db::Value>> allRows(const std::string& dir) {
  std::map<std::int32_t, std::vector<db::Value>> rows;
  db::Table t(dir, "KONTEN.DB");
  t.open();
  for (t.first(); !t.eof(); t.next()) {
    std::vector<db::Value> values;
    for (int i = 0; i < t.fieldCount(); ++i) values.push_back(t.field(i).value());
    rows[t.fieldByName("Kontonummer").asInteger()] = values;
  }
  return rows;
}

AccountLevels storedLevels(const std::string& dir, std::int32_t account) {
  db::Table t(dir, "KONTEN.DB");
  t.open();
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void. After a failed search the levels returned are not those of the account.
  EXPECT_TRUE(t.findKey(db::Value{std::int64_t{account}}));
  return readAccountLevels(t);
}

// Browsing the whole chart the way the editor does: the levels shown for each
// account are exactly its stored ones, the row is never put into edit mode, and
// the table is the same afterwards.
class BrowsingTemplateChart : public ::testing::TestWithParam<ChartChoice> {};

TEST_P(BrowsingTemplateChart, ShowsEveryAccountAsStoredAndChangesNothing) {
  YearFixture year(GetParam());
  const auto before = allRows(year.yearDir());
  // Guards against an empty or truncated chart, with which the loop below would pass without
  // checking much.
  ASSERT_GT(before.size(), 400u);

  // Declared before the table because the beforePost hook holds a reference to it: locals are
  // destroyed in reverse order, so the cascade outlives the table.
  AccountLevelCascade cascade(year.yearDir());
  db::Table konto(year.yearDir(), "KONTEN.DB");
  konto.setIndexFieldNames("Kontonummer");
  konto.beforePost = [&cascade](db::Table& t) { classifyNewAccount(t, cascade); };
  konto.open();
  int shown = 0;
  for (konto.first(); !konto.eof(); konto.next()) {
    const AccountLevels stored = readAccountLevels(konto);
    cascade.showStored(stored);
    // Holds only if the hierarchy knows every code the chart uses, and if a level stored as 9999
    // has no siblings to offer; otherwise the first sibling would show up here as a difference.
    EXPECT_EQ(cascade.levels(), stored) << "Konto " << konto.fieldByName("Kontonummer").asInteger();
    EXPECT_EQ(konto.state(), db::DatasetState::Browse);
    ++shown;
  }
  // Goes back through the chart as well, since a move in either direction could post a modified
  // row. Nothing is checked on the way; the snapshot comparison at the end covers both passes.
  for (konto.last(); !konto.bof(); konto.prior()) cascade.showStored(readAccountLevels(konto));
  konto.close();
  EXPECT_EQ(shown, static_cast<int>(before.size()));
  EXPECT_EQ(allRows(year.yearDir()), before);
}

INSTANTIATE_TEST_SUITE_P(Charts, BrowsingTemplateChart, ::testing::Values(ChartChoice::Skr03, ChartChoice::Skr04),
                         [](const auto& info) { return info.param == ChartChoice::Skr03 ? "SKR03" : "SKR04"; });

// What the four drop-downs offer and yield after the user's choices.
struct ChoiceCase {
  const char* name;
  AccountLevels start;                                     // the account shown first
  std::function<void(AccountLevelCascade&)> choose;        // the user's choices
  AccountLevels expected;
  bool address;
  bool bank;
};

// The arguments of the choose calls are list positions, while the expected values are codes. In
// ExpenseKindOffersSubKinds, chooseKind(5) takes the sixth kind, which has code 7, and the reload
// selects its first sub kind, code 50.
const ChoiceCase kChoiceCases[] = {
    {"ClassOneTakesFirstPositionAndKind", {0, 0, 1, kLevelUnused}, [](auto& c) { c.chooseClass(1); },
     {1, 2, 40, kLevelUnused}, false, false},
    {"ExpenseKindOffersSubKinds", {0, 0, 1, kLevelUnused}, [](auto& c) { c.chooseKind(5); }, {0, 0, 7, 50}, false,
     false},
    {"SubKindChosen", {0, 0, 1, kLevelUnused},
     [](auto& c) {
       // The kind has to come first, because choosing it reloads the sub kinds and resets their
       // selection. Position 3 in the new list is code 53.
       c.chooseKind(5);
       c.chooseSubKind(3);
     },
     {0, 0, 7, 53}, false, false},
    {"CashKindOffersBankData", {2, 5, 20, kLevelUnused},
     [](auto& c) {
       // Choosing class 1 selects its first position, code 2; position 1 then moves to code 3, and
       // kind 3 below that has code 17, which equals kKindFinancialAccount and so turns bank data
       // on.
       c.chooseClass(1);
       c.choosePosition(1);
       c.chooseKind(3);
     },
     {1, 3, 17, kLevelUnused}, false, true},
    {"ReceivablesSecondSubKind", {1, 2, 40, kLevelUnused},
     [](auto& c) {
       c.choosePosition(1);
       c.chooseKind(1);
       c.chooseSubKind(1);
     },
     {1, 3, 15, 20}, false, false},
    {"HigherChoiceDropsLowerLevels", {0, 0, 7, 53}, [](auto& c) { c.chooseKind(0); }, {0, 0, 1, kLevelUnused}, false,
     false},
    {"DebtorHasNoLowerLevels", {1, 3, 17, kLevelUnused}, [](auto& c) { c.chooseClass(4); },
     {4, kLevelUnused, kLevelUnused, kLevelUnused}, true, false},
    {"CreditorHasNoLowerLevels", {0, 0, 7, 50}, [](auto& c) { c.chooseClass(5); },
     {5, kLevelUnused, kLevelUnused, kLevelUnused}, true, false},
    {"NoAssignmentHasNoLowerLevels", {0, 0, 7, 50}, [](auto& c) { c.chooseClass(3); },
     {3, kLevelUnused, kLevelUnused, kLevelUnused}, false, false},
    {"OutOfRangeChoicesIgnored", {0, 0, 7, 50},
     [](auto& c) {
       // Each call misses its list: classes end at 5, class 0 has two positions, -1 lies below any
       // list, and 9 is past the last sub kind. The start levels must come back unchanged.
       c.chooseClass(6);
       c.choosePosition(5);
       c.chooseKind(-1);
       c.chooseSubKind(9);
     },
     {0, 0, 7, 50}, false, false},
};

class LevelChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LevelChoices, YieldCodesOfTheChosenEntries) {
  const ChoiceCase& c = GetParam();
  YearFixture year;
  AccountLevelCascade cascade(year.yearDir());
  cascade.showStored(c.start);
  c.choose(cascade);
  EXPECT_EQ(cascade.levels(), c.expected);
  EXPECT_EQ(cascade.addressOffered(), c.address);
  EXPECT_EQ(cascade.bankOffered(), c.bank);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelChoices, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelCascade, ClassWithoutPositionsOffersNoLevelAndShowsTheTexts) {
  YearFixture year;
  AccountLevelCascade cascade(year.yearDir());
  cascade.showStored({4, kLevelUnused, kLevelUnused, kLevelUnused});
  EXPECT_FALSE(cascade.positionShown());
  EXPECT_FALSE(cascade.kindShown());
  EXPECT_FALSE(cascade.subKindShown());
  EXPECT_EQ(cascade.positionIndex(), -1);

  // Reuses the cascade that just showed a debtor, so the lists must be rebuilt from nothing. Sub
  // kind 52 is found at position 2, two after code 50.
  cascade.showStored({0, 0, 7, 52});
  ASSERT_TRUE(cascade.subKindShown());
  ASSERT_EQ(cascade.positions().size(), 2u);
  EXPECT_EQ(cascade.positions()[0].text, "Ergebnis der gewöhnlichen Geschäftstätigkeit");
  EXPECT_EQ(cascade.kinds()[cascade.kindIndex()].text, "Sonstige betriebliche Aufwendungen");
  EXPECT_EQ(cascade.subKindIndex(), 2);
  EXPECT_EQ(cascade.subKinds()[2].text, "Fahrzeugkosten");
}

// Codes the hierarchy lacks are shown as the first sibling, but showing writes nothing.
TEST(LevelCascade, UnknownStoredCodesShowTheFirstSibling) {
  YearFixture year;
  AccountLevelCascade cascade(year.yearDir());
  // Position 0 is found, but 99 is not among its kinds, so the first kind, code 1, is shown. That
  // kind has no sub kinds, so 1234 comes out as kLevelUnused.
  cascade.showStored({0, 0, 99, 1234});
  EXPECT_EQ(cascade.kindIndex(), 0);
  EXPECT_EQ(cascade.levels(), (AccountLevels{0, 0, 1, kLevelUnused}));
  // Class 7 is outside 0..5, so no class is selected and the positions are not even queried.
  cascade.showStored({7, 0, 1, kLevelUnused});
  EXPECT_EQ(cascade.classIndex(), -1);
  EXPECT_FALSE(cascade.positionShown());
}

TEST(LevelCascade, MissingHierarchyTableOffersNothingFromThere) {
  YearFixture year;
  // The positions come from BILANZ and still load, so code 1 is kept. The query on KO_ART fails
  // and leaves the kinds empty, and without a kind KO_UART is not asked at all.
  db::dropTable(year.yearDir(), "KO_ART");
  AccountLevelCascade cascade(year.yearDir());
  cascade.showStored({0, 1, 10, kLevelUnused});
  EXPECT_TRUE(cascade.positionShown());
  EXPECT_FALSE(cascade.kindShown());
  EXPECT_EQ(cascade.levels(), (AccountLevels{0, 1, kLevelUnused, kLevelUnused}));
}

// The editor's rules on the table: a chosen level is written into the row and
// stored with it; a row that is only edited elsewhere keeps its levels, even
// ones the hierarchy does not know.
TEST(StoringLevels, ChosenLevelsAreStoredWithTheRow) {
  YearFixture year;
  AccountLevelCascade cascade(year.yearDir());
  db::Table konto(year.yearDir(), "KONTEN.DB");
  konto.beforePost = [&cascade](db::Table& t) { classifyNewAccount(t, cascade); };
  konto.open();
  ASSERT_TRUE(konto.findKey(db::Value{std::int64_t{1000}}));
  cascade.showStored(readAccountLevels(konto));
  // Starting again from the class makes the result independent of how account 1000 was stored:
  // first position 0, then kind 5 with code 7, then sub kind 4 with code 54.
  cascade.chooseClass(0);
  cascade.chooseKind(5);
  cascade.chooseSubKind(4);
  // Needed because the hook does nothing for a row in Edit state; without this call the choices
  // would stay in the cascade only.
  writeAccountLevels(konto, cascade.levels());
  EXPECT_EQ(konto.state(), db::DatasetState::Edit);
  konto.next();  // a move stores the modified row
  EXPECT_EQ(storedLevels(year.yearDir(), 1000), (AccountLevels{0, 0, 7, 54}));
}

TEST(StoringLevels, EditingOtherFieldsKeepsStoredLevels) {
  YearFixture year;
  {
    // Plants codes the hierarchy lacks. This table has no hook, and the block closes it before the
    // editor's table is opened.
    db::Table raw(year.yearDir(), "KONTEN.DB");
    raw.open();
    ASSERT_TRUE(raw.findKey(db::Value{std::int64_t{4200}}));
    raw.edit();
    writeAccountLevels(raw, {0, 0, 99, 1234});
    raw.post();
  }
  AccountLevelCascade cascade(year.yearDir());
  db::Table konto(year.yearDir(), "KONTEN.DB");
  konto.beforePost = [&cascade](db::Table& t) { classifyNewAccount(t, cascade); };
  konto.open();
  ASSERT_TRUE(konto.findKey(db::Value{std::int64_t{4200}}));
  // From here the cascade shows {0, 0, 1, 9999} while the row holds 99 and 1234. If the hook wrote
  // the shown levels on an edited row too, the last check would find them.
  cascade.showStored(readAccountLevels(konto));
  konto.edit();
  konto.fieldByName("Kontobezeichnung").setText("Raumkosten neu");
  konto.post();
  EXPECT_EQ(storedLevels(year.yearDir(), 4200), (AccountLevels{0, 0, 99, 1234}));
}

struct NewAccountCase {
  const char* name;
  std::function<void(AccountLevelCascade&)> choose;
  AccountLevels expected;
};

// In AsShown nothing is chosen: the new row's empty levels read as 0, which gives class 0,
// position 0 and, as no kind has code 0, the first kind, code 1.
const NewAccountCase kNewAccountCases[] = {
    {"AsShown", [](auto&) {}, {0, 0, 1, kLevelUnused}},
    {"Debtor", [](auto& c) { c.chooseClass(4); }, {4, kLevelUnused, kLevelUnused, kLevelUnused}},
    {"BankAccount",
     [](auto& c) {
       c.chooseClass(1);
       c.choosePosition(1);
       c.chooseKind(3);
     },
     {1, 3, 17, kLevelUnused}},
};

// The first account of an empty chart is classified like every other one.
class NewAccountInEmptyChart : public ::testing::TestWithParam<NewAccountCase> {};

TEST_P(NewAccountInEmptyChart, IsStoredWithTheLevelsShown) {
  YearFixture year(ChartChoice::None);
  AccountLevelCascade cascade(year.yearDir());
  db::Table konto(year.yearDir(), "KONTEN.DB");
  konto.beforePost = [&cascade](db::Table& t) { classifyNewAccount(t, cascade); };
  konto.open();
  ASSERT_TRUE(konto.isEmpty());
  // The insert comes before showStored so that the levels are read from the new row. The test
  // never writes levels itself; post() calls the hook while the row is still in Insert state, and
  // that stores them.
  konto.insert();
  cascade.showStored(readAccountLevels(konto));
  GetParam().choose(cascade);
  konto.fieldByName("Kontonummer").setInteger(1200);
  konto.fieldByName("Kontobezeichnung").setText("Bank");
  konto.post();
  EXPECT_EQ(storedLevels(year.yearDir(), 1200), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewAccountInEmptyChart, ::testing::ValuesIn(kNewAccountCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bex::masterdata
