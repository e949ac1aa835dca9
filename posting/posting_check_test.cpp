/*
 * Runs both checks and their look-ups against the tables of a PostingYear and compares the filled
 * row or the refusal text. The fixture owns one query, one rate cursor and one row, so a test can
 * run several checks in sequence and see what an earlier one leaves behind. Parameterized suites
 * cover stored postings, refusals and the cash book. The single tests cover numbering, dates,
 * reversals, variants and the rate look-ups.
 */
#include "posting/posting_check.h"

#include <gtest/gtest.h>

#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/intl/regional_settings.h"
#include "posting/posting_test_support.h"
#include "posting/vat_split.h"

namespace bex::posting {
namespace {
using testing::PostingYear;

// Rate positions of the fixture: 0 none, 1 19 % USt (1776), 2 7 % USt (1771),
// 3 19 % VSt (1576), 4 16 % USt (1775).
PostingEntry entry(const char* debit, const char* credit, const char* amount, int rate, int netMode = 0) {
  // The date is fixed so that the stored cases can compare Datum; tests about dates overwrite it.
  PostingEntry e;
  e.TSoll = debit;
  e.THaben = credit;
  e.Betrag = amount;
  e.CB_MwSt = rate;
  e.CB_Br_Ne = netMode;
  e.DateEdit1 = "19.03.1997";
  e.DBLookupCombo4 = "Text";
  return e;
}

std::int32_t day(int y, int m, int d) { return db::toDayNumber(intl::CivilDate{y, m, d}); }

class PostingCheckTest : public ::testing::Test {
 protected:
  PostingCheckTest() {
    // PostingCheck aborts on a closed rate cursor, so each test starts with an open one.
    rates.open();
    row.BuchNr = 1;
  }

  CheckResult check(const PostingEntry& e, CheckVariant v = CheckVariant::Posting) {
    // fiscalYear stays 0 in these look-ups, so no date is refused for its year.
    return PostingCheck(CheckLookups{query, rates}, e, row, v);
  }
  std::string refusal(const PostingEntry& e) {
    return db::testing::errorOf([&] { check(e); });
  }

