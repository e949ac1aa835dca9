// Cursors walking a few hundred rows while they and others write: every row
// visited once, writes of other cursors seen, the place kept across re-seeks.
// The expected order comes from a model of the rows sorted by the same rules
// (NULL first, then the values, ties by the key).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/db/db_test_support.h"
#include "platform/db/engine.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::db {
namespace {
using testing::fieldDef;
using testing::primaryIndex;
using testing::secondaryIndex;
using testing::TempDir;

constexpr int kRows = 300;

// One expected row; an unset optional stands for NULL.
struct ModelRow {
  int nr;
  std::optional<int> gruppe;
  std::optional<std::string> name;  // same length and case, so German order is byte order
  int betrag;
};

// Order "Gruppe;Name", ties by Nr; NULL before every value.
bool before(const ModelRow& a, const ModelRow& b) {
  // Three-way compare of optionals: two unset ones give 0, unset against 3 gives -1, 3 against
  // unset gives 1, and two set ones are compared by value.
  auto cmp = [](const auto& x, const auto& y) { return !x ? (y ? -1 : 0) : !y ? 1 : *x < *y ? -1 : *y < *x ? 1 : 0; };
  if (int c = cmp(a.gruppe, b.gruppe)) return c < 0;
  if (int c = cmp(a.name, b.name)) return c < 0;
  return a.nr < b.nr;
}

// Holds a table on disk and a model of its rows side by side. add writes to both; a test that
// changes or removes rows through a Table and then compares with the model has to repeat the
// change there. Expected orders are sorted from the model when asked for, so they reflect its
// state at that moment.
class ScanTest : public ::testing::Test {
 public:
  void SetUp() override { fresh(); }

  // A new directory with the rows, for each case of a table.
  void fresh() {
    // The counter gives every call its own directory, so a case starts without the rows an earlier
    // one left.
    path = dir.sub("case" + std::to_string(++cases));
    model.clear();
    TableDef def;
    def.name = "ROWS";
    def.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Gruppe", FieldType::Integer),
                  fieldDef("Name", FieldType::Text, 10), fieldDef("Betrag", FieldType::Integer)};
    def.indexes = {primaryIndex({"Nr"}), secondaryIndex("GruppeName", {"Gruppe", "Name"})};
    createTable(path, def);
    // The fixed seed and plain remainders, with no library distribution, give the same rows on
    // every run.
    std::mt19937 rng(11);
    Table t(path, "ROWS");
    t.open();
    for (int nr = 1; nr <= kRows; ++nr) {
      // The query at the end of the edit loop test relies on Betrag starting as Nr * 10.
      ModelRow r{nr, {}, {}, nr * 10};
      // About one row in six has no Gruppe and one in five no Name. The groups run only from 0 to
      // 4, so many rows share one and Name and Nr have to settle the order. Names run from N1000
      // to N1399.
      if (rng() % 6) r.gruppe = static_cast<int>(rng() % 5);
      if (rng() % 5) r.name = "N" + std::to_string(1000 + rng() % 400);
      add(t, r);
    }
  }

  void add(Table& t, const ModelRow& r) {
    t.append();
    t.field(0).setInteger(r.nr);
    // Unset values are not assigned, so the field stays as append left it and the model counts it
    // as NULL.
    if (r.gruppe) t.field(1).setInteger(*r.gruppe);
    if (r.name) t.field(2).setText(*r.name);
    t.field(3).setInteger(r.betrag);
    t.post();
    model.push_back(r);
  }

  // Gives null for an unknown nr. The pointer holds only until a row is next added to or erased
  // from the model.
  ModelRow* row(int nr) {
    for (auto& r : model)
      if (r.nr == nr) return &r;
    return nullptr;
  }

  std::vector<ModelRow> ordered() const {
    // Sorting a copy lets a test keep the order from before a write while the model moves on.
    auto out = model;
    std::sort(out.begin(), out.end(), before);
    return out;
  }

