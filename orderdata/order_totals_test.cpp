// The import text of P_IMPORT_VODI over folders the fixture generator writes,
// one row per case: the order's customer is loaded first, as the import does.
#include <gtest/gtest.h>

#include <limits>

#include "orderdata/child_process.h"
#include "orderdata/fixtures/invoicing_folder.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
namespace fx = bex::merx::fixtures;
using t::inChildProcess;
using t::TempDir;

// rates holds the VAT class texts from class 0 up, and priceMode is 0 for gross and 1 for net
// prices. A position names its article by index into articles, or a direct article by a negative
// link. loops asks the fixture for a chain that runs in a circle.
struct Row {
  const char* name;
  std::vector<std::string> rates;
  int priceMode;
  bool noVat;
  std::vector<fx::Article> articles;
  std::vector<fx::Position> positions;
  const char* text;  // nullptr: refused with 0 and the empty text
  bool loops = false;
  double swissRounding = 0;
};

// Number and description are fixed because the import text depends only on the class and the
// divisor.
fx::Article art(int vatClass, double divisor = 1) {
  fx::Article a;
  a.number = "1";
  a.description = "A";
  a.vatClass = vatClass;
  a.divisor = divisor;
  return a;
}

// With the defaults a position is worth quantity * price, so a row spells out a discount or factor
// only when it tests one.
fx::Position pos(int32_t article, double quantity, double price, double discount = 0, double factor = 1) {
  return {article, quantity, price, discount, factor};
}

TEST(MerxOrderTotals, TheImportTextOfAnOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each text is the total followed by gross and tax for classes 0 to 4. In "two classes", 119 at
  // 19 % holds 19 tax and 2 * 10.70 = 21.4 at 7 % holds 1.4, which makes the total 140.4. The
  // direct article falls in class 1: 6 - 6 / 1.07 rounds to 0.39.
  const Row rows[] = {
      {"gross prices", {"15"}, 0, false, {art(0)}, {pos(0, 2, 11.50)}, "23;23;3;0;0;0;0;0;0;0;0;"},
      {"net prices", {"15", "7"}, 1, false, {art(1)}, {pos(0, 2, 10)}, "21.4;0;0;21.4;1.4;0;0;0;0;0;0;"},
      {"customer without VAT, gross", {"15"}, 0, true, {art(0)}, {pos(0, 2, 11.50)}, "23;0;0;0;0;0;0;0;0;0;0;"},
      {"customer without VAT, net", {"15"}, 1, true, {art(0)}, {pos(0, 2, 10)}, "20;0;0;0;0;0;0;0;0;0;0;"},
      {"price per hundred", {"19"}, 0, false, {art(0, 100)}, {pos(0, 250, 8)}, "20;20;3.19;0;0;0;0;0;0;0;0;"},
      {"divisor 0 counts as 1", {"19"}, 0, false, {art(0, 0)}, {pos(0, 1, 5)}, "5;5;0.8;0;0;0;0;0;0;0;0;"},
      {"divisor NaN counts as 1", {"19"}, 0, false, {art(0, nan)}, {pos(0, 1, 5)}, "5;5;0.8;0;0;0;0;0;0;0;0;"},
      {"factor", {"0"}, 0, false, {art(0)}, {pos(0, 2, 4, 0, 2.5)}, "20;20;0;0;0;0;0;0;0;0;0;"},
      {"factor 0 counts as 1", {"0"}, 0, false, {art(0)}, {pos(0, 2, 4, 0, 0)}, "8;8;0;0;0;0;0;0;0;0;0;"},
      {"discount", {"0"}, 0, false, {art(0)}, {pos(0, 5, 10, 10)}, "45;45;0;0;0;0;0;0;0;0;0;"},
      {"a binary tie at the cent goes to even", {"0"}, 0, false, {art(0)}, {pos(0, 1, 0.125)},
       "0.12;0.12;0;0;0;0;0;0;0;0;0;"},
      {"two classes", {"19", "7"}, 0, false, {art(0), art(1)}, {pos(0, 1, 119), pos(1, 2, 10.70)},
       "140.4;119;19;21.4;1.4;0;0;0;0;0;0;"},
      {"Swiss rounding of the total only", {"0"}, 0, false, {art(0)}, {pos(0, 1, 21.43)},
       "21.45;21.43;0;0;0;0;0;0;0;0;0;", false, 1},
      {"empty chain", {"19"}, 0, false, {art(0)}, {}, "0;0;0;0;0;0;0;0;0;0;0;"},
      {"a residue near zero", {"0"}, 0, false, {art(0)}, {pos(0, 1, 0.1), pos(0, 1, 0.2), pos(0, 1, -0.3)},
       "0;0;0;0;0;0;0;0;0;0;0;"},
      {"class out of range counts in the total only", {"19"}, 1, false, {art(12)}, {pos(0, 1, 10)},
       "10;0;0;0;0;0;0;0;0;0;0;"},
      {"a rate of -100 % counts as 0 %", {"-100"}, 0, false, {art(0)}, {pos(0, 1, 10)}, "10;10;0;0;0;0;0;0;0;0;0;"},
      {"direct article: record 2 of DirektN, divisor 1", {"19", "7"}, 0, false, {art(0)}, {pos(-12, 3, 2)},
       "6;0;0;6;0.39;0;0;0;0;0;0;"},
      {"a free position in the chain is refused", {"19"}, 0, false, {art(0)}, {pos(0, 1, 5), pos(-1, 1, 5)}, nullptr},
      {"a looping chain", {"19"}, 0, false, {art(0)}, {pos(0, 1, 5), pos(0, 1, 6)}, nullptr, true},
      {"a NaN quantity", {"19"}, 0, false, {art(0)}, {pos(0, nan, 5)}, nullptr},
      {"an infinite price", {"19"}, 0, false, {art(0)}, {pos(0, 1, std::numeric_limits<double>::infinity())},
       nullptr},
  };
  for (const Row& r : rows) {
    TempDir dir;
    fx::Folder f = fx::oneOrderFolder(r.rates, r.priceMode, r.noVat, r.articles, r.positions, r.loops);
    f.swissRounding = r.swissRounding;
    fx::writeFolder(dir.path(), f);
    // The exports take no library handle, so the open folder is state of the process; a child per
    // row keeps one row's buffers and class sums from reaching the next.
    inChildProcess([&] {
      t::openLibrary(dir.path());
      int32_t customer = -5;
      ASSERT_EQ(P_AUFTRAGLADEN(0, &customer), 1);
      // Has to come before the import, which reads the VAT flag from the customer buffer. With the
      // wrong flag the row for a customer without VAT would show 23;23;3 and not 23;0;0.
      P_KUNDENLADEN(customer);
      const char* text = nullptr;
      const int32_t result = P_IMPORT_VODI(0, &text);
      // A refused order must still hand out a text, the empty one, so a null pointer fails here
      // before the strings are compared.
      ASSERT_NE(text, nullptr) << r.name;
      EXPECT_EQ(result, r.text ? 1 : 0) << r.name;
      EXPECT_STREQ(text, r.text ? r.text : "") << r.name;
    });
  }
}

