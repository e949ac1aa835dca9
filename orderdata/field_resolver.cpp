/*
 * Turns one form variable, a name between two enclosing characters, into the text to print.
 * ResolveFormVariable peels off page words, the amount and tab prefixes and a trailing width, then
 * looks the rest up in a table whose first matching row computes the value from the record
 * buffers, the settings or the totals of the print run. The records must therefore be loaded
 * before the call. Several rows also change the print-run state, so the order in which variables
 * are resolved, and how often, affects later totals. A computation that cannot give a number
 * throws Fault, and the bare name is then printed instead.
 */
#include "orderdata/field_resolver.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "orderdata/article_records.h"
#include "orderdata/customer_records.h"
#include "orderdata/library.h"
#include "orderdata/memo_store.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/order_records.h"
#include "orderdata/order_totals.h"
#include "orderdata/record_fields.h"
#include "orderdata/side_records.h"
#include "orderdata/staff_records.h"
#include "orderdata/stock_records.h"
#include "orderdata/store.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

// A run-time fault inside a name's computation.
struct Fault {};

// The limit holds for both signs, so a width lies in -150..150.
constexpr int kMaxWidth = 150;
// Any value other than 0 keeps ResolveFormVariable from trimming blanks at the end of the result;
// getters that pad their text rely on this.
constexpr std::uint8_t kFlagSet = 0xFF;

// Exact and Prefix compare the name with its outer blanks, so " KUNDEN.NAME" does not match the
// row "KUNDEN.NAME". The Trimmed forms ignore such blanks, and Contains finds the word anywhere.
enum class Match { Exact, Trimmed, Prefix, TrimmedPrefix, Contains };
enum class Buf { None, Customer, Ext, Special, Article, Stock, Order, Doc, Staff, Firm };

struct Call;
struct Row;
using Getter = std::string (*)(Call&, const Row&);

// One name of the table: how it matches and how its value is made. A row
// without a getter is the text of `field` in `buf`.
struct Row {
  // Must be written in upper case, because it is compared with the upper-cased name.
  std::string_view name;
  Match match;
  Getter get = nullptr;
  Buf buf = Buf::None;
  TextField field{0, 0};
  TextField alt{0, 0};  // the customer field a blank extension field falls back to
  // The getter decides what this means: an index for the sums and rates, a bit mask in
  // articleFlag, a byte offset in specialByte, and a choice between variants in classSum,
  // discountLine and the date parts.
  int k = 0;            // index of a table the row reads
};

// The state of one lookup, handed to the getter. The library, the print run and the flag are
// references, so what a getter writes there outlives the call.
struct Call {
  Library& lib;
  PrintRunState& run;
  std::string name;  // the working copy, case as written
  std::string upper;
  // Separate from the width because an explicit width of 0 is possible; it leaves the value as it
  // is, blanks at the end included.
  bool hasWidth = false;
  int width = 0;
  // Set by the ZAHL_ prefix; the finished value then goes through FormatAmountText.
  bool amount = false;
  std::uint8_t& flag;

  ConstBytes buffer(Buf b) const {
    auto& x = lib.buffers;
    switch (b) {
      case Buf::Customer: return x.customer;
      case Buf::Ext: return x.customerExt;
      case Buf::Special: return x.special;
      case Buf::Article: return x.article;
      case Buf::Stock: return x.stock;
      case Buf::Order: return x.order;
      case Buf::Doc: return x.orderDoc;
      case Buf::Staff: return x.staff;
      // The firm data are part of the settings, not of the record buffers, but are read as a
      // record in the same way.
      case Buf::Firm: return lib.settings.firm;
      case Buf::None: break;
    }
    // Buf::None yields an empty view.
    return {};
  }
  std::string text(Buf b, TextField f) const { return getText(buffer(b), f); }
  // P() gives the decimals used for prices and S() those used for sums; many rows round to the
  // first and print with the second.
  int P() const { return lib.settings.priceDecimals; }
  int S() const { return lib.settings.sumDecimals; }
  AmountSettings amounts() const { return {P(), S(), lib.settings.swissRounding}; }
  // The option byte is 0 for gross and 1 for net prices. With any other value both tests are
  // false, and shipping then leaves the totals alone.
  bool pricesGross() const { return lib.settings.optionBytes[3] == 0; }
  bool pricesNet() const { return lib.settings.optionBytes[3] == 1; }
  bool noVat() const { return customerPaysNoVat(lib.buffers.customer); }
};

// Stops infinities and NaN, which damaged records or overflowing arithmetic can produce, before
// they reach a printed text or a running total.
double finite(double x) {
  if (!std::isfinite(x)) throw Fault{};
  return x;
}

// Zero is tested first, and the quotient is checked as well because a very small divisor can still
// overflow.
double divide(double a, double b) {
  if (b == 0) throw Fault{};
  return finite(a / b);
}

// F(x, w, d), T(...) and R(x, d) of the name table.
std::string F(double x, int w, int d) { return FixedNumberText(finite(x), w, d); }
// Formats to 20 places and strips the padding, which gives a number of natural length with d
// decimals.
std::string TF(double x, int d) { return trimBlanks(F(x, 20, d)); }
double R(double x, int d) { return RoundTo(finite(x), d); }
double value(std::string_view s) { return valueOfText(s); }

// substr throws when the start lies beyond the end, and that exception is not a Fault. This
// returns an empty string instead.
std::string tail(const std::string& s, std::size_t from) { return from < s.size() ? s.substr(from) : std::string(); }

// Where the number valueOfText reads at the start of s ends.
std::size_t numberEnd(std::string_view s) {
  // For "12.5KUNDEN.NAME" the digits end at 2, the point is followed by a digit, and the result is
  // 4. For "12.KUNDEN" it stays 2, since a point counts only with a digit after it. ".5" gives 2.
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  const std::size_t start = i;
  while (digit(i)) ++i;
  // Without digits the end falls back to 0, so skipped blanks or a lone sign are not taken as part
  // of a number.
  std::size_t end = i > start ? i : 0;
  if (i < s.size() && s[i] == '.' && digit(i + 1)) {
    ++i;
    while (digit(i)) ++i;
    end = i;
  }
  return end;
}

