/*
 * Checks ResolveFormVariable by filling a library's state with known records, resolving names such
 * as "{KUNDEN.NAME}" and comparing both the returned text and the flag byte. One fixture writes
 * the records straight into the library's buffers, so no data file is involved; the other writes
 * real files, opens them and loads from them, which memos and position chains need. Each fixture
 * owns its own PrintRunState, and totals in it build up from one resolution to the next, so the
 * order of calls inside a test is part of what is expected. The last test feeds random bytes and
 * names from a fixed seed and only asks that nothing throws and the result stays bounded.
 */
#include "orderdata/field_resolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orderdata/article_records.h"
#include "orderdata/customer_records.h"
#include "orderdata/library_clock.h"
#include "orderdata/library_fixture.h"
#include "orderdata/order_records.h"
#include "orderdata/position_records.h"
#include "orderdata/record_fields.h"
#include "orderdata/side_records.h"
#include "orderdata/staff_records.h"
#include "orderdata/stock_records.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;

// Writes through b into the library's own buffer, so Bytes has to stay a view and not a copy. The
// whole record is copied, including the bytes no field was set for, and it must fit into b from
// position at onward.
void put(Bytes b, std::size_t at, const Rec& r) { std::copy(r.bytes().begin(), r.bytes().end(), b.begin() + at); }

// A customer, its companions, an article, its stock, an order, an employee
// and the firm data, laid out by hand in the buffers.
struct Fixture {
  // Declared before lib because lib is built from its path. Members are destroyed in reverse
  // order, so the library is gone before the directory object is.
  TempDir dir;
  std::unique_ptr<Library> lib = test::makeLibrary(dir.path());
  PrintRunState run;

  // Values are chosen so that each fallback, trim and rounding shows in the result: padded texts,
  // empty prices, blank companion fields. Changing one usually changes expectations in several
  // tests. In the string literals a \x escape runs on over every following hex digit, so
  // "M\xFCller" works only because l is not one.
  Fixture() {
    // The override is set through a free function and not on this library, so it outlasts the
    // fixture unless the destructor clears it. The date expectations (DATUM, ATAG, TAG and so on)
    // rest on it.
    setTodayForTesting(CivilDate{1997, 3, 5});
    auto& b = lib->buffers;
    put(b.customer, 0,
        Rec(kCustomerLength)
            .text(0, 13, "1005")
            .text(13, 13, "Herr")
            .text(39, 61, "M\xFCller GmbH")
            .text(100, 61, "Meier   ")
            .text(161, 26, "Hans")
            .text(187, 61, "Hauptstr. 1")
            .text(248, 10, "80331")
            .text(258, 41, "M\xFCnchen")
            .text(299, 21, "089-1")
            .text(503, 5, "D")
            .text(529, 3, "0")
            .text(532, 3, "14")
            .i16(475, 0)
            .i32(477, 0)
            .text(535, 7, "-1"));
    // The second street is three blanks and the second town is not set, while the second postcode
    // is. STRASSE2 and ORT2 therefore fall back to the customer's main address, and PLZ2 gives its
    // own 10115: blanks count as empty, and the choice is made field by field.
    put(b.customerExt, 0,
        Rec(kCustomerExtLength).i32(0, 0).text(4, 61, "   ").text(65, 10, "10115").text(158, 60, "Frau Kunz"));
    // Byte 5 is read as a signed number: 0xFB is 251 - 256 = -5, the discount that both
    // KUNDEN.RABATT and KUNDEN.RABATT2 show.
    put(b.special, 0,
        Rec(kSpecialLength)
            .i32(0, 0)
            .byte(4, 2)
            .byte(5, 0xFB)
            .text(97, 31, "Sparkasse")
            .text(128, 13, "70050000")
            .text(141, 13, "123456")
            .text(81, 16, "DE123"));
    put(b.article, 0,
        Rec(kArticleLength)
            .text(0, 13, "  Z1  ")
            .text(13, 2, "1")
            .text(15, 62, "Schraube")
            .text(147, 11, "2.5")
            .text(158, 11, "10")
            .text(169, 11, "")
            .text(180, 11, "abc")
            .i32(230, -1)
            .text(234, 13, "12")
            .i16(247, 1 | 4)
            .f64(249, -1)
            .f64(257, 1)
            .i32(269, -1)
            .text(273, 21, "4711")
            .text(294, 13, "")
            .text(191, 39, " 7000 "));
    put(b.stock, 0,
        Rec(kStockLength).f64(4, 12).f64(12, 2.5).text(20, 13, "4711").text(135, 13, "4").text(148, 13, "01.04.1997"));
    put(b.order, 0,
        Rec(kOrderLength)
            .i32(0, 0)
            .text(4, 13, "2001")
            .text(17, 16, "01.03.1997")
            .text(33, 16, " 05.03.1997")
            .text(49, 16, "")
            .f64(123, 100)
            .f64(131, 19.5)
            .f64(363, -1)
            .i16(371, 0x0080));
    put(b.orderDoc, 0, Rec(kOrderDocLength).text(74, 13, "R-77").text(53, 21, "Zusatz"));
    // The commission has three decimals on purpose, so that a total of rounded values can be told
    // apart from a rounded total. The number " 7 " has blanks on both sides and must come out as
    // "7".
    put(b.staff, 0,
        Rec(kStaffLength).i32(0, 1).text(4, 13, " 7 ").text(91, 61, "Anna").text(152, 61, "Berg").text(559, 13, "12.346"));
    // The firm data lives in the settings and not among the record buffers, so it is built
    // separately and copied there.
    Rec firm(458);
    firm.text(0, 8, "Bex GmbH").text(328, 31, "Kreissparkasse");
    std::copy(firm.bytes().begin(), firm.bytes().end(), lib->settings.firm.begin());
    // Gross and net sums of class 1. The VAT of the class is not stored but comes out as their
    // difference: 21.4 - 20 = 1.40 for AUFLISTE_MWST1.
    lib->records.vatClassGross[1] = 21.4;
    lib->records.vatClassNet[1] = 20;
  }
  // Gives the clock back, so that a later test in the same process does not run with the fixed
  // day.
  ~Fixture() { setTodayForTesting(std::nullopt); }