  // The rows a cursor standing on `at` (as it was) still has ahead of it.
  std::vector<int> ahead(const ModelRow& at) const {
    // Compares by the values in at, which need not be in the model any more, so this also works
    // after that row was deleted. The comparison is strict, so at itself is left out.
    std::vector<int> out;
    for (const auto& r : ordered())
      if (before(at, r)) out.push_back(r.nr);
    return out;
  }

  std::unique_ptr<Table> cursor() {
    auto t = std::make_unique<Table>(path, "ROWS");
    // The same order as before() uses. Tests count their moves from the first row, where open
    // leaves the cursor.
    t->setIndexFieldNames("Gruppe;Name");
    t->open();
    return t;
  }

  static std::vector<int> rest(Table& t) {
    // Steps before reading, so the row t stands on is not included; t ends at eof.
    std::vector<int> out;
    for (t.next(); !t.eof(); t.next()) out.push_back(t.field(0).asInteger());
    return out;
  }

  TempDir dir;
  std::string path;
  int cases = 0;
  std::vector<ModelRow> model;
};

// The steps build on one another, so their order matters: at runs through 0, 150, 110, 200, 70,
// 71, 249, 299, 298, 0, 299, 299 and 299.
TEST_F(ScanTest, MovesCrossTheReadAheadBothWays) {
  const auto expected = ordered();
  auto t = cursor();
  int at = 0;  // index into expected
  struct Step {
    const char* label;
    std::function<void(Table&)> move;
    std::function<int(int)> target;  // where the cursor stands afterwards
    bool bof;
    bool eof;
  } steps[] = {
      {"first", [](Table& x) { x.first(); }, [](int) { return 0; }, true, false},
      {"150 times next", [](Table& x) { for (int i = 0; i < 150; ++i) x.next(); }, [](int i) { return i + 150; }, false, false},
      {"40 times prior", [](Table& x) { for (int i = 0; i < 40; ++i) x.prior(); }, [](int i) { return i - 40; }, false, false},
      {"moveBy 90", [](Table& x) { EXPECT_EQ(x.moveBy(90), 90); }, [](int i) { return i + 90; }, false, false},
      {"moveBy -130", [](Table& x) { EXPECT_EQ(x.moveBy(-130), -130); }, [](int i) { return i - 130; }, false, false},
      {"next after going back", [](Table& x) { x.next(); }, [](int i) { return i + 1; }, false, false},
      {"moveTo 250", [](Table& x) { x.moveTo(250); }, [](int) { return 249; }, false, false},
      {"60 times next runs past the end", [](Table& x) { for (int i = 0; i < 60; ++i) x.next(); },
       [](int) { return kRows - 1; }, false, true},
      {"prior from the end", [](Table& x) { x.prior(); }, [](int) { return kRows - 2; }, false, false},
      {"moveBy -500 stops at the start", [](Table& x) { EXPECT_EQ(x.moveBy(-500), -(kRows - 2)); },
       [](int) { return 0; }, true, false},
      {"last", [](Table& x) { x.last(); }, [](int) { return kRows - 1; }, false, true},
      {"moveBy 0 keeps the flags", [](Table& x) { EXPECT_EQ(x.moveBy(0), 0); }, [](int i) { return i; }, false, true},
      {"first, then 299 next in one move", [](Table& x) { x.first(); EXPECT_EQ(x.moveBy(kRows - 1), kRows - 1); },
       [](int) { return kRows - 1; }, false, false},
  };
  // Standing on the last row is not yet eof: a moveBy that reaches it exactly leaves the flag
  // false, while last or a step beyond it sets the flag.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    s.move(*t);
    at = s.target(at);
    EXPECT_EQ(t->field(0).asInteger(), expected[static_cast<std::size_t>(at)].nr);
    EXPECT_EQ(t->field(3).asInteger(), expected[static_cast<std::size_t>(at)].betrag);
    EXPECT_EQ(t->recNo(), at + 1);
    EXPECT_EQ(t->bof(), s.bof);
    EXPECT_EQ(t->eof(), s.eof);
  }
}

