/*
 * Imports rows of a foreign dBASE or Paradox table as postings into STAPEL or as accounts into
 * KONTEN. openForeignTable supplies the source and targetFieldNames the fields a mapping can name.
 * importForeignRows resolves the mappings, then converts, completes and checks one source row
 * after another, keeping the finished rows in memory. It inserts only when the last row has
 * passed, so a refused value, reported with row, field and text, leaves the table as it was.
 */
#include "exchange/foreign_import.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "app/numbers.h"
#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/db/dataset.h"
#include "platform/db/dbase_table.h"
#include "platform/db/paradox_table.h"
#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/transaction.h"
#include "masterdata/account_levels.h"
#include "posting/imported_posting_check.h"
#include "posting/numbering.h"
#include "posting/posting_check.h"
#include "posting/posting_row.h"

namespace bex::exchange {
namespace {
using db::FieldType;
using db::Value;
using db::isNull;

// A value that cannot be taken; the caller adds row, field and value.
struct Refusal {
  std::string reason;
};

// Changes only A to Z; other bytes, such as those of umlauts, stay as they are.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Decimal comma for real numbers, empty text for null. A date would appear as its bare day number,
// so convert formats dates itself.
std::string shownValue(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return db::formatPlainNumber(*d, ',');
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "";
}

// False for empty text, so the std::stoi calls below always get at least one digit.
bool allDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Nothing for a day the calendar lacks, such as 31.02., or a year below 1.
std::optional<std::int32_t> dayOf(int year, int month, int day) {
  const intl::CivilDate d{year, month, day};
  if (year < 1 || !intl::isValidDate(d)) return std::nullopt;
  return db::toDayNumber(d);
}

// dd.mm.yyyy (one or two digits for day and month), yyyy-mm-dd or yyyymmdd.
std::optional<std::int32_t> looseDate(const std::string& raw) {
  const std::string s = app::TrimStr(raw);
  // Eight digits without separators can only be yyyymmdd: 20240229 is 29 February 2024.
  if (s.size() == 8 && allDigits(s))
    return dayOf(std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2)));
  // Keeps empty pieces, so "1..2024" yields three parts and fails on the empty month.
  auto parts = [&](char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
      if (c == sep) out.emplace_back();
      else out.back() += c;
    }
    return out;
  };
  // The year needs four digits: "1.2.24" is refused, as its century would be a guess. The length
  // limits also keep std::stoi within range.
  if (const auto p = parts('.'); p.size() == 3 && allDigits(p[0]) && allDigits(p[1]) && allDigits(p[2]) &&
                                 p[0].size() <= 2 && p[1].size() <= 2 && p[2].size() == 4)
    return dayOf(std::stoi(p[2]), std::stoi(p[1]), std::stoi(p[0]));
  if (const auto p = parts('-'); p.size() == 3 && allDigits(p[0]) && allDigits(p[1]) && allDigits(p[2]) &&
                                 p[0].size() == 4 && p[1].size() <= 2 && p[2].size() <= 2)
    return dayOf(std::stoi(p[0]), std::stoi(p[1]), std::stoi(p[2]));
  return std::nullopt;
}

// A number text as the program's input takes it ("12,5", "12.5", "-3"); nothing for other text.
std::optional<double> looseNumber(const std::string& raw) {
  const std::string s = app::TrimStr(raw);
  if (s.empty()) return std::nullopt;
  const double v = app::StrToRealLoose(s);
  if (v != 0) return v;
  // A result of 0 counts only if the text spells a zero: "0,00" gives 0, while "abc" and "-" give
  // nothing.
  if (s.find_first_not_of("+-0.,") == std::string::npos && s.find('0') != std::string::npos) return 0.0;
  return std::nullopt;
}

// Refuses and never rounds: 12.5, NaN, infinity and numbers beyond 32 bits all throw.
Value toWhole(double d) {
  if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
      d > std::numeric_limits<std::int32_t>::max())
    throw Refusal{"keine ganze Zahl im Bereich des Feldes"};
  return Value{static_cast<std::int64_t>(d)};
}