  // Works on a copy of name, because ResolveFormVariable replaces its text argument in place. The
  // flag is passed through, so the caller sees what the resolver made of it.
  std::string resolve(const std::string& name, std::uint8_t& flag) {
    std::string text = name;
    ResolveFormVariable(*lib, run, text, flag);
    return text;
  }
  // Starts with flag 0, which lets trailing blanks be trimmed, and drops the flag that comes back.
  // Tests that check the flag use the other overload.
  std::string resolve(const std::string& name) {
    std::uint8_t flag = 0;
    return resolve(name, flag);
  }
};

struct Case {
  const char* name;
  const char* value;
};

// Resolves the cases in the order given on one fixture, so a name that adds to a total affects the
// cases after it. The name is added to each failure message, since all cases share one line.
void expectAll(Fixture& f, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(f.resolve(c.name), c.value) << c.name;
}

TEST(MerxFieldResolver, CustomerNamesWithExtensionAndSpecialData) {
  Fixture f;
  // A blank straight after the brace keeps a name from matching, and the text comes back with its
  // braces. MAHN1 gives 30 although no customer text holds that number, while MAHN2 gives the 14
  // from the record.
  expectAll(f, {
                   {"{KUNDEN.NUMMER}", "1005"},
                   {"{kunden.nummer}", "1005"},
                   {"{ KUNDEN.NUMMER}", "{ KUNDEN.NUMMER}"},
                   {"{KUNDEN.ANREDE}", "Herr"},
                   {"{KUNDEN.FIRMA}", "M\xFCller GmbH"},
                   {"{KUNDEN.NAME}", "Meier"},
                   {"{KUNDEN.VNAME}", "Hans Meier"},
                   {"{KUNDEN.PLZ}", "80331"},
                   {"{KUNDEN.PORT}", "80331 M\xFCnchen"},
                   {"{KUNDEN.STRASSE2}", "Hauptstr. 1"},
                   {"{KUNDEN.PLZ2}", "10115"},
                   {"{KUNDEN.ORT2}", "M\xFCnchen"},
                   {"{KUNDEN.ANSPRECHPARTNER1}", "Frau Kunz"},
                   {"{KUNDEN.LAND}", "D"},
                   {"{KUNDEN.MAHN1}", "30"},
                   {"{KUNDEN.MAHN2}", "14"},
                   {"{KUNDEN.VK}", "2"},
                   {"{KUNDEN.RABATT}", "-5"},
                   {"{KUNDEN.RABATT2}", "-5"},
                   {"{KUNDEN.BANK}", "Sparkasse"},
                   {"{KUNDEN.BANKLEITZAHL}", "70050000"},
                   {"{KUNDEN.KONTONUMMER}", "123456"},
                   {"{KUNDEN.EGID}", "DE123"},
                   {"{KUNDEN.MWST}", "MwSt"},
               });
  // A discount of 0 must give an empty RABATT2 and not "0". The next two lines switch the customer
  // to VAT-free and turn on the country prefix, which shows in PORT as well as in PLZ.
  f.lib->buffers.special[5] = 0;
  putI16(f.lib->buffers.customer, TCustomerRecord::MWST, 1);
  f.lib->settings.formSettingsFlag = 1;
  expectAll(f, {{"{KUNDEN.RABATT2}", ""}, {"{KUNDEN.MWST}", "frei"}, {"{KUNDEN.PLZ}", "D-80331"},
                {"{KUNDEN.PORT}", "D-80331 M\xFCnchen"}});
  std::uint8_t keep = 1;
  EXPECT_EQ(f.resolve("{KUNDEN.NAME}", keep), "Meier   ") << "a flag on entry keeps the trailing blanks";
  EXPECT_EQ(keep, 1);
}