// Cursor a stops at index 99, b writes, and a then walks to the end. It has to meet just the rows
// that the changed model has after a's old place, with their present amounts.
TEST_F(ScanTest, ASecondCursorWritingMidScanIsSeen) {
  struct Case {
    const char* label;
    // Changes the rows through b and the model alike; a stands on `at`.
    std::function<void(ScanTest&, Table& b, const ModelRow& at, const std::vector<ModelRow>& order)> write;
  } cases[] = {
      {"insert ahead",
       [](ScanTest& f, Table& b, const ModelRow& at, const std::vector<ModelRow>&) {
         // The group of at, with a name above all generated ones, puts the new row after at
         // whatever at's own name is.
         f.add(b, {1001, at.gruppe, std::string("N9999"), 5});
       }},
      {"insert behind",
       [](ScanTest& f, Table& b, const ModelRow&, const std::vector<ModelRow>&) { f.add(b, {1002, {}, {}, 6}); }},
      {"delete ahead",
       [](ScanTest& f, Table& b, const ModelRow&, const std::vector<ModelRow>& order) {
         const int nr = order[150].nr;
         // b is opened without index field names, so the key is Nr. A failed ASSERT leaves only
         // this lambda; the walk below still runs, against an unchanged model.
         ASSERT_TRUE(b.findKey(std::int64_t{nr}));
         b.remove();
         f.model.erase(std::find_if(f.model.begin(), f.model.end(), [nr](const ModelRow& r) { return r.nr == nr; }));
       }},
      {"delete the row the scan stands on",
       [](ScanTest& f, Table& b, const ModelRow& at, const std::vector<ModelRow>&) {
         ASSERT_TRUE(b.findKey(std::int64_t{at.nr}));
         b.remove();
         const int nr = at.nr;
         f.model.erase(std::find_if(f.model.begin(), f.model.end(), [nr](const ModelRow& r) { return r.nr == nr; }));
       }},
      {"update ahead, order kept",
       [](ScanTest& f, Table& b, const ModelRow&, const std::vector<ModelRow>& order) {
         ASSERT_TRUE(b.findKey(std::int64_t{order[120].nr}));
         b.edit();
         // Betrag is not in the index, so the row keeps its place, and -1 is no multiple of 10
         // made by fresh, so an amount read before the write would show.
         b.field(3).setInteger(-1);
         b.post();
         f.row(order[120].nr)->betrag = -1;
       }},
      {"update moves a row from ahead to behind",
       [](ScanTest& f, Table& b, const ModelRow&, const std::vector<ModelRow>& order) {
         ASSERT_TRUE(b.findKey(std::int64_t{order[200].nr}));
         b.edit();
         // With both fields NULL the row sorts into the front of the order, which a has already
         // passed, so a must not meet it any more.
         b.field(1).clear();
         b.field(2).clear();
         b.post();
         f.row(order[200].nr)->gruppe.reset();
         f.row(order[200].nr)->name.reset();
       }},
      {"update moves a row from behind to ahead",
       [](ScanTest& f, Table& b, const ModelRow&, const std::vector<ModelRow>& order) {
         ASSERT_TRUE(b.findKey(std::int64_t{order[10].nr}));
         b.edit();
         // Groups end at 4, so 9 moves the row behind all others. a has passed it once at index 10
         // and must meet it again.
         b.field(1).setInteger(9);
         b.post();
         f.row(order[10].nr)->gruppe = 9;
       }},
      {"update the row the scan stands on, order kept",
       [](ScanTest& f, Table& b, const ModelRow& at, const std::vector<ModelRow>&) {
         ASSERT_TRUE(b.findKey(std::int64_t{at.nr}));
         b.edit();
         // Only the amount changes, so a has to go on with the following row and not visit this
         // one twice.
         b.field(3).setInteger(-2);
         b.post();
         f.row(at.nr)->betrag = -2;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Writes stay in the table, so every case needs new rows.
    fresh();
    const auto order = ordered();
    auto a = cursor();
    a->moveBy(99);
    // A copy from before the write: it still marks the place to go on from when b deletes the row.
    const ModelRow at = order[99];
    ASSERT_EQ(a->field(0).asInteger(), at.nr);
    Table b(path, "ROWS");
    b.open();
    c.write(*this, b, at, order);
    std::vector<int> seen;
    std::vector<int> amounts;
    for (a->next(); !a->eof(); a->next()) {
      seen.push_back(a->field(0).asInteger());
      amounts.push_back(a->field(3).asInteger());
    }
    const auto expected = ahead(at);
    EXPECT_EQ(seen, expected);
    // EXPECT_EQ does not stop the test, so both sizes bound the index in case the lists differ in
    // length.
    for (std::size_t i = 0; i < seen.size() && i < expected.size(); ++i)
      EXPECT_EQ(amounts[i], row(expected[i])->betrag) << "row " << expected[i];
  }
}

// The cases depend on their order: OTHER exists before it is dropped and is created again
// afterwards, and COPY is created, filled and finally dropped by the query. ROWS itself is not
// changed, so one expected order serves throughout.
TEST_F(ScanTest, StructureChangesAndFreeSqlWhileAScanIsLive) {
  TableDef other;
  other.name = "OTHER";
  other.fields = {fieldDef("Id", FieldType::Integer)};
  other.indexes = {primaryIndex({"Id"})};
  createTable(path, other);
  const auto expected = ordered();
  struct Case {
    const char* label;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"drop", [](const std::string& d) { dropTable(d, "OTHER"); }},
      {"create", [&other](const std::string& d) { createTable(d, other); }},
      {"create like", [](const std::string& d) { createTableLike(d, "ROWS", d, "COPY"); }},
      {"batch move copy", [](const std::string& d) { batchMove(d, "ROWS", d, "COPY", BatchMoveMode::Copy); }},
      {"free SQL",
       [](const std::string& d) {
         Query q(d);
         q.setSql("DROP TABLE COPY");
         q.execute();
       }},
  };
  auto t = cursor();
  int at = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    t->moveBy(40);
    at += 40;
    EXPECT_EQ(testing::errorOf([&] { c.change(path); }), "(no error)");
    EXPECT_EQ(t->field(0).asInteger(), expected[static_cast<std::size_t>(at)].nr);
  }
  // Five moves of 40 leave at on 200, so 300 - 1 - 200 = 99 rows remain, beginning with index 201.
  std::vector<int> seen = rest(*t);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRows - 1 - at));
  EXPECT_EQ(seen.front(), expected[static_cast<std::size_t>(at + 1)].nr);
}

