#pragma once
// Fixture tables for the control tests: a list of items in a fresh directory and
// a table of groups that the items' Gruppe field refers to.
#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/db_test_support.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"
#include "platform/intl/regional_settings.h"
#include "platform/ui/data_source.h"

namespace bex::ui::testing {
using bex::db::FieldType;
using bex::db::Value;
using bex::db::testing::fieldDef;
using bex::db::testing::primaryIndex;
using bex::db::testing::secondaryIndex;

inline Value num(std::int64_t v) { return Value{v}; }
inline Value txt(const char* v) { return Value{std::string(v)}; }

// ITEMS: Nr (key), Name (text 10, required), Betrag (float "0.00"), Gruppe, Notiz (text 20).
// Rows 1 Cello 12.5 g1, 2 Alt 1234.5 g2, 3 Bratsche (no amount) g7: by name the
// order is 2, 3, 1.
// GRUPPEN: Schluessel (key), Bezeichnung: 1 Eins, 2 Zwei, 3 Drei.
// TEXTE: Text (key, text 30): Miete, Porto.
class Fixture {
 public:
  Fixture() {
    bex::intl::setSettings(bex::intl::RegionalSettings{});
    db::TableDef items;
    items.name = "ITEMS";
    items.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Name", FieldType::Text, 10, true),
                    fieldDef("Betrag", FieldType::Float, 0, false, "0.00"), fieldDef("Gruppe", FieldType::Integer),
                    fieldDef("Notiz", FieldType::Text, 20)};
    items.indexes = {primaryIndex({"Nr"}), secondaryIndex("Name", {"Name"})};
    db::createTable(dir.path(), items);
    db::testing::appendRows(dir.path(), "ITEMS",
                            {{num(1), txt("Cello"), Value{12.5}, num(1)},
                             {num(2), txt("Alt"), Value{1234.5}, num(2)},
                             {num(3), txt("Bratsche"), Value{}, num(7)}});

    db::TableDef groups;
    groups.name = "GRUPPEN";
    groups.fields = {fieldDef("Schluessel", FieldType::Integer), fieldDef("Bezeichnung", FieldType::Text, 30)};
    groups.indexes = {primaryIndex({"Schluessel"})};
    db::createTable(dir.path(), groups);
    db::testing::appendRows(dir.path(), "GRUPPEN",
                            {{num(1), txt("Eins")}, {num(2), txt("Zwei")}, {num(3), txt("Drei")}});

    db::TableDef texts;
    texts.name = "TEXTE";
    texts.fields = {fieldDef("Text", FieldType::Text, 30)};
    texts.indexes = {primaryIndex({"Text"})};
    db::createTable(dir.path(), texts);
    db::testing::appendRows(dir.path(), "TEXTE", {{txt("Miete")}, {txt("Porto")}});
  }

  std::string path() const { return dir.path(); }

 private:
  db::testing::TempDir dir;
};

// A test of controls on ITEMS: each test's init() opens the table on a fresh
// fixture and a source (openItems), its cleanup() closes them once its controls
// are gone (closeItems).
class ItemsTest : public QObject {
 protected:
  void openItems() {
    fixture = std::make_unique<Fixture>();
    table = std::make_unique<db::Table>(fixture->path(), "ITEMS");
    table->open();
    source = std::make_unique<DataSource>(table.get());
  }
  void closeItems() {
    source.reset();
    table.reset();
    fixture.reset();
  }

  std::unique_ptr<Fixture> fixture;
  std::unique_ptr<db::Table> table;
  std::unique_ptr<DataSource> source;
};
}  // namespace bex::ui::testing
