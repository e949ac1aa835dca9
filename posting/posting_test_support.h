#pragma once
// A small year directory for the posting tests: a chart of a few SKR 03
// accounts, the rates 0 % to 19 % with their tax accounts (and one without), and the four empty
// posting tables.
#include <string>
#include <vector>

#include "platform/db/db_test_support.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "posting/posting_row.h"
#include "posting/posting_store.h"

namespace bex::posting::testing {
using db::testing::fieldDef;
using db::testing::primaryIndex;

// A row with only its two numbers set.
inline TPostingRow numbered(std::int32_t buchNr, double document) {
  TPostingRow r;
  r.BuchNr = buchNr;
  r.Buchungsnummer = document;
  return r;
}

class PostingYear {
 public:
  PostingYear() {
    db::TableDef konten;
    konten.name = "KONTEN";
    konten.fields = {fieldDef("Kontonummer", db::FieldType::Integer, 0, true),
                     fieldDef("Kontobezeichnung", db::FieldType::Text, 60), fieldDef("Steuersatz", db::FieldType::Integer),
                     fieldDef("Ebene0", db::FieldType::Integer)};
    konten.indexes = {primaryIndex({"Kontonummer"})};
    db::createTable(dir(), konten);
    db::testing::appendRows(dir(), "KONTEN",
                            {{i(1200), s("Bank"), i(0), i(1)},
                             {i(1576), s("Abziehbare Vorsteuer 19 %"), i(0), i(1)},
                             {i(1776), s("Umsatzsteuer 19 %"), i(0), i(2)},
                             {i(3400), s("Wareneingang 19 % Vorsteuer"), i(3), i(0)},
                             {i(4400), s("Miete"), i(0), i(0)},
                             {i(8300), s("Erlöse 7 % USt"), i(2), i(0)},
                             {i(8400), s("Erlöse 19 % USt"), i(1), i(0)},
                             {i(8500), s("Erlöse alter Satz"), i(9), i(0)},
                             {i(10000), s("Sammelkonto Debitoren"), i(0), i(4)}});
    db::TableDef mwst;
    mwst.name = "MWST";
    mwst.fields = {fieldDef("MwSt_Satz", db::FieldType::Integer, 0, true), fieldDef("Name", db::FieldType::Text, 40),
                   fieldDef("MwSt", db::FieldType::Float, 0, true), fieldDef("UST-Pos", db::FieldType::Integer),
                   fieldDef("Steuerkonto", db::FieldType::Integer), fieldDef("CB_Index", db::FieldType::Integer)};
    mwst.indexes = {primaryIndex({"MwSt_Satz"})};
    db::createTable(dir(), mwst);
    db::testing::appendRows(dir(), "MWST",
                            {{i(0), s("keine USt / VSt"), f(0), i(0), i(0), i(0)},
                             {i(1), s("19 % USt"), f(19), i(50), i(1776), i(1)},
                             {i(2), s("7 % USt"), f(7), i(86), i(1771), i(2)},
                             {i(3), s("19 % VSt"), f(19), i(66), i(1576), i(3)},
                             {i(4), s("16 % USt"), f(16), i(0), i(1775), i(4)},
                             // A rate whose tax account was never filled in.
                             {i(5), s("19 % ohne Konto"), f(19), i(0), db::Value{}, i(5)}});
    for (const char* table : {kJournalTable, kBatchTable, kTemplateTable, kSplitTable})
      db::createTable(dir(), postingTableDef(table));
  }

  std::string dir() const { return m_dir.path(); }

  // Runs a statement that returns no rows (fixture changes, injected faults).
  void exec(const std::string& sql) const {
    db::Query q(dir());
    q.setSql(sql);
    q.execute();
  }

  // Stores a row as it stands, with its own BuchNr when free.
  void add(const std::string& table, TPostingRow row) const { insertPosting(dir(), table, row); }

  // Every row of the table in BuchNr order.
  std::vector<TPostingRow> rows(const std::string& table) const {
    db::Table t(dir(), table);
    t.open();
    std::vector<TPostingRow> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(readPostingRow(t));
    return out;
  }

  // These fix the C++ type of each cell: i(0) passes an int64 and f(0) a double, where a bare 0
  // would be an int.
  static db::Value i(std::int64_t v) { return db::Value{v}; }
  static db::Value f(double v) { return db::Value{v}; }
  static db::Value s(const char* v) { return db::Value{std::string(v)}; }

 private:
  // As a member it is constructed before the constructor body runs, which already needs dir() to
  // create the tables.
  db::testing::TempDir m_dir;
};

}  // namespace bex::posting::testing
