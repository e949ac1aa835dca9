/*
 * Tests the VAT computation from the choice of a box for one posting up to whole runs over a
 * fixture year. VatBoxChoice feeds single postings to a VatAccumulator, the next two tests call
 * the rounding and closing steps on hand-filled states, and the ComputeVatReturn tests go through
 * runVat. Expected values are mostly compared exactly, so the expressions repeat the order of
 * operations of the computation. Only the last test compares some values as printed text, because
 * its reference is a plain floating-point sum.
 */
#include "evaluation/vat_return.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "app/progress_double.h"
#include "evaluation/account_index.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace bex::evaluation {
namespace {
using namespace testing;

// Further accounts for the branches the shipped chart does not reach.
constexpr std::int32_t kRevenueBox86 = 9001;   // credit-side, box 86 (a tax-account box)
// Serves as the fallback when the tax account of the same posting has a bad box.
constexpr std::int32_t kRevenueBox43 = 9002;   // credit-side, box 43
// 150 lies above the limit of 100, so the box is refused and the account named.
constexpr std::int32_t kAssetBox150 = 9003;    // debit-side, bad box 150
constexpr std::int32_t kTaxBox150 = 9004;      // credit-side tax account, bad box 150
// A negative box is refused when read from a tax account; on a posting without one, the tests for
// > 0 would pass over it silently.
constexpr std::int32_t kTaxBoxNegative = 9005; // credit-side tax account, bad box -1

class VatBoxChoice : public ::testing::Test {
 protected:
  // Runs once for the suite; the accounts are added before a test builds its AccountIndex on the
  // table.
  static void SetUpTestSuite() {
    year = new EvaluationFixture;
    year->addAccount(kRevenueBox86, 86, 0, 0, 1);
    year->addAccount(kRevenueBox43, 43, 0, 0, 1);
    year->addAccount(kAssetBox150, 150, 1, 3, 15);
    year->addAccount(kTaxBox150, 150, 2, 7, 26);
    year->addAccount(kTaxBoxNegative, -1, 2, 7, 26);
  }
  static void TearDownTestSuite() { delete year; }
  static EvaluationFixture* year;
};
EvaluationFixture* VatBoxChoice::year = nullptr;

// A tax account of 0 means none on that side. The fixed Buchungsnummer 17 is the number the
// expected problem lines end in.
ScannedPosting row(std::int32_t soll, std::int32_t haben, double netto, double tax, std::int32_t ustSoll = 0,
               std::int32_t ustHaben = 0) {
  ScannedPosting p;
  p.Soll = soll;
  p.Haben = haben;
  p.Netto = netto;
  p.Brutto = netto + tax;
  p.USTBetrag = tax;
  p.USTSollKonto = ustSoll;
  p.USTHabenKonto = ustHaben;
  p.Buchungsnummer = 17;
  return p;
}

// Each case runs one posting and checks its box, its sign and the exact list of lines.
TEST_F(VatBoxChoice, EveryBranchLineAndSign) {
  struct Case {
    const char* name;
    ScannedPosting posting;
    int box;  // 0: none
    double base, tax;
    std::vector<std::string> lines;
  };
  // Two traces: the reversed sale has its tax account on the debit side; that account is
  // credit-side, so 100 and 15 are subtracted from box 86. In the case where kKasse is the tax
  // account, it has no box, so the debit account gives box 41, and its credit-side nature with tax
  // in debit makes -100 and -5.
  const Case cases[] = {
      {"sale, output tax on the credit side", row(kDebitor, kErloese19, 100, 15, 0, kUmsatzsteuer7), 86, 100, 15, {}},
      {"the same sale reversed", row(kErloese19, kDebitor, 100, 15, kUmsatzsteuer7, 0), 86, -100, -15, {}},
      {"input tax on the debit side", row(kWareneingang, kKreditor, 100, 19, kVorsteuer19, 0), 66, 100, 19, {}},
      {"tax-free supply, box of the credit account", row(kForderungen, kErloeseIgL, 100, 0), 41, 100, 0, {}},
      {"tax-free supply reversed: box of the debit account, sign of the credit account",
       row(kErloeseIgL, kForderungen, 100, 0), 41, -100, 0, {}},
      {"a tax-account box without tax account takes nothing", row(kKasse, kRevenueBox86, 100, 0), 0, 0, 0, {}},
      {"... and its tax is reported", row(kKasse, kRevenueBox86, 100, 15), 0, 0, 0,
       {"MwSt konnte nicht ausgewertet werden BuNr:17"}},
      {"two boxes: the credit account's", row(kErloeseIgL, kSteuerfrei, 100, 0), 48, 100, 0,
       {"Warnung: zwei verschiedene USt-Positionen der Kontoen in Bu-Nr:17"}},
      {"two boxes, the credit one a tax-account box: none", row(kErloeseIgL, kRevenueBox86, 100, 0), 0, 0, 0,
       {"Warnung: zwei verschiedene USt-Positionen der Kontoen in Bu-Nr:17"}},
      {"bad box of the tax account, then the credit account's", row(kKasse, kRevenueBox43, 100, 19, 0, kTaxBox150),
       43, 100, 19, {"fehlerhafte USt-Pos im Konto:9004"}},
      {"negative box of the tax account", row(kKasse, kErloese19, 100, 19, 0, kTaxBoxNegative), 0, 0, 0,
       {"fehlerhafte USt-Pos im Konto:9005", "MwSt konnte nicht ausgewertet werden BuNr:17"}},
      {"bad debit box names the debit account", row(kAssetBox150, kKasse, 100, 0), 0, 0, 0,
       {"fehlerhafte USt-Pos im Konto:9003"}},
      {"tax account without box: the debit account's box, its sign",
       row(kErloeseIgL, kKasse, 100, 5, kKasse, 0), 41, -100, -5, {}},
      {"missing tax account: no box, the tax reported", row(kDebitor, kErloese19, 100, 19, 0, 1799), 0, 0, 0,
       {"Kontonr:1799 nicht gefunden ?!?!", "MwSt konnte nicht ausgewertet werden BuNr:17"}},
      {"missing accounts without tax account", row(4711, 4712, 100, 0), 0, 0, 0,
       {"Kontonr:4711 nicht gefunden ?!?!", "Kontonr:4712 nicht gefunden ?!?!"}},
      {"missing credit account after a tax account without box", row(kDebitor, 4712, 100, 3, 0, kKasse), 0, 0, 0,
       {"Kontonr:4712 nicht gefunden ?!?!", "MwSt konnte nicht ausgewertet werden BuNr:17"}},
      {"tax below half a cent finds no box silently", row(kKasse, kErloese19, 100, 0.004), 0, 0, 0, {}},
  };
  db::Table accounts(year->yearDir(), "KONTEN");
  accounts.open();
  // One index serves all cases, while state, list and accumulator are new for each, as left-over
  // sums or lines would count in the next case.
  AccountIndex index(accounts);
  for (const Case& c : cases) {
    EvaluationState state;
    app::RecordingErrorList errors;
    VatAccumulator accumulator(state, index, errors);
    accumulator.add(c.posting);
    accumulator.finish();
    // Looks at every box, so an amount that also landed in a second one would fail.
    for (int k = 0; k < kVatBoxCount; ++k) {
      const auto i = static_cast<std::size_t>(k);
      EXPECT_EQ(state.VatBase[i], k == c.box ? c.base : 0) << c.name << " box " << k;
      EXPECT_EQ(state.VatTax[i], k == c.box ? c.tax : 0) << c.name << " box " << k;
    }
    // No heading is expected, since ComputeVatReturn writes it and the accumulator does not.
    EXPECT_EQ(errors.lines, c.lines) << c.name;
    EXPECT_EQ(errors.shown, !c.lines.empty()) << c.name;
  }
}

// A half goes to the even neighbour: 2.5 becomes 2, 3.5 becomes 4, and the negative bases mirror
// this. The expected tax is written as tax * (rounded / base), in the order RoundVatBox
// calculates, so exact comparison holds.
TEST(RoundVatBox, TiesToEvenOnBothSignsAndBaseZero) {
  struct Case {
    double base, tax, expectedTax;
  };
  const Case cases[] = {
      {2.5, 10, 10 * (2 / 2.5)},       {3.5, 10, 10 * (4 / 3.5)},
      {-2.5, -10, -10 * (-2 / -2.5)},  {-3.5, -10, -10 * (-4 / -3.5)},
      {1000.40, 150.06, 150.06 * (1000 / 1000.40)},
      {0, 12.34, 12.34},
      {3e9 + 0.5, 1, 1 * (3e9 / (3e9 + 0.5))},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    EvaluationState state;
    // Any box would do, as RoundVatBox treats them alike.
    state.VatBase[41] = c.base;
    state.VatTax[41] = c.tax;
    RoundVatBox(state, 41);
    EXPECT_EQ(state.VatTax[41], c.expectedTax) << c.base;
    // Only the tax is scaled; the base keeps its fraction.
    EXPECT_EQ(state.VatBase[41], c.base) << c.base;
  }
}

// Each base with a fraction makes rounding visible in its tax, so a step taken in the wrong order
// changes a result.
TEST(CloseVatReturn, SumsUseTheUnroundedTaxOf36_80_65AndTheRoundedOthers) {
  EvaluationState s;
  auto& b = s.VatBase;
  auto& t = s.VatTax;
  b[50] = 1000.40, t[50] = 190.076;
  b[86] = 200.50, t[86] = 14.035;
  // 36 must become 2 + 10 = 12. Were 35 rounded first, its tax would be 10 * (100 / 100.5) and the
  // sum below 12.
  b[35] = 100.5, t[35] = 10, t[36] = 2;
  b[76] = 10.5, t[76] = 3, t[80] = 1;
  // The 99 must vanish: 75 is assigned 1 + 2 = 3, not added to.
  b[72] = 1.5, t[72] = 1, t[79] = 2, t[75] = 99;
  b[92] = 50.5, t[92] = 9.5;
  // A whole base leaves the tax at 1.4.
  b[93] = 20, t[93] = 1.4;
  b[94] = 30.5, t[94] = 5.7;
  t[65] = 4;
  // Deductions of 51 in all, given without bases; they are taken off as they stand.
  t[66] = 30, t[61] = 1, t[62] = 2, t[63] = 3, t[64] = 4, t[59] = 5, t[39] = 6;
  const auto bases = b;
  CloseVatReturn(s);

  // The halves 200.5, 50.5 and 30.5 all go down to the even number.
  const double t50 = 190.076 * (1000 / 1000.40), t86 = 14.035 * (200 / 200.50), t92 = 9.5 * (50 / 50.5),
               t94 = 5.7 * (30 / 30.5);
  EXPECT_EQ(t[36], 12);
  EXPECT_EQ(t[80], 4);
  EXPECT_EQ(t[75], 3);
  EXPECT_EQ(t[35], 10 * (100 / 100.5));
  EXPECT_EQ(t[72], 1 * (2 / 1.5));
  EXPECT_EQ(t[50], t50);
  // Added in the order CloseVatReturn uses, because another order could differ in the last bit.
  EXPECT_EQ(t[84], t50 + t86 + 12 + 4 + t92 + 1.4 + t94 + 4);
  EXPECT_EQ(t[83], t[84] - 30 - 1 - 2 - 3 - 4 - 5 - 6);
  EXPECT_EQ(b, bases);
}

// What a run leaves behind apart from the state; a test may replace progress beforehand to force a
// cancel.
struct VatRun {
  bool complete = false;
  app::RecordingProgress progress;
  app::RecordingErrorList errors;
};

// Runs the computation on the fixture's stored postings and puts the outcome into run and state.
void runVat(EvaluationFixture& year, VatRun& run, EvaluationState& state) {
  db::Query postings;
  // Only the fields a run reads, as the VAT form opens them.
  openPeriodPostings(postings, year.yearDir(), std::nullopt, {}, PostingColumns::Evaluated);
  // Handed over closed, so each run also covers the opening in ComputeVatReturn.
  db::Table accounts(year.yearDir(), "KONTEN");
  run.complete = ComputeVatReturn(postings, accounts, run.progress, run.errors, state);
}

// These two lines open the list of every run, with or without problems.
const std::vector<std::string> kVatHeading = {"Umsatzsteuervoranmeldung:", "========================="};

TEST(ComputeVatReturn, NoPostingsGiveZeroEverywhereAndAFreshRunStartsFromZero) {
  EvaluationFixture year;
  EvaluationState state;
  // Values from an earlier run, which must not survive into this one.
  state.VatBase.fill(5);
  state.VatTax.fill(7);
  VatRun run;
  runVat(year, run, state);
  EXPECT_TRUE(run.complete);
  for (int k = 0; k < kVatBoxCount; ++k) {
    EXPECT_EQ(state.VatBase[static_cast<std::size_t>(k)], 0) << k;
    EXPECT_EQ(state.VatTax[static_cast<std::size_t>(k)], 0) << k;
  }
  EXPECT_EQ(run.errors.lines, kVatHeading);
  // The heading alone does not make the list appear.
  EXPECT_FALSE(run.errors.shown);
  EXPECT_EQ(run.progress.titles, std::vector<std::string>{"Umsatzsteuer wird berechnet ..."});
}

TEST(ComputeVatReturn, AYearEndToEndOnlyReadingKonten) {
  EvaluationFixture year;
  // The columns are debit, credit, gross, net, tax account in debit, tax account in credit, tax.
  // The last posting touches no box and carries no tax, so it leaves neither an amount nor a line.
  year.post({{kDebitor, kErloese19, 119, 100, 0, kUmsatzsteuer19, 19},
             {kDebitor, 8300, 107, 100, 0, kUmsatzsteuer7, 7},
             {kWareneingang, kKreditor, 59.5, 50, kVorsteuer19, 0, 9.5},
             {kForderungen, kErloeseIgL, 300, 300},
             {kKasse, kDebitor, 119, 119}});
  // A copy of the account rows, compared after the run to prove that nothing was written.
  const auto before = year.accountRows();
  EvaluationState state;
  VatRun run;
  runVat(year, run, state);
  EXPECT_EQ(year.accountRows(), before);
  EXPECT_EQ(state.VatBase[50], 100);
  EXPECT_EQ(state.VatTax[50], 19);
  EXPECT_EQ(state.VatTax[86], 7);
  EXPECT_EQ(state.VatTax[66], 9.5);
  EXPECT_EQ(state.VatBase[41], 300);
  // 19 + 7 = 26; less the input tax of 9.5 this leaves 16.5 in box 83.
  EXPECT_EQ(state.VatTax[84], 26);
  EXPECT_EQ(state.VatTax[83], 16.5);
  // Five postings, one step of 20 percent each.
  EXPECT_EQ(run.progress.percents, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_EQ(run.progress.ended, 1);
  EXPECT_TRUE(state.VatComplete);
}

TEST(ComputeVatReturn, CancelKeepsTheBoxesReadSoFarAndStillCloses) {
  EvaluationFixture year;
  year.post({{kDebitor, kErloese19, 119, 100, 0, kUmsatzsteuer19, 19},
             {kDebitor, kErloese19, 238, 200, 0, kUmsatzsteuer19, 38}});
  EvaluationState state;
  VatRun run;
  // Makes the run stop after the first posting: box 50 then holds 19 and not 57.
  run.progress = app::RecordingProgress(1);
  runVat(year, run, state);
  EXPECT_FALSE(run.complete);
  EXPECT_FALSE(state.VatComplete);
  EXPECT_EQ(state.VatTax[50], 19);
  EXPECT_EQ(state.VatTax[84], 19);
  // The closing steps ran on the partial boxes, with no input tax to deduct.
  EXPECT_EQ(state.VatTax[83], 19);
  EXPECT_EQ(run.errors.lines.back(), "Abbruch durch Benutzer");
  // Shown although no posting had a problem, because the cancel itself is reported.
  EXPECT_TRUE(run.errors.shown);
}
// Document numbers shuffled against the order the journal stores the postings
// in (some shared), random cents: every base and the unrounded tax are the
// decimal sums, the printed boxes those of adding up in document order, and the
// lines come in document order.
TEST(ComputeVatReturn, BoxesAreTheDecimalSumsAndLinesFollowTheDocumentNumbers) {
  EvaluationFixture year;
  // A fixed seed gives the same data in each run.
  std::mt19937 random(24);
  std::uniform_int_distribution<int> cents(1, 900000);
  constexpr int kCount = 600;
  std::vector<double> numbers;
  // Gives groups of three equal numbers: 1000, 1000, 1000, 1003 and so on.
  for (int i = 0; i < kCount; ++i) numbers.push_back(1000 + i - i % 3);
  std::shuffle(numbers.begin(), numbers.end(), random);
  struct Kind {
    Posting posting;
    // 0 marks the kind whose tax account 1799 is missing, so its amounts must reach no box.
    int box;
  };
  const Kind kinds[] = {{{kDebitor, kErloese19, 0, 0, 0, kUmsatzsteuer19}, 50},
                        {{kDebitor, 8300, 0, 0, 0, kUmsatzsteuer7}, 86},
                        {{kWareneingang, kKreditor, 0, 0, kVorsteuer19, 0}, 66},
                        {{kForderungen, kErloeseIgL}, 41},
                        {{kDebitor, kErloese19, 0, 0, 0, 1799}, 0}};
  std::vector<Posting> postings;
  // Integer cents give an exact reference without rounding errors.
  std::map<int, std::int64_t> baseCents, taxCents;
  std::vector<std::pair<double, std::string>> lines;
  for (int i = 0; i < kCount; ++i) {
    const Kind& kind = kinds[i % 5];
    Posting p = kind.posting;
    // Integer division drops fractions of a cent. The same 19 percent serves the box 86 kind too,
    // since the computation takes the tax of a posting as given and knows no rate.
    const int net = cents(random), tax = kind.box == 41 ? 0 : net * 19 / 100;
    p.netto = net / 100.0;
    p.ustBetrag = tax / 100.0;
    p.brutto = (net + tax) / 100.0;
    p.belegnummer = numbers[static_cast<std::size_t>(i)];
    postings.push_back(p);
    baseCents[kind.box] += net;
    taxCents[kind.box] += tax;
    if (kind.box == 0) {
      // Two lines for one posting, in the order add() notes them: first the account, then the tax.
      lines.emplace_back(p.belegnummer, "Kontonr:1799 nicht gefunden ?!?!");
      lines.emplace_back(p.belegnummer, "MwSt konnte nicht ausgewertet werden BuNr:" +
                                            std::to_string(static_cast<int>(p.belegnummer)));
    }
  }
  year.post(postings);
  EvaluationState state;
  VatRun run;
  runVat(year, run, state);

  // Adding up in document order, as a reader of the printed return would.
  std::vector<std::size_t> byDocument(postings.size());
  // Sorting indexes instead of postings keeps i % 5 valid for finding the kind.
  for (std::size_t i = 0; i < byDocument.size(); ++i) byDocument[i] = i;
  std::stable_sort(byDocument.begin(), byDocument.end(),
                   [&](std::size_t a, std::size_t b) { return postings[a].belegnummer < postings[b].belegnummer; });
  EvaluationState inOrder;
  for (std::size_t i : byDocument) {
    const int box = kinds[i % 5].box;
    inOrder.VatBase[static_cast<std::size_t>(box)] += postings[i].netto;
    inOrder.VatTax[static_cast<std::size_t>(box)] += postings[i].ustBetrag;
  }
  // The sums of the refused postings were gathered here; the real run leaves box 0 empty.
  inOrder.VatBase[0] = inOrder.VatTax[0] = 0;
  CloseVatReturn(inOrder);
  // Printing hides the last-bit differences that plain addition of doubles leaves.
  auto printed = [](double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  for (const int box : {50, 86, 66, 41}) {
    const auto k = static_cast<std::size_t>(box);
    // Exact comparison is possible because whole cents are summed as integers, and closing leaves
    // the bases alone.
    EXPECT_EQ(state.VatBase[k], static_cast<double>(baseCents[box]) / 100) << box;
    EXPECT_EQ(printed(state.VatBase[k], 0), printed(inOrder.VatBase[k], 0)) << box;
    EXPECT_EQ(printed(state.VatTax[k], 2), printed(inOrder.VatTax[k], 2)) << box;
  }
  // Box 66 is not scaled to a rounded base, so its tax can be compared exactly; 50 and 86 are
  // scaled.
  EXPECT_EQ(state.VatTax[66], static_cast<double>(taxCents[66]) / 100);
  for (const int box : {83, 84}) {
    const auto k = static_cast<std::size_t>(box);
    EXPECT_EQ(printed(state.VatTax[k], 2), printed(inOrder.VatTax[k], 2)) << box;
  }
  // Stable, like the sort in finish(): lines with the same number stay in the order they were
  // noted.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> expected = kVatHeading;
  for (const auto& line : lines) expected.push_back(line.second);
  EXPECT_EQ(run.errors.lines, expected);
  EXPECT_TRUE(run.errors.shown);
}
}  // namespace
}  // namespace bex::evaluation
