/*
 * Runs small projects through the layouter into a KeepingSink and compares the kept pages, as
 * lists of texts or as dumps. runList() plays the part of the printing engine, and the list tests
 * differ in project, number of records and the function that fills each record. Further tests call
 * addText(), centsOfText(), Definitions and TemplateText directly.
 */
#include "platform/report/layouter.h"

#include <gtest/gtest.h>

#include "platform/report/project_text.h"
#include "platform/report/report_error.h"
#include "platform/report/test_projects.h"

namespace bex::report {
namespace {
struct ListRun {
  std::vector<Page> pages;
  std::vector<int> fullAt;  // records that got kPageFull
  bool cut = false;
};

// Drives the layouter the way a list print does: a page, then each record,
// and a new page whenever one did not fit.
ListRun runList(const std::string& projectText, int records, const Definitions& variables,
            const std::function<void(int, Definitions&)>& fill) {
  // Declared before the layouter, which keeps a reference to it and must be destroyed first.
  const Project project = parseProject(projectText);
  KeepingSink sink;
  Layouter layouter(project, sink, ',');
  ListRun run;
  layouter.printPage(variables);
  // i advances only after a printed record, so a refused one is filled and sent again. If the
  // layouter refused a row on an empty page too, this loop would not end.
  for (int i = 0; i < records;) {
    Definitions fields;
    fill(i, fields);
    int status = layouter.printRow(variables, fields);
    if (status == kPageFull) {
      run.fullAt.push_back(i);
      layouter.printPage(variables);
      continue;
    }
    EXPECT_EQ(status, kOk);
    ++i;
  }
  layouter.finish(variables);
  // Read only after finish(), which sends the last page.
  run.pages = sink.pages;
  run.cut = layouter.somethingCut();
  return run;
}

// Each amount is 1,00, so the sum in the footer equals the number of records. NR counts from 1, i
// from 0.
void numbered(int i, Definitions& f) {
  f.define("NR", std::to_string(i + 1));
  f.define("TEXT", "Zeile " + std::to_string(i + 1));
  f.define("BETRAG", "1,00");
}

// Texts keep the order in which they were added: page objects, heads, cells, footer label, sums.
// That is why the tests find the sum of the last column with back().
std::vector<std::string> texts(const Page& p) {
  std::vector<std::string> out;
  for (const TextItem& t : p.texts) out.push_back(t.text);
  return out;
}

TEST(Layouter, PagesAndPageFullPoints) {
  struct Case {
    int records;
    int pages;
    std::vector<int> fullAt;
  };
  // 3 rows a page; the footer needs a row's room, so after a full page it opens one of its own.
  const Case cases[] = {
      {0, 1, {}}, {2, 1, {}}, {3, 2, {}}, {4, 2, {3}}, {6, 3, {3}}, {7, 3, {3, 6}},
  };
  Definitions vars;
  for (const Case& c : cases) {
    // Three records fill page 1 without a refusal, yet the footer needs page 2. With seven,
    // records 3 and 6 are refused and the footer fits below the single row on page 3. With none,
    // the page from the first printPage() still carries the footer.
    SCOPED_TRACE(c.records);
    const ListRun run = runList(test::kSmallList, c.records, vars, numbered);
    EXPECT_EQ(static_cast<int>(run.pages.size()), c.pages);
    EXPECT_EQ(run.fullAt, c.fullAt);
    EXPECT_FALSE(run.cut);
  }
}

TEST(Layouter, FooterOnANewPageWhenTheLastIsFull) {
  Definitions vars;
  const ListRun run = runList(test::kSmallList, 3, vars, numbered);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(texts(run.pages[1]),
            (std::vector<std::string>{"Liste ", "Seite 2", "Nr", "Text", "Betrag", "Summe", "3,00"}));
  // The line at 350 appears twice: once as the rule under the head and once as the top rule of the
  // footer, which meet because this page has no rows. The label is 1300 wide, the 300 and 1000 of
  // the two columns before the summed one.
  EXPECT_EQ(dumpPage(run.pages[1]),
            "PAGE 2 2100x2970\n"
            "LINE 100,180 2000,180 w3\n"
            "LINE 100,350 2000,350 w2\n"
            "LINE 100,350 2000,350 w2\n"
            "TEXT 100,100 1000x60 12pt B L \"Liste \"\n"
            "TEXT 1500,100 500x60 9pt R \"Seite 2\"\n"
            "TEXT 100,300 300x50 9pt B R \"Nr\"\n"
            "TEXT 400,300 1000x50 9pt B L \"Text\"\n"
            "TEXT 1400,300 600x50 9pt B R \"Betrag\"\n"
            "TEXT 100,350 1300x50 9pt B L \"Summe\"\n"
            "TEXT 1400,350 600x50 9pt B R \"3,00\"\n");
}

TEST(Layouter, SumsReadBothSeparatorsAndSkipText) {
  Definitions vars;
  const char* amounts[] = {"1.234,56" /* no number */, "10,5", "-0.25", "x", "7", ""};
  // Only BETRAG is defined; the sum is 1050 - 25 + 700 = 1725 cents, and the other three texts add
  // nothing.
  const ListRun run = runList(test::kSmallList, 6, vars, [&](int i, Definitions& f) { f.define("BETRAG", amounts[i]); });
  const std::vector<std::string> last = texts(run.pages.back());
  EXPECT_EQ(last.back(), "17,25");
  // The third decimal, 4, does not round up, and an integer zero has no sign.
  EXPECT_EQ(centsOfText("-0,004"), 0);
  EXPECT_EQ(centsOfText("2.975"), 298);
}

TEST(Layouter, NegativeSumAndNoMinusZero) {
  Definitions vars;
  // -110 + 10 leaves -100 cents; the second set below cancels to 0 and must print without a minus.
  const char* amounts[] = {"-1,10", "0,10"};
  ListRun run = runList(test::kSmallList, 2, vars, [&](int i, Definitions& f) { f.define("BETRAG", amounts[i]); });
  EXPECT_EQ(texts(run.pages.back()).back(), "-1,00");
  const char* zero[] = {"-1,10", "1,10"};
  run = runList(test::kSmallList, 2, vars, [&](int i, Definitions& f) { f.define("BETRAG", zero[i]); });
  EXPECT_EQ(texts(run.pages.back()).back(), "0,00");
}

// The table is 20 mm high, its rows 30 and its footer 40, so neither can ever fit whole. Record 0
// is cut onto page 1, record 1 is refused once and then cut onto page 2, and the footer moves to
// page 3.
TEST(Layouter, ARowTallerThanThePageIsCutOnce) {
  const std::string tall =
      "BEXREPORT 1 LIST\nTABLE 10 10 100 20 ROW 30\nCOLUMN 50 \"\" \"{NR}\"\nFOOTER 40 \"Summe\"\nEND\n";
  Definitions vars;
  const ListRun run = runList(tall, 2, vars, numbered);
  EXPECT_TRUE(run.cut);
  // Each record once, each on its own page, the footer on a third one; no endless page-full.
  EXPECT_EQ(run.fullAt, std::vector<int>{1});
  ASSERT_EQ(run.pages.size(), 3u);
  // The row is 200 high, the table's height, instead of 300. The project gives no head height, so
  // no head text or rule appears.
  EXPECT_EQ(dumpPage(run.pages[0]), "PAGE 1 2100x2970\nTEXT 100,100 500x200 10pt L \"1\"\n");
  EXPECT_EQ(texts(run.pages[2]), std::vector<std::string>{"Summe"});
  // The footer too is held to the table's 200 instead of its own 400.
  EXPECT_EQ(run.pages[2].texts[0].rect.h, 200);
}

// Covers the three kinds of condition, with names in differing case. LEER holds a single blank and
// so counts as blank, as does the identification number in the second case.
TEST(Layouter, ConditionsPageNumbersAndNames) {
  const std::string card =
      "BEXREPORT 1 CARD\n"
      "TEXT 0 0 10 5 IF BERICHTIGT = \"1\" \"X\"\n"
      "TEXT 0 0 10 5 IF berichtigt <> \"1\" \"nicht\"\n"
      "TEXT 0 0 10 5 IF {Firma_EG Identnummer} \"USt-IdNr. {firma_eg identnummer}\"\n"
      "TEXT 0 0 10 5 IF LEER \"leer\"\n"
      "TEXT 0 0 10 5 \"{SEITE}/{unbekannt}/{{x}\"\n";
  // In the last text the page number becomes 1, the undefined name becomes nothing and the doubled
  // brace becomes a plain one, giving "1//{x}".
  const Project project = parseProject(card);
  struct Case {
    const char* berichtigt;
    const char* ident;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"1", "DE123", {"X", "USt-IdNr. DE123", "1//{x}"}},
      {"0", " ", {"nicht", "1//{x}"}},
  };
  for (const Case& c : cases) {
    KeepingSink sink;
    Layouter layouter(project, sink, ',');
    Definitions vars;
    vars.define("BERICHTIGT", c.berichtigt);
    vars.define("FIRMA_EG Identnummer", c.ident);
    vars.define("LEER", " ");
    layouter.printPage(vars);
    // A card has no table, so this only sends the open page to the sink.
    layouter.finish(vars);
    ASSERT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(texts(sink.pages[0]), c.texts);
  }
}

TEST(Layouter, UsedNames) {
  const Project p = parseProject(test::kSmallList);
  // SEITE is listed although the layouter fills it itself, and BERICHTIGT comes from a condition.
  EXPECT_EQ(Layouter::variableNames(p), (std::vector<std::string>{"TITEL", "SEITE", "BERICHTIGT"}));
  EXPECT_EQ(Layouter::fieldNames(p), (std::vector<std::string>{"NR", "TEXT", "BETRAG"}));
}

// A 20 mm box at 9 pt shows no more than 78 characters on its line.
TEST(DisplayList, TextsAreCutToWhatTheirBoxCanShow) {
  const std::string digits = "0123456789";
  std::string longText;
  for (int i = 0; i < 50; ++i) longText += digits;
  // Each umlaut takes two bytes, so 78 characters are 156 bytes; a cut by bytes would keep only
  // half of them.
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "ä";
  struct Case {
    const char* label;
    Align align;
    int width;  // tenths of a millimetre
    bool clip;
    std::string text;
    std::string kept;
  } cases[] = {
      {"short text stays whole", Align::Left, 200, true, "Kasse", "Kasse"},
      {"left keeps the start", Align::Left, 200, true, longText, longText.substr(0, 78)},
      {"right keeps the end", Align::Right, 200, true, longText, longText.substr(500 - 78)},
      {"centre keeps the middle", Align::Center, 200, true, longText, longText.substr(211, 78)},
      {"characters, not bytes", Align::Left, 200, true, umlauts, umlauts.substr(0, 2 * 78)},
      {"unclipped: the page's width", Align::Left, 10, false, longText, longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The default page is 2100 wide, which at 9 pt leaves room for 661 + 16 = 677 characters, so
    // the unclipped text of 500 stays whole even though its box is only 10 wide.
    Page page;
    addText(page, TextItem{{0, 0, c.width, 50}, 90, false, c.align, c.clip, c.text});
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0].text, c.kept);
  }
}

