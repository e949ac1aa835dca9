/*
 * Checks the article searches on small files built byte by byte in a temporary folder. Most tests
 * fill the search mask, run a search and compare the returned record, the mask afterwards and, for
 * the list search, the two list files. Tables of cases build a new Fixture for each case, since
 * searches change the mask and the buffers. The last tests cover part records, a refused list
 * file, a closed article file and random input.
 */
#include "orderdata/article_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "orderdata/article_records.h"
#include "orderdata/customer_search.h"
#include "orderdata/library_fixture.h"
#include "orderdata/record_fields.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;
namespace fs = std::filesystem;
using A = TArticleRecord;

// Offsets are written as numbers instead of taken from TArticleRecord, so a field moved there by
// mistake makes these tests fail.
Rec article(const std::string& number, const std::string& description, const std::string& group = "",
            const std::string& vk = "") {
  Rec r(kArticleLength);
  r.text(273, 21, number).text(15, 62, description).text(234, 13, group).text(158, 11, vk).text(139, 8, "");
  r.text(13, 2, "0").i16(247, 0).f64(257, 1).i32(230, -1).i32(269, -1);
  return r;
}

// The records are chosen to collide. 0 and 1 share "100" in the number and "12" in the group; 2 is
// deleted but keeps a matching description and group; 4 has a group that contains "12" without
// starting with it. 3 and 5 have the numbers that the shortened keys must reach. Many expected
// values below are positions in this list, so new records belong at the end.
std::vector<Rec> sample() {
  return {article("1000", "Schraube M4", "12", "1.50").text(139, 8, "Stk"),
          article("1001", "Mutter M4", "120", "0.20"),
          article(test::kDeleted, "Schraube alt", "12"),
          article("400638133393", "Leim"),
          article("3312", "Schraubendreher", "3312", "7"),
          article("1234567890", "D\xFC" "bel")};
}

struct Fixture {
  // Declared before lib, so the library is destroyed before its folder.
  TempDir dir;
  std::unique_ptr<Library> lib;
  explicit Fixture(const std::vector<Rec>& records = sample()) {
    test::writeRecords(dir.file("ArtikelN.QMV"), records);
    lib = test::makeLibrary(dir.path());
    OpenArticleFile(*lib);
    // SearchStart is not a member of the library, so a value from an earlier test could otherwise
    // carry over.
    SearchStart() = 0;
  }
  void mask(TextField f, const std::string& text) { putText(lib->buffers.searchMask, f, text); }
  std::string maskText(TextField f) const { return getText(lib->buffers.searchMask, f); }
  std::string list(const char* name) const {
    const auto b = test::readFile(dir.file(name));
    return std::string(b.begin(), b.end());
  }
};

// The "\xE4" case shows that only a-z are upper-cased: an umlaut matches in its own case only.
// "10*" rejects "2100" because the star at the end anchors the text before it to the end of the
// candidate.
TEST(MerxArticleSearch, PatternRuleAndReplaceAll) {
  const struct {
    const char* pattern;
    const char* candidate;
    bool matches;
  } cases[] = {
      {"10", "2100", true},     {"*10", "1005", true},   {"*10", "2100", false}, {"10*", "2110", true},     {"10*", "2100", false},
      {"10*", "1005", false},   {"*", "", true},         {"*", "abc", true},     {"abc", " xABCy ", true},
      {"  *ab  ", " abc", true}, {"\xE4", "\xC4", false}, {"", "x", true},       {"schraube*", "Gewindeschraube ", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.pattern, c.candidate), c.matches) << c.pattern << " / " << c.candidate;
  EXPECT_EQ(ReplaceAll("*a*b*", "*", ""), "ab");
  EXPECT_EQ(ReplaceAll("aaa", "a", "b"), "bbb");
  EXPECT_EQ(ReplaceAll("x", "x", "xx"), "x") << "a replacement holding the text is refused";
  EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
}

// "4006381333931" reaches record 3 by losing its last digit, and "0012345678905" reaches record 5
// by losing the last digit and then the zeros. "100" must fail although two numbers contain it,
// since this search compares whole numbers. n has to stay -1 on each miss, and both ways of
// searching must agree.
TEST(MerxArticleSearch, NumberSearchTriesThreeKeysWithAndWithoutTheList) {
  for (bool withList : {false, true}) {
    Fixture f;
    if (withList) BuildArticleNumberList(*f.lib);
    const struct {
      const char* key;
      bool found;
      std::int32_t n;
    } cases[] = {
        {"1001", true, 1},           {" 3312 ", true, 4},          {"4006381333931", true, 3},
        {"0012345678905", true, 5},  {"100", false, -1},           {"1000 x", false, -1},
        {"", false, -1},             {"40063813339", false, -1},
    };
    for (const auto& c : cases) {
      std::int32_t n = -1;
      EXPECT_EQ(FindArticleByNumber(*f.lib, c.key, n), c.found) << c.key << (withList ? " with list" : "");
      EXPECT_EQ(n, c.n) << c.key;
    }
  }
}