// Covers a chain that starts well and then leaves the file: the first position's 5 must not come
// out as the order's total.
TEST(MerxOrderTotals, ALinkPastTheEndOfThePositionFileGivesNoText) {
  TempDir dir;
  fx::Folder f;
  f.vatClassTexts = {"19"};
  fx::Order o;
  o.number = "1";
  o.positions = {pos(0, 1, 5)};
  f.orders = {o};
  f.articles = {art(0)};
  // Writes a complete folder first; Position.QMV is then replaced by a single record 0 whose next
  // link, at offset 28, is 1. In the other order the generator would overwrite the broken file.
  fx::writeFolder(dir.path(), f);
  // The position's next link points past the end of Position.QMV.
  t::writeRecords(dir.file("Position.QMV"), {t::Rec(36).i32(0, 0).f64(4, 1).f64(12, 5).f64(20, 0).f64(28, 1)});
  inChildProcess([&] {
    // No customer is loaded, since neither outcome depends on the VAT flag: one chain is refused
    // and the other is empty.
    t::openLibrary(dir.path());
    const char* text = nullptr;
    EXPECT_EQ(P_IMPORT_VODI(0, &text), 0);
    EXPECT_STREQ(text, "");
    // Order 5 does not exist, so the blank order is summed as an empty chain. That counts as
    // success with zeros, unlike the refusal above, and it also shows that a refusal does not
    // block the next import.
    EXPECT_EQ(P_IMPORT_VODI(5, &text), 1) << "a missing order has no positions";
    EXPECT_STREQ(text, "0;0;0;0;0;0;0;0;0;0;0;");
  });
}

}  // namespace