TEST(MerxFieldResolver, ArticleAndStockNames) {
  Fixture f;
  // The margins follow from the purchase price 2.50: (10 - 2.5) / 2.5 gives 300 %, and the empty
  // second price counts as 0, so (0 - 2.5) / 2.5 gives -100 %. VK_BRUTTO equals VK here because
  // prices are taken as gross until the option below is set. Capital and small umlaut are both
  // listed because only the byte C4 matches.
  expectAll(f, {
                   {"{ARTIKEL.NUMMER}", "4711"},
                   {"{ARTIKEL.UMSATZSTEUERSATZ}", "1"},
                   {"{ARTIKEL.UMSATZSTEUER}", "7"},
                   {"{ARTIKEL.BEZEICHNUNG1}", "Schraube"},
                   {"{ARTIKEL.EK}", "2.50"},
                   {"{ARTIKEL.VK}", "10.00"},
                   {"{ARTIKEL.VK2}", "0.00"},
                   {"{ARTIKEL.VK_BRUTTO}", "10.00"},
                   {"{ARTIKEL.GEWINN%}", "300.00"},
                   {"{ARTIKEL.GEWINN2%}", "-100.00"},
                   {"{ARTIKEL.RABATTF\xC4HIG}", "Nein"},
                   {"{ARTIKEL.RABATTF\xE4HIG}", "{ARTIKEL.RABATTF\xE4HIG}"},
                   {"{ARTIKEL.LAGERARTIKEL}", "Ja"},
                   {"{ARTIKEL.PROVISIONSF\xC4HIG}", "Nein"},
                   {"{ARTIKEL.ZUSATZ1}", "Z1"},
                   {"{ARTIKEL.UMSATZ}", "7000"},
                   {"{ARTIKEL.GESAMTZUSATZ1}", ""},
                   {"{ARTIKEL.BEMERKUNG}", ""},
                   {"{LAGER.NUMMER}", "4711"},
                   {"{LAGER.BESTAND}", "12"},
                   {"{LAGER.MINDESTBESTAND}", "2.5"},
                   {"{LAGER.BESTELLMENGE}", "4"},
                   {"{BESTELLPREIS}", "10.00"},
                   {"{LAGER.LIEFERDATUM}", "01.04.1997"},
               });
  // Switches the library from gross to net prices, so VK_BRUTTO now has to add the tax: 10 * 1.07
  // = 10.70.
  f.lib->settings.optionBytes[3] = 1;
  EXPECT_EQ(f.resolve("{ARTIKEL.VK_BRUTTO}"), "10.70") << "net prices with the article's 7 %";
  // Stock 12 at the sales price 10 gives 120.00, and at the purchase price 2.50 it gives 30.00.
  // Both calls add to run.inventoryTotal, so INVENTUR must come after them, and an extra
  // resolution of either would change its 150.00.
  EXPECT_EQ(f.resolve("{EINVENTUR}"), "120.00");
  EXPECT_EQ(f.resolve("{LAGER.ENINVENTUR}"), "30.00");
  EXPECT_EQ(f.resolve("{INVENTUR}"), "150.00") << "the inventory total grows with each resolution";
}