TEST(MerxArticleSearch, NumberListHoldsTheFileAndSpares) {
  std::vector<Rec> records;
  for (int i = 0; i < 100; ++i) records.push_back(article("N" + std::to_string(i), "A"));
  Fixture f(records);
  BuildArticleNumberList(*f.lib);
  // A reference to the library's own list, so it shows the result of the later rebuild as well.
  const auto& list = f.lib->records.articleNumberList;
  ASSERT_EQ(list.size(), 111u) << "bound 110";
  EXPECT_EQ(list[99], "N99");
  EXPECT_EQ(list[100], "");
  EXPECT_EQ(FindInStringList(*f.lib, 50, "N3"), 3) << "wraps around";
  EXPECT_EQ(FindInStringList(*f.lib, 111, "N3"), -1);
  // Record 9 holds "N9" but lies before the start, so the first number from 50 on that begins with
  // it is N90.
  EXPECT_EQ(FindInArticleNumberList(*f.lib, 50, "*N9"), 90);
  EXPECT_EQ(FindInArticleNumberList(*f.lib, 50, "N3"), -1) << "no wrap-around";

  // A save into the list's spare range is found through the list, one past
  // its bound by reading the file from the bound on.
  f.lib->records.articleNumberList[105] = "N105";
  for (int i = 100; i <= 120; ++i) records.push_back(article(i == 120 ? "N120" : "", "B"));
  test::writeRecords(f.dir.file("ArtikelN.QMV"), records);
  std::int32_t n = -1;
  EXPECT_TRUE(FindArticleByNumber(*f.lib, "N105", n));
  EXPECT_EQ(n, 105);
  // 120 is beyond the bound of 110, so the hit comes from the file scan that starts there.
  EXPECT_TRUE(FindArticleByNumber(*f.lib, "N120", n));
  EXPECT_EQ(n, 120);

  // The list reads the bytes the file scan reads: the article number length + 1.
  f.lib->settings.articleNumberLength = 3;
  BuildArticleNumberList(*f.lib);
  EXPECT_EQ(list[50], "N50");
  EXPECT_EQ(list[99], "N99");
  std::string number;
  ASSERT_TRUE(ReadArticleNumber(*f.lib, 120, number));
  EXPECT_EQ(number, "N120");
  f.lib->settings.articleNumberLength = 2;
  ASSERT_TRUE(ReadArticleNumber(*f.lib, 120, number));
  EXPECT_EQ(number, "N12");
}

