/*
 * Checks the side rule first with bare level codes, then through the rows of a complete chart, and
 * after that the two lookups. The lookup tests depend on the cursor: they look at where it stands
 * and which state the table is in after a hit and after a miss.
 */
#include "evaluation/account_nature.h"

#include <gtest/gtest.h>

#include "app/progress_double.h"
#include "evaluation/evaluation_test_support.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
using testing::EvaluationFixture;

struct NatureCase {
  const char* name;
  std::int32_t e0, e1, e2, e3;
  bool credit;
};

TEST(CreditSideByLevels, EveryClassAndCodeEdge) {
  // Beside each credit-side pair stand near misses that change one level, such as 0/8 against 1/8
  // and 1/10 against 0/10. The classes 1, 3, 4, 6 and -1 carry the revenue code 0/1, so a rule
  // that skipped the class would fail there.
  const NatureCase cases[] = {
      {"liabilities", 2, 7, 26, 9999, true},
      {"liabilities with empty levels", 2, 0, 0, 0, true},
      {"creditor", 5, 9999, 9999, 9999, true},
      {"revenue 0/1", 0, 0, 1, 5, true},
      {"other income 0/3", 0, 0, 3, 0, true},
      {"interest income 0/8", 0, 0, 8, 9999, true},
      {"other revenue 1/10", 0, 1, 10, 0, true},
      {"expense 0/4", 0, 0, 4, 9999, false},
      {"code 8 under position 1", 0, 1, 8, 0, false},
      {"code 10 under position 0", 0, 0, 10, 0, false},
      {"code 1 under position 2", 0, 2, 1, 0, false},
      {"profit and loss, empty levels", 0, 0, 0, 0, false},
      {"unused levels", 0, 9999, 9999, 9999, false},
      {"assets with revenue codes", 1, 0, 1, 0, false},
      {"no assignment", 3, 0, 1, 0, false},
      {"debtor", 4, 0, 1, 0, false},
      {"unknown class 6", 6, 0, 1, 0, false},
      {"negative class", -1, 0, 1, 0, false},
      {"Ebene3 never matters", 0, 0, 1, -7, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CreditSideByLevels(c.e0, c.e1, c.e2, c.e3), c.credit) << c.name;
}

TEST(AccountIsCreditSide, ReadsTheLevelsOfTheShippedChart) {
  EvaluationFixture year;
  db::Table accounts(year.yearDir(), "KONTEN");
  accounts.open();
  const std::pair<std::int32_t, bool> cases[] = {
      {testing::kKasse, false},       {testing::kVerbindlichk, true}, {testing::kErloese19, true},
      {testing::kWareneingang, false}, {testing::kDebitor, false},     {testing::kKreditor, true},
      {testing::kUmsatzsteuer19, true}, {testing::kVorsteuer19, false}};
  for (const auto& [number, credit] : cases) {
    // Stops the test on a miss, since the cursor would otherwise still stand on the previous
    // account and its side would be compared.
    ASSERT_TRUE(LocateAccount(std::to_string(number), accounts)) << number;
    EXPECT_EQ(AccountIsCreditSide(accounts), credit) << number;
  }
}

TEST(LocateAccount, FindsByExactNumberAndStaysOtherwise) {
  EvaluationFixture year;
  db::Table accounts(year.yearDir(), "KONTEN");
  accounts.open();
  // Puts the cursor on a known row, against which every failed lookup below is measured.
  ASSERT_TRUE(LocateAccount("1200", accounts));
  // An absent number, no text, a trailing letter, a fraction and a number beyond 32 bits:
  // different reasons, the same outcome.
  for (const char* text : {"1201", "", "12x", "1200.5", "99999999999"}) {
    EXPECT_FALSE(LocateAccount(text, accounts)) << text;
    EXPECT_EQ(accounts.fieldByName("Kontonummer").asInteger(), 1200) << text;
  }
}

TEST(LocateAccountForUpdate, EditsTheFoundRowOrWritesTheNotFoundLine) {
  EvaluationFixture year;
  db::Table accounts(year.yearDir(), "KONTEN");
  accounts.open();
  app::RecordingErrorList errors;
  // The optional is compared as a whole, so a found debit-side account and a missing one could not
  // be confused.
  EXPECT_EQ(LocateAccountForUpdate(accounts, 1600, errors), std::optional<bool>(true));
  EXPECT_EQ(accounts.state(), db::DatasetState::Edit);
  // Ends the edit begun by the successful call, so the next lookup starts from a table at rest.
  accounts.cancel();
  EXPECT_EQ(LocateAccountForUpdate(accounts, 4711, errors), std::nullopt);
  // Exactly one line: the successful call before it has written none.
  EXPECT_EQ(errors.lines, std::vector<std::string>{"Kontonr:4711 nicht gefunden ?!?!"});
  EXPECT_TRUE(errors.shown);
}
}  // namespace
}  // namespace bex::evaluation