TEST(MerxFieldResolver, OrderDatesSettingsAndClassSums) {
  Fixture f;
  // Dunning fees can be added to the open amount by name, in either letter case: 100 + 5 for
  // MAHNGE2, 100 + 20 for MAHNGE5. MAHNGE7 has no fee, which is a fault, so the name returns
  // without its braces. For the class sums, index 10 is still accepted and gives 0.00. ATAG and
  // AMONAT keep the leading zero that TAG and MONAT drop.
  expectAll(f, {
                   {"{AUFTRAG.NUMMER}", "2001"},
                   {"{AUFTRAG.RECHNUNGSNUMMER}", "R-77"},
                   {"{AUFTRAG.ZUSATZ}", "Zusatz"},
                   {"{AUFTRAG.BEARDATUM}", ""},
                   {"{AUFTRAG.OFFEN}", "100.00"},
                   {"{AUFTRAG.OFFEN+2.5}", "102.50"},
                   {"{AUFTRAG.OFFEN+MAHNGE2}", "105.00"},
                   {"{AUFTRAG.OFFEN+mahnge5}", "120.00"},
                   {"{AUFTRAG.OFFEN+MAHNGE7}", "AUFTRAG.OFFEN+MAHNGE7"},
                   {"{AUFTRAG.BEGLICHEN}", "19.50"},
                   {"{AUFTRAG.BETRAG}", "119.50"},
                   {"{AUFTRAG.STATUS}", "Rechnung gedruckt"},
                   {"{DATUM}", "05.03.1997"},
                   {"{ATAG}", "05"},
                   {"{AMONAT}", "03"},
                   {"{AJAHR}", "1997"},
                   {"{TAG}", "5"},
                   {"{MONAT}", "3"},
                   {"{JAHR}", "1997"},
                   {"{SEITE}", "0"},
                   {"{WAEHRUNG}", "DM"},
                   {"{MWST_0}", "15"},
                   {"{MWST_1}", "7"},
                   {"{MWST_4}", "0"},
                   {"{AUFOFFEN}", "0.00"},
                   {"{AUFLISTEMWST}", "0.00"},
                   {"{AUFLISTE_NETTO1}", "20.00"},
                   {"{AUFLISTE_BRUTTO1}", "21.40"},
                   {"{AUFLISTE_MWST1}", "1.40"},
                   {"{AUFLISTE_MWST10}", "0.00"},
               });
}

TEST(MerxFieldResolver, EmployeeDunningLinesAndFirm) {
  Fixture f;
  // The commission is resolved twice on purpose. Each time 12.346 is shown as 12.35 but added
  // unrounded, so the total is 24.692 and prints as 24.69; adding the rounded values would give
  // 24.70. "{ZAHL_MAHNGE9.4}" comes back as "MAHNGE9" because the amount prefix and the width are
  // already taken off when the fault is found.
  expectAll(f, {
                   {"{MITARBEITER.NUMMER}", "7"},
                   {"{MITARBEITER}", "Anna Berg"},
                   {"{MITARBEITER.PROVISION}", "12.35"},
                   {"{MITARBEITER.PROVISION}", "12.35"},
                   {"{GESAMTPROVISION}", "24.69"},
                   {"{MAHNGE3}", "10.00"},
                   {"{MAHNGE0}", "MAHNGE0"},
                   {"{ZAHL_MAHNGE9.4}", "MAHNGE9"},
                   {"{FIRMA.NAME1}", "Bex GmbH"},
                   {"{FIRMA.BILD}", ""},
               });
  std::uint8_t flag = 0;
  EXPECT_EQ(f.resolve("{FIRMA.BANK1}", flag), "Kreissparkasse      ") << "padded to the column width of 20";
  EXPECT_EQ(flag, 0xFF);
  // The resolver reads the flag on entry, so the 0xFF left by the previous call has to be cleared
  // first; otherwise the next check would pass without the resolver setting anything.
  flag = 0;
  EXPECT_EQ(f.resolve("{LINIE.5}", flag), "{LINIE}") << "passed on for the printer, width cancelled";
  EXPECT_EQ(flag, 0xFF);
  flag = 0;
  EXPECT_EQ(f.resolve("{ZAHL_DICKE_LINIE}", flag), "{DICKE_LINIE}") << "the amount mark is cancelled too";
}