// The value as the target field takes it; empty stays empty.
Value convert(const Value& v, FieldType sourceType, const db::FieldDef& target) {
  if (db::isNull(v)) return v;
  const std::string* text = std::get_if<std::string>(&v);
  // Blank text becomes null, so the later steps treat it as a missing value.
  if (text && app::TrimStr(*text).empty()) return Value{};
  switch (target.type) {
    case FieldType::Text: {
      std::string s = sourceType == FieldType::Date && !text ? "" : shownValue(v);
      // A date is written out as dd.mm.yyyy, since its stored form is a day number.
      if (sourceType == FieldType::Date && !text) {
        const auto d = db::fromDayNumber(static_cast<std::int32_t>(std::get<std::int64_t>(v)));
        char b[16];
        std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day, d.month, d.year);
        s = b;
      }
      // Longer text is cut, not refused; 255 applies where the field states no size.
      return Value{app::LeftStr(s, target.size > 0 ? target.size : 255)};
    }
    case FieldType::Integer:
    case FieldType::AutoIncrement:
    case FieldType::Logical:
      // Only text is matched against these words; a number goes on to the whole-number check
      // below.
      if (target.type == FieldType::Logical && text) {
        const std::string t = lower(app::TrimStr(*text));
        if (t == "t" || t == "true" || t == "j" || t == "ja" || t == "y" || t == "1") return Value{std::int64_t{1}};
        if (t == "f" || t == "false" || t == "n" || t == "nein" || t == "0") return Value{std::int64_t{0}};
        throw Refusal{"kein Wahrheitswert"};
      }
      if (const auto* i = std::get_if<std::int64_t>(&v)) return toWhole(static_cast<double>(*i));
      if (const auto* d = std::get_if<double>(&v)) return toWhole(*d);
      // Text is read only after the integer and real forms have been ruled out.
      if (const auto n = looseNumber(*text)) return toWhole(*n);
      throw Refusal{"keine Zahl"};
    case FieldType::Float:
    case FieldType::Money:
      if (const auto* i = std::get_if<std::int64_t>(&v)) return Value{static_cast<double>(*i)};
      if (const auto* d = std::get_if<double>(&v)) {
        // NaN and infinity are refused here, as no later step looks for them.
        if (!std::isfinite(*d)) throw Refusal{"keine Zahl"};
        return v;
      }
      if (const auto n = looseNumber(*text)) return Value{*n};
      throw Refusal{"keine Zahl"};
    case FieldType::Date:
      // An integer from a date field is already a day number. From another field its digits are
      // read as yyyymmdd, so 20240131 becomes 31 January 2024 and 310124 is refused. A real number
      // is always refused.
      if (const auto* i = std::get_if<std::int64_t>(&v)) {
        if (sourceType == FieldType::Date) return v;
        if (const auto d = looseDate(std::to_string(*i))) return Value{std::int64_t{*d}};
        throw Refusal{"kein gültiges Datum"};
      }
      if (text) {
        if (const auto d = looseDate(*text)) return Value{std::int64_t{*d}};
      }
      throw Refusal{"kein gültiges Datum"};
  }
  return v;
}

// A real number yields the fallback too; it is not cut to a whole one.
std::int64_t wholeOr(const Value& v, std::int64_t fallback) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return fallback;
}
// Unlike wholeOr, takes both number forms.
double realOr(const Value& v, double fallback) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return fallback;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::string importedRowsText(int rows) {
  return rows == 1 ? "1 Datensatz wurde importiert." : std::to_string(rows) + " Datensätze wurden importiert.";
}

std::string ImportMapping::line() const {
  return target + (fixed ? " --> feste Vorgabe --> " : " --> Zuordnung --> ") + source;
}

// Splits the path at the last slash: "/a.dbf" gives directory "/", and a bare "a.dbf" gives ".".
// The returned table is open and belongs to the caller.
std::unique_ptr<db::ForeignTable> openForeignTable(const std::string& file, bool paradox) {
  const auto slash = file.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  std::unique_ptr<db::ForeignTable> t;
  if (paradox) t = std::make_unique<db::ParadoxTable>(dir, name);
  else t = std::make_unique<db::DbaseTable>(dir, name);
  t->open();
  return t;
}

// Names come in the order of the table definition.
std::vector<std::string> targetFieldNames(const std::string& dataDir, bool intoBatch) {
  std::vector<std::string> names;
  for (const auto& f : db::readTableDef(dataDir, intoBatch ? "STAPEL" : "KONTEN").fields) names.push_back(f.name);
  return names;
}