// A number at the very start: an optional sign, then a digit.
bool startsWithNumber(std::string_view s) {
  // Unlike numberEnd this accepts no leading blanks and no leading point: "-20" passes, while "
  // 20", ".5" and "+" do not.
  std::size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

std::string plain(Call& c, const Row& r) { return c.text(r.buf, r.field); }
std::string trimmedField(Call& c, const Row& r) { return trimBlanks(c.text(r.buf, r.field)); }
std::string empty(Call&, const Row&) { return std::string(); }
std::string theName(Call& c, const Row&) { return c.name; }

// The class comes from the article record and may be damaged, so it is checked against 0..9 before
// it is used as an index.
std::string vatClassRate(Call& c) {
  const std::int64_t k = articleVatClass(c.lib.buffers.article);
  if (k < 0 || k > 9) throw Fault{};
  return c.lib.settings.vatClassTexts[static_cast<std::size_t>(k)];
}

// Accepts 0 to 10 and cuts off decimals, so "2.7" selects class 2. Below 0 or above 10, "10.5"
// included, it is a Fault.
std::size_t classIndex(const std::string& text) {
  const double k = value(text);
  if (k < 0 || k > 10) throw Fault{};
  return static_cast<std::size_t>(k);
}

// Adds the fee of a dunning level to an amount: the open amount for AUFTRAG.OFFEN+MAHNGE, or 0 for
// MAHNGE alone. The level is truncated first, so "2.9" is level 2 and "0.9" becomes 0 and is
// refused. The level is used as the index directly, without subtracting 1.
std::string dunningFee(const Call& c, std::string_view levelText, int decimals, double plus) {
  const double n = std::trunc(value(levelText));
  // A level outside 1..5 returns the name as it stands (the invoicing program beeps).
  if (n < 1 || n > 5) throw Fault{};
  return TF(plus + c.lib.settings.dunningFees[static_cast<std::size_t>(n)], decimals);
}

// A negative head means that the article has no memo, and the result is empty without touching the
// file. Otherwise the memo file is opened and closed around this single read; if it cannot be
// opened, the name is printed.
std::string memoText(Call& c, std::int32_t head) {
  if (head < 0) return std::string();
  if (!OpenArticleMemoFile(c.lib)) throw Fault{};
  std::string text = ReadMemoText(c.lib, head);
  CloseMemoFile(c.lib);
  return text;
}

// With the form setting at 1 and a country present, "D" and "12345" give "D-12345". The postcode
// keeps the blanks of its field, so a caller that appends text has to trim it first.
std::string customerPostcode(Call& c) {
  const std::string plz = c.text(Buf::Customer, TCustomerRecord::PLZ);
  const std::string land = trimBlanks(c.text(Buf::Customer, TCustomerRecord::LAND));
  if (c.lib.settings.formSettingsFlag == 1 && !land.empty()) return land + "-" + plz;
  return plz;
}

// A field counts as missing when it holds nothing but blanks. Otherwise the text is returned
// untrimmed, so its column width is kept.
std::string extOrCustomer(Call& c, const Row& r) {
  const std::string ext = c.text(Buf::Ext, r.field);
  return trimBlanks(ext).empty() ? c.text(Buf::Customer, r.alt) : ext;
}

// The customer's own number of days applies from 1 upwards. Below that the general setting of the
// same level is used, and r.k selects level 1 or 2.
std::string dunningDays(Call& c, const Row& r) {
  const std::string t = c.text(Buf::Customer, r.field);
  return value(t) < 1 ? std::to_string(c.lib.settings.dunningDays[static_cast<std::size_t>(r.k)]) : t;
}

// The byte is read as signed, so 0xFB prints as -5. Here r.k is an offset into the
// special-conditions record.
std::string specialByte(Call& c, const Row& r) {
  return std::to_string(static_cast<std::int8_t>(c.lib.buffers.special[static_cast<std::size_t>(r.k)]));
}

// Parses the stored text and prints it again, so the number of decimals follows the settings and
// not the record.
std::string price(Call& c, const Row& r) { return TF(value(c.text(Buf::Article, r.field)), c.P()); }

// Adds VAT only when prices are kept net: 10.00 at a rate of 19 becomes 11.90. The calculation
// starts from the price as already rounded for printing. If prices are not net, the stored price
// is returned and the VAT class is not looked at.
std::string grossPrice(Call& c, const Row& r) {
  const std::string v = price(c, r);
  if (!c.pricesNet()) return v;
  return TF(value(v) * (1 + value(vatClassRate(c)) / 100), c.P());
}

// The surplus over the purchase price in percent: 80 bought and 100 sold gives 25.00. The negated
// comparison also catches NaN, so without a positive purchase price the field stays empty and no
// division takes place.
std::string margin(Call& c, const Row& r) {
  const double ek = value(c.text(Buf::Article, TArticleRecord::EK));
  if (!(ek > 0)) return std::string();
  return TF(value(c.text(Buf::Article, r.field)) / ek * 100 - 100, 2);
}

// The bits record exclusions, hence the reversed answer: a set bit prints "Nein".
std::string articleFlag(Call& c, const Row& r) {
  return (getI16(c.lib.buffers.article, TArticleRecord::Flags) & r.k) != 0 ? "Nein" : "Ja";
}

// The price applies to a number of units, the divisor: 40 in stock at 12.50 per 100 makes 5.00. A
// divisor of 0 is a Fault.
std::string inventory(Call& c, const Row& r) {
  const double stock = getF64(c.lib.buffers.stock, TStockRecord::BESTAND);
  const double divisor = getF64(c.lib.buffers.article, TArticleRecord::PriceDivisor);
  const std::string v = TF(divide(stock * value(c.text(Buf::Article, r.field)), divisor), 2);
  // The rounded value is added, so INVENTUR equals the sum of the printed lines. Resolving the
  // same article twice counts it twice.
  c.run.inventoryTotal += value(v);
  return v;
}

double orderReal(Call& c, RealField f) { return finite(getF64(c.lib.buffers.order, f)); }

// Understands an addition after the name. "AUFTRAG.OFFEN+2.5" adds 2.5, and
// "AUFTRAG.OFFEN+MAHNGE2" adds the fee of level 2. ResolveFormVariable leaves names with a '+'
// whole, so the 5 is not mistaken for a width.
std::string orderOpen(Call& c, const Row&) {
  const double open = orderReal(c, TOrderRecord::OFFEN);
  const auto plus = c.name.find('+');
  if (plus == std::string::npos) return TF(open, c.P());
  const std::string after = c.name.substr(plus + 1);
  if (upperAscii(after.substr(0, 6)) == "MAHNGE") return dunningFee(c, tail(after, 6), c.P(), open);
  return TF(open + value(after), c.P());
}

// Cuts the parts by position: "05.03.1998" gives "05" from the start, "03" from offset 3 and
// "1998" from the last four characters. Shorter texts yield shorter or empty parts, not an error.
std::string orderDatePart(Call& c, const Row& r) {
  const std::string d = trimBlanks(c.text(Buf::Order, TOrderRecord::DATUM));
  if (r.k == 2) return d.size() > 4 ? d.substr(d.size() - 4) : d;
  return r.k == 0 ? d.substr(0, 2) : tail(d, 3).substr(0, 2);
}

std::string todayPart(Call&, const Row& r) {
  std::uint8_t day = 0, month = 0;
  std::int32_t year = 0;
  SplitTodaysDate(day, month, year);
  // The year makes the whole expression an int, so day and month print as numbers and not as
  // characters. There is no leading zero: the fifth gives "5", whereas the order date gives "05".
  return std::to_string(r.k == 0 ? day : r.k == 1 ? month : year);
}

// GESAMTPREIS followed by "*x" multiplies, "+x" adds, "-x" subtracts; any
// other character adds nothing.
std::string totalPrice(Call& c, const Row&) {
  // The amount is computed from the first position of the order in the buffer. When there is no
  // amount the name is printed.
  const auto amount = ComputeOrderAmount(c.lib, getF64(c.lib.buffers.order, TOrderRecord::FirstPosition));
  if (!amount) throw Fault{};
  double a = finite(*amount);
  // 11 is the length of "GESAMTPREIS"; what follows is the operator with its operand. With an
  // amount of 20, "GESAMTPREIS*1.5" gives 30.
  const std::string rest = trimBlanks(tail(c.name, 11));
  if (!rest.empty()) {
    const double x = value(EvalAmountText(rest.substr(1), -1, c.amounts()));
    switch (rest[0]) {
      case '*': a *= x; break;
      case '+': a += x; break;
      case '-': a -= x; break;
      default: break;
    }
  }
  // Rounded to the price decimals first and only then printed with the sum decimals.
  return TF(R(a, c.P()), c.S());
}

std::string shipping(Call& c, const Row&) {
  PrintRunState& run = c.run;
  // 13 is the length of "VERSANDKOSTEN". "VERSANDKOSTEN=4.50" stores 4.5 for later and returns its
  // own name as the value, without changing the totals.
  if (c.name.size() > 13 && c.name[13] == '=') {
    run.shippingCost = value(c.name.substr(14));
    return c.name;
  }
  // Shipping is taxed at the rate of VAT class 0.
  const double rate0 = value(c.lib.settings.vatClassTexts[0]);
  double cost = run.shippingCost;
  // The totals are kept as text with the sum decimals, so each addition works on the rounded
  // total. Every plain VERSANDKOSTEN adds the cost again; NETTOSUMME and GESAMTSUMME include it
  // only if they are resolved afterwards.
  const auto add = [&](const std::string& text, double x) { return F(value(text) + x, 0, c.S()); };
  if (c.noVat() && c.pricesGross()) {
    // A customer without VAT pays the net part of a gross cost: at a rate of 19, 11.90 becomes
    // 10.00, and both totals grow by that.
    cost = divide(cost, 1 + rate0 / 100);
    run.netTotalText = add(run.netTotalText, cost);
    run.grossTotalText = add(run.grossTotalText, cost);
  } else if (c.pricesGross()) {
    // The cost contains VAT, so the net total gets 10.00 of 11.90 and the gross total gets all of
    // it.
    run.netTotalText = add(run.netTotalText, divide(cost, 1 + rate0 / 100));
    run.grossTotalText = add(run.grossTotalText, cost);
  } else if (!c.noVat() && c.pricesNet()) {
    // The cost is net: 10.00 goes to the net total, then 1.90 VAT is added, and 11.90 goes to the
    // gross total. The net total has to be updated before cost is changed.
    run.netTotalText = add(run.netTotalText, cost);
    cost += R(rate0 * cost / 100, c.P());
    run.grossTotalText = add(run.grossTotalText, cost);
  } else if (c.pricesNet()) {
    // Net prices and no VAT: both totals grow by the same amount.
    run.netTotalText = add(run.netTotalText, cost);
    run.grossTotalText = add(run.grossTotalText, cost);
  }
  // Holds the cost as it is printed, after VAT was removed or added, whereas shippingCost keeps
  // the value that was entered.
  run.shippingShare = cost;
  return trimBlanks(F(cost, 14, c.P()));
}

// "_GESAMTRABATT2" and "_GESAMTRABATT_NETTO2" inside a text line.
std::string discountLine(Call& c, const Row& r) {
  const bool net = r.k == 1;
  const double discount = net ? c.run.netDiscountTotal : c.run.discountTotal;
  // An empty result drops the whole line. The gross discount appears on the last page alone, the
  // net discount on any page where it is not zero.
  if (discount == 0 || (!net && !c.run.lastPage)) return std::string();
  // The position is found in the upper-cased copy and applied to the original, so the text around
  // the word keeps its case. The word gives way to the number, and a line break is added.
  const auto p = c.upper.find(r.name);
  return c.name.substr(0, p) + NumberText(R(discount, c.P())) + tail(c.name, p + r.name.size()) + "\r\n";
}

// The digits after the name select the class: "AUFLISTE_MWST2" prints gross minus net of class 2.
std::string classSum(Call& c, const Row& r) {
  const std::size_t k = classIndex(tail(c.name, r.name.size()));
  const auto& g = c.lib.records.vatClassGross;
  const auto& n = c.lib.records.vatClassNet;
  return TF(r.k == 0 ? n[k] : r.k == 1 ? g[k] : g[k] - n[k], c.S());
}

// The separating blank is there even when one of the two names is empty.
std::string staffName(Call& c, const Row&) {
  return trimBlanks(c.text(Buf::Staff, TStaffRecord::NAME1)) + " " + trimBlanks(c.text(Buf::Staff, TStaffRecord::NAME2));
}

std::string commission(Call& c, const Row&) {
  const double v = finite(value(c.text(Buf::Staff, TStaffRecord::PROVISION)));
  const std::string t = TF(v, 2);
  // The total takes the unrounded value, unlike the inventory total, so the sum may differ in the
  // last digit from the printed lines. Each time the field is resolved it is added again.
  c.run.commissionTotal += v;
  return t;
}

std::string firmBank(Call& c, const Row& r) {
  std::string t = c.text(Buf::Firm, r.field);
  // Pads to the column width but does not cut a longer text. The flag is set below, or the final
  // trim would remove the padding again.
  if (t.size() < c.run.columnWidths[8]) t.append(c.run.columnWidths[8] - t.size(), ' ');
  c.flag = kFlagSet;
  return t;
}

std::string line(Call& c, const Row&) {
  // A line word is handed back in braces, not resolved. Amount and width are cleared so that the
  // later steps do not alter it, and the flag prevents the trim. A width has already been cut from
  // the name: "{LINIE.5}" comes back as "{LINIE}".
  c.amount = false;
  c.hasWidth = false;
  c.flag = kFlagSet;
  return "{" + c.name + "}";
}

using C = TCustomerRecord;
using X = TCustomerExtRecord;
using SP = TSpecialRecord;
using A = TArticleRecord;
using ST = TStockRecord;
using O = TOrderRecord;
using D = TOrderDocRecord;
using M = TStaffRecord;
// The firm fields in the table lie back to back, each starting where the one before ends: 328 + 31
// = 359, 359 + 13 = 372. The last one ends at 458. Changing one width moves the offsets of all
// that follow.
constexpr TextField kFirm(std::size_t offset, std::size_t width) { return {offset, width}; }

// Every name, in the order they are tried: the first match gives the value.
const Row kRows[] = {
    // Layout and print-run words.
    {"LISTE.POS", Match::Exact, [](Call& c, const Row&) { return std::to_string(c.run.listPosition); }},
    {"POS", Match::Exact, [](Call& c, const Row&) { return std::to_string(c.run.listPosition); }},
    {"TEXT:", Match::Prefix, [](Call& c, const Row&) { return tail(c.name, 5); }},
    {"LEER_ZEILE", Match::Trimmed, empty},
    {"LEER_ZEILE2", Match::Trimmed, empty},
    {"0", Match::Exact, theName},
    {"1", Match::Exact, theName},
    {"MWST", Match::Exact, [](Call& c, const Row&) { return F(R(value(c.run.taxText), c.S()), 14, c.S()); }},
    {"G_TEXT", Match::Exact,
     [](Call& c, const Row&) { return std::string(c.run.lastPage ? "Gesamtsumme" : "Zwischensumme"); }},
    {"GESAMTPREIS", Match::Prefix, totalPrice},
    {"MWST0", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.vatSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 0},
    {"MWST1", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.vatSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 1},
    {"MWST2", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.vatSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 2},
    {"MWST3", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.vatSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 3},
    {"NETTO0", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.netSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 0},
    {"NETTO1", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.netSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 1},
    {"NETTO2", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.netSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 2},
    {"NETTO3", Match::Exact, [](Call& c, const Row& r) { return F(R(c.run.netSums[r.k], c.S()), 0, c.S()); }, Buf::None, {}, {}, 3},
    {"ZWISCHENSUMME", Match::Exact, [](Call& c, const Row&) { return F(R(c.run.subtotal, c.S()), 14, c.S()); }},
    {"NETTOSUMME", Match::Exact, [](Call& c, const Row&) { return c.run.netTotalText; }},
    {"NETTOSUMME_ECHT", Match::Exact,
     [](Call& c, const Row&) { return TF(R(value(c.run.netTotalText) + c.run.discountTotal, c.P()), c.S()); }},
    {"VERSANDKOSTEN", Match::Prefix, shipping},
    {"GESAMTSUMME", Match::Exact, [](Call& c, const Row&) { return EvalAmountText(c.run.grossTotalText, 0, c.amounts()); }},
    {"_GESAMTRABATT2", Match::Contains, discountLine, Buf::None, {}, {}, 0},
    {"_GESAMTRABATT_NETTO2", Match::Contains, discountLine, Buf::None, {}, {}, 1},
    {"GESAMTRABATT", Match::Exact, [](Call& c, const Row&) { return F(R(c.run.discountTotal, c.P()), 14, c.P()); }},
    {"GESAMTRABATT_NETTO", Match::Exact,
     [](Call& c, const Row&) { return F(R(c.run.netDiscountTotal, c.P()), 14, c.P()); }},
    {"GESAMTSUMME_ECHT", Match::Exact,
     [](Call& c, const Row&) { return F(R(value(c.run.grossTotalText) + c.run.discountTotal, c.P()), 14, c.P()); }},
    {"STUECKLISTE:", Match::Prefix,
     [](Call& c, const Row&) {
       // 12 is the length of "STUECKLISTE:". The number is stored for the print run, and nothing
       // is printed.
       c.run.partsListStart = value(tail(c.name, 12));
       return std::string();
     }},

    // Customer, its extension and its special conditions.
    {"KUNDEN.NUMMER", Match::Exact, plain, Buf::Customer, C::NUMMER},
    {"KUNDEN.ANREDE", Match::Exact, plain, Buf::Customer, C::ANREDE},
    {"KUNDEN.KENNUNG", Match::Exact, plain, Buf::Customer, C::KENNUNG},
    {"KUNDEN.FIRMA", Match::Exact, plain, Buf::Customer, C::FIRMA},
    {"KUNDEN.NAME", Match::Exact, plain, Buf::Customer, C::NAME},
    {"KUNDEN.VORNAME", Match::Exact,
     [](Call& c, const Row& r) {
       // A field of blanks becomes truly empty, which still matters when the flag prevents the
       // final trim. Other text keeps its padding.
       const std::string t = c.text(Buf::Customer, r.field);
       return trimBlanks(t).empty() ? std::string() : t;
     },
     Buf::Customer, C::VORNAME},
    {"KUNDEN.VNAME", Match::Exact,
     [](Call& c, const Row&) {
       // The blank between the names is added only if there is a first name, so a customer without
       // one does not start with a gap.
       const std::string first = trimBlanks(c.text(Buf::Customer, C::VORNAME));
       return (first.empty() ? first : first + " ") + c.text(Buf::Customer, C::NAME);
     }},
    {"KUNDEN.STRASSE", Match::Exact, plain, Buf::Customer, C::STRASSE},
    {"KUNDEN.PLZ", Match::Exact, [](Call& c, const Row&) { return customerPostcode(c); }},
    {"KUNDEN.ORT", Match::Exact, plain, Buf::Customer, C::ORT},
    {"KUNDEN.PORT", Match::Exact,
     [](Call& c, const Row&) {
       // The postcode is trimmed here because it comes with the padding of its field, which would
       // widen the gap before the town.
       const std::string plz = trimBlanks(customerPostcode(c));
       return (plz.empty() ? plz : plz + " ") + c.text(Buf::Customer, C::ORT);
     }},
    {"KUNDEN.TELEFON", Match::Exact, plain, Buf::Customer, C::TELEFON},
    {"KUNDEN.TELEFAX", Match::Exact, plain, Buf::Customer, C::TELEFAX},
    {"KUNDEN.STRASSE2", Match::Exact, extOrCustomer, Buf::Ext, X::STRASSE2, C::STRASSE},
    {"KUNDEN.PLZ2", Match::Exact, extOrCustomer, Buf::Ext, X::PLZ2, C::PLZ},
    {"KUNDEN.ORT2", Match::Exact, extOrCustomer, Buf::Ext, X::ORT2, C::ORT},
    {"KUNDEN.TELEFON2", Match::Exact, extOrCustomer, Buf::Ext, X::TELEFON2, C::TELEFON},
    {"KUNDEN.TELEFAX2", Match::Exact, extOrCustomer, Buf::Ext, X::TELEFAX2, C::TELEFAX},
    {"KUNDEN.ANSPRECHPARTNER1", Match::Exact, plain, Buf::Ext, X::ANSPRECHPARTNER1},
    {"KUNDEN.ANTELEFON1", Match::Exact, plain, Buf::Ext, X::ANTELEFON1},
    {"KUNDEN.ANTELEFAX1", Match::Exact, plain, Buf::Ext, X::ANTELEFAX1},
    {"KUNDEN.ANSPRECHPARTNER2", Match::Exact, plain, Buf::Ext, X::ANSPRECHPARTNER2},
    {"KUNDEN.ANTELEFON2", Match::Exact, plain, Buf::Ext, X::ANTELEFON2},
    {"KUNDEN.ANTELEFAX2", Match::Exact, plain, Buf::Ext, X::ANTELEFAX2},
    {"KUNDEN.ANSPRECHPARTNER3", Match::Exact, plain, Buf::Ext, X::ANSPRECHPARTNER3},
    {"KUNDEN.ANTELEFON3", Match::Exact, plain, Buf::Ext, X::ANTELEFON3},
    {"KUNDEN.ANTELEFAX3", Match::Exact, plain, Buf::Ext, X::ANTELEFAX3},
    {"KUNDEN.BEMERKUNG1", Match::Exact, plain, Buf::Customer, C::BEMERKUNG1},
    {"KUNDEN.BEMERKUNG2", Match::Exact, plain, Buf::Customer, C::BEMERKUNG2},
    {"KUNDEN.KONTAKT", Match::Exact, plain, Buf::Customer, C::KONTAKT},
    {"KUNDEN.UMSATZ", Match::Exact, plain, Buf::Customer, C::UMSATZ},
    {"KUNDEN.LAND", Match::Exact, plain, Buf::Customer, C::LAND},
    {"KUNDEN.MAHN1", Match::Exact, dunningDays, Buf::Customer, C::MAHN1, {}, 1},
    {"KUNDEN.MAHN2", Match::Exact, dunningDays, Buf::Customer, C::MAHN2, {}, 2},
    {"KUNDEN.VK", Match::Exact, specialByte, Buf::None, {}, {}, SP::VK},
    {"KUNDEN.RABATT", Match::Exact, specialByte, Buf::None, {}, {}, SP::RABATT},
    {"KUNDEN.RABATT2", Match::Exact,
     [](Call& c, const Row& r) {
       // Differs from KUNDEN.RABATT only in that a discount of 0 prints nothing.
       const std::string t = specialByte(c, r);
       return t == "0" ? std::string() : t;
     },
     Buf::None, {}, {}, SP::RABATT},
    {"KUNDEN.ZUSATZNR", Match::Exact, plain, Buf::Special, SP::ZUSATZNR},
    {"KUNDEN.ZUSATZ1", Match::Exact, plain, Buf::Special, SP::ZUSATZ1},
    {"KUNDEN.ZUSATZ2", Match::Exact, plain, Buf::Special, SP::ZUSATZ2},
    {"KUNDEN.EGID", Match::Exact, plain, Buf::Special, SP::EGID},
    {"KUNDEN.BANK", Match::Exact, plain, Buf::Special, SP::BANK},
    {"KUNDEN.BANKLEITZAHL", Match::Exact, plain, Buf::Special, SP::BANKLEITZAHL},
    {"KUNDEN.KONTONUMMER", Match::Exact, plain, Buf::Special, SP::KONTONUMMER},
    {"KUNDEN.MWST", Match::Exact, [](Call& c, const Row&) { return std::string(c.noVat() ? "frei" : "MwSt"); }},

    // Article and stock.
    {"ARTIKEL.NUMMER", Match::Exact, plain, Buf::Article, A::NUMMER},
    {"ARTIKEL.UMSATZSTEUER", Match::Exact, [](Call& c, const Row&) { return vatClassRate(c); }},
    {"ARTIKEL.UMSATZSTEUERSATZ", Match::Exact, plain, Buf::Article, A::UMSATZSTEUERSATZ},
    {"ARTIKEL.BEZEICHNUNG1", Match::Exact, plain, Buf::Article, A::BEZEICHNUNG1},
    {"ARTIKEL.BEZEICHNUNG2", Match::Exact, plain, Buf::Article, A::BEZEICHNUNG2},
    {"ARTIKEL.BEZEICHNUNG3", Match::Exact, plain, Buf::Article, A::BEZEICHNUNG3},
    {"ARTIKEL.BEZEICHNUNG4", Match::Exact, plain, Buf::Article, A::BEZEICHNUNG4},
    {"ARTIKEL.EINHEIT", Match::Exact, plain, Buf::Article, A::EINHEIT},
    {"ARTIKEL.WARENGRUPPE", Match::Exact, plain, Buf::Article, A::WARENGRUPPE},
    {"ARTIKEL.EK", Match::Exact, price, Buf::Article, A::EK},
    {"ARTIKEL.VK", Match::Exact, price, Buf::Article, A::VK},
    {"ARTIKEL.VK2", Match::Exact, price, Buf::Article, A::VK2},
    {"ARTIKEL.VK3", Match::Exact, price, Buf::Article, A::VK3},
    {"ARTIKEL.VK_BRUTTO", Match::Exact, grossPrice, Buf::Article, A::VK},
    {"ARTIKEL.VK2_BRUTTO", Match::Exact, grossPrice, Buf::Article, A::VK2},
    {"ARTIKEL.VK3_BRUTTO", Match::Exact, grossPrice, Buf::Article, A::VK3},
    {"ARTIKEL.GEWINN%", Match::Exact, margin, Buf::Article, A::VK},
    {"ARTIKEL.GEWINN2%", Match::Exact, margin, Buf::Article, A::VK2},
    {"ARTIKEL.GEWINN3%", Match::Exact, margin, Buf::Article, A::VK3},
    {"ARTIKEL.BEMERKUNG", Match::Exact,
     [](Call& c, const Row&) { return memoText(c, getI32(c.lib.buffers.article, A::BEMERKUNG)); }},
    {"ARTIKEL.LANGTEXT", Match::Exact,
     [](Call& c, const Row&) { return memoText(c, getI32(c.lib.buffers.article, A::LANGTEXT)); }},
    {"ARTIKEL.RABATTF\xC4HIG", Match::Exact, articleFlag, Buf::None, {}, {}, kArticleNotDiscountable},
    {"ARTIKEL.LAGERARTIKEL", Match::Exact, articleFlag, Buf::None, {}, {}, kArticleNoStock},
    {"ARTIKEL.PROVISIONSF\xC4HIG", Match::Exact, articleFlag, Buf::None, {}, {}, kArticleNotCommissionable},
    {"ARTIKEL.ZUSATZ1", Match::Exact, trimmedField, Buf::Article, A::ZUSATZ1},
    {"ARTIKEL.ZUSATZ2", Match::Exact, trimmedField, Buf::Article, A::ZUSATZ2},
    {"ARTIKEL.GESAMTZUSATZ1", Match::Exact, empty},
    {"ARTIKEL.GESAMTZUSATZ2", Match::Exact, empty},
    {"ARTIKEL.UMSATZ", Match::Exact, trimmedField, Buf::Article, A::UMSATZ},
    {"LAGER.NUMMER", Match::Exact, plain, Buf::Stock, ST::NUMMER},
    {"LAGER.BESTAND", Match::Exact,
     [](Call& c, const Row&) { return NumberText(finite(getF64(c.lib.buffers.stock, ST::BESTAND))); }},
    {"LAGER.MINDESTBESTAND", Match::Exact,
     [](Call& c, const Row&) { return NumberText(finite(getF64(c.lib.buffers.stock, ST::MINDESTBESTAND))); }},
    {"LAGER.ORT1", Match::Exact, plain, Buf::Stock, ST::ORT1},
    {"LAGER.ORT2", Match::Exact, plain, Buf::Stock, ST::ORT2},
    {"LAGER.BESTELLMENGE", Match::Exact, plain, Buf::Stock, ST::BESTELLMENGE},
    {"BESTELLPREIS", Match::Exact,
     [](Call& c, const Row&) {
       // The order quantity times the purchase price. The row after this one gives the same value
       // under its longer name, so both have to change together.
       return TF(value(c.text(Buf::Stock, ST::BESTELLMENGE)) * value(c.text(Buf::Article, A::EK)), c.P());
     }},
    {"LAGER.BESTELLPREIS", Match::Exact,
     [](Call& c, const Row&) {
       return TF(value(c.text(Buf::Stock, ST::BESTELLMENGE)) * value(c.text(Buf::Article, A::EK)), c.P());
     }},
    {"LAGER.BESTELLNUMMER", Match::Exact, plain, Buf::Stock, ST::BESTELLNUMMER},
    {"LAGER.LIEFERDATUM", Match::Exact, plain, Buf::Stock, ST::LIEFERDATUM},
    {"EINVENTUR", Match::Exact, inventory, Buf::None, A::VK},
    {"LAGER.EINVENTUR", Match::Exact, inventory, Buf::None, A::VK},
    {"ENINVENTUR", Match::Exact, inventory, Buf::None, A::EK},
    {"LAGER.ENINVENTUR", Match::Exact, inventory, Buf::None, A::EK},
    {"INVENTUR", Match::Exact, [](Call& c, const Row&) { return TF(c.run.inventoryTotal, c.S()); }},
    {"LAGER.INVENTUR", Match::Exact, [](Call& c, const Row&) { return TF(c.run.inventoryTotal, c.S()); }},

    // Order, dates, settings and print-list totals.
    {"AUFTRAG.NUMMER", Match::Exact, plain, Buf::Order, O::NUMMER},
    {"AUFTRAG.RECHNUNGSNUMMER", Match::Exact, plain, Buf::Doc, D::RECHNUNGSNUMMER},
    {"AUFTRAG.LIEFERSCHEINNUMMER", Match::Exact, plain, Buf::Doc, D::LIEFERSCHEINNUMMER},
    {"AUFTRAG.ANGEBOTSNUMMER", Match::Exact, plain, Buf::Doc, D::ANGEBOTSNUMMER},
    {"AUFTRAG.GUTSCHRIFTNUMMER", Match::Exact, plain, Buf::Doc, D::GUTSCHRIFTNUMMER},
    {"AUFTRAG.BESTELLDATUM", Match::Exact, plain, Buf::Order, O::BESTELLDATUM},
    {"AUFTRAG.BEARDATUM", Match::Exact, plain, Buf::Order, O::BEARDATUM},
    {"AUFTRAG.DATUM", Match::Exact, plain, Buf::Order, O::DATUM},
    {"AUFTRAG.ZUSATZ", Match::Exact, plain, Buf::Doc, D::ZUSATZ},
    {"AUFTRAG.BESTELLART", Match::Exact, plain, Buf::Order, O::BESTELLART},
    {"AUFTRAG.VERSANDART", Match::Exact, plain, Buf::Order, O::VERSANDART},
    {"AUFTRAG.OFFEN", Match::TrimmedPrefix, orderOpen},
    {"AUFTRAG.BEGLICHEN", Match::Exact, [](Call& c, const Row&) { return TF(orderReal(c, O::BEGLICHEN), c.P()); }},
    {"AUFTRAG.BETRAG", Match::Exact,
     [](Call& c, const Row&) { return TF(orderReal(c, O::BEGLICHEN) + orderReal(c, O::OFFEN), c.P()); }},
    {"AUFTRAG.BEMERKUNG1", Match::Exact, plain, Buf::Order, O::BEMERKUNG1},
    {"AUFTRAG.BEMERKUNG2", Match::Exact, plain, Buf::Order, O::BEMERKUNG2},
    {"AUFTRAG.BEMERKUNG3", Match::Exact, plain, Buf::Order, O::BEMERKUNG3},
    {"AUFTRAG.BEMERKUNG4", Match::Exact, plain, Buf::Order, O::BEMERKUNG4},
    {"AUFTRAG.STATUS", Match::Exact, [](Call& c, const Row&) { return OrderStatusText(c.lib); }},
    {"DATUM", Match::Exact, [](Call&, const Row&) { return todayText(); }},
    {"ATAG", Match::Exact, orderDatePart, Buf::None, {}, {}, 0},
    {"AMONAT", Match::Exact, orderDatePart, Buf::None, {}, {}, 1},
    {"AJAHR", Match::Exact, orderDatePart, Buf::None, {}, {}, 2},
    {"TAG", Match::Exact, todayPart, Buf::None, {}, {}, 0},
    {"MONAT", Match::Exact, todayPart, Buf::None, {}, {}, 1},
    {"JAHR", Match::Exact, todayPart, Buf::None, {}, {}, 2},
    {"SEITE", Match::Exact, [](Call& c, const Row&) { return NumberText(finite(c.run.pageNumber)); }},
    {"WAEHRUNG", Match::Exact, [](Call& c, const Row&) { return c.lib.settings.texts[0]; }},
    {"MWST_0", Match::Exact, [](Call& c, const Row& r) { return c.lib.settings.vatClassTexts[r.k]; }, Buf::None, {}, {}, 0},
    {"MWST_1", Match::Exact, [](Call& c, const Row& r) { return c.lib.settings.vatClassTexts[r.k]; }, Buf::None, {}, {}, 1},
    {"MWST_2", Match::Exact, [](Call& c, const Row& r) { return c.lib.settings.vatClassTexts[r.k]; }, Buf::None, {}, {}, 2},
    {"MWST_3", Match::Exact, [](Call& c, const Row& r) { return c.lib.settings.vatClassTexts[r.k]; }, Buf::None, {}, {}, 3},
    {"MWST_4", Match::Exact, [](Call& c, const Row& r) { return c.lib.settings.vatClassTexts[r.k]; }, Buf::None, {}, {}, 4},
    {"AUFOFFEN", Match::Exact, [](Call& c, const Row&) { return TF(c.run.docOpen, c.P()); }},
    {"AUFLISTEOFFEN", Match::Exact, [](Call& c, const Row&) { return TF(c.run.listOpen, c.P()); }},
    {"AUFMWST", Match::Exact, [](Call& c, const Row&) { return TF(c.run.docVat, 2); }},
    {"AUFLISTEMWST", Match::Exact, [](Call& c, const Row&) { return TF(c.run.listVat, 2); }},
    {"AUFBEGLICHEN", Match::Exact, [](Call& c, const Row&) { return TF(c.run.docPaid, c.P()); }},
    {"AUFLISTEBEGLICHEN", Match::Exact, [](Call& c, const Row&) { return TF(c.run.listPaid, c.P()); }},
    {"AUFLISTE3A", Match::Exact, [](Call& c, const Row&) { return TF(c.run.listDiscount, c.P()); }},
    {"AUF3A", Match::Exact, [](Call& c, const Row&) { return TF(c.run.docDiscount, c.P()); }},
    {"AUFLISTEBRUTTO", Match::Exact, [](Call& c, const Row&) { return TF(c.run.listPaid - c.run.listDiscount, c.P()); }},
    {"AUFLISTENETTO", Match::Exact,
     [](Call& c, const Row&) { return TF(c.run.listPaid - c.run.listDiscount - c.run.listVat, c.P()); }},
    {"AUFLISTE_NETTO", Match::Prefix, classSum, Buf::None, {}, {}, 0},
    {"AUFLISTE_BRUTTO", Match::Prefix, classSum, Buf::None, {}, {}, 1},
    {"AUFLISTE_MWST", Match::Prefix, classSum, Buf::None, {}, {}, 2},
    {"AUFBRUTTO", Match::Exact, [](Call& c, const Row&) { return TF(c.run.docPaid - c.run.docDiscount, c.P()); }},
    {"AUFNETTO", Match::Exact,
     [](Call& c, const Row&) { return TF(c.run.docPaid - c.run.docDiscount - c.run.docVat, c.P()); }},

    // Employee, dunning fees, lines and firm data.
    {"MITARBEITER.NUMMER", Match::Exact, trimmedField, Buf::Staff, M::NUMMER},
    {"MITARBEITER.ANREDE", Match::Exact, trimmedField, Buf::Staff, M::ANREDE},
    {"MITARBEITER.NAME1", Match::Exact, trimmedField, Buf::Staff, M::NAME1},
    {"MITARBEITER.NAME2", Match::Exact, trimmedField, Buf::Staff, M::NAME2},
    {"MITARBEITER", Match::Exact, staffName},
    {"MITARBEITER.STRASSE", Match::Exact, trimmedField, Buf::Staff, M::STRASSE},
    {"MITARBEITER.PLZ", Match::Exact, trimmedField, Buf::Staff, M::PLZ},
    {"MITARBEITER.ORT", Match::Exact, trimmedField, Buf::Staff, M::ORT},
    {"MITARBEITER.TELEFON", Match::Exact, trimmedField, Buf::Staff, M::TELEFON},
    {"MITARBEITER.TELEFAX", Match::Exact, trimmedField, Buf::Staff, M::TELEFAX},
    {"MITARBEITER.BANK", Match::Exact, trimmedField, Buf::Staff, M::BANK},
    {"MITARBEITER.BANKLEITZAHL", Match::Exact, trimmedField, Buf::Staff, M::BANKLEITZAHL},
    {"MITARBEITER.KONTONUMMER", Match::Exact, trimmedField, Buf::Staff, M::KONTONUMMER},
    {"MITARBEITER.PROVISION", Match::Exact, commission},
    {"GESAMTPROVISION", Match::Exact, [](Call& c, const Row&) { return TF(c.run.commissionTotal, 2); }},
    {"MITARBEITER.GESAMTPROVISION", Match::Exact, [](Call& c, const Row&) { return TF(c.run.commissionTotal, 2); }},
    {"MAHNGE", Match::TrimmedPrefix,
     [](Call& c, const Row&) { return dunningFee(c, tail(trimBlanks(c.name), 6), 2, 0); }},
    {"LINIE", Match::Contains, line},
    {"FIRMA.BILD", Match::Exact, [](Call& c, const Row&) { return c.lib.settings.optionTexts[8]; }},
    {"FIRMA.NAME1", Match::Exact, plain, Buf::Firm, kFirm(0, 61)},
    {"FIRMA.NAME2", Match::Exact, plain, Buf::Firm, kFirm(61, 61)},
    {"FIRMA.STRASSE", Match::Exact, plain, Buf::Firm, kFirm(122, 61)},
    {"FIRMA.ORT", Match::Exact, plain, Buf::Firm, kFirm(183, 61)},
    {"FIRMA.TELEFON", Match::Exact, plain, Buf::Firm, kFirm(244, 21)},
    {"FIRMA.TELEFAX", Match::Exact, plain, Buf::Firm, kFirm(265, 21)},
    {"FIRMA.TELEX", Match::Exact, plain, Buf::Firm, kFirm(286, 21)},
    {"FIRMA.BTX", Match::Exact, plain, Buf::Firm, kFirm(307, 21)},
    {"FIRMA.BANK1", Match::Exact, firmBank, Buf::Firm, kFirm(328, 31)},
    {"FIRMA.BANKLEITZAHL1", Match::Exact, plain, Buf::Firm, kFirm(359, 13)},
    {"FIRMA.KONTONUMMER1", Match::Exact, plain, Buf::Firm, kFirm(372, 13)},
    {"FIRMA.BANK2", Match::Exact, firmBank, Buf::Firm, kFirm(385, 31)},
    {"FIRMA.BANKLEITZAHL2", Match::Exact, plain, Buf::Firm, kFirm(416, 13)},
    {"FIRMA.KONTONUMMER2", Match::Exact, plain, Buf::Firm, kFirm(429, 13)},
    {"FIRMA.EGID", Match::Exact, plain, Buf::Firm, kFirm(442, 16)},
};

// Both spellings are computed once by the caller and passed in, as this runs for row after row
// until one matches.
bool matches(const Row& row, const std::string& upper, const std::string& trimmedUpper) {
  switch (row.match) {
    case Match::Exact: return upper == row.name;
    case Match::Trimmed: return trimmedUpper == row.name;
    case Match::Prefix: return upper.starts_with(row.name);
    case Match::TrimmedPrefix: return trimmedUpper.starts_with(row.name);
    case Match::Contains: return upper.find(row.name) != std::string::npos;
  }
  return false;
}

// The page words: conditional prefixes ("LETZTE_x") and page answers ("LETZTE").
void applyPageWords(std::string& name, const PrintRunState& run) {
  // The words are tried once, in this order, each on the name the previous one left.
  // "LETZTE_ERSTE_X" therefore needs a page that is both last and first, while in "ERSTE_LETZTE_X"
  // the second word is no longer recognised.
  const struct {
    std::string_view word;
    bool condition;
  } words[] = {{"LETZTE", run.lastPage}, {"ERSTE", run.firstPage}, {"VORL", !run.lastPage}, {"NACHE", !run.firstPage}};
  for (const auto& w : words) {
    const std::string t = upperAscii(trimBlanks(name));
    if (!t.starts_with(w.word)) continue;
    // With an underscore the word is a condition: the rest of the name stays or everything goes.
    // Without it the word is a question answered by "1.1" or "0.1", which the width step splits
    // into the name "1" or "0" and a width of 1, so a single digit is printed.
    if (t.size() > w.word.size() && t[w.word.size()] == '_')
      name = w.condition ? trimBlanks(trimBlanks(name).substr(w.word.size() + 1)) : std::string();
    else
      name = w.condition ? "1.1" : "0.1";
  }
}

std::string applyWidth(const std::string& value, int width) {
  // A positive width aligns left: the text is cut at the end or filled with blanks, so "AB" at 5
  // gets three blanks after it.
  if (width > 0) {
    std::string v = value.substr(0, static_cast<std::size_t>(width));
    v.append(static_cast<std::size_t>(width) - v.size(), ' ');
    return v;
  }
  // A negative width aligns right and keeps the end of a text that is too long: "1234.50" at -5
  // gives "34.50". After the padding the text has at least w characters, so the subtraction below
  // cannot go under zero.
  if (width < 0) {
    const auto w = static_cast<std::size_t>(-width);
    std::string v = trimBlanks(value);
    if (v.size() < w) v.insert(0, w - v.size(), ' ');
    return v.substr(v.size() - w);
  }
  return value;
}

}  // namespace