TEST(MerxFieldResolver, WidthPageWordsAmountsAndTabs) {
  Fixture f;
  // Each row also gives the flag expected after a call that starts with 0. A width sets it to 0xFF
  // even when the name is unknown and the text returns unchanged, as in "{XYZ.10}". A positive
  // width pads or cuts on the right, a negative one on the left: 3 gives "Mei", -3 gives "ier".
  // With neither page flag set, LETZTE_ and ERSTE_ suppress their value, while VORL_ and NACHE_
  // let it through. ZAHL_ writes 100 + 1234 as "1.334,00".
  const struct {
    const char* name;
    const char* value;
    std::uint8_t flagOut;
  } cases[] = {
      {"{KUNDEN.NAME.10}", "Meier     ", 0xFF},
      {"{KUNDEN.NAME.3}", "Mei", 0xFF},
      {"{KUNDEN.NAME.-10}", "     Meier", 0xFF},
      {"{KUNDEN.NAME.-3}", "ier", 0xFF},
      {"{KUNDEN.NAME.0}", "Meier   ", 0xFF},
      {"{KUNDEN.NAME.999}", nullptr, 0xFF},
      {"{XYZ.10}", "{XYZ.10}", 0xFF},
      {"{XYZ}", "{XYZ}", 0},
      {"{}", "", 0},
      {"{LETZTE}", "0", 0xFF},
      {"{ERSTE}", "0", 0xFF},
      {"{VORL}", "1", 0xFF},
      {"{NACHE}", "1", 0xFF},
      {"{LETZTE_GESAMTSUMME}", "", 0},
      {"{ERSTE_KUNDEN.NAME}", "", 0},
      {"{VORL_KUNDEN.NAME}", "Meier", 0},
      {"{nache_ KUNDEN.NUMMER }", "1005", 0},
      {"{ZAHL_AUFTRAG.BETRAG}", "119,50", 0},
      {"{ZAHL_AUFTRAG.OFFEN+1234}", "1.334,00", 0},
      {"{TAB:12 KUNDEN.ORT}", "{TAB:12}M\xFCnchen", 0},
      {"{TAB:12}", "{TAB:12}", 0},
      {"{TAB:2.5 KUNDEN.NUMMER.6}", "{TAB:2.5}1005  ", 0xFF},
      {"{TEXT:Bitte zahlen}", "Bitte zahlen", 0},
      {"{LEER_ZEILE}", "", 0},
      {"{G_TEXT}", "Zwischensumme", 0},
      {"{MWST}", "          0.00", 0},
      {"{MWST2}", "0.00", 0},
      {"{POS}", "0", 0},
      {"{STUECKLISTE:12}", "", 0},
      {"{X_GESAMTRABATT_NETTO2Y}", "", 0},
  };
  for (const auto& c : cases) {
    // Reset for every row, since a flag left over from one case would keep trailing blanks in the
    // next.
    std::uint8_t flag = 0;
    const std::string v = f.resolve(c.name, flag);
    // A null value marks a row whose text is too long to write out; only its flag is checked here,
    // and its length follows after the loop.
    if (c.value != nullptr) {
      EXPECT_EQ(v, c.value) << c.name;
    }
    EXPECT_EQ(flag, c.flagOut) << c.name;
  }
  EXPECT_EQ(f.resolve("{KUNDEN.NAME.999}").size(), 150u) << "a width is at most 150";
  // The number is beyond the 32-bit range, so this also checks that a huge width ends at the limit
  // and does not wrap to some other value.
  EXPECT_EQ(f.resolve("{KUNDEN.NAME.-99999999999}").size(), 150u);
  // Side effect of the "{STUECKLISTE:12}" row: its text is empty, but the number after the colon
  // is kept in the print run.
  EXPECT_EQ(f.run.partsListStart, 12);
}