// A project of wide cells full of placeholders once made each page take
// seconds to paint and tens of megabytes to hold.
TEST(Layouter, CellsHoldNoMoreThanTheyShow) {
  // Each cell is filled with 3 * 10004 = 30012 characters. At 10 pt, 200 / 3.528 gives 56, and the
  // margin of 16 makes 72; right alignment keeps the end, so "Ende" starts at position 68.
  const ListRun run = runList("BEXREPORT 1 LIST\nTABLE 10 10 190 50 ROW 5\nCOLUMN 20 RIGHT \"\" \"{T}{T}{T}\"\nEND\n", 3,
                              Definitions{}, [](int, Definitions& f) { f.define("T", std::string(10000, 'x') + "Ende"); });
  ASSERT_EQ(run.pages.size(), 1u);
  ASSERT_EQ(run.pages[0].texts.size(), 3u);
  for (const TextItem& t : run.pages[0].texts) {
    ASSERT_EQ(t.text.size(), 72u);  // 20 mm at the table's 10 pt
    EXPECT_EQ(t.text.substr(68), "Ende");
  }
}

TEST(Definitions, RedefinitionReplacesAndNamesIgnoreCase) {
  Definitions d;
  d.define("Firma_Firma1", "a");
  // Other case and a trailing blank still mean the same name; the entry keeps the first spelling
  // and takes the new contents.
  d.define("FIRMA_FIRMA1 ", "b");
  ASSERT_EQ(d.entries().size(), 1u);
  EXPECT_EQ(d.entries()[0].name, "Firma_Firma1");
  EXPECT_EQ(*d.find("firma_firma1"), "b");
  EXPECT_EQ(d.find("FIRMA_FIRMA2"), nullptr);
}
// A template may remember where it found its names in a set. The new set lies at the old address
// with A and B swapped, so a template relying on the address alone would give "3-4".
TEST(TemplateText, ANewSetInThePlaceOfAnOldOneIsLookedUpAfresh) {
  const TemplateText t("{A}-{B}");
  std::optional<Definitions> d;
  std::string out;
  d.emplace();
  d->define("A", "1");
  d->define("B", "2");
  t.fill(*d, "", out);
  EXPECT_EQ(out, "1-2");
  d.emplace();  // same address, same number of names, other order
  d->define("B", "3");
  d->define("A", "4");
  t.fill(*d, "", out);
  EXPECT_EQ(out, "4-3");
  d->define("A", "5");  // contents replaced: the remembered place holds
  t.fill(*d, "7", out);
  EXPECT_EQ(out, "5-3");
}
}  // namespace
}  // namespace bex::report