// Returns the number of rows inserted. Throws Error for an empty mapping list, an unknown field or
// the first refused row, in each case before the first insert.
int importForeignRows(const std::string& dataDir, std::int32_t fiscalYear, bool intoBatch, db::Dataset& source,
                      const std::vector<ImportMapping>& mappings) {
  if (mappings.empty()) throw Error(kNoMappings);
  const db::TableDef def = db::readTableDef(dataDir, intoBatch ? "STAPEL" : "KONTEN");
  std::map<std::string, int> targetIndex;
  // Lower-cased keys let mappings name target fields in any case.
  for (std::size_t i = 0; i < def.fields.size(); ++i) targetIndex[lower(def.fields[i].name)] = static_cast<int>(i);
  auto indexOf = [&](const std::string& name) {
    const auto it = targetIndex.find(lower(name));
    return it == targetIndex.end() ? -1 : it->second;
  };

  // Which source column or fixed text feeds each target field.
  struct Feed {
    int target;
    // -1 means that fixedValue feeds the field.
    int sourceColumn = -1;
    Value fixedValue;
    std::string shown;
  };
  std::vector<Feed> feeds;
  // Fields named by a mapping. Defaults skip them even when the source value is empty.
  std::set<int> given;
  for (const auto& m : mappings) {
    const int t = indexOf(m.target);
    if (t < 0) throw Error("Das Feld '" + m.target + "' gibt es in der Programmdatenbank nicht.");
    Feed f{t, -1, Value{}, ""};
    if (m.fixed) {
      // Kept as text and converted for each row like a text column, so a bad fixed value is
      // reported in the first row.
      f.fixedValue = Value{m.source};
    } else {
      const db::Field* field = source.findField(m.source);
      if (!field) throw Error("Das Feld '" + m.source + "' gibt es in der Importdatenbank nicht.");
      f.sourceColumn = field->index();
    }
    given.insert(t);
    feeds.push_back(std::move(f));
  }

  db::Query q(dataDir);
  const posting::PostingRules rules = posting::ReadPostingRules(dataDir, fiscalYear);
  const char* keyName = intoBatch ? "BuchNr" : "Kontonummer";
  const int key = indexOf(keyName);
  // Starts with the numbers already stored and grows by each accepted row, so duplicates within
  // the source are found as well.
  std::set<std::int64_t> keys;
  if (intoBatch) {
    q.setSql("SELECT BuchNr FROM STAPEL");
    q.open();
    for (q.first(); !q.eof(); q.next()) keys.insert(q.fieldByName("BuchNr").asInteger());
    q.close();
  } else {
    keys.insert(rules.accounts.begin(), rules.accounts.end());
  }
  std::int64_t nextBuchNr = intoBatch ? posting::NextBuchNr(q, "STAPEL") : 0;
  std::int64_t nextDocument = intoBatch ? posting::NextDocumentNumber(q) : 0;

  // Held back until all rows have passed.
  std::vector<std::vector<Value>> rows;
  int rowNo = 0;
  for (source.first(); !source.eof(); source.next()) {
    ++rowNo;
    std::vector<Value> row(def.fields.size());
    // The text as the source shows it, before conversion, for use in error messages.
    std::vector<std::string> shown(def.fields.size());
    // A field no mapping filled shows the value the import gave it.
    auto refuse = [&](int t, const std::string& reason) {
      const std::string value = given.count(t) ? shown[t] : shownValue(row[t]);
      throw Error("Zeile " + std::to_string(rowNo) + ", Feld " + def.fields[t].name + ", Wert '" + value +
                  "': " + reason);
    };
    // Runs in mapping order: if two mappings name one field, the later value stays.
    for (const Feed& f : feeds) {
      Value raw = f.fixedValue;
      FieldType type = FieldType::Text;
      if (f.sourceColumn >= 0) {
        const db::Field& field = source.field(f.sourceColumn);
        raw = field.value();
        type = field.type();
        shown[f.target] = field.isNull() ? "" : field.displayText();
      } else {
        shown[f.target] = std::get<std::string>(raw);
      }
      try {
        row[f.target] = convert(raw, type, def.fields[f.target]);
      } catch (const Refusal& r) {
        // Here the row number and field name join the bare reason.
        refuse(f.target, r.reason);
      } catch (const Error& e) {
        refuse(f.target, e.what());
      }
    }
    // Fills a field only if no mapping names it; a field missing from the table is ignored.
    auto set = [&](const char* name, Value v) {
      if (const int t = indexOf(name); t >= 0 && !given.count(t)) row[t] = std::move(v);
    };
    // The named field must exist in the target table, as the index is used unchecked.
    auto value = [&](const char* name) -> Value& { return row[indexOf(name)]; };
    if (intoBatch) {
      set("BuchNr", Value{nextBuchNr});
      // Replaces an empty number or one below 1, even a mapped one. The counter advances only when
      // it is used.
      if (realOr(value("Buchungsnummer"), 0) < 1) value("Buchungsnummer") = Value{static_cast<double>(nextDocument++)};
      // One missing amount takes the other: Brutto 119 alone gives Netto 119 and a tax of 0. If
      // both are missing, both stay empty.
      if (isNull(value("Brutto"))) value("Brutto") = value("Netto");
      if (isNull(value("Netto"))) value("Netto") = value("Brutto");
      // Amounts are held in cents, as the posting forms store them.
      for (const char* amount : {"Brutto", "Netto"})
        if (!isNull(value(amount))) value(amount) = Value{app::RoundToCents(realOr(value(amount), 0))};
      // Taken after the rounding, so the tax matches the stored cents. The difference is rounded
      // again because subtracting doubles can leave a tiny remainder; a mapped USTBetrag is kept.
      const double brutto = realOr(value("Brutto"), 0);
      const double netto = realOr(value("Netto"), 0);
      set("USTBetrag", Value{app::RoundToCents(brutto - netto)});
      // Arranged in the order of kPostingFields, as postingFromValues gets them by position; a
      // name the table lacks stays empty.
      std::array<Value, posting::kPostingFields.size()> fields;
      for (std::size_t f = 0; f < fields.size(); ++f)
        if (const int t = indexOf(std::string(posting::kPostingFields[f])); t >= 0) fields[f] = row[t];
      if (const auto refusal = posting::CheckCompletePosting(
              posting::postingFromValues(fields.data(), static_cast<int>(fields.size())), rules))
        refuse(indexOf(refusal->field), refusal->message);
      // Moves past the proposed and the used number: with 5 proposed, a mapped 9 leads to 10 and a
      // mapped 3 to 6.
      nextBuchNr = std::max(nextBuchNr, wholeOr(value("BuchNr"), 0)) + 1;
    } else {
      set("Ebene0", Value{std::int64_t{3}});
      set("Ebene1", Value{std::int64_t{9999}});
      set("Ebene2", Value{std::int64_t{9999}});
      set("Ebene3", Value{std::int64_t{9999}});
    }
    // Comes before the checks that read the key as a number, so an empty key gets its own message.
    if (isNull(row[key])) refuse(key, std::string("Feld '") + keyName + "' muß einen Wert haben.");
    if (!intoBatch) {
      if (wholeOr(row[key], 0) <= 0) refuse(key, masterdata::kAccountNumberNotPositive);
      if (const int t = indexOf("Ebene0"); t >= 0 && !masterdata::isAccountClass(wholeOr(row[t], -1)))
        refuse(t, masterdata::kNoAccountClass);
    }
    // Fails for a number in the table as well as for one used by an earlier source row.
    if (!keys.insert(wholeOr(row[key], 0)).second) refuse(key, "die Nummer ist schon vergeben");
    // Comes last, when defaults and derived values have had their chance to fill the field.
    for (std::size_t t = 0; t < def.fields.size(); ++t)
      if (def.fields[t].required && isNull(row[t]))
        refuse(static_cast<int>(t), "Feld '" + def.fields[t].name + "' muß einen Wert haben.");
    rows.push_back(std::move(row));
  }

  // Columns and marks follow the definition's order, the same order the values have in each row.
  std::string names;
  std::string marks;
  for (const auto& f : def.fields) {
    names += (names.empty() ? "" : ", ") + quoted(f.name);
    marks += marks.empty() ? "?" : ", ?";
  }
  const std::string insert =
      "INSERT OR FAIL INTO " + quoted(intoBatch ? "STAPEL" : "KONTEN") + " (" + names + ") VALUES (" + marks + ")";
  // One transaction spans all inserts and is committed only after the last, so an insert that
  // throws never reaches the commit.
  db::Transaction t(dataDir);
  for (auto& row : rows) {
    q.close();
    q.setSql(insert);
    // Moving empties the row but leaves the count of rows, which is returned below.
    q.setParams(std::move(row));
    q.execute();
  }
  t.commit();
  return static_cast<int>(rows.size());
}

}  // namespace bex::exchange
