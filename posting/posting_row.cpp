/*
 * Converts a posting between the struct, an array of fourteen stored values and the named fields
 * of a dataset, and defines the table that holds it. Reading a dataset fills the array by name and
 * turns it into a struct; writing turns the struct into the array and sets the fields by name. The
 * index in kPostingFields ties these together, so a position must mean the same field everywhere.
 */
#include "posting/posting_row.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace bex::posting {
namespace {
using db::FieldDef;
using db::FieldType;
using db::Value;

// For fields where 0 means none: the zero is stored as an empty value, which intOf reads back as
// 0.
Value intOrEmpty(std::int32_t v) { return v == 0 ? Value{} : Value{std::int64_t{v}}; }
Value intValue(std::int32_t v) { return Value{std::int64_t{v}}; }

// Accepts either number type. A fraction is cut off, so 3.9 gives 3, and an empty value or a text
// gives 0.
std::int32_t intOf(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<std::int32_t>(*i);
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int32_t>(*d);
  return 0;
}
double floatOf(const Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}
std::string textOf(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}
}  // namespace

db::TableDef postingTableDef(const std::string& name) {
  db::TableDef def;
  def.name = name;
  // Same order as kPostingFields and postingValues: Soll, for one, is index 4 in all three.
  def.fields = {FieldDef{"BuchNr", FieldType::Integer, 0, true, ""},
                FieldDef{"Buchungsnummer", FieldType::Float, 0, false, ""},
                FieldDef{"Datum", FieldType::Date, 0, false, ""},
                FieldDef{"Buchungstext", FieldType::Text, 60, false, ""},
                FieldDef{"Soll", FieldType::Integer, 0, false, ""},
                FieldDef{"Haben", FieldType::Integer, 0, false, ""},
                FieldDef{"MwSt", FieldType::Integer, 0, false, ""},
                FieldDef{"Brutto", FieldType::Float, 0, false, "0.00"},
                FieldDef{"Netto", FieldType::Float, 0, false, "0.00"},
                FieldDef{"USTSollKonto", FieldType::Integer, 0, false, ""},
                FieldDef{"USTHabenKonto", FieldType::Integer, 0, false, ""},
                FieldDef{"USTBetrag", FieldType::Float, 0, false, "0.00"},
                FieldDef{"Splittnummer", FieldType::Integer, 0, false, ""},
                FieldDef{"Offen", FieldType::Text, 20, false, ""}};
  def.indexes = {db::IndexDef{"", {"BuchNr"}, true, true}};
  for (const char* field : {"Buchungsnummer", "Datum", "Soll", "Haben", "Buchungstext"})
    def.indexes.push_back(db::IndexDef{field, {field}, false, false});
  return def;
}

std::array<Value, 14> postingValues(const TPostingRow& r) {
  // Soll, Haben and MwSt keep a zero as 0, while Datum, the two tax accounts and Splittnummer turn
  // it into an empty value.
  return {intValue(r.BuchNr),
          Value{r.Buchungsnummer},
          intOrEmpty(r.Datum),
          r.Buchungstext.empty() ? Value{} : Value{r.Buchungstext},
          intValue(r.Soll),
          intValue(r.Haben),
          intValue(r.MwSt),
          Value{r.Brutto},
          Value{r.Netto},
          intOrEmpty(r.USTSollKonto),
          intOrEmpty(r.USTHabenKonto),
          Value{r.USTBetrag},
          intOrEmpty(r.Splittnummer),
          r.Offen.empty() ? Value{} : Value{r.Offen}};
}

TPostingRow postingFromValues(const Value* v, int count) {
  // Positions from count on read as empty: with a count of 12, Splittnummer becomes 0 and Offen
  // the empty text. kEmpty is static because at() returns a reference, which must outlive the
  // call.
  auto at = [&](int i) -> const Value& {
    static const Value kEmpty;
    return i < count ? v[i] : kEmpty;
  };
  TPostingRow r;
  r.BuchNr = intOf(at(0));
  r.Buchungsnummer = floatOf(at(1));
  r.Datum = intOf(at(2));
  r.Buchungstext = textOf(at(3));
  r.Soll = intOf(at(4));
  r.Haben = intOf(at(5));
  r.MwSt = intOf(at(6));
  r.Brutto = floatOf(at(7));
  r.Netto = floatOf(at(8));
  r.USTSollKonto = intOf(at(9));
  r.USTHabenKonto = intOf(at(10));
  r.USTBetrag = floatOf(at(11));
  r.Splittnummer = intOf(at(12));
  r.Offen = textOf(at(13));
  return r;
}

TPostingRow readPostingRow(const db::Dataset& dataset) {
  std::array<Value, 14> values;
  // A name the dataset lacks leaves its slot empty, so the positions of the others do not shift.
  for (std::size_t i = 0; i < kPostingFields.size(); ++i)
    if (db::Field* f = dataset.findField(std::string(kPostingFields[i]))) values[i] = f->value();
  return postingFromValues(values.data(), static_cast<int>(values.size()));
}

void writePostingRow(db::Dataset& dataset, const TPostingRow& row) {
  const std::array<Value, 14> values = postingValues(row);
  for (std::size_t i = 0; i < kPostingFields.size(); ++i)
    if (db::Field* f = dataset.findField(std::string(kPostingFields[i]))) f->setValue(values[i]);
}

}  // namespace bex::posting

namespace bex::posting {
void writeChangedFields(db::Dataset& dataset, const TPostingRow& before, const TPostingRow& after) {
  // Both rows are compared in stored form, the form the fields receive. If only Brutto goes from 0
  // to 119, only index 7 differs and is set.
  const std::array<Value, 14> old = postingValues(before);
  const std::array<Value, 14> now = postingValues(after);
  for (std::size_t i = 0; i < kPostingFields.size(); ++i)
    if (old[i] != now[i])
      if (db::Field* f = dataset.findField(std::string(kPostingFields[i]))) f->setValue(now[i]);
}
}  // namespace bex::posting