  // The order of the members matters: query and rates are built from year.dir(), so year must be
  // declared before them.
  PostingYear year;
  db::Query query{year.dir()};
  db::Table rates{year.dir(), "MWST"};
  TPostingRow row;
};

struct StoredCase {
  const char* name;
  PostingEntry entry;
  double brutto, netto, tax;
  // The expected rate key and the tax account on each side; 0 stands for no account.
  std::int32_t mwst, ustSoll, ustHaben;
};

class PostingCheckStoredTest : public PostingCheckTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(PostingCheckStoredTest, AmountsRateAndTaxAccount) {
  const StoredCase& c = GetParam();
  ASSERT_EQ(check(c.entry), CheckResult::Store);
  // The doubles are compared exactly, so an amount that is not rounded to cents fails even when it
  // would print the same.
  EXPECT_EQ(row.Brutto, c.brutto);
  EXPECT_EQ(row.Netto, c.netto);
  EXPECT_EQ(row.USTBetrag, c.tax);
  EXPECT_EQ(row.MwSt, c.mwst);
  EXPECT_EQ(row.USTSollKonto, c.ustSoll);
  EXPECT_EQ(row.USTHabenKonto, c.ustHaben);
  // std::stoi skips leading blanks and stops at trailing ones, so the expectation also works for "
  // 10000 ".
  EXPECT_EQ(row.Soll, std::stoi(c.entry.TSoll));
  EXPECT_EQ(row.Haben, std::stoi(c.entry.THaben));
  EXPECT_EQ(row.Buchungstext, "Text");
  EXPECT_EQ(row.Datum, day(1997, 3, 19));
}

// Amounts worked out: 2.50 net at 19 % is 2.975, which rounds to 2.98 and leaves 0.48 tax. 10
// gross at 16 % is 10 / 1.16 = 8.62 net with 1.38 tax. In ComboRateWinsOverAccountRate the account
// 8400 has the 19 % rate itself, yet the chosen 7 % supplies both amounts and tax account 1771.
// RateNone has no tax, so it passes without a tax account.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostingCheckStoredTest,
    ::testing::Values(
        StoredCase{"SaleTaxOnCredit", entry("10000", "8400", "119,00", 1), 119, 100, 19, 1, 0, 1776},
        StoredCase{"PurchaseTaxOnDebit", entry("3400", "1200", "119", 3), 119, 100, 19, 3, 1576, 0},
        StoredCase{"ComboRateWinsOverAccountRate", entry("10000", "8400", "107", 2), 107, 100, 7, 2, 0, 1771},
        StoredCase{"NetAmount", entry("10000", "8300", "100", 2, 1), 107, 100, 7, 2, 0, 1771},
        StoredCase{"NetTieRoundsUp", entry("10000", "8400", "2.50", 1, 1), 2.98, 2.50, 0.48, 1, 0, 1776},
        StoredCase{"GrossTenAtSixteen", entry("10000", "8400", "10", 4), 10, 8.62, 1.38, 4, 0, 1775},
        StoredCase{"RateNone", entry("1200", "8400", "50", 0), 50, 50, 0, 0, 0, 0},
        StoredCase{"BlanksAroundAccounts", entry(" 10000 ", "8400 ", "119", 1), 119, 100, 19, 1, 0, 1776}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  PostingEntry entry;
  const char* message;
  // Together the two flags show how far the check got: neither for a missing amount, only this one
  // for a bad date, both for a refusal at the accounts.
  bool numbered;  // the steps up to the amounts ran before the refusal
  bool split;
};

class PostingCheckRefusedTest : public PostingCheckTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PostingCheckRefusedTest, MessageAndWhatWasWrittenBefore) {
  const RefusedCase& c = GetParam();
  EXPECT_EQ(refusal(c.entry), c.message);
  // No number is in use in the fixture's tables yet, so the first one given is 1.
  EXPECT_EQ(row.Buchungsnummer, c.numbered ? 1 : 0);
  EXPECT_EQ(row.Brutto != 0, c.split);
  // The accounts are written only by a check that passed.
  EXPECT_EQ(row.Soll, 0);
  EXPECT_EQ(row.Haben, 0);
}

// Several cases prove an order. With 9999 and 9998 both unknown, the debit message must come.
// SameAccounts also has tax that no account takes, so its message shows that the accounts are
// compared before the tax account is required. 1e300 is refused after numbering but before any
// amount is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostingCheckRefusedTest,
    ::testing::Values(
        RefusedCase{"ZeroAmount", entry("10000", "8400", "0", 1), "Sie haben noch keinen Buchungsbetrag eingegeben!",
                    false, false},
        RefusedCase{"LettersInAmount", entry("10000", "8400", "12x", 1),
                    "Sie haben noch keinen Buchungsbetrag eingegeben!", false, false},
        RefusedCase{"EmptyAmount", entry("10000", "8400", "", 1), "Sie haben noch keinen Buchungsbetrag eingegeben!",
                    false, false},
        RefusedCase{"UnreadableDate",
                    [] {
                      // 31 February has the right form but is no day of the calendar, so reading
                      // it must fail instead of rolling over into March.
                      auto e = entry("10000", "8400", "10", 1);
                      e.DateEdit1 = "31.02.1997";
                      return e;
                    }(),
                    "'31.02.1997' ist kein gültiges Datum", true, false},
        RefusedCase{"UnknownDebitBeforeCredit", entry("9999", "9998", "10", 1),
                    "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"EmptyDebit", entry("", "8400", "10", 1),
                    "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"LettersInDebit", entry("12a0", "8400", "10", 1),
                    "Das Sollkonto existiert nicht! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"UnknownCredit", entry("1200", "9998", "10", 1),
                    "Das Habenkonto existiert nicht! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"SameAccounts", entry("1200", "1200", "10", 1),
                    "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"SameNumberOtherText", entry("01200", "1200", "10", 1),
                    "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"AmountOutOfRange", entry("10000", "8400", "1e300", 1),
                    "Der Buchungsbetrag ist ungültig! Die Buchung wird nicht übernommen!", true, false},
        // The tax would reach no account.
        RefusedCase{"TaxButNoAccountRate", entry("4400", "1200", "116", 4),
                    "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"TaxButUnknownAccountRate", entry("10000", "8500", "119", 1),
                    "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!", true, true},
        RefusedCase{"TaxButTheRateHasNoTaxAccount",
                    [] {
                      // The credit account 8400 carries tax, so the side is found. The refusal
                      // comes from the chosen rate, whose empty Steuerkonto leaves 0 on that side.
                      auto e = entry("10000", "8400", "119", 1);
                      e.CB_MwSt = 5;  // a 19 % rate whose tax account is empty
                      return e;
                    }(),
                    "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostingCheckTest, RateCursorClosedRefusesSilentlyAndChangesNothing) {
  rates.close();
  EXPECT_THROW(check(entry("10000", "8400", "119", 1)), SilentAbort);
  // Comparing whole rows also catches a number or date written before the abort.
  TPostingRow untouched;
  untouched.BuchNr = 1;
  EXPECT_EQ(row, untouched);
}

TEST_F(PostingCheckTest, EmptyEntryIsDroppedWithoutMessage) {
  // "0,00" and blanks must count as empty, not only the empty string.
  PostingEntry e;
  e.Betrag = "0,00";
  e.TSoll = "  ";
  EXPECT_FALSE(HasPostingInput(e));
  EXPECT_EQ(check(e), CheckResult::Drop);
  // Starting from the empty entry, each function fills a single field, which alone must make it
  // count as input. The plus sign turns the lambdas into plain function pointers, so the list has
  // one element type.
  for (auto fill : {+[](PostingEntry& x) { x.TSoll = "1"; }, +[](PostingEntry& x) { x.THaben = "1"; },
                    +[](PostingEntry& x) { x.Betrag = "1"; }, +[](PostingEntry& x) { x.DBLookupCombo4 = "a"; }}) {
    PostingEntry one = e;
    fill(one);
    EXPECT_TRUE(HasPostingInput(one));
  }
}

TEST_F(PostingCheckTest, DocumentNumberBelowOneIsReplacedAndNoWholeNumberRefused) {
  // 40 in the batch table and 35 in the journal: the next number must follow the larger one,
  // giving 41.
  TPostingRow stored;
  stored.BuchNr = 5;
  stored.Buchungsnummer = 40;
  year.add(kBatchTable, stored);
  stored.Buchungsnummer = 35;
  year.add(kJournalTable, stored);
  struct Case {
    double given;
    double kept;  // what the row holds afterwards
    const char* message;
  };
  // The check does not store the row, so 41 stays the next number in every case. 0.5 lies below 1
  // and is replaced, while 12.5 is kept and refused. 2147483647 is the last number accepted, and
  // one more is refused.
  const Case cases[] = {
      {0.0, 41, ""},
      {0.5, 41, ""},
      {-3.0, 41, ""},
      {1.0, 1, ""},
      {17.0, 17, ""},
      {2147483647.0, 2147483647.0, ""},
      {12.5, 12.5, "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."},
      {3000000000.0, 3000000000.0, "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."},
      {2147483648.0, 2147483648.0, "Die Belegnummer muß eine ganze Zahl zwischen 1 und 2147483647 sein."}};
  for (const Case& c : cases) {
    row.Buchungsnummer = c.given;
    EXPECT_EQ(db::testing::errorOf([&] { check(entry("10000", "8400", "119", 1)); }), *c.message ? c.message : "(no error)")
        << c.given;
    EXPECT_EQ(row.Buchungsnummer, c.kept) << c.given;
    // The templates' own numbers obey the same rule.
    row.Buchungsnummer = c.given;
    // The refused numbers run once more as templates. Rate 0 keeps tax out of it, so the message
    // can only concern the number.
    if (*c.message) {
      EXPECT_EQ(db::testing::errorOf([&] { check(entry("4400", "1200", "10", 0), CheckVariant::Template); }), c.message);
    }
  }
}

TEST_F(PostingCheckTest, DateOutsideTheFiscalYearIsRefused) {
  // The cases below hold pointers into this string, so it must outlive them and stay unchanged.
  const std::string outside = "Das Datum liegt nicht im Buchungsjahr 1997! Die Buchung wird nicht übernommen!";
  EXPECT_EQ(OutsideFiscalYear(1997), outside);
  struct Case {
    const char* date;
    const char* message;
  };
  // The first and last day of the year are accepted; the days directly before and after it are
  // refused.
  const Case cases[] = {{"01.01.1997", ""}, {"31.12.1997", ""}, {"31.12.1996", outside.c_str()},
                        {"01.01.1998", outside.c_str()}, {"04.01.2027", outside.c_str()}};
  // Here the fiscal year is set, unlike in the fixture's check(), so the posting, split and
  // cash-book runs are all bound to 1997.
  const CheckLookups lookups{query, rates, AccountColumns::NumberNameRate, 1997};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const char* expected = *c.message ? c.message : "(no error)";
    auto e = entry("10000", "8400", "119", 1);
    e.DateEdit1 = c.date;
    EXPECT_EQ(db::testing::errorOf([&] { PostingCheck(lookups, e, row, CheckVariant::Posting); }), expected);
    EXPECT_EQ(db::testing::errorOf([&] { PostingCheck(lookups, e, row, CheckVariant::Split); }), expected);
    CashEntry cashEntry;
    cashEntry.TEinnahme = "119";
    cashEntry.TKonto = "8400";
    cashEntry.CB_MwSt = 1;
    cashEntry.DateEdit1 = c.date;
    EXPECT_EQ(db::testing::errorOf([&] { CashBookCheck(lookups, cashEntry, 1200, row); }), expected);
    // Templates have no date.
    EXPECT_EQ(db::testing::errorOf([&] { PostingCheck(lookups, e, row, CheckVariant::Template); }), "(no error)");
  }
}

TEST_F(PostingCheckTest, EmptyDateIsToday) {
  auto e = entry("10000", "8400", "119", 1);
  e.DateEdit1 = "";
  check(e);
  EXPECT_EQ(row.Datum, db::toDayNumber(intl::today()));
}

TEST_F(PostingCheckTest, CheckedAgainTheOldTaxAccountIsCleared) {
  // Leaves 1576 on the debit side of the shared row. The next check books tax on the credit side,
  // so without clearing the row would carry both accounts.
  check(entry("3400", "1200", "119", 3));
  ASSERT_EQ(row.USTSollKonto, 1576);
  check(entry("10000", "8400", "119", 1));
  EXPECT_EQ(row.USTSollKonto, 0);
  EXPECT_EQ(row.USTHabenKonto, 1776);
  // Refused for its tax without account, the row keeps neither old tax account.
  EXPECT_EQ(refusal(entry("4400", "1200", "119", 1)),
            "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!");
  // The refusal is thrown after the clearing, so the 1776 of the previous check is gone as well.
  EXPECT_EQ(row.USTSollKonto, 0);
  EXPECT_EQ(row.USTHabenKonto, 0);
}

TEST_F(PostingCheckTest, ReversalMirrorsTheReversedRowExactly) {
  // Both accounts carry a rate of their own, so the credit side took the tax.
  check(entry("3400", "8400", "2,50", 3, 1));
  const TPostingRow original = row;
  ASSERT_EQ(original.USTHabenKonto, 1576);
  // Swapped, the plain rules would put the tax on the credit side again and the
  // "Storno" would double it instead of cancelling it.
  PostingEntry reverse = entry("8400", "3400", "2.98", 3);
  reverse.Reversed = original;
  // The row is emptied so that equal values below can only come from the reversal, not from the
  // first check.
  row = TPostingRow{};
  check(reverse);
  EXPECT_EQ(row.Brutto, original.Brutto);
  EXPECT_EQ(row.Netto, original.Netto);
  EXPECT_EQ(row.USTBetrag, original.USTBetrag);
  EXPECT_EQ(row.USTSollKonto, 1576);
  EXPECT_EQ(row.USTHabenKonto, 0);

  // Once the user changes the amount it is a posting of its own.
  reverse = entry("8400", "3400", "60", 3);
  reverse.Reversed = original;
  check(reverse);
  EXPECT_EQ(row.Brutto, 60);
  EXPECT_EQ(row.USTSollKonto, 0);
  EXPECT_EQ(row.USTHabenKonto, 1576);
}

TEST_F(PostingCheckTest, RateWithoutPositiveFactorIsRefused) {
  // At -100 % the factor is 1 + (-100 / 100) = 0, and a gross amount cannot be divided by it to
  // get the net.
  year.exec("UPDATE MWST SET MwSt = -100 WHERE MwSt_Satz = 4");
  EXPECT_EQ(refusal(entry("10000", "8400", "10", 4)),
            "Der gewählte Steuersatz ist ungültig! Die Buchung wird nicht übernommen!");
}

TEST_F(PostingCheckTest, TemplateVariantNumbersTemplatesAndLeavesDateAndTax) {
  // The template table holds number 6, so the template gets 7. In the posting variant this row
  // would get 1, as the other number tables are empty.
  TPostingRow stored;
  stored.BuchNr = 1;
  stored.Buchungsnummer = 6;
  year.add(kTemplateTable, stored);
  ASSERT_EQ(check(entry("10000", "8400", "119", 1), CheckVariant::Template), CheckResult::Store);
  EXPECT_EQ(row.Buchungsnummer, 7);
  // Date and tax fields keep the defaults of the new row although the entry has a date and a 19 %
  // rate. Gross and net are split all the same.
  EXPECT_EQ(row.Datum, 0);
  EXPECT_EQ(row.Brutto, 119);
  EXPECT_EQ(row.Netto, 100);
  EXPECT_EQ(row.USTBetrag, 0);
  EXPECT_EQ(row.USTHabenKonto, 0);
}

TEST_F(PostingCheckTest, SplitVariantTakesTheRateTheCursorStandsOn) {
  rates.locate("MwSt_Satz", db::Value{std::int64_t{2}});  // 7 %, while the combo says 19 %
  ASSERT_EQ(check(entry("10000", "8400", "107", 1), CheckVariant::Split), CheckResult::Store);
  // 107 / 1.07 = 100 proves that the 7 % of the cursor was used; 19 % would give 89.92.
  EXPECT_EQ(row.Netto, 100);
  // The stored key still comes from the combo position, not from the rate that split the amount.
  EXPECT_EQ(row.MwSt, 1);
  EXPECT_EQ(row.USTBetrag, 0);
  EXPECT_EQ(row.USTHabenKonto, 0);
}

TEST_F(PostingCheckTest, AccountLookupsLeaveTheAccountRow) {
  EXPECT_TRUE(AccountExists(query, "8400"));
  EXPECT_EQ(query.fieldByName("Kontobezeichnung").asText(), "Erlöse 19 % USt");
  // Three columns against four below shows which SELECT ran.
  EXPECT_EQ(query.fieldCount(), 3);
  EXPECT_TRUE(AccountExists(query, "8400", AccountColumns::All));
  EXPECT_EQ(query.fieldCount(), 4);
  double percent = -1;
  // Relies on the row of 8400 that the last AccountExists left in the query.
  EXPECT_EQ(AccountTaxRate(query, percent), 1);
  EXPECT_EQ(percent, 19);
  // 8500 exists, but its rate key is missing in MWST. The result is therefore -1, and percent must
  // keep the -1 set beforehand.
  EXPECT_TRUE(AccountExists(query, "8500"));
  percent = -1;
  EXPECT_EQ(AccountTaxRate(query, percent), -1);
  EXPECT_EQ(percent, -1);
  // None of these texts is a whole number within 32 bits, so they are rejected without reaching
  // KONTEN.
  for (const char* text : {"", "  ", "84a0", "8400.5", "99999999999"}) EXPECT_FALSE(AccountExists(query, text)) << text;
  EXPECT_EQ(SelectedRate(query, rates, 2), 2);
  EXPECT_EQ(rates.fieldByName("MwSt").asFloat(), 7);
  // No rate has position 17, so the key is 0. The cursor moves from the 7 % rate to the one with
  // key 0, as the 0 % below shows.
  EXPECT_EQ(SelectedRate(query, rates, 17), 0);
  EXPECT_EQ(rates.fieldByName("MwSt").asFloat(), 0);
}

TEST_F(PostingCheckTest, RateOfARowOrAccountKey) {
  auto taxed = [](double tax, std::int32_t ustSoll, std::int32_t ustHaben) {
    TPostingRow r;
    r.USTBetrag = tax;
    r.USTSollKonto = ustSoll;
    r.USTHabenKonto = ustHaben;
    return r;
  };
  struct Case {
    const char* name;
    std::int32_t key;
    TPostingRow row;
    std::optional<int> index;
  };
  // In the second case key 2 gives position 2, although tax account 1776 alone would lead to
  // position 1. With key 0 and tax but no account, the search for account 0 ends at position 0.
  // Key 77 does not exist and gives nothing, not a default.
  const Case cases[] = {{"own key", 3, taxed(19, 1576, 0), 3},
                        {"own key wins over the tax account", 2, taxed(19, 0, 1776), 2},
                        {"imported: key 0, tax on the credit side", 0, taxed(19, 0, 1776), 1},
                        {"imported: key 0, tax on the debit side", 0, taxed(19, 1576, 0), 3},
                        {"key 0 without tax", 0, taxed(0, 0, 0), 0},
                        {"key 0, tax without account", 0, taxed(19, 0, 0), 0},
                        {"unknown key", 77, taxed(0, 0, 0), std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(RateIndexForRow(query, rates, c.key, c.row), c.index) << c.name;
    // The cursor is compared only where a rate was found; its place after a failed search is not
    // tested here.
    if (c.index) {
      EXPECT_EQ(rates.fieldByName("CB_Index").asInteger(), *c.index) << c.name;
    }
  }
}

TEST_F(PostingCheckTest, RateOfATaxAccountRecoversImportedRows) {
  EXPECT_EQ(RateIndexForTaxAccount(query, rates, 1576), 3);
  EXPECT_EQ(rates.fieldByName("MwSt_Satz").asInteger(), 3);
  // The rate at position 5 has no tax account either, so this also shows that the first match is
  // taken.
  EXPECT_EQ(RateIndexForTaxAccount(query, rates, 0), 0);
  EXPECT_EQ(rates.fieldByName("MwSt_Satz").asInteger(), 0);
  // An unknown account must leave the cursor where the previous search put it, on key 0.
  EXPECT_FALSE(RateIndexForTaxAccount(query, rates, 4711).has_value());
  EXPECT_EQ(rates.fieldByName("MwSt_Satz").asInteger(), 0);
}

// Cash book of account 1200.
CashEntry cash(const char* expense, const char* income, const char* counter, int rate) {
  // DateEdit1 stays empty, so these entries are dated today. The suite passes no fiscal year, so
  // that day is accepted.
  CashEntry e;
  e.TAusgabe = expense;
  e.TEinnahme = income;
  e.TKonto = counter;
  e.CB_MwSt = rate;
  e.Buchungstext = "Kasse";
  return e;
}

struct CashCase {
  const char* name;
  CashEntry entry;
  const char* message;  // empty: stored
  // The expected accounts and amount count only for stored cases; refused ones leave them at 0 and
  // the test returns before comparing them.
  std::int32_t soll, haben, ustSoll, ustHaben;
  double brutto;
};

class CashBookCheckTest : public PostingCheckTest, public ::testing::WithParamInterface<CashCase> {};

TEST_P(CashBookCheckTest, SidesTaxAndRefusals) {
  const CashCase& c = GetParam();
  const std::string message =
      db::testing::errorOf([&] { CashBookCheck(CheckLookups{query, rates, AccountColumns::All}, c.entry, 1200, row); });
  if (*c.message) {
    EXPECT_EQ(message, c.message);
    return;
  }
  EXPECT_EQ(message, "(no error)");
  EXPECT_EQ(row.Soll, c.soll);
  EXPECT_EQ(row.Haben, c.haben);
  EXPECT_EQ(row.USTSollKonto, c.ustSoll);
  EXPECT_EQ(row.USTHabenKonto, c.ustHaben);
  EXPECT_EQ(row.Brutto, c.brutto);
}

// An income debits the book 1200 and an expense credits it, with the tax on the counter account's
// side in both cases. CounterIsTheBook also has tax without a tax account, so its message shows
// that equal accounts are refused first. 8,50 against 4400 fails at 19 % because the tax finds no
// account, but passes at rate 0, where there is no tax.
INSTANTIATE_TEST_SUITE_P(
    Cases, CashBookCheckTest,
    ::testing::Values(CashCase{"Income", cash("", "119", "8400", 1), "", 1200, 8400, 0, 1776, 119},
                      CashCase{"Expense", cash("119", "", "3400", 3), "", 3400, 1200, 1576, 0, 119},
                      CashCase{"BothIncomeWins", cash("50", "119", "8400", 1), "", 1200, 8400, 0, 1776, 119},
                      CashCase{"NeitherAmount", cash("", "", "8400", 1),
                               "Sie haben noch keinen Buchungsbetrag eingegeben!", 0, 0, 0, 0, 0},
                      CashCase{"UnknownCounter", cash("", "10", "9999", 1),
                               "Das Gegenkonto existiert nicht! Die Buchung wird nicht übernommen!", 0, 0, 0, 0, 0},
                      CashCase{"CounterIsTheBook", cash("", "10", "01200", 1),
                               "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!", 0, 0, 0,
                               0, 0},
                      CashCase{"TaxButNoAccountRate", cash("8,50", "", "4400", 3),
                               "Der gewählte Steuersatz hat kein Steuerkonto! Die Buchung wird nicht übernommen!", 0, 0,
                               0, 0, 0},
                      CashCase{"NoTaxNoAccountRate", cash("8,50", "", "4400", 0), "", 4400, 1200, 0, 0, 8.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostingCheckTest, CashEntryWithoutInputIsDropped) {
  // The zero expense, empty income and blank counter account all count as empty. Only the posting
  // text set by cash() would still be input, so it is cleared too.
  CashEntry e = cash("0", "", " ", 0);
  e.Buchungstext = "";
  EXPECT_FALSE(HasCashEntryInput(e));
  EXPECT_EQ(CashBookCheck(CheckLookups{query, rates}, e, 1200, row), CheckResult::Drop);
}
}  // namespace
}  // namespace bex::posting