// candidates is what the driving criterion collects, results what remains after the whole mask is
// tested. For the group "12" the first pass takes 0, 1, 2 and 4 because it looks for contained
// text; the second demands equality and keeps only 0. Record 2 appears among the candidates but
// drops out because it is deleted.
TEST(MerxArticleSearch, ListSearch) {
  const struct {
    const char* name;
    std::vector<std::pair<TextField, std::string>> mask;
    bool firstOnly;
    bool withList;
    bool found;
    std::int32_t count;
    std::int32_t n;
    const char* candidates;
    const char* results;
  } cases[] = {
      {"group equals", {{A::WARENGRUPPE, "12"}}, false, false, true, 1, 0, "0\r\n1\r\n2\r\n4\r\n", "0\r\n"},
      {"group prefix contains", {{A::WARENGRUPPE, "12*"}}, false, false, true, 3, 0, "0\r\n1\r\n2\r\n4\r\n",
       "0\r\n1\r\n4\r\n"},
      {"anchored description", {{A::BEZEICHNUNG1, "*schraube"}}, false, false, true, 2, 0, "0\r\n2\r\n4\r\n",
       "0\r\n4\r\n"},
      {"first only", {{A::BEZEICHNUNG1, "schraube"}}, true, false, true, 1, 0, "0\r\n2\r\n4\r\n", "0\r\n"},
      {"part of a number alone", {{A::NUMMER, "100"}}, false, false, true, 2, 0, "0\r\n1\r\n", "0\r\n1\r\n"},
      {"part of a number through the list", {{A::NUMMER, "*100"}}, false, true, true, 2, 0, "0\r\n1\r\n",
       "0\r\n1\r\n"},
      {"price 0 cannot start", {{A::VK, "0"}}, false, false, false, 0, -9, "", ""},
      {"price narrows as text", {{A::VK, "7"}, {A::BEZEICHNUNG1, "schraube"}}, false, false, true, 1, 4,
       "0\r\n2\r\n4\r\n", "4\r\n"},
      {"unit", {{A::EINHEIT, "stk"}}, false, false, true, 1, 0, "0\r\n", "0\r\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.withList) BuildArticleNumberList(*f.lib);
    for (const auto& [field, text] : c.mask) f.mask(field, text);
    // Start values no case expects, so a count that is not set shows up. A miss must leave n at
    // -9.
    std::int32_t count = -3, n = -9;
    bool byNumber = true;
    EXPECT_EQ(BuildArticleList(*f.lib, c.firstOnly, count, n, byNumber), c.found) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
    EXPECT_FALSE(byNumber) << c.name;
    EXPECT_EQ(f.list(kCandidateListFile), c.candidates) << c.name;
    EXPECT_EQ(f.list(kArticleListFile), c.results) << c.name;
    // Only the group criterion is put back; a star in another driving criterion is removed for
    // good, as the check after the loop shows.
    if (c.mask[0].first.offset == A::WARENGRUPPE.offset) {
      EXPECT_EQ(f.maskText(A::WARENGRUPPE), c.mask[0].second) << c.name << ": the criterion is put back";
    }
  }
  Fixture f;
  f.mask(A::BEZEICHNUNG1, "*schraube");
  std::int32_t count = 0, n = 0;
  bool byNumber = false;
  BuildArticleList(*f.lib, false, count, n, byNumber);
  EXPECT_EQ(f.maskText(A::BEZEICHNUNG1), "schraube") << "the star of the driving criterion goes";
}

// The description matches nothing, yet the search succeeds: an exact number ends it before the
// other criteria are looked at and before a list file is written.
TEST(MerxArticleSearch, TheNumberKeyComesFirst) {
  Fixture f;
  f.mask(A::NUMMER, "1001");
  f.mask(A::BEZEICHNUNG1, "nothing");
  std::int32_t count = 0, n = 0;
  bool byNumber = false;
  EXPECT_TRUE(BuildArticleList(*f.lib, false, count, n, byNumber));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(byNumber);
  EXPECT_FALSE(fs::exists(f.dir.file(kCandidateListFile)));
}

// from is the record passed in, and n must keep it when nothing is found. "from the start" passes
// 3 without resume and still finds record 0. "part of a number" finds record 3 because
// 400638133393 contains "33", although 3312 at record 4 does so too.
TEST(MerxArticleSearch, StepSearch) {
  const struct {
    const char* name;
    std::vector<std::pair<TextField, std::string>> mask;
    bool resume;
    std::int32_t from;
    bool found;
    std::int32_t n;
    bool byNumber;
  } cases[] = {
      {"from the start", {{A::BEZEICHNUNG1, "schraube"}}, false, 3, true, 0, false},
      {"resume skips the deleted one", {{A::BEZEICHNUNG1, "schraube"}}, true, 1, true, 4, false},
      {"resume past the last hit", {{A::BEZEICHNUNG1, "schraube"}}, true, 5, false, 5, false},
      {"group prefix", {{A::WARENGRUPPE, "12*"}}, true, 1, true, 1, false},
      {"group exact", {{A::WARENGRUPPE, "12"}}, true, 1, false, 1, false},
      {"by number", {{A::NUMMER, "1234567890"}}, false, 0, true, 5, true},
      {"beyond the last starts at the last", {{A::BEZEICHNUNG1, "d\xFC" "bel"}}, true, 70, true, 5, false},
      {"part of a number", {{A::NUMMER, "33"}}, false, 0, true, 3, false},
      {"empty mask", {}, false, 0, false, 0, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    for (const auto& [field, text] : c.mask) f.mask(field, text);
    std::int32_t n = c.from;
    bool byNumber = false;
    EXPECT_EQ(FindNextArticle(*f.lib, c.resume, n, byNumber), c.found) << c.name;
    EXPECT_EQ(n, c.found ? c.n : c.from) << c.name;
    EXPECT_EQ(byNumber, c.byNumber) << c.name;
    // Unlike the list search, the step search leaves every criterion as it was, stars included.
    if (!c.mask.empty()) {
      EXPECT_EQ(f.maskText(c.mask[0].first), c.mask[0].second) << c.name;
    }
  }
}

TEST(MerxArticleSearch, DamagedFilesAndRefusedListsEndTheSearchWithTheMaskRestored) {
  {
    Fixture f;
    auto bytes = test::readFile(f.dir.file("ArtikelN.QMV"));
    // Adds 200 bytes, less than a record. The list size below follows from the length: 6 records
    // and 200/442 give about 6.45, plus 10 is 16.45, rounded to a bound of 16 and so 17 entries.
    bytes.resize(bytes.size() + 200, 0xFF);
    test::writeFile(f.dir.file("ArtikelN.QMV"), bytes);
    f.mask(A::WARENGRUPPE, "nix*");
    std::int32_t n = 0;
    bool byNumber = false;
    EXPECT_FALSE(FindNextArticle(*f.lib, false, n, byNumber)) << "the part record at the end is unreadable";
    EXPECT_EQ(f.maskText(A::WARENGRUPPE), "nix*");
    BuildArticleNumberList(*f.lib);
    EXPECT_EQ(f.lib->records.articleNumberList.size(), 17u);
  }
  {
    Fixture f;
    TempDir outside;
    test::writeFile(outside.file("victim"), "keep");
    // Puts a link where the candidate list is to be written. The write has to be refused, which
    // takes the search through its early return while the group's star is out of the mask.
    fs::create_symlink(outside.file("victim"), f.dir.file(kCandidateListFile));
    f.mask(A::WARENGRUPPE, "12*");
    std::int32_t count = 0, n = 0;
    bool byNumber = false;
    EXPECT_FALSE(BuildArticleList(*f.lib, false, count, n, byNumber));
    EXPECT_EQ(test::readFile(outside.file("victim")).size(), 4u) << "the link is not followed";
    EXPECT_EQ(f.maskText(A::WARENGRUPPE), "12*") << "group prefix mode ends on the failed path too";
  }
  {
    Fixture f(std::vector<Rec>{});
    // With the file closed both searches must return false instead of reading.
    f.lib->store.article.close();
    BuildArticleNumberList(*f.lib);
    EXPECT_TRUE(f.lib->records.articleNumberList.empty()) << "a closed file leaves the list erased";
    std::int32_t n = 0;
    EXPECT_FALSE(FindArticleByNumber(*f.lib, "1", n));
    EXPECT_FALSE(FindArticleByField(*f.lib, 0, "x", n));
  }
}


// Random bytes in the file and in the mask: the searches end, without a crash
// or a sanitizer report, and leave the group criterion as it was.
TEST(MerxArticleSearch, RandomFilesAndMasksNeverCrashOrHang) {
  // A fixed seed makes each run use the same bytes, so a failing round can be repeated.
  std::uint32_t seed = 777;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 40; ++round) {
    // Up to 30 records, with a length that is usually not a multiple of 442, so a part record at
    // the end is common.
    std::vector<std::uint8_t> bytes(next() % (30 * kArticleLength));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(next() % 4 == 0 ? '*' : next());
    Fixture f(std::vector<Rec>{});
    test::writeFile(f.dir.file("ArtikelN.QMV"), bytes);
    auto& mask = f.lib->buffers.searchMask;
    // Zero bytes, stars and the letters A to C, so that criteria are often short, empty or full of
    // stars.
    for (auto& b : mask) b = static_cast<std::uint8_t>(next() % 3 == 0 ? 0 : next() % 2 ? '*' : 'A' + next() % 3);
    // Bytes 234 to 246 are WARENGRUPPE, compared raw so that a change behind a zero byte is
    // noticed too.
    const std::vector<std::uint8_t> before(mask.begin() + 234, mask.begin() + 247);
    if (round % 2 == 0) BuildArticleNumberList(*f.lib);
    // From -5 to 34, so starts before the first record and beyond the last both occur.
    std::int32_t count = 0, n = static_cast<std::int32_t>(next() % 40) - 5;
    bool byNumber = false;
    BuildArticleList(*f.lib, round % 3 == 0, count, n, byNumber);
    FindNextArticle(*f.lib, true, n, byNumber);
    EXPECT_EQ(std::vector<std::uint8_t>(mask.begin() + 234, mask.begin() + 247), before) << round;
  }
}

}  // namespace
}  // namespace bex::merx