TEST(MerxFieldResolver, ShippingCostsAddToTheTotalTexts) {
  Fixture f;
  // The form with "=" stores the amount and returns the name without braces; it leaves the totals
  // alone. Only the plain "{VERSANDKOSTEN}" adds the cost to the two total texts.
  EXPECT_EQ(f.resolve("{VERSANDKOSTEN=11.50}"), "VERSANDKOSTEN=11.50") << "the whole amount is read";
  EXPECT_EQ(f.run.shippingCost, 11.5);
  EXPECT_EQ(f.resolve("{VERSANDKOSTEN}"), "11.50");
  // The cost counts as gross here, so the net part is 11.50 / 1.15 = 10.00 and the gross text
  // takes the full 11.50.
  EXPECT_EQ(f.run.netTotalText, "10.00") << "gross prices: the net text takes the cost without 15 %";
  EXPECT_EQ(f.run.grossTotalText, "11.50");
  EXPECT_EQ(f.resolve("{NETTOSUMME}"), "10.00");
  EXPECT_EQ(f.resolve("{GESAMTSUMME}"), "11.50");
  // NETTOSUMME and GESAMTSUMME above only read the totals. This second plain resolution adds
  // another 11.50, which takes the gross text to 23.00.
  EXPECT_EQ(f.resolve("{VERSANDKOSTEN}"), "11.50");
  EXPECT_EQ(f.run.grossTotalText, "23.00") << "each resolution adds the costs again";

  // A second fixture is needed because the totals of the first have already grown. With net prices
  // the stored 10 is the net part, and the tax goes on top: 10 * 1.15 = 11.50.
  Fixture net;
  net.lib->settings.optionBytes[3] = 1;
  net.resolve("{VERSANDKOSTEN=10}");
  EXPECT_EQ(net.resolve("{VERSANDKOSTEN}"), "11.50");
  EXPECT_EQ(net.run.netTotalText, "10.00");
  EXPECT_EQ(net.run.grossTotalText, "11.50");
}