TEST_F(ScanTest, ReleasedScansKeepTheirRowAndGoOn) {
  const auto expected = ordered();
  auto t = cursor();
  t->moveBy(100);
  // Released once after a moveBy and once after a next: the row's values and number must survive,
  // and next must reach the true neighbour.
  releaseLiveScans();
  EXPECT_EQ(t->field(0).asInteger(), expected[100].nr);
  EXPECT_EQ(t->recNo(), 101);
  t->next();
  EXPECT_EQ(t->field(0).asInteger(), expected[101].nr);
  releaseLiveScans();
  // The cursor stands on index 101, so 102 rows are used up and 198 remain.
  EXPECT_EQ(rest(*t).size(), static_cast<std::size_t>(kRows - 102));
}

// The post changes only Betrag, which is in none of the table's indexes, so no row changes place
// during the walk. A missing or repeated Nr therefore means that the post lost the cursor's place.
TEST_F(ScanTest, EditPostNextLoopVisitsEveryRowOnce) {
  for (const char* index : {"", "Gruppe;Name", "Name"}) {
    SCOPED_TRACE(index);
    Table t(path, "ROWS");
    // fresh defines no index on Name alone; the walk has to hold in that order too.
    t.setIndexFieldNames(index);
    t.open();
    std::vector<int> seen;
    for (t.first(); !t.eof(); t.next()) {
      seen.push_back(t.field(0).asInteger());
      t.edit();
      t.field(3).setInteger(t.field(3).asInteger() + 1);
      t.post();
    }
    // Sorting brings equal numbers together, so 300 entries without equal neighbours are 300
    // different rows.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  }
  Query q(path);
  // Three passes add 1 each, so the row with Nr 7 goes from 70 to 73. A count of 300 shows that
  // every post reached the table.
  q.setSql("SELECT COUNT(*) AS N FROM ROWS WHERE Betrag = Nr * 10 + 3");
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), kRows);
}