// One state for the whole process, created at the first call. Nothing here resets it between print
// runs.
PrintRunState& printRunState() {
  static PrintRunState state;
  return state;
}

// The text is both input and result. The flag works both ways too: the caller can set it to keep
// blanks at the end, and it is set here but not cleared.
void ResolveFormVariable(Library& lib, PrintRunState& run, std::string& text, std::uint8_t& flag) {
  // Kept unchanged, because a name that no row knows is returned exactly as it came in.
  const std::string entry = text;
  // The first and last characters are dropped without looking at them. A text shorter than two
  // characters gives an empty name and so an empty result.
  Call c{lib, run, entry.size() >= 2 ? entry.substr(1, entry.size() - 2) : std::string(), {}, false, 0, false, flag};

  // The prefixes are taken off in a fixed order: page words, then ZAHL_, then TAB:.
  // "LETZTE_ZAHL_X" works, but a page word after ZAHL_ is no longer seen.
  applyPageWords(c.name, run);
  if (upperAscii(trimBlanks(c.name)).starts_with("ZAHL_")) {
    c.name = trimBlanks(trimBlanks(c.name).substr(5));
    c.amount = true;
  }
  std::string tabPrefix;
  if (upperAscii(trimBlanks(c.name)).starts_with("TAB:")) {
    const std::string rest = trimBlanks(c.name).substr(4);
    // "TAB:20KUNDEN.NAME" is split into the tab mark for 20 and the name "KUNDEN.NAME"; numberEnd
    // tells where the name begins. The mark is put in front of the finished value, so a width does
    // not count it.
    tabPrefix = "{TAB:" + NumberText(valueOfText(rest)) + "}";
    c.name = trimBlanks(tail(rest, numberEnd(rest)));
  }
  // Reached for an empty name, for a page condition that does not hold, and for a tab without a
  // name, where the tab mark alone remains.
  if (trimBlanks(c.name).empty()) {
    text = trimBlanks(tabPrefix);
    return;
  }
  // A name holding an operator ("AUFTRAG.OFFEN+2.5", "GESAMTPREIS*1.5",
  // "VERSANDKOSTEN=4.50") carries its amount after the last point, no width.
  if (const auto dot = c.name.rfind('.');
      dot != std::string::npos && c.name.find_first_of(":+*=") == std::string::npos &&
      startsWithNumber(std::string_view(c.name).substr(dot + 1))) {
    // "KUNDEN.NAME.20" gives a width of 20 and the name "KUNDEN.NAME"; in "KUNDEN.NAME" itself no
    // number follows the last point, so nothing is cut. The clamp comes before the conversion,
    // since converting a double outside the range of int is undefined.
    const double w = std::clamp(valueOfText(c.name.substr(dot + 1)), -double(kMaxWidth), double(kMaxWidth));
    c.width = static_cast<int>(w);
    c.hasWidth = true;
    c.name.erase(dot);
    flag = kFlagSet;
  }

  // Made only now, because the rows must see the name without prefixes and width.
  c.upper = upperAscii(c.name);
  const std::string trimmedUpper = upperAscii(trimBlanks(c.name));
  // The first hit wins, so a new row has to stand before any Prefix or Contains row that would
  // also match its name. A name such as "GESAMTPREIS_X" already belongs to the GESAMTPREIS row.
  const Row* row = nullptr;
  for (const Row& r : kRows)
    if (matches(r, c.upper, trimmedUpper)) {
      row = &r;
      break;
    }
  if (row == nullptr) {
    text = entry;
    return;
  }

  std::string value;
  // Only Fault is caught; any other exception goes on to the caller. Changes a getter made to the
  // print run before the Fault remain.
  try {
    value = row->get != nullptr ? row->get(c, *row) : plain(c, *row);
  } catch (const Fault&) {
    // What is left is the name without its enclosing characters, tab mark and width, unlike an
    // unknown name, which keeps them.
    text = c.name;
    return;
  }
  // The amount is formatted before the width is applied, so that the width cuts or pads the final
  // text.
  if (c.amount) value = FormatAmountText(value, c.amounts());
  // A value equal to the text as it came in gets no width. It is not trimmed either, because
  // finding the width has already set the flag.
  if (c.hasWidth && value != entry)
    value = applyWidth(value, c.width);
  else if (flag == 0)
    value = TrimRight(value);
  text = tabPrefix + value;
}

}  // namespace bex::merx