TEST(MerxFieldResolver, RunTimeFaultsGiveTheNameAsProcessed) {
  Fixture f;
  expectAll(f, {
                   {"{AUFLISTE_NETTO11}", "AUFLISTE_NETTO11"},
                   {"{AUFLISTE_BRUTTO-1}", "AUFLISTE_BRUTTO-1"},
               });
  std::uint8_t flag = 0;
  // Class 12 is outside the rate table. The expected text has lost its braces and the ".5",
  // because the width was split off before the class was looked up, and for the same reason the
  // flag is already 0xFF.
  putText(f.lib->buffers.article, TArticleRecord::UMSATZSTEUERSATZ, "12");
  EXPECT_EQ(f.resolve("{ARTIKEL.UMSATZSTEUER.5}", flag), "ARTIKEL.UMSATZSTEUER") << "a class above 9";
  EXPECT_EQ(flag, 0xFF) << "the flag is written back as it stood";
  putF64(f.lib->buffers.article, TArticleRecord::PriceDivisor, 0);
  EXPECT_EQ(f.resolve("{EINVENTUR}"), "EINVENTUR") << "a price divisor of 0";
  // The fault must be found before anything is added; otherwise the inventory total would hold a
  // value that is not finite for the rest of the print run.
  EXPECT_EQ(f.run.inventoryTotal, 0);
  putF64(f.lib->buffers.stock, TStockRecord::BESTAND, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(f.resolve("{LAGER.BESTAND}"), "LAGER.BESTAND");
  putF64(f.lib->buffers.order, TOrderRecord::OFFEN, std::numeric_limits<double>::infinity());
  EXPECT_EQ(f.resolve("{ZAHL_AUFTRAG.OFFEN}"), "AUFTRAG.OFFEN");
  // With a rate of -100 the divisor is 1 + -100 / 100 = 0. The cost is set directly in the print
  // run, so only the plain name is resolved and both total texts are still empty when the fault
  // occurs.
  f.lib->settings.vatClassTexts[0] = "-100";
  f.run.shippingCost = 5;
  EXPECT_EQ(f.resolve("{VERSANDKOSTEN}"), "VERSANDKOSTEN") << "1 + rate / 100 is 0";
  EXPECT_EQ(f.run.netTotalText, "") << "nothing changed on the way";
}


// The invoicing folder of one customer with bank data, one article with a
// remark memo and an order of two positions, written byte by byte.
struct FolderFixture {
  TempDir dir;
  std::unique_ptr<Library> lib = test::makeLibrary(dir.path());
  PrintRunState run;

  // secondNext is the link stored in the second position. The default -1 ends the chain there; 0
  // leads back to the first position and makes a loop. All files are written before openAll, and
  // the records are loaded only after it.
  explicit FolderFixture(double secondNext = -1) {
    test::writeRecords(dir.file("Kunden.QMV"),
                       {Rec(kCustomerLength).text(0, 13, "1005").text(100, 61, "Meier").i16(475, 0).i32(477, 0).text(535, 7, "0")});
    test::writeRecords(dir.file("Spezial.QMV"), {Rec(kSpecialLength)
                                                     .i32(0, 0)
                                                     .byte(4, 1)
                                                     .byte(5, 0)
                                                     .text(97, 31, "Sparkasse")
                                                     .text(128, 13, "70050000")
                                                     .text(141, 13, "123456")});
    test::writeRecords(dir.file("Kunden2.QMV"), {Rec(kCustomerExtLength).i32(0, 0).text(4, 61, "Nebenstr. 2")});
    test::writeRecords(dir.file("ArtikelN.QMV"), {Rec(kArticleLength)
                                                      .text(13, 2, "0")
                                                      .text(15, 62, "Schraube")
                                                      .i32(230, 0)
                                                      .i16(247, 0)
                                                      .f64(249, -1)
                                                      .f64(257, 1)
                                                      .i32(265, -1)
                                                      .i32(269, -1)
                                                      .text(273, 21, "4711")});
    // The memo text begins with an escape byte that must not show up in the resolved value:
    // ARTIKEL.BEMERKUNG is expected as plain "Langer Text".
    test::writeRecords(dir.file("Ar_Memo.QMV"), {Rec(kMemoBlockLength).i32(0, -10).text(4, 61, "\x1bLanger Text").i32(65, -1)});
    const auto position = [](double quantity, double price, double next) {
      return Rec(kPositionLength).i32(0, 0).f64(4, quantity).f64(12, price).f64(20, 0).f64(28, next);
    };
    // Record 0 links to record 1, so the order amount is 2 * 11.5 + 1 * 1 = 24.00. The links are
    // stored as doubles, like the quantity and price.
    test::writeRecords(dir.file("Position.QMV"), {position(2, 11.5, 1), position(1, 1, secondNext)});
    const Rec ext = Rec(kPositionExtLength).i32(0, -1).i32(4, -1).text(8, 20, "").text(28, 10, "").f64(38, 1);
    test::writeRecords(dir.file("Positio2.QMV"), {ext, ext});
    // A failed EXPECT in a constructor is recorded but does not stop the test, so the loads below
    // run even then.
    EXPECT_EQ(openAll(*lib, 0), 1);
    LoadCustomerRecord(*lib, 0);
    LoadArticleRecord(*lib, 0);
    // No order file exists in this folder. Setting the first position in the order buffer is
    // enough for GESAMTPREIS to walk the chain from record 0.
    putF64(lib->buffers.order, TOrderRecord::FirstPosition, 0);
  }
  std::string resolve(const std::string& name) {
    std::uint8_t flag = 0;
    std::string text = name;
    ResolveFormVariable(*lib, run, text, flag);
    return text;
  }
};

TEST(MerxFieldResolver, OrderAmountOperatorsMemosAndBankDataFromTheFiles) {
  FolderFixture f;
  // The operators *, + and - change the amount, with blanks around them and a decimal comma
  // allowed: 24 * 1,5 = 36.00. "/" and "?" are no operators here, and the amount stays 24.00.
  const Case cases[] = {
      {"{GESAMTPREIS}", "24.00"},
      {"{GESAMTPREIS*2}", "48.00"},
      {"{GESAMTPREIS * 1,5}", "36.00"},
      {"{GESAMTPREIS+1.5}", "25.50"},
      {"{GESAMTPREIS-4}", "20.00"},
      {"{GESAMTPREIS/2}", "24.00"},
      {"{GESAMTPREIS?2}", "24.00"},
      {"{ARTIKEL.BEMERKUNG}", "Langer Text"},
      {"{KUNDEN.BANK}", "Sparkasse"},
      {"{KUNDEN.BANKLEITZAHL}", "70050000"},
      {"{KUNDEN.KONTONUMMER}", "123456"},
      {"{KUNDEN.STRASSE2}", "Nebenstr. 2"},
      {"{KUNDEN.VK}", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.resolve(c.name), c.value) << c.name;
  putI16(f.lib->buffers.customer, TCustomerRecord::MWST, 1);
  // The VAT contained in the gross total is taken out: 24 / 1.15 = 20.869..., rounded to 20.87.
  EXPECT_EQ(f.resolve("{GESAMTPREIS}"), "20.87") << "a customer without VAT pays the gross prices without 15 %";

  // Another customer without companion records brings blank ones, not the
  // bank data of the one before.
  test::writeRecords(f.dir.file("Kunden.QMV"),
                     {Rec(kCustomerLength).text(0, 13, "1005").i32(477, 0).text(535, 7, "0"),
                      Rec(kCustomerLength).text(0, 13, "1006").i16(475, 0).i32(477, -1).text(535, 7, "-1")});
  // The customer file was rewritten with the library still open, and the first record was kept so
  // that the new customer has index 1. Its companion link is -1, so loading it must blank the
  // companion buffers, or BANK would still give "Sparkasse".
  LoadCustomerRecord(*f.lib, 1);
  EXPECT_EQ(f.resolve("{KUNDEN.BANK}"), "");
  EXPECT_EQ(f.resolve("{KUNDEN.RABATT}"), "0");
}

TEST(MerxFieldResolver, ALoopingChainOrAnUnreadableMemoGivesTheName) {
  // The second position points back to the first, so the walk would go 0, 1, 0, 1 without end. It
  // must be detected and reported as a fault, with or without an operator after the name.
  FolderFixture f(0);
  EXPECT_EQ(f.resolve("{GESAMTPREIS}"), "GESAMTPREIS");
  EXPECT_EQ(f.resolve("{GESAMTPREIS*2}"), "GESAMTPREIS*2");
  // The article stays loaded in its buffer; only the memo is read when the name is resolved.
  // Pointing the path to a folder that does not exist makes just that read fail.
  f.lib->paths.article = f.dir.file("missing");
  EXPECT_EQ(f.resolve("{ARTIKEL.BEMERKUNG}"), "ARTIKEL.BEMERKUNG");
}


// Damaged buffers and odd names: every combination ends in a value, never in
// a crash, a sanitizer report or an exception.
TEST(MerxFieldResolver, DamagedBuffersAndOddNamesNeverCrash) {
  Fixture f;
  // A fixed seed makes each run produce the same bytes and names, so a failure can be repeated.
  // The arithmetic is unsigned and wraps by definition, and the shift drops the low bits, which
  // repeat soonest in a generator of this kind.
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const char* const names[] = {"KUNDEN.NAME", "KUNDEN.PLZ", "KUNDEN.MAHN1", "ARTIKEL.UMSATZSTEUER", "ARTIKEL.VK_BRUTTO",
                               "ARTIKEL.GEWINN%", "EINVENTUR", "LAGER.BESTAND", "AUFTRAG.OFFEN", "AUFLISTE_MWST",
                               "MAHNGE", "VERSANDKOSTEN", "GESAMTPREIS", "TAB:", "ZAHL_", "LETZTE_", "VORL", "LINIE",
                               "FIRMA.BANK1", "MITARBEITER.PROVISION", "TEXT:", "_GESAMTRABATT2", "ATAG", "AJAHR"};
  const char* const tails[] = {"", ".", ".-", ".5", ".-7", ".999999999999", "+", "+MAHNGE", "*", "*x", "=", "=1e5",
                               "_", "12", "-1", " ", "\xC4", "TAB:3", ".0.1", "LINIE"};
  for (int round = 0; round < 3000; ++round) {
    // The buffers are not restored between rounds, so damage piles up, as do the totals in f.run.
    // Each round overwrites eight random bytes in each of the six buffers, through views and not
    // copies.
    for (Bytes b : {Bytes(f.lib->buffers.customer), Bytes(f.lib->buffers.article), Bytes(f.lib->buffers.stock),
                    Bytes(f.lib->buffers.order), Bytes(f.lib->buffers.staff), Bytes(f.lib->buffers.special)})
      for (int k = 0; k < 8; ++k) b[next() % b.size()] = static_cast<std::uint8_t>(next());
    // Joins one to three name and tail pairs inside one pair of braces, for example
    // "{ZAHL_KUNDEN.NAME.5}", so prefixes, widths and operators also meet in orders no form would
    // use.
    std::string name = "{";
    for (int parts = 1 + static_cast<int>(next() % 3); parts > 0; --parts)
      name += std::string(names[next() % std::size(names)]) + tails[next() % std::size(tails)];
    name += "}";
    // Half of the value range each for 0 and 1, so both the trimming and the blank-keeping path
    // are run.
    std::uint8_t flag = static_cast<std::uint8_t>(next() % 2);
    std::string text = name;
    EXPECT_NO_THROW(ResolveFormVariable(*f.lib, f.run, text, flag)) << name;
    // Bounds the length of the result as well: a damaged number or width must not make the text
    // grow without limit.
    EXPECT_LE(text.size(), 33000u) << name;
  }
}

}  // namespace
}  // namespace bex::merx