// The first loop has no next, because remove already leaves the table on the following row and a
// further step would skip one. The other two loops go back to an end before each remove.
TEST_F(ScanTest, DeleteLoopEmptiesTheTable) {
  struct Case {
    const char* label;
    std::function<void(Table&)> loop;
  } cases[] = {
      {"delete and stand on the next", [](Table& t) { for (t.first(); !t.eof();) t.remove(); }},
      {"first row each time", [](Table& t) { while (!t.isEmpty()) { t.first(); t.remove(); } }},
      {"from the end", [](Table& t) { while (t.recordCount() > 0) { t.last(); t.remove(); } }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fresh();
    int deleted = 0;
    auto t = cursor();
    // Counts through the event, so a remove that reported twice or not at all would show. deleted
    // is declared before t and so outlives the handler that refers to it.
    t->afterDelete = [&deleted](Table&) { ++deleted; };
    c.loop(*t);
    EXPECT_EQ(deleted, kRows);
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_TRUE(t->bof() && t->eof());
  }
}

// Here the cursor's own post changes the row's place. The cursor must stay on that row, with recNo
// and both neighbours taken from the new place. The cases share one table, so their changes add
// up, and the expected order is rebuilt after each post.
TEST_F(ScanTest, AWriteThatMovesTheCurrentRowSeeksAgainFromItsNewPlace) {
  struct Case {
    const char* label;
    std::optional<int> gruppe;
    std::optional<std::string> name;
  } cases[] = {
      {"to the end", 9, std::string("Z")},
      {"to the front, empty name", std::nullopt, std::nullopt},
      {"into the middle", 2, std::string("N1200")},
      {"empty name inside a group", 3, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto t = cursor();
    t->moveBy(150);
    const int nr = t->field(0).asInteger();
    t->edit();
    if (c.gruppe) t->field(1).setInteger(*c.gruppe);
    else t->field(1).clear();
    // The table receives empty text where the model holds NULL, so the checks below also need the
    // two to sort alike.
    t->field(2).setText(c.name.value_or(""));
    t->post();
    row(nr)->gruppe = c.gruppe;
    row(nr)->name = c.name;
    const auto order = ordered();
    const auto it = std::find_if(order.begin(), order.end(), [nr](const ModelRow& r) { return r.nr == nr; });
    // In the first case group 9 puts the row at index 299, so recNo is 300 and next has to give
    // eof.
    const int at = static_cast<int>(it - order.begin());
    EXPECT_EQ(t->field(0).asInteger(), nr);
    EXPECT_EQ(t->recNo(), at + 1);
    t->next();
    if (at + 1 < kRows) EXPECT_EQ(t->field(0).asInteger(), order[static_cast<std::size_t>(at + 1)].nr);
    else EXPECT_TRUE(t->eof());
    // The key gives only Gruppe, which other rows may share, so locate on Nr then picks the row
    // itself. An empty Value searches the NULL group.
    ASSERT_TRUE(t->findKey(c.gruppe ? Value(std::int64_t{*c.gruppe}) : Value{}));
    t->locate("Nr", std::int64_t{nr});
    t->prior();
    // At index 0 there is no earlier row to compare with.
    if (at > 0) EXPECT_EQ(t->field(0).asInteger(), order[static_cast<std::size_t>(at - 1)].nr);
  }
}
}  // namespace
}  // namespace bex::db
