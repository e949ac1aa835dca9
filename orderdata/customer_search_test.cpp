/*
 * Tests the customer searches directly in C++ on small files written for each case. A fixture
 * writes the records, opens the customer file and its two companions and fills the search mask;
 * the tests then check the hit, the output parameters and the exact bytes of the list files.
 * Further tests cover damaged files, a planted link, a missing folder and pseudo-random contents.
 * The search start lives per process, so the fixture resets it for each case.
 */
#include "orderdata/customer_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "orderdata/customer_records.h"
#include "orderdata/library_fixture.h"
#include "orderdata/record_fields.h"
#include "orderdata/store.h"
#include "orderdata/test_support.h"

namespace bex::merx {
namespace {

using test::Rec;
using test::TempDir;
namespace fs = std::filesystem;

// Only number, name and town are filled, and both links are -1, so loading such a customer finds
// no companion records.
Rec customer(const std::string& number, const std::string& name, const std::string& town = "") {
  Rec r(kCustomerLength);
  r.text(0, 13, number).text(100, 61, name).text(258, 41, town).i32(477, -1).text(535, 7, "-1");
  return r;
}

struct Fixture {
  TempDir dir;
  std::unique_ptr<Library> lib;
  explicit Fixture(const std::vector<Rec>& records) {
    test::writeRecords(dir.file("Kunden.QMV"), records);
    lib = test::makeLibrary(dir.path());
    OpenCustomerFile(*lib);
    // The list search loads its candidates with LoadCustomerRecord, which goes on to the Spezial
    // and Kunden2 records, so these files are opened as well.
    OpenSpecialFile(*lib);
    OpenCustomerFile2(*lib);
    SearchStart() = 0;
  }
  void mask(TextField f, const std::string& text) { putText(lib->buffers.searchMask, f, text); }
  // Returns the raw bytes, so the expected texts have to spell out the CR LF line ends.
  std::string list(const char* name) const {
    const auto b = test::readFile(dir.file(name));
    return std::string(b.begin(), b.end());
  }
};

// Four records whose positions the cases rely on: 0 has a capital umlaut in its name, 1 is the
// plain "Mueller", 2 is deleted but still has a name and town, and 3 has the number 57, which does
// not fit its position.
std::vector<Rec> sample() {
  Rec acme = customer("57", "Schulz", "Hamburg");
  acme.text(39, 61, "ACME").text(503, 5, "D").text(341, 51, "Stammkunde").text(299, 21, "040-Ab");
  return {customer("1", "M\xDCLLER", "Berlin"), customer("2", "Mueller", "Bonn"), customer(test::kDeleted, "Mueller alt", "Bonn"),
          acme};
}

TEST(MerxCustomerSearch, ListSearchByTheCriteriaOfTheMask) {
  const struct {
    const char* name;
    std::vector<std::pair<TextField, std::string>> mask;
    bool found;
    std::int32_t count;
    std::int32_t n;
    const char* candidates;
    const char* results;
  } cases[] = {
      {"name, deleted one only a candidate", {{TCustomerRecord::NAME, "mueller"}}, true, 1, 1, "1\r\n2\r\n", "1\r\n"},
      {"only a-z change case", {{TCustomerRecord::NAME, "m\xFCller"}}, false, 0, -7, "", ""},
      {"capital umlaut matches", {{TCustomerRecord::NAME, "m\xDCller"}}, true, 1, 0, "0\r\n", "0\r\n"},
      {"town first, then the name", {{TCustomerRecord::NAME, "ller"}, {TCustomerRecord::ORT, "b"}}, true, 2, 1,
       "0\r\n1\r\n2\r\n3\r\n", "0\r\n1\r\n"},
      {"country alone cannot start", {{TCustomerRecord::LAND, "D"}}, false, 0, -7, "", ""},
      {"remark alone cannot start", {{TCustomerRecord::BEMERKUNG1, "Stamm"}}, false, 0, -7, "", ""},
      {"remark narrows", {{TCustomerRecord::FIRMA, "acme"}, {TCustomerRecord::BEMERKUNG1, "stamm"}}, true, 1, 3, "3\r\n",
       "3\r\n"},
      {"phone compares its case in the match rule", {{TCustomerRecord::TELEFON, "040-ab"}}, false, 0, -7, "3\r\n", ""},
      {"unknown number, nothing else", {{TCustomerRecord::NUMMER, "99"}}, false, 0, -7, "", ""},
  };
  for (const auto& c : cases) {
    Fixture f(sample());
    for (const auto& [field, text] : c.mask) f.mask(field, text);
    // Start values no search would give: a miss must set count to 0 and byNumber to false, but
    // leave n at -7.
    std::int32_t count = -3, n = -7;
    bool byNumber = true;
    EXPECT_EQ(BuildCustomerList(*f.lib, count, n, byNumber), c.found) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
    EXPECT_FALSE(byNumber) << c.name;
    EXPECT_EQ(f.list(kCandidateListFile), c.candidates) << c.name;
    EXPECT_EQ(f.list(kCustomerListFile), c.results) << c.name;
  }
}

TEST(MerxCustomerSearch, TheNumberKeyComesFirstAndLeavesTheListsAlone) {
  Fixture f(sample());
  // The blanks around the 2 are trimmed before the exact comparison. It finds record 1 although
  // the name criterion fits nobody, as the number alone decides.
  f.mask(TCustomerRecord::NUMMER, " 2 ");
  f.mask(TCustomerRecord::NAME, "nobody");
  std::int32_t count = 0, n = -1;
  bool byNumber = false;
  EXPECT_TRUE(BuildCustomerList(*f.lib, count, n, byNumber));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(byNumber);
  EXPECT_FALSE(fs::exists(f.dir.file(kCandidateListFile)));
  EXPECT_FALSE(fs::exists(f.dir.file(kCustomerListFile)));
}

TEST(MerxCustomerSearch, StepSearch) {
  const struct {
    const char* name;
    std::vector<std::pair<TextField, std::string>> mask;
    bool resume;
    std::int32_t from;
    bool found;
    std::int32_t n;
    bool byNumber;
  } cases[] = {
      {"by name from the start", {{TCustomerRecord::NAME, "mueller"}}, false, 99, true, 1, false},
      {"resume past the hit skips the deleted one", {{TCustomerRecord::NAME, "mueller"}}, true, 2, false, 2, false},
      {"by number", {{TCustomerRecord::NUMMER, "57"}}, false, 0, true, 3, true},
      {"a number not contained does not reject", {{TCustomerRecord::NUMMER, "ab"}, {TCustomerRecord::NAME, "schulz"}},
       false, 0, true, 3, false},
      {"part of a number alone", {{TCustomerRecord::NUMMER, "7"}}, false, 0, true, 3, false},
      {"beyond the last record starts at the last", {{TCustomerRecord::NAME, "schulz"}}, true, 50, true, 3, false},
      {"negative start", {{TCustomerRecord::NAME, "schulz"}}, true, -4, false, -4, false},
      {"empty mask", {}, false, 0, false, 0, false},
  };
  for (const auto& c : cases) {
    Fixture f(sample());
    for (const auto& [field, text] : c.mask) f.mask(field, text);
    // When resume is false the start value is ignored: the first case passes 99 and still finds
    // record 1. On a miss n has to come back unchanged.
    std::int32_t n = c.from;
    bool byNumber = false;
    EXPECT_EQ(FindNextCustomer(*f.lib, c.resume, n, byNumber), c.found) << c.name;
    EXPECT_EQ(n, c.found ? c.n : c.from) << c.name;
    EXPECT_EQ(byNumber, c.byNumber) << c.name;
  }
}

TEST(MerxCustomerSearch, NumberNIsProbedAtRecordNMinusOne) {
  std::vector<Rec> records;
  // Number N stands at record N - 1 here, the layout the probe counts on.
  for (int i = 0; i < 40; ++i) records.push_back(customer(std::to_string(i + 1), "K" + std::to_string(i)));
  Fixture f(records);
  f.mask(TCustomerRecord::NUMMER, "17");
  std::int32_t n = 0;
  bool byNumber = false;
  EXPECT_TRUE(FindNextCustomer(*f.lib, false, n, byNumber));
  EXPECT_EQ(n, 16);
  // The probe jumped to record 16, but the start that is kept for the caller is still 0.
  EXPECT_EQ(SearchStart(), 0);
  f.mask(TCustomerRecord::NUMMER, "3");
  // The probe would be record 2, but it may not lie before the start, so it becomes 10. No number
  // from there on equals "3", and the match rule then accepts the first one that contains it.
  n = 10;
  EXPECT_TRUE(FindNextCustomer(*f.lib, true, n, byNumber));
  EXPECT_EQ(n, 12) << "number 3 lies before the start; 13 contains it";
  EXPECT_FALSE(byNumber);
}

TEST(MerxCustomerSearch, DamagedAndMissingFilesEndTheSearch) {
  {
    // No records at all: one search finds no candidates, the other has no record to start at.
    Fixture f({});
    f.mask(TCustomerRecord::NAME, "x");
    std::int32_t count = 0, n = 0;
    bool byNumber = false;
    EXPECT_FALSE(BuildCustomerList(*f.lib, count, n, byNumber));
    EXPECT_FALSE(FindNextCustomer(*f.lib, false, n, byNumber));
  }
  {
    // A part record at the end cannot be read: the step search stops there.
    Fixture f(sample());
    std::vector<std::uint8_t> bytes = test::readFile(f.dir.file("Kunden.QMV"));
    // 100 bytes are less than one record, so the four whole records are followed by a part one.
    bytes.resize(bytes.size() + 100, 'x');
    test::writeFile(f.dir.file("Kunden.QMV"), bytes);
    f.mask(TCustomerRecord::NAME, "nobody");
    std::int32_t n = 0;
    bool byNumber = false;
    EXPECT_FALSE(FindNextCustomer(*f.lib, false, n, byNumber));
  }
  {
    // A link planted under a list file's name is not followed.
    Fixture f(sample());
    TempDir outside;
    test::writeFile(outside.file("victim"), "keep");
    fs::create_symlink(outside.file("victim"), f.dir.file(kCandidateListFile));
    f.mask(TCustomerRecord::NAME, "mueller");
    std::int32_t count = 0, n = 0;
    bool byNumber = false;
    // Opening the candidate list fails on the link, which ends the search before any record is
    // tested. The target must keep the four bytes of "keep".
    EXPECT_FALSE(BuildCustomerList(*f.lib, count, n, byNumber));
    EXPECT_EQ(test::readFile(outside.file("victim")).size(), 4u);
  }
  {
    Fixture f(sample());
    // The folder does not exist, and writing a list does not create it, so the search ends at its
    // first list file.
    f.lib->paths.tempDir = f.dir.file("missing");
    f.mask(TCustomerRecord::NAME, "mueller");
    std::int32_t count = 0, n = 0;
    bool byNumber = false;
    EXPECT_FALSE(BuildCustomerList(*f.lib, count, n, byNumber)) << "an unwritable temporary folder";
  }
}

TEST(MerxCustomerSearch, ListFilesRoundTrip) {
  Fixture f({});
  // Includes 0, a negative number and the largest 32-bit value, the edges the line parser has to
  // accept.
  const std::int32_t numbers[] = {0, 7, -1, 2147483647};
  ASSERT_TRUE(WriteListFile(*f.lib, kCandidateListFile, numbers));
  EXPECT_EQ(f.list(kCandidateListFile), "0\r\n7\r\n-1\r\n2147483647\r\n");
  const auto back = ReadListFile(*f.lib, kCandidateListFile);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, std::vector<std::int32_t>(std::begin(numbers), std::end(numbers)));
  // The good first line does not save the list: one bad line makes the whole file unreadable.
  test::writeFile(f.dir.file(kCandidateListFile), "1\r\nx\r\n");
  EXPECT_FALSE(ReadListFile(*f.lib, kCandidateListFile).has_value());
  std::int32_t v = 5;
  EXPECT_EQ(ReadLongFromChannel(f.lib->store.customer, 0, v), -1) << "an empty file";
  EXPECT_EQ(v, 5);
}


TEST(MerxCustomerSearch, RandomFilesAndMasksNeverCrashOrHang) {
  // A fixed seed gives the same files and masks in each run, so a failing round can be repeated.
  std::uint32_t seed = 4242;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat after short periods, so they are dropped.
    return seed >> 8;
  };
  for (int round = 0; round < 40; ++round) {
    Fixture f({});
    // The length is seldom a multiple of the record length, so most files end in a part record.
    std::vector<std::uint8_t> bytes(next() % (30 * kCustomerLength));
    // About a third of the bytes are zero and the others are A to D; with so few letters, short
    // criteria have a chance to match.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(next() % 3 == 0 ? 0 : 'A' + next() % 4);
    test::writeFile(f.dir.file("Kunden.QMV"), bytes);
    for (auto& b : f.lib->buffers.searchMask) b = static_cast<std::uint8_t>(next() % 3 == 0 ? 0 : 'A' + next() % 4);
    // Gives starts from -5 to 34, so negative ones and ones past the end of the file, which has at
    // most 30 records, both occur.
    std::int32_t count = 0, n = static_cast<std::int32_t>(next() % 40) - 5;
    bool byNumber = false;
    BuildCustomerList(*f.lib, count, n, byNumber);
    FindNextCustomer(*f.lib, true, n, byNumber);
    // Random data has no known hits, so beyond finishing at all only the sign of the count is
    // checked.
    EXPECT_GE(count, 0) << round;
  }
}

}  // namespace
}  // namespace bex::merx
