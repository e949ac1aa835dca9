// Customers through the C interface, on files laid out byte by byte; one
// child process per scenario, as the library's state lives per process.
#include <gtest/gtest.h>

#include "orderdata/child_process.h"
#include "orderdata/merxdll.h"
#include "orderdata/records_test_support.h"

namespace {

namespace t = bex::merx::test;
using t::inChildProcess;
using t::Rec;
using t::TempDir;

// Both links are -1 and MWST is 0, so a load brings blank companion records unless a case
// overrides the link fields.
Rec customer(const std::string& number, const std::string& firm = "Firma") {
  return Rec(542).text(0, 13, number).text(39, 61, firm).i32(477, -1).text(535, 7, "-1").i16(475, 0);
}

// The blank customer as it is saved after "Ja" to message 28, with number.
Rec blankCustomer(const std::string& number) {
  // The fields ClearCustomerRecord sets, placed by plain offsets instead of its constants, so that
  // a shifted field shows as a difference.
  return Rec(542).text(0, 13, number).text(443, 16, t::todayText()).text(459, 16, "0").i16(475, 0).i32(477, -1).text(
      535, 7, "-1");
}

TEST(MerxCustomerRecords, LoadsGiveTheRecordOrTheBlankCustomer) {
  const struct {
    const char* name;
    int32_t record;
    bool live;
  } cases[] = {
      {"in range", 0, true},   {"deleted", 1, false},   {"part record", 2, false},
      {"past the end", 7, false}, {"negative", -1, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto bytes = customer("17").bytes();
    const auto deleted = customer(t::kDeleted).bytes();
    bytes.insert(bytes.end(), deleted.begin(), deleted.end());
    // One blank after two whole records gives 1085 bytes, so record 2 exists only in part.
    bytes.resize(bytes.size() + 1, ' ');
    t::writeFile(dir.file("Kunden.QMV"), bytes);
    inChildProcess([&] {
      t::openLibrary(dir.path());
      EXPECT_EQ(P_KUNDENLADEN(c.record), 1) << c.name;
      // Saved as record 3 (one past the two whole records and the part one
      // is refused, so the copy goes to the end through the slot).
      int32_t count = 0;
      // Counting sets the slot for the append and leaves the loaded buffer alone, so the save
      // copies what P_KUNDENLADEN put there.
      P_KUNDENFINDE(&count);
      EXPECT_EQ(P_KUNDENSPEICHERN(count), 1) << c.name;
    });
    const auto all = t::readFile(dir.file("Kunden.QMV"));
    ASSERT_EQ(all.size(), 3u * 542) << c.name << ": the save overwrote the part record as record 2";
    const auto saved = t::recordOf(dir.file("Kunden.QMV"), 2, 542);
    // The live customer keeps its number 17; the blank one has none and, with no counters written,
    // takes 1.
    EXPECT_EQ(saved, c.live ? customer("17").bytes() : blankCustomer("1").bytes()) << c.name;
  }
}

TEST(MerxCustomerRecords, SavesAppendThroughTheSlotAndCountNumbers) {
  TempDir dir;
  t::writeRecords(dir.file("Kunden.QMV"), {customer("17"), customer("18")});
  // Counter 0 is the one for customer numbers. It starts below the 18 already in the file, so
  // saving that customer has to push it past 18.
  t::writeCounters(dir.path(), {17});
  const auto before = t::readFile(dir.file("Kunden.QMV"));
  inChildProcess([&] {
    t::openLibrary(dir.path());
    EXPECT_EQ(P_KUNDENLADEN(1), 1);
    EXPECT_EQ(P_KUNDENSPEICHERN(1), 1);
    EXPECT_EQ(t::readFile(dir.file("Kunden.QMV")), before) << "load then save writes the same bytes";
    EXPECT_EQ(t::counterOf(dir.path(), 0), 19) << "number 18 at the counter 17 moves it to 19";
    // In a file of two records this load leaves the blank customer and slot 9. The save to 9 then
    // lands at record 2, takes number 19 and moves the counter to 20.
    EXPECT_EQ(P_KUNDENLADEN(9), 1);
    EXPECT_EQ(P_KUNDENSPEICHERN(9), 1) << "the slot of the load appends at the end";
    EXPECT_EQ(t::fileSize(dir.file("Kunden.QMV")), 3u * 542);
    EXPECT_EQ(t::recordOf(dir.file("Kunden.QMV"), 2, 542), blankCustomer("19").bytes());
    EXPECT_EQ(t::counterOf(dir.path(), 0), 20);
    EXPECT_EQ(P_KUNDENSPEICHERN(7), 0) << "more than one record past the end is refused";
    // 28 came from saving the blank customer, 2 from the refused record 7.
    EXPECT_EQ(t::alertNumbers(), (std::vector<int>{28, 2}));
    EXPECT_EQ(P_KUNDENSPEICHERN(-5), 0);
  });
  EXPECT_EQ(t::fileSize(dir.file("Kunden.QMV")), 3u * 542);
}

TEST(MerxCustomerRecords, AnAlmostEmptyNewCustomerAsksMessage28) {
  const struct {
    const char* name;
    int answer;
    int32_t result;
    std::size_t records;
    double counter;
  } cases[] = {{"Ja saves with the next number", 1, 1, 2, 2}, {"Nein writes nothing", 2, 0, 1, 1}};
  for (const auto& c : cases) {
    TempDir dir;
    t::writeRecords(dir.file("Kunden.QMV"), {customer("17")});
    inChildProcess([&] {
      t::openLibrary(dir.path());
      t::nextAnswer() = c.answer;
      // With one record in the file, record 1 becomes the slot, and the load leaves the blank,
      // not-found customer that message 28 depends on.
      P_KUNDENLADEN(1);
      EXPECT_EQ(P_KUNDENSPEICHERN(1), c.result) << c.name;
      EXPECT_EQ(t::alertNumbers(), std::vector<int>{28}) << c.name;
    });
    EXPECT_EQ(t::fileSize(dir.file("Kunden.QMV")), c.records * 542) << c.name;
  }
}

TEST(MerxCustomerRecords, AWriteThatFailsGivesZero) {
  TempDir dir;
  t::writeRecords(dir.file("Kunden.QMV"), {customer("17")});
  inChildProcess([&] {
    t::openLibrary(dir.path());
    P_KUNDENLADEN(1);
    // The file already has 542 bytes, so it stays readable, while the append would need 1084 and
    // fails.
    t::limitFileSize(542);
    EXPECT_EQ(P_KUNDENSPEICHERN(1), 0) << "the file may not grow: the append fails";
    EXPECT_EQ(t::alertNumbers(), (std::vector<int>{28, 2}));
  });
  EXPECT_EQ(t::fileSize(dir.file("Kunden.QMV")), 542u);
}

TEST(MerxCustomerRecords, ALoadBringsTheCustomersSpezialAndKunden2Records) {
  TempDir dir;
  // Customer 17 links to Spezial record 1 and Kunden2 record 0, 18 to none, and 19 to records past
  // both ends.
  t::writeRecords(dir.file("Kunden.QMV"), {customer("17").i32(477, 1).text(535, 7, "0"), customer("18"),
                                           customer("19").i32(477, 99999).text(535, 7, "77")});
  // The discounts differ, 3 in record 0 and 12 in record 1, so a 12 for customer record 0 shows
  // that the link chose the record and not the customer's position in its file.
  t::writeRecords(dir.file("Spezial.QMV"),
                  {Rec(156).i32(0, 5).byte(5, 3), Rec(156).i32(0, 0).byte(4, 2).byte(5, 12).text(97, 31, "Bank A")});
  t::writeRecords(dir.file("Kunden2.QMV"), {Rec(468).i32(0, 0).text(4, 61, "Zweitstr. 2")});
  t::writeRecords(dir.file("Position.QMV"), {Rec(36)});
  t::writeRecords(dir.file("Positio2.QMV"), {Rec(46)});
  inChildProcess([&] {
    t::openLibrary(dir.path());
    // A new position takes the discount of the customer's Spezial record.
    const struct {
      const char* name;
      int32_t customer;
      double discount;
    } cases[] = {{"before any load", -2, 0}, {"linked", 0, 12}, {"no link", 1, 0}, {"link past the end", 2, 0},
                 {"linked again", 0, 12}, {"blank customer", -1, 0}};
    for (const auto& c : cases) {
      // -2 means no load at all. The order of the cases matters: "no link" and "blank customer"
      // each follow a linked one, so a stale discount of 12 would show.
      if (c.customer != -2) P_KUNDENLADEN(c.customer);
      P_POSITIONENLADEN(-1);
      ASSERT_EQ(P_POSITIONENSPEICHERN(0), 1) << c.name;
      EXPECT_EQ(t::f64At(t::readFile(dir.file("Position.QMV")), 20), c.discount) << c.name;
    }
  });
  EXPECT_EQ(t::fileSize(dir.file("Spezial.QMV")), 2u * 156) << "loads only read";
  EXPECT_EQ(t::fileSize(dir.file("Kunden2.QMV")), 468u);
}

}  // namespace
