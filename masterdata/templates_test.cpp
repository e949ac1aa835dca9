/*
 * Holds the shipped template text to a set of structural and bookkeeping rules, then installs it
 * into temporary directories and looks at the result. shipped() reads the text once; Rows,
 * Hierarchy and ChartData are views of that shared copy, each built on the one before. A rule is a
 * function returning a list of violations, so a failing test shows the rows it found and not just
 * that something is wrong. The install tests work on fresh directories, mostly with the shipped
 * text or a copy with one file changed. The last part builds a client's first year from the
 * installed tables.
 */
#include "masterdata/templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/table_helpers.h"
#include "platform/base/error.h"
#include "platform/base/test_refusal.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/table.h"

namespace bex::masterdata {
namespace {
// gtest's, not the test-support namespace of ours.
namespace testing = ::testing;
using bex::testing::expectRefusal;

namespace fs = std::filesystem;
// Stands in Ebene1 to Ebene3 where an account has no choice at that level. It must not turn up as
// a real code or account number, which codesUnique and K10 check.
constexpr std::int64_t kUnused = 9999;

// A variable that is set but empty counts as not set: *dir is then the terminating zero, and the
// directory compiled into the test is used.
std::string dataDirectory() {
  if (const char* dir = std::getenv("BEX_DATA_DIR"); dir && *dir) return dir;
  return BEX_TEST_DATA_DIR;
}

// The text is read at the first call and kept until the program ends. Rows and defOf hand out
// pointers and references into this vector, so it must not change afterwards.
const std::vector<TemplateTable>& shipped() {
  static const std::vector<TemplateTable> templates = readTemplates(dataDirectory());
  return templates;
}

// A template's rows with access by field name.
class Rows {
 public:
  // The name has to match in upper and lower case, unlike the table names in the schema reader. An
  // unknown table throws here, so m_table is never null once a Rows exists.
  explicit Rows(const std::string& table) {
    for (const auto& t : shipped()) {
      if (t.def.name == table) m_table = &t;
    }
    if (!m_table) throw Error("no template " + table);
  }
  std::size_t size() const { return m_table->rows.size(); }
  // Gives 0 for an empty field and for a text as well, and cuts the fraction off a floating-point
  // value. A check that has to tell empty from 0 needs isEmpty.
  std::int64_t integer(std::size_t row, const std::string& field) const {
    const auto& v = value(row, field);
    if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
  }
  // Widens whole numbers, so a rate can be compared whether its field holds an integer or a float;
  // an empty field reads as 0 here too.
  double number(std::size_t row, const std::string& field) const {
    const auto& v = value(row, field);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
    return 0;
  }
  std::string text(std::size_t row, const std::string& field) const {
    const auto& v = value(row, field);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return "";
  }
  // The only way to see an empty field as such, because the typed getters answer 0 or "" for it.
  bool isEmpty(std::size_t row, const std::string& field) const { return db::isNull(value(row, field)); }

 private:
  const db::Value& value(std::size_t row, const std::string& field) const {
    for (std::size_t i = 0; i < m_table->def.fields.size(); ++i) {
      // at() throws for a row that does not exist. The plain [i] needs no check of its own,
      // because readRows has refused rows whose length differs from the field list.
      if (m_table->def.fields[i].name == field) return m_table->rows.at(row)[i];
    }
    throw Error("no field " + field);
  }
  const TemplateTable* m_table = nullptr;
};

// ---------------------------------------------------------------------------
// Structures: field order and types, keys and indexes.

struct FieldOrderCase {
  std::string table;
  std::vector<std::pair<std::string, db::FieldType>> fields;
};
// gtest finds PrintTo by the type of its argument and then shows the table name in its output
// instead of the bytes of the case.
void PrintTo(const FieldOrderCase& c, std::ostream* os) { *os << c.table; }

using T = db::FieldType;
// Both charts are held to this one list. Order matters as much as names, since rows are written
// and year tables are copied by position.
const std::vector<std::pair<std::string, T>> kAccountFields = {
    {"Kontonummer", T::Integer},  {"Kontobezeichnung", T::Text}, {"Steuersatz", T::Integer},
    {"UST-POS", T::Integer},      {"UST Automatik", T::Logical}, {"Ebene0", T::Integer},
    {"Ebene1", T::Integer},       {"Ebene2", T::Integer},        {"Ebene3", T::Integer},
    {"Anfangsbestand", T::Money}, {"Adresse", T::Integer},       {"Bank", T::Text},
    {"Bankleitzahl", T::Text},    {"Bank_KontoNr", T::Text}};
const std::vector<std::pair<std::string, T>> kRateFields = {
    {"MwSt_Satz", T::Integer}, {"Name", T::Text},           {"MwSt", T::Float},
    {"UST-Pos", T::Integer},   {"Steuerkonto", T::Integer}, {"CB_Index", T::Integer}};

class FieldOrder : public testing::TestWithParam<FieldOrderCase> {};

TEST_P(FieldOrder, FieldsStandInTheirOrderWithTheirTypes) {
  const auto& c = GetParam();
  const auto it = std::find_if(shipped().begin(), shipped().end(),
                               [&](const TemplateTable& t) { return t.def.name == c.table; });
  // Has to be an ASSERT: going on with the end iterator would read past the vector.
  ASSERT_NE(it, shipped().end());
  std::vector<std::pair<std::string, T>> actual;
  for (const auto& f : it->def.fields) actual.emplace_back(f.name, f.type);
  // Comparing the whole lists catches a missing, additional, swapped or retyped field in one go,
  // and the failure prints both lists.
  EXPECT_EQ(actual, c.fields);
}

// The lambda at the end names each instance after its table. gtest wants these names unique and
// made of letters, digits and underscores, so a table can appear here only once.
INSTANTIATE_TEST_SUITE_P(
    Templates, FieldOrder,
    testing::Values(
        FieldOrderCase{"BEX_SK03", kAccountFields}, FieldOrderCase{"BEX_SK04", kAccountFields},
        FieldOrderCase{"MWSTSK03", kRateFields}, FieldOrderCase{"MWSTSK04", kRateFields},
        FieldOrderCase{
            "BILANZ",
            {{"ART", T::Integer}, {"Bilanzpos", T::Integer}, {"Bilanztext", T::Text}, {"Index", T::Integer}}},
        FieldOrderCase{"KO_ART",
                       {{"ART", T::Integer},
                        {"Kontenart", T::Integer},
                        {"Art des Kontos", T::Text},
                        {"Index", T::Integer}}},
        FieldOrderCase{"KO_UART",
                       {{"KONTENART", T::Integer},
                        {"Unterordnung", T::Integer},
                        {"Unterordnungstext", T::Text},
                        {"Index", T::Integer}}},
        FieldOrderCase{"BU_JAHR",
                       {{"Buchungsjahr", T::Integer}, {"Verzeichnis", T::Text}, {"Status", T::Integer}}},
        FieldOrderCase{"MANDANT",
                       {{"Mandant", T::AutoIncrement},
                        {"MandantenNr", T::Text},
                        {"Firma1", T::Text},
                        {"Firma2", T::Text},
                        {"Firma3", T::Text},
                        {"Name", T::Text},
                        {"Vorname", T::Text},
                        {"Strasse", T::Text},
                        {"Plz", T::Text},
                        {"Ort", T::Text},
                        {"Telefon", T::Text},
                        {"Telefax", T::Text},
                        {"E-Mail", T::Text},
                        {"Internet", T::Text},
                        {"EG Identnummer", T::Text},
                        {"Steuernummer", T::Text},
                        {"Finanzamt", T::Text},
                        {"F_Strasse", T::Text},
                        {"F_POrt", T::Text},
                        {"Bank", T::Text},
                        {"Bankleitzahl", T::Text},
                        {"Kontonummer", T::Text},
                        {"Verzeichnis", T::Text},
                        {"Buchungsjahr", T::Integer}}},
        FieldOrderCase{"ADRESSEN",
                       {{"KNummer", T::Integer},
                        {"Kundennummer", T::Float},
                        {"Kontonummer", T::Integer},
                        {"Firma1", T::Text},
                        {"Firma2", T::Text},
                        {"Name", T::Text},
                        {"Vorname", T::Text},
                        {"Strasse", T::Text},
                        {"Land", T::Text},
                        {"PLZ", T::Text},
                        {"ORT", T::Text},
                        {"Telefon", T::Text},
                        {"Telefax", T::Text}}},
        FieldOrderCase{"BUCH_TXT", {{"Buchungstext", T::Text}}},
        FieldOrderCase{"BUCHUNG",
                       {{"BuchNr", T::Integer},
                        {"Buchungsnummer", T::Float},
                        {"Datum", T::Date},
                        {"Buchungstext", T::Text},
                        {"Soll", T::Integer},
                        {"Haben", T::Integer},
                        {"MwSt", T::Integer},
                        {"Brutto", T::Float},
                        {"Netto", T::Float},
                        {"USTSollKonto", T::Integer},
                        {"USTHabenKonto", T::Integer},
                        {"USTBetrag", T::Float},
                        {"Splittnummer", T::Integer},
                        {"Offen", T::Text}}}),
    [](const auto& info) { return info.param.table; });

// Describes one index by its fields and kind; the index's own name plays no part in the
// comparison.
struct IndexCase {
  std::string table;
  std::vector<std::string> fields;
  bool primary;
  bool unique;
};
void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.table << " " << testing::PrintToString(c.fields);
}

class Indexes : public testing::TestWithParam<IndexCase> {};

TEST_P(Indexes, TemplateCarriesTheIndex) {
  const auto& c = GetParam();
  const auto it = std::find_if(shipped().begin(), shipped().end(),
                               [&](const TemplateTable& t) { return t.def.name == c.table; });
  ASSERT_NE(it, shipped().end());
  const bool found = std::any_of(it->def.indexes.begin(), it->def.indexes.end(), [&](const db::IndexDef& i) {
    // Field order counts, so {"ART", "Index"} does not match {"Index", "ART"}. unique is left out
    // for a primary index because readSchema stores false there while the cases below say true;
    // comparing it would fail every primary case.
    return i.fields == c.fields && i.primary == c.primary && (c.primary || i.unique == c.unique);
  });
  EXPECT_TRUE(found) << testing::PrintToString(c.fields);
}

// The hierarchy tables have two keys each: parent plus Index as the primary one, which fixes the
// order among siblings, and the row's own code as a unique second one.
INSTANTIATE_TEST_SUITE_P(
    Templates, Indexes,
    testing::Values(
        IndexCase{"MANDANT", {"Mandant"}, true, true}, IndexCase{"MANDANT", {"MandantenNr"}, false, false},
        IndexCase{"BU_JAHR", {"Buchungsjahr"}, true, true},
        IndexCase{"BEX_SK03", {"Kontonummer"}, true, true},
        IndexCase{"BEX_SK04", {"Kontonummer"}, true, true}, IndexCase{"MWSTSK03", {"MwSt_Satz"}, true, true},
        IndexCase{"MWSTSK04", {"MwSt_Satz"}, true, true}, IndexCase{"BILANZ", {"ART", "Index"}, true, true},
        IndexCase{"BILANZ", {"Bilanzpos"}, false, true}, IndexCase{"KO_ART", {"ART", "Index"}, true, true},
        IndexCase{"KO_ART", {"Kontenart"}, false, true},
        IndexCase{"KO_UART", {"KONTENART", "Index"}, true, true},
        IndexCase{"KO_UART", {"Unterordnung"}, false, true}, IndexCase{"ADRESSEN", {"KNummer"}, true, true},
        IndexCase{"ADRESSEN", {"Kundennummer", "Kontonummer", "PLZ"}, false, false},
        IndexCase{"BUCH_TXT", {"Buchungstext"}, true, true}, IndexCase{"BUCHUNG", {"BuchNr"}, true, true},
        IndexCase{"BUCHUNG", {"Buchungsnummer"}, false, false}, IndexCase{"BUCHUNG", {"Datum"}, false, false},
        IndexCase{"BUCHUNG", {"Soll"}, false, false}, IndexCase{"BUCHUNG", {"Haben"}, false, false},
        IndexCase{"BUCHUNG", {"Buchungstext"}, false, false}));

// The reference points into shipped() and so stays valid for the whole run.
const db::TableDef& defOf(const std::string& table) {
  for (const auto& t : shipped()) {
    if (t.def.name == table) return t.def;
  }
  throw Error("no template " + table);
}

// Compares by position and leaves table and index names out. That lets KONTEN in a client's year
// count as equal to the BEX_SK03 it was made from, while two swapped fields or two swapped indexes
// make a difference.
bool sameStructure(const db::TableDef& a, const db::TableDef& b) {
  if (a.fields.size() != b.fields.size() || a.indexes.size() != b.indexes.size()) return false;
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    const auto &x = a.fields[i], &y = b.fields[i];
    if (x.name != y.name || x.type != y.type || x.size != y.size || x.required != y.required ||
        x.displayFormat != y.displayFormat) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.indexes.size(); ++i) {
    if (a.indexes[i].fields != b.indexes[i].fields || a.indexes[i].primary != b.indexes[i].primary ||
        a.indexes[i].unique != b.indexes[i].unique) {
      return false;
    }
  }
  return true;
}

TEST(TemplateStructure, BothChartsAndBothRateTablesShareOneStructure) {
  // A client without a chart gets the SKR 03 structure, and later years copy by position.
  EXPECT_TRUE(sameStructure(defOf("BEX_SK03"), defOf("BEX_SK04")));
  // NewClientYear leans on this: it compares KONTEN and MWST with the SKR 03 definitions even when
  // SKR 04 was chosen.
  EXPECT_TRUE(sameStructure(defOf("MWSTSK03"), defOf("MWSTSK04")));
}

TEST(TemplateStructure, WidthsLeaveRoomForTheirContents) {
  // These are lower bounds, so a field may grow without touching the test. The 60 for
  // Kontobezeichnung and the 40 for the rate name are the same limits that K10 and M5 set for the
  // contents.
  const std::map<std::pair<std::string, std::string>, int> minimum = {{{"BEX_SK03", "Kontobezeichnung"}, 60},
                                                                      {{"BEX_SK03", "Bank_KontoNr"}, 34},
                                                                      {{"BEX_SK03", "Bankleitzahl"}, 11},
                                                                      {{"MWSTSK03", "Name"}, 40},
                                                                      {{"BU_JAHR", "Verzeichnis"}, 20},
                                                                      {{"MANDANT", "Verzeichnis"}, 250},
                                                                      {{"BUCHUNG", "Buchungstext"}, 60},
                                                                      {{"BUCH_TXT", "Buchungstext"}, 60},
                                                                      {{"BUCHUNG", "Offen"}, 10}};
  for (const auto& [where, size] : minimum) {
    for (const auto& f : defOf(where.first).fields) {
      if (f.name == where.second) {
        EXPECT_GE(f.size, size) << where.first << "." << where.second;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The report hierarchy.

struct Hierarchy {
  // Three levels, each row naming its parent by code. ART changes its meaning on the way: in
  // BILANZ it is the class that accounts carry in Ebene0, in KO_ART it is the code of a position.
  // KO_UART names its kind in KONTENART.
  Rows positions{"BILANZ"}, kinds{"KO_ART"}, subKinds{"KO_UART"};
  // The lookups here go from child to parent and return -1 for an unknown code. They can be
  // nested: -1 is no code in these tables, so an unknown start stays -1 up to the top.
  std::int64_t classOfPosition(std::int64_t code) const {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      if (positions.integer(i, "Bilanzpos") == code) return positions.integer(i, "ART");
    }
    return -1;
  }
  std::int64_t positionOfKind(std::int64_t code) const {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds.integer(i, "Kontenart") == code) return kinds.integer(i, "ART");
    }
    return -1;
  }
  std::int64_t kindOfSubKind(std::int64_t code) const {
    for (std::size_t i = 0; i < subKinds.size(); ++i) {
      if (subKinds.integer(i, "Unterordnung") == code) return subKinds.integer(i, "KONTENART");
    }
    return -1;
  }
  // Decides in K3 whether an account of this kind needs a sub-kind in Ebene3 or has to carry 9999
  // there.
  bool hasSubKinds(std::int64_t kind) const {
    for (std::size_t i = 0; i < subKinds.size(); ++i) {
      if (subKinds.integer(i, "KONTENART") == kind) return true;
    }
    return false;
  }
};

// The account nature as the evaluations compute it from the levels.
bool creditSide(std::int64_t e0, std::int64_t e1, std::int64_t e2) {
  // Classes 2 and 5 are credit side as a whole and 1, 3 and 4 debit side. Only class 0 needs the
  // lower levels, where revenue and expense sit next to each other.
  if (e0 == 2 || e0 == 5) return true;
  if (e0 != 0) return false;
  // Levels 0, 0, 1 (the sales account 8400) give true, levels 0, 0, 4 (goods bought on 3400) give
  // false. A new revenue kind has to be added here, or H5 reports its text.
  return (e1 == 0 && (e2 == 1 || e2 == 3 || e2 == 8)) || (e1 == 1 && e2 == 10);
}

using Violations = std::vector<std::string>;
// name becomes part of the test's name, so it may hold only letters, digits and underscores. An
// empty list from check means the rule holds.
struct HierarchyRule {
  std::string name;
  std::function<Violations(const Hierarchy&)> check;
};
void PrintTo(const HierarchyRule& r, std::ostream* os) { *os << r.name; }

// Codes unique within their table and never the "no choice" value.
Violations codesUnique(const Rows& rows, const std::string& field) {
  Violations v;
  std::set<std::int64_t> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto code = rows.integer(i, field);
    // insert reports false for a code already seen. An empty code reads as 0, so two rows without
    // a code show up as "twice: 0".
    if (!seen.insert(code).second) v.push_back(field + " twice: " + std::to_string(code));
    if (code == kUnused) v.push_back(field + " is 9999");
  }
  return v;
}

// Index 0..n-1 per parent in primary order, and the codes ascending with it.
Violations siblingsNumbered(const Rows& rows, const std::string& parent, const std::string& code) {
  Violations v;
  // Starting at -1 makes the first row look like a new parent and lets 0 pass as the first code.
  std::int64_t lastParent = -1, expected = 0, lastCode = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto p = rows.integer(i, parent);
    if (p < lastParent) v.push_back("rows not in primary order at " + std::to_string(rows.integer(i, code)));
    // A new parent starts its own numbering: parents 0, 0, 1 with Index 0, 1, 0 pass. With Index
    // 0, 2, 3 under one parent, both the 2 and the 3 are reported, because expected goes on
    // counting 1, 2.
    if (p != lastParent) expected = 0, lastCode = -1;
    if (rows.integer(i, "Index") != expected)
      v.push_back("Index gap at code " + std::to_string(rows.integer(i, code)));
    // Codes are compared only among siblings, since lastCode was reset for a new parent. An equal
    // code counts as not ascending.
    if (rows.integer(i, code) <= lastCode)
      v.push_back("code not ascending: " + std::to_string(rows.integer(i, code)));
    lastParent = p, lastCode = rows.integer(i, code), ++expected;
  }
  return v;
}

// Measures characters and not bytes, so an umlaut counts once. A text of exactly width characters
// passes; an empty one is a violation of its own.
Violations widthAtMost(const Rows& rows, const std::string& field, std::size_t width) {
  Violations v;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (characterCount(rows.text(i, field)) > width) v.push_back(rows.text(i, field));
    if (rows.text(i, field).empty()) v.push_back(field + " empty");
  }
  return v;
}

// Each entry becomes one HierarchyRules test. The lambdas capture nothing and see only the
// Hierarchy they are given, so rules can be added or reordered freely.
const std::vector<HierarchyRule> kHierarchyRules = {
    {"H1_CodesUniqueAndNot9999",
     [](const Hierarchy& h) {
       auto v = codesUnique(h.positions, "Bilanzpos");
       for (auto& s : codesUnique(h.kinds, "Kontenart")) v.push_back(s);
       for (auto& s : codesUnique(h.subKinds, "Unterordnung")) v.push_back(s);
       return v;
     }},
    {"H2_NoKindOrSubKindZero",
     [](const Hierarchy& h) {
       Violations v;
       // Here -1 is the wanted answer: it means that no row carries the code 0.
       if (h.positionOfKind(0) != -1) v.push_back("Kontenart 0");
       if (h.kindOfSubKind(0) != -1) v.push_back("Unterordnung 0");
       return v;
     }},
    {"H3_PositionsOnlyForClasses0To2",
     [](const Hierarchy& h) {
       Violations v;
       // Works in both directions: no position may belong to a class outside 0 to 2, and the
       // second loop makes sure that each of these three classes has at least one position. K1
       // takes from this that classes 3 to 5 have no positions.
       for (std::size_t i = 0; i < h.positions.size(); ++i) {
         const auto c = h.positions.integer(i, "ART");
         if (c < 0 || c > 2) v.push_back("ART " + std::to_string(c));
       }
       for (std::int64_t c = 0; c <= 2; ++c) {
         bool any = false;
         for (std::size_t i = 0; i < h.positions.size(); ++i) any |= h.positions.integer(i, "ART") == c;
         if (!any) v.push_back("no position for class " + std::to_string(c));
       }
       return v;
     }},
    {"H4_Positions0And1AreProfitAndLoss",
     [](const Hierarchy& h) {
       // creditSide names the positions 0 and 1 in its test for class 0. If they moved to another
       // class, that test would no longer fit the accounts below them.
       Violations v;
       if (h.classOfPosition(0) != 0) v.push_back("Bilanzpos 0");
       if (h.classOfPosition(1) != 0) v.push_back("Bilanzpos 1");
       return v;
     }},
    {"H5_RevenueKindsAreExactlyTheCreditSideOnes",
     [](const Hierarchy& h) {
       // A revenue kind that the nature rule reads as debit-side flips its sign, and
       // an expense kind read as credit-side does the same. Changes in stock and own
       // work capitalised belong to the output, beside the revenues. A sub-kind's
       // accounts carry its kind's code.
       Violations v;
       // Searches inside the text and ignores case, so the word may be the tail of a longer one,
       // as in "Umsatzerlöse". A new revenue kind with a different wording needs its word added
       // here.
       const std::regex revenue("erlöse|erträge|bestandsveränderungen|eigenleistungen", std::regex::icase);
       for (std::size_t i = 0; i < h.kinds.size(); ++i) {
         const auto position = h.kinds.integer(i, "ART");
         // Only profit and loss kinds are judged. A kind whose position does not exist gives -1
         // and is passed over here; ParentsExist reports it.
         if (h.classOfPosition(position) != 0) continue;
         const auto kind = h.kinds.integer(i, "Kontenart");
         const bool credit = creditSide(0, position, kind);
         const std::string text = h.kinds.text(i, "Art des Kontos");
         // One comparison covers both mistakes: a revenue text on the debit side and an expense
         // text on the credit side.
         if (credit != std::regex_search(text, revenue)) v.push_back(text);
         for (std::size_t s = 0; s < h.subKinds.size(); ++s) {
           const std::string subText = h.subKinds.text(s, "Unterordnungstext");
           // Sub-kinds are held to the side of their kind. Kind 3 is credit side, so the texts of
           // 55 and 56, which the core accounts use under it, must match the pattern too.
           if (h.subKinds.integer(s, "KONTENART") == kind && credit != std::regex_search(subText, revenue))
             v.push_back(subText);
         }
       }
       return v;
     }},
    {"H6_SalesImportKind1UnderPosition0",
     [](const Hierarchy& h) { return h.positionOfKind(1) == 0 ? Violations{} : Violations{"Kontenart 1"}; }},
    {"H7_OrderImportKind4IsAnExpense",
     [](const Hierarchy& h) {
       // An expense is class 0 on the debit side. The position is looked up first, as creditSide
       // needs it along with the kind.
       const auto p = h.positionOfKind(4);
       return h.classOfPosition(p) == 0 && !creditSide(0, p, 4) ? Violations{} : Violations{"Kontenart 4"};
     }},
    {"H8_CashAndBankKind17IsAnAsset",
     [](const Hierarchy& h) {
       // Two steps up: kind 17 gives its position, the position gives its class, and class 1 is
       // the assets. A missing kind ends as -1 and fails as well.
       return h.classOfPosition(h.positionOfKind(17)) == 1 ? Violations{} : Violations{"Kontenart 17"};
     }},
    {"H9_SubKind19IsAnAsset",
     [](const Hierarchy& h) {
       // Three steps up. With the levels of the receivables account 1400 this runs from sub-kind
       // 19 to kind 15, position 3 and class 1.
       return h.classOfPosition(h.positionOfKind(h.kindOfSubKind(19))) == 1 ? Violations{}
                                                                            : Violations{"Unterordnung 19"};
     }},
    {"H10_Kinds25And31AreLiabilitiesWithoutSubKinds",
     [](const Hierarchy& h) {
       Violations v;
       // Because neither kind has sub-kinds, K3 demands 9999 in Ebene3 of their accounts, which is
       // how the core account Verbindlichkeiten stands under kind 25.
       for (std::int64_t kind : {25, 31}) {
         if (h.classOfPosition(h.positionOfKind(kind)) != 2)
           v.push_back(std::to_string(kind) + " not a liability");
         if (h.hasSubKinds(kind)) v.push_back(std::to_string(kind) + " has sub-kinds");
       }
       return v;
     }},
    {"H11_IndexRunsWithoutGapsAmongSiblings",
     [](const Hierarchy& h) {
       // Each table is numbered within its own parent field, so the three calls differ in parent
       // and code. The lists are joined so that one run shows the gaps of all three.
       auto v = siblingsNumbered(h.positions, "ART", "Bilanzpos");
       for (auto& s : siblingsNumbered(h.kinds, "ART", "Kontenart")) v.push_back(s);
       for (auto& s : siblingsNumbered(h.subKinds, "KONTENART", "Unterordnung")) v.push_back(s);
       return v;
     }},
    {"H12_TextsFitTheStatementLines",
     [](const Hierarchy& h) {
       // The limit shrinks by two characters per level: 62 for a position, 60 for a kind, 58 for a
       // sub-kind.
       auto v = widthAtMost(h.positions, "Bilanztext", 62);
       for (auto& s : widthAtMost(h.kinds, "Art des Kontos", 60)) v.push_back(s);
       for (auto& s : widthAtMost(h.subKinds, "Unterordnungstext", 58)) v.push_back(s);
       return v;
     }},
    {"ParentsExist",
     [](const Hierarchy& h) {
       Violations v;
       // Needed beside the other rules, because some of them skip what has no parent: H5, for one,
       // ignores a kind whose position cannot be found.
       for (std::size_t i = 0; i < h.kinds.size(); ++i) {
         if (h.classOfPosition(h.kinds.integer(i, "ART")) == -1)
           v.push_back(h.kinds.text(i, "Art des Kontos"));
       }
       for (std::size_t i = 0; i < h.subKinds.size(); ++i) {
         if (h.positionOfKind(h.subKinds.integer(i, "KONTENART")) == -1) {
           v.push_back(h.subKinds.text(i, "Unterordnungstext"));
         }
       }
       return v;
     }},
};

class HierarchyRules : public testing::TestWithParam<HierarchyRule> {};

TEST_P(HierarchyRules, Hold) {
  const Hierarchy h;
  // On failure IsEmpty prints the list itself, so the texts the rule collected appear in the test
  // output.
  EXPECT_THAT(GetParam().check(h), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Templates, HierarchyRules, testing::ValuesIn(kHierarchyRules),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The charts and their rates.

struct Chart {
  std::string name;       // "SKR03"
  std::string accounts;   // template table of the chart
  std::string rates;      // its VAT rates
  std::set<int> classes;  // the first digits the standard chart uses for its general ledger
};

// Compared for equality in the size rule: an account 5000 would break SKR03, and so would the loss
// of its last account in the 9000s.
const Chart kSkr03{"SKR03", "BEX_SK03", "MWSTSK03", {0, 1, 2, 3, 4, 7, 8, 9}};
const Chart kSkr04{"SKR04", "BEX_SK04", "MWSTSK04", {0, 1, 2, 3, 4, 5, 6, 7, 9}};

// Boxes of the advance VAT return as its computation knows them: tax owed, tax
// deducted, and the bases of supplies and acquisitions.
const std::set<std::int64_t> kOutputTaxBoxes = {50, 86, 35, 36, 76, 80, 92, 93, 94, 65};
// K4 wants accounts with one of these boxes among the assets, as 1576 with box 66 is in class 1,
// and accounts with an output box among the liabilities.
const std::set<std::int64_t> kInputTaxBoxes = {66, 61, 62, 63, 64, 59, 39};
// Bases and not tax: isTaxAccount leaves them out, and K7 allows them only on accounts with rate
// key 0, such as 8125 with box 41.
const std::set<std::int64_t> kBaseBoxes = {41, 44, 49, 43, 48, 77, 91, 42, 71, 72, 78, 79};

struct ChartData {
  // chart is kept as a reference, so the Chart passed in must outlive this object; kSkr03 and
  // kSkr04 live as long as the program. The hierarchy takes no argument because both charts share
  // it.
  explicit ChartData(const Chart& c) : chart(c), accounts(c.accounts), rates(c.rates) {}
  const Chart& chart;
  Rows accounts, rates;
  Hierarchy h;

  // Builds the field name from the level, so e(i, 2) reads Ebene2. Levels run from 0 to 3; another
  // number ends in the "no field" error.
  std::int64_t e(std::size_t i, int level) const {
    return accounts.integer(i, "Ebene" + std::to_string(level));
  }
  // More than text for messages: K10 measures this string as the line printed in the statement.
  std::string label(std::size_t i) const {
    return std::to_string(accounts.integer(i, "Kontonummer")) + " " + accounts.text(i, "Kontobezeichnung");
  }
  std::set<std::int64_t> rateKeys() const {
    std::set<std::int64_t> keys;
    for (std::size_t r = 0; r < rates.size(); ++r) keys.insert(rates.integer(r, "MwSt_Satz"));
    return keys;
  }
  // Rates without a tax account hold 0 there. It is left out so that 0 does not pass for an
  // account number.
  std::set<std::int64_t> taxAccounts() const {
    std::set<std::int64_t> numbers;
    for (std::size_t r = 0; r < rates.size(); ++r) {
      if (rates.integer(r, "Steuerkonto") != 0) numbers.insert(rates.integer(r, "Steuerkonto"));
    }
    return numbers;
  }
  // Two ways to qualify: the account's own box or a rate that names it. 1776 meets both, with box
  // 50 and as Steuerkonto of the 19 % output rate.
  bool isTaxAccount(std::size_t i) const {
    const auto box = accounts.integer(i, "UST-POS");
    return kOutputTaxBoxes.count(box) || kInputTaxBoxes.count(box) ||
           taxAccounts().count(accounts.integer(i, "Kontonummer"));
  }
  // Returns a row number and not the account. Check for -1 before using it as an index, since it
  // would turn into a huge std::size_t.
  int findAccount(std::int64_t number) const {
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      if (accounts.integer(i, "Kontonummer") == number) return static_cast<int>(i);
    }
    return -1;
  }
  // The key of the rate with this percentage on this side ("USt" or "VSt"), -1 when none.
  std::int64_t rateKey(double percent, const std::string& side) const {
    // Comparing the floating-point value with == works because 19 and 7 are stored exactly. The
    // side is searched inside the name and the first match wins, so the order of the rate rows
    // matters if several names fit.
    for (std::size_t r = 0; r < rates.size(); ++r) {
      if (rates.number(r, "MwSt") == percent && rates.text(r, "Name").find(side) != std::string::npos) {
        return rates.integer(r, "MwSt_Satz");
      }
    }
    return -1;
  }
};

struct ChartRule {
  // As with HierarchyRule, the name goes into the test name and an empty result means the rule
  // holds.
  std::string name;
  std::function<Violations(const ChartData&)> check;
};

// Pairs one rule with one chart. The chart is a pointer because the case is copied around by gtest
// while ChartData needs the lasting original.
struct ChartRuleCase {
  const Chart* chart;
  ChartRule rule;
};
void PrintTo(const ChartRuleCase& c, std::ostream* os) { *os << c.chart->name << " " << c.rule.name; }

// Every rule here runs once per chart. Several rely on others for what they skip: K4 passes over a
// rate without an account, for example, and M3 reports it.
const std::vector<ChartRule> kChartRules = {
    {"Size_AtLeast300AccountsInEveryClassTheChartUses",
     [](const ChartData& d) {
       Violations v;
       if (d.accounts.size() < 300) v.push_back(std::to_string(d.accounts.size()) + " accounts");
       std::set<int> classes;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         const auto n = d.accounts.integer(i, "Kontonummer");
         // Leaves the debtor and creditor numbers out, which start at 10000. Dividing by 1000
         // gives the first digit of a four-digit number, so 8400 counts as class 8 and 420 as
         // class 0.
         if (n < 10000) classes.insert(static_cast<int>(n / 1000));
       }
       if (classes != d.chart.classes) v.push_back("classes differ");
       return v;
     }},
    {"K1_Ebene1IsAPositionOfTheClass",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         bool classHasPositions = false;
         for (std::size_t p = 0; p < d.h.positions.size(); ++p) {
           classHasPositions |= d.h.positions.integer(p, "ART") == d.e(i, 0);
         }
         // For 8400 class 0 has positions, so position 0 must belong to class 0. For 9000 class 3
         // has none, and only 9999 is right. An account in class 1 with 9999 fails, as that is no
         // position.
         const bool ok =
             classHasPositions ? d.h.classOfPosition(d.e(i, 1)) == d.e(i, 0) : d.e(i, 1) == kUnused;
         if (!ok) v.push_back(d.label(i));
       }
       return v;
     }},
    {"K2_Ebene2IsAKindOfThePosition",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         bool positionHasKinds = false;
         for (std::size_t k = 0; k < d.h.kinds.size(); ++k) {
           // An unused level has no children, so 9999 in Ebene1 leads to 9999 in Ebene2 as well.
           positionHasKinds |= d.e(i, 1) != kUnused && d.h.kinds.integer(k, "ART") == d.e(i, 1);
         }
         const bool ok = positionHasKinds ? d.h.positionOfKind(d.e(i, 2)) == d.e(i, 1) : d.e(i, 2) == kUnused;
         if (!ok) v.push_back(d.label(i));
       }
       return v;
     }},
    {"K3_Ebene3IsASubKindOfTheKind",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         const bool kindHasSubKinds = d.e(i, 2) != kUnused && d.h.hasSubKinds(d.e(i, 2));
         // Kind 15 has sub-kinds, so 1400 must name one of them and carries 19. Kind 17 has none,
         // so the cash account 1000 carries 9999.
         const bool ok = kindHasSubKinds ? d.h.kindOfSubKind(d.e(i, 3)) == d.e(i, 2) : d.e(i, 3) == kUnused;
         if (!ok) v.push_back(d.label(i));
       }
       return v;
     }},
    {"K4_OutputTaxIsLiabilityInputTaxIsAsset",
     [](const ChartData& d) {
       // The box sign comes from the nature of the tax account.
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         // Looks at the account's own box first; the second loop comes from the rates and so also
         // covers tax accounts whose box is missing.
         const auto box = d.accounts.integer(i, "UST-POS");
         if (kOutputTaxBoxes.count(box) && d.e(i, 0) != 2) v.push_back(d.label(i));
         if (kInputTaxBoxes.count(box) && d.e(i, 0) != 1) v.push_back(d.label(i));
       }
       for (std::size_t r = 0; r < d.rates.size(); ++r) {
         const int i = d.findAccount(d.rates.integer(r, "Steuerkonto"));
         // The row for key 0 has no tax account and is passed over here. A rate that should have
         // one and does not is reported by M3.
         if (i < 0) continue;
         // A name that holds both USt and VSt counts as input tax, so its tax account has to be an
         // asset. Only a name with USt alone asks for a liability.
         const bool output = d.rates.text(r, "Name").find("USt") != std::string::npos &&
                             d.rates.text(r, "Name").find("VSt") == std::string::npos;
         if (d.e(i, 0) != (output ? 2 : 1)) v.push_back(d.rates.text(r, "Name"));
       }
       return v;
     }},
    {"K5_DebtorsCreditorsAndUnassignedHaveNoLevels",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         // From class 3 on there is nothing to choose below the class, so all three lower levels
         // have to be 9999.
         if (d.e(i, 0) >= 3 && (d.e(i, 1) != kUnused || d.e(i, 2) != kUnused || d.e(i, 3) != kUnused)) {
           v.push_back(d.label(i));
         }
         if (d.e(i, 0) < 0 || d.e(i, 0) > 5) v.push_back(d.label(i));
         const auto n = d.accounts.integer(i, "Kontonummer");
         // Numbers from 70000 must be class 5 and those from 10000 class 4. Below that, expected
         // is the account's own class, so the first comparison cannot fail; the second condition
         // is what keeps classes 4 and 5 away from the general ledger.
         const std::int64_t expected = n >= 70000 ? 5 : n >= 10000 ? 4 : d.e(i, 0);
         if (d.e(i, 0) != expected || (n < 10000 && d.e(i, 0) >= 4)) v.push_back(d.label(i) + ": class");
       }
       return v;
     }},
    {"K6_RateKeysFollowTheAccount",
     [](const ChartData& d) {
       // The account's own key decides which side of a posting carries the tax.
       Violations v;
       // Finds the percentage standing before the tax word. "Umsatzsteuer 19 %" does not match, so
       // the tax account itself goes on to the check for key 0 below.
       const std::regex named("(19|7) % (USt|Vorsteuer)");
       const auto keys = d.rateKeys();
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         const auto key = d.accounts.integer(i, "Steuersatz");
         const std::string name = d.accounts.text(i, "Kontobezeichnung");
         // An empty key reads as 0 and passes, as M1 guarantees a rate with key 0.
         if (!keys.count(key)) v.push_back(d.label(i) + ": unknown key");
         std::smatch m;
         if (std::regex_search(name, m, named)) {
           // Account names say "Vorsteuer" where the rate names say "VSt", so the word is
           // translated before the lookup. For "19 % USt" this asks for the 19 % output rate,
           // which is key 1.
           const auto wanted = d.rateKey(std::stod(m[1].str()), m[2].str() == "USt" ? "USt" : "VSt");
           if (key != wanted) v.push_back(d.label(i) + ": key of its rate expected");
           // The name has settled the key, so the general checks below are not applied to this
           // account.
           continue;
         }
         // Classes 1 to 5 are balance sheet, carry-forward and personal accounts. They and the tax
         // accounts take no rate, so a key other than 0 is an error.
         const bool balanceOrPersonal = d.e(i, 0) != 0;
         if ((balanceOrPersonal || d.isTaxAccount(i)) && key != 0)
           v.push_back(d.label(i) + ": key 0 expected");
         const bool inputTaxKey = key != 0 && (key == d.rateKey(19, "VSt") || key == d.rateKey(7, "VSt"));
         // Revenue without a percentage in its name may carry 0 or an output key; only the two
         // input tax keys are refused.
         if (d.e(i, 0) == 0 && creditSide(0, d.e(i, 1), d.e(i, 2)) && inputTaxKey) {
           v.push_back(d.label(i) + ": revenue with input tax");
         }
       }
       return v;
     }},
    {"K7_BoxesAreOnesTheReturnKnows",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         const auto box = d.accounts.integer(i, "UST-POS");
         // 0 stands for an account that appears in no box, which is the case for most of the core
         // accounts further down.
         if (box == 0) continue;
         if (!kOutputTaxBoxes.count(box) && !kInputTaxBoxes.count(box) && !kBaseBoxes.count(box)) {
           v.push_back(d.label(i) + ": box " + std::to_string(box));
         }
         // A taxable revenue account gets its box through its tax account.
         if (kBaseBoxes.count(box) && d.accounts.integer(i, "Steuersatz") != 0) v.push_back(d.label(i));
       }
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         const std::string name = d.accounts.text(i, "Kontobezeichnung");
         // rfind at position 0 is a test for "starts with". Kind 1 is sales revenue, so a tax-free
         // sale without a base box is reported, while the same word further back in a name does
         // not count.
         const bool taxFreeSupply = d.e(i, 2) == 1 && name.rfind("Steuerfrei", 0) == 0;
         if (taxFreeSupply && !kBaseBoxes.count(d.accounts.integer(i, "UST-POS"))) v.push_back(d.label(i));
       }
       for (std::size_t r = 0; r < d.rates.size(); ++r) {
         const int i = d.findAccount(d.rates.integer(r, "Steuerkonto"));
         // The box stands in two tables, once at the rate and once at its tax account, and both
         // must agree: 1776 has box 50 in BEX_SK03 and so must its rate in MWSTSK03.
         if (i >= 0 && d.accounts.integer(i, "UST-POS") != d.rates.integer(r, "UST-Pos")) {
           v.push_back(d.rates.text(r, "Name") + ": box of its tax account");
         }
       }
       return v;
     }},
    {"K8_SeedsForImportsAndCashBook",
     [](const ChartData& d) {
       Violations v;
       // Pairs of level and code. {0, 4} asks for at least one account with Ebene0 = 4, {2, 17}
       // for one with kind 17; one account is enough for each pair.
       const std::vector<std::pair<int, std::int64_t>> wanted = {{0, 4}, {0, 5}, {2, 17}, {2, 1}, {2, 4}};
       for (const auto& [level, code] : wanted) {
         bool any = false;
         for (std::size_t i = 0; i < d.accounts.size(); ++i) any |= d.e(i, level) == code;
         if (!any) v.push_back("Ebene" + std::to_string(level) + "=" + std::to_string(code));
       }
       return v;
     }},
    {"K9_WorkFieldsEmpty",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         // The numbers may be empty or 0, since both read as 0. The bank fields must be really
         // empty, which parseValue gives for an empty cell.
         if (d.accounts.number(i, "Anfangsbestand") != 0 || d.accounts.integer(i, "Adresse") != 0 ||
             d.accounts.integer(i, "UST Automatik") != 0 || !d.accounts.isEmpty(i, "Bank") ||
             !d.accounts.isEmpty(i, "Bankleitzahl") || !d.accounts.isEmpty(i, "Bank_KontoNr")) {
           v.push_back(d.label(i));
         }
       }
       return v;
     }},
    {"K10_NamesFitFieldAndStatementLine",
     [](const ChartData& d) {
       Violations v;
       for (std::size_t i = 0; i < d.accounts.size(); ++i) {
         const std::string name = d.accounts.text(i, "Kontobezeichnung");
         const auto n = d.accounts.integer(i, "Kontonummer");
         if (name.empty() || characterCount(name) > 60) v.push_back(d.label(i));
         // The number and a blank are part of the line. A four-digit number takes five characters
         // and leaves 50 for the name, so this limit is tighter than the 60 of the field.
         if (characterCount(d.label(i)) > 55) v.push_back(d.label(i) + ": statement line cut");
         // 9999 is refused as an account number because it already means "no choice" in the
         // levels.
         if (n <= 0 || n == kUnused) v.push_back(d.label(i) + ": number");
         if (name.find("16 %") != std::string::npos || name.find("16%") != std::string::npos) {
           v.push_back(d.label(i) + ": former rate");
         }
       }
       return v;
     }},
    {"H13_EveryHierarchyRowHasAccounts",
     [](const ChartData& d) {
       // Each row prints a heading; one no account uses would stand there with 0.00.
       // Kind 31 carries the period result instead of accounts.
       Violations v;
       // Looks for one account with this code at the given level: 2 for the kinds, 3 for the
       // sub-kinds.
       auto used = [&](int level, std::int64_t code) {
         for (std::size_t i = 0; i < d.accounts.size(); ++i) {
           if (d.e(i, level) == code) return true;
         }
         return false;
       };
       for (std::size_t k = 0; k < d.h.kinds.size(); ++k) {
         const auto kind = d.h.kinds.integer(k, "Kontenart");
         // Kind 31 needs no such exception among the sub-kinds below, because H10 makes sure it
         // has none.
         if (kind != 31 && !used(2, kind)) v.push_back(d.h.kinds.text(k, "Art des Kontos"));
       }
       for (std::size_t s = 0; s < d.h.subKinds.size(); ++s) {
         if (!used(3, d.h.subKinds.integer(s, "Unterordnung")))
           v.push_back(d.h.subKinds.text(s, "Unterordnungstext"));
       }
       return v;
     }},
    {"M1_KeyZeroIsTheFirstRowWithoutTax",
     [](const ChartData& d) {
       Violations v;
       // The size is asked first; with no rows at all the || stops there and integer(0, ...) does
       // not throw. Row 0 is the first line after the header, so moving that line breaks the rule.
       if (d.rates.size() == 0 || d.rates.integer(0, "MwSt_Satz") != 0 || d.rates.number(0, "MwSt") != 0 ||
           d.rates.integer(0, "Steuerkonto") != 0 || d.rates.integer(0, "CB_Index") != 0) {
         v.push_back("row 0");
       }
       return v;
     }},
    {"M2_OutputAndInputRowPerPercentage",
     [](const ChartData& d) {
       Violations v;
       for (double percent : {19.0, 7.0}) {
         // K6 finds its expected keys through the same rateKey, so a missing row would also make
         // it report every account named after that rate.
         if (d.rateKey(percent, "USt") < 0) v.push_back(std::to_string(percent) + " USt");
         if (d.rateKey(percent, "VSt") < 0) v.push_back(std::to_string(percent) + " VSt");
       }
       return v;
     }},
    {"M3_TaxAccountsUniqueAndInThePairedChart",
     [](const ChartData& d) {
       Violations v;
       std::set<std::int64_t> seen;
       for (std::size_t r = 0; r < d.rates.size(); ++r) {
         const auto account = d.rates.integer(r, "Steuerkonto");
         // Key 0 has no tax account, which M1 checks.
         if (d.rates.integer(r, "MwSt_Satz") == 0) continue;
         // An account of 0 is reported without going into seen. When two rates share an account,
         // the second one is named.
         if (account == 0 || !seen.insert(account).second) v.push_back(d.rates.text(r, "Name"));
         const int i = d.findAccount(account);
         // An account that is not in this chart gets box 0, and i is not used as an index then.
         // This also catches a rate table that names accounts of the other chart.
         const auto box = i < 0 ? 0 : d.accounts.integer(static_cast<std::size_t>(i), "UST-POS");
         if (i < 0 || (!kOutputTaxBoxes.count(box) && !kInputTaxBoxes.count(box))) {
           v.push_back(d.rates.text(r, "Name") + ": no tax account of this chart");
         }
       }
       return v;
     }},
    {"M4_ComboIndexIsPlaceInKeyOrder",
     [](const ChartData& d) {
       Violations v;
       std::int64_t lastKey = -1;
       for (std::size_t r = 0; r < d.rates.size(); ++r) {
         // The row number counts from 0, so key 0 has CB_Index 0 and the next key 1. Keys may have
         // gaps but must rise from row to row; a new rate in the middle means renumbering the rows
         // after it.
         if (d.rates.integer(r, "CB_Index") != static_cast<std::int64_t>(r) ||
             d.rates.integer(r, "MwSt_Satz") <= lastKey) {
           v.push_back(d.rates.text(r, "Name"));
         }
         lastKey = d.rates.integer(r, "MwSt_Satz");
       }
       return v;
     }},
    {"M5_NamesUniqueShortAndNamingTheSide",
     [](const ChartData& d) {
       Violations v;
       std::set<std::string> seen;
       for (std::size_t r = 0; r < d.rates.size(); ++r) {
         const std::string name = d.rates.text(r, "Name");
         if (!seen.insert(name).second || characterCount(name) > 40) v.push_back(name);
         // Holds for the untaxed rows too, so the name of key 0 has to mention a side as well.
         if (name.find("USt") == std::string::npos && name.find("VSt") == std::string::npos)
           v.push_back(name);
         const bool taxed = d.rates.number(r, "MwSt") > 0;
         // For MwSt 19 the left side is "19 % ". In "19 % USt" the percent sign is at 3, so the
         // first five characters are compared and fit. Without a percent sign, npos + 2 wraps
         // round to 1 and a single character cannot match.
         if (taxed && std::to_string(static_cast<int>(d.rates.number(r, "MwSt"))) + " % " !=
                          name.substr(0, name.find('%') + 2)) {
           v.push_back(name + ": percentage differs from MwSt");
         }
       }
       return v;
     }},
};

// Seventeen rules for two charts give 34 cases. Each case holds its own copy of the rule and a
// pointer to the chart.
std::vector<ChartRuleCase> allChartRuleCases() {
  std::vector<ChartRuleCase> cases;
  for (const Chart* chart : {&kSkr03, &kSkr04}) {
    for (const auto& rule : kChartRules) cases.push_back({chart, rule});
  }
  return cases;
}

class ChartRules : public testing::TestWithParam<ChartRuleCase> {};

TEST_P(ChartRules, Hold) {
  const ChartData d(*GetParam().chart);
  EXPECT_THAT(GetParam().rule.check(d), testing::IsEmpty());
}

// Chart and rule together make the name unique, as in SKR03_K9_WorkFieldsEmpty.
INSTANTIATE_TEST_SUITE_P(Templates, ChartRules, testing::ValuesIn(allChartRuleCases()), [](const auto& info) {
  return info.param.chart->name + "_" + info.param.rule.name;
});

// The accounts every evaluation and import relies on, with their classification.
struct CoreAccount {
  std::string purpose;
  // The two charts number the same account differently, while levels, rate and box below apply to
  // both.
  std::int64_t skr03, skr04;
  std::int64_t e0, e1, e2, e3;
  std::string rate;  // name of the rate whose key the account carries; "" for key 0
  // 0 when the account has no box of its own.
  std::int64_t box;
};
void PrintTo(const CoreAccount& c, std::ostream* os) { *os << c.purpose; }

class CoreAccounts : public testing::TestWithParam<CoreAccount> {};

TEST_P(CoreAccounts, StandWithTheirClassification) {
  const auto& c = GetParam();
  for (const Chart* chart : {&kSkr03, &kSkr04}) {
    const ChartData d(*chart);
    // The chart is recognised by its address, which works because the loop runs over pointers to
    // the two constants.
    const int i = d.findAccount(chart == &kSkr03 ? c.skr03 : c.skr04);
    // Ends the whole test: if the account is missing in SKR03, SKR04 is not looked at in this run.
    ASSERT_GE(i, 0) << chart->name << " " << c.purpose;
    const auto row = static_cast<std::size_t>(i);
    // Compared as one list, so a failure prints all four levels side by side.
    EXPECT_EQ((std::vector<std::int64_t>{d.e(row, 0), d.e(row, 1), d.e(row, 2), d.e(row, 3)}),
              (std::vector<std::int64_t>{c.e0, c.e1, c.e2, c.e3}))
        << d.label(row);
    std::string rate;
    for (std::size_t r = 0; r < d.rates.size(); ++r) {
      // The second half keeps rate empty for key 0. Row 0 of the rates has a name too, and without
      // the check it would be compared with the "" of the case.
      if (d.rates.integer(r, "MwSt_Satz") == d.accounts.integer(row, "Steuersatz") &&
          d.accounts.integer(row, "Steuersatz")) {
        rate = d.rates.text(r, "Name");
      }
    }
    EXPECT_EQ(rate, c.rate) << d.label(row);
    EXPECT_EQ(d.accounts.integer(row, "UST-POS"), c.box) << d.label(row);
  }
}

// Reads as purpose, the two numbers, four levels, rate and box. Erloese19 has box 0 although it is
// taxed, because the box comes from its tax account; the tax-free 8125 carries box 41 itself.
INSTANTIATE_TEST_SUITE_P(
    Templates, CoreAccounts,
    testing::Values(CoreAccount{"Kasse", 1000, 1600, 1, 3, 17, kUnused, "", 0},
                    CoreAccount{"Bank", 1200, 1800, 1, 3, 17, kUnused, "", 0},
                    CoreAccount{"Forderungen", 1400, 1200, 1, 3, 15, 19, "", 0},
                    CoreAccount{"Vorsteuer7", 1571, 1401, 1, 3, 15, 20, "", 66},
                    CoreAccount{"Vorsteuer19", 1576, 1406, 1, 3, 15, 20, "", 66},
                    CoreAccount{"Einfuhrumsatzsteuer", 1588, 1433, 1, 3, 15, 20, "", 62},
                    CoreAccount{"Bueroeinrichtung", 420, 650, 1, 2, 41, kUnused, "", 0},
                    CoreAccount{"GezeichnetesKapital", 800, 2900, 2, 5, 20, kUnused, "", 0},
                    CoreAccount{"Privatentnahmen", 1800, 2100, 2, 5, 23, kUnused, "", 0},
                    CoreAccount{"Privateinlagen", 1890, 2180, 2, 5, 23, kUnused, "", 0},
                    CoreAccount{"Kreditinstitute", 630, 3150, 2, 7, 24, kUnused, "", 0},
                    CoreAccount{"Verbindlichkeiten", 1600, 3300, 2, 7, 25, kUnused, "", 0},
                    CoreAccount{"Umsatzsteuer7", 1771, 3801, 2, 7, 26, kUnused, "", 86},
                    CoreAccount{"Umsatzsteuer19", 1776, 3806, 2, 7, 26, kUnused, "", 50},
                    CoreAccount{"UStVorauszahlungen", 1780, 3820, 2, 7, 26, kUnused, "", 0},
                    CoreAccount{"Erloese19", 8400, 4400, 0, 0, 1, kUnused, "19 % USt", 0},
                    CoreAccount{"Erloese7", 8300, 4300, 0, 0, 1, kUnused, "7 % USt", 0},
                    CoreAccount{"InnergemeinschaftlicheLieferung", 8125, 4125, 0, 0, 1, kUnused, "", 41},
                    CoreAccount{"Ausfuhr", 8120, 4120, 0, 0, 1, kUnused, "", 43},
                    CoreAccount{"SteuerfreiOhneVorsteuerabzug", 8100, 4100, 0, 0, 1, kUnused, "", 48},
                    CoreAccount{"SonstigeErtraege", 2700, 4830, 0, 0, 3, 56, "", 0},
                    CoreAccount{"Bestandsveraenderungen", 8980, 4800, 0, 0, 3, 55, "", 0},
                    CoreAccount{"Wareneingang19", 3400, 5400, 0, 0, 4, kUnused, "19 % VSt", 0},
                    CoreAccount{"Wareneingang7", 3300, 5300, 0, 0, 4, kUnused, "7 % VSt", 0},
                    CoreAccount{"Gehaelter", 4120, 6020, 0, 0, 5, kUnused, "", 0},
                    CoreAccount{"Miete", 4210, 6310, 0, 0, 7, 50, "", 0},
                    CoreAccount{"Buerobedarf", 4930, 6815, 0, 0, 7, 54, "19 % VSt", 0},
                    CoreAccount{"Zinsertraege", 2650, 7100, 0, 0, 8, kUnused, "", 0},
                    CoreAccount{"Zinsaufwendungen", 2100, 7300, 0, 0, 9, kUnused, "", 0},
                    CoreAccount{"SaldenvortragSachkonten", 9000, 9000, 3, kUnused, kUnused, kUnused, "", 0},
                    CoreAccount{"SaldenvortragDebitoren", 9008, 9008, 3, kUnused, kUnused, kUnused, "", 0},
                    CoreAccount{"SaldenvortragKreditoren", 9009, 9009, 3, kUnused, kUnused, kUnused, "", 0},
                    CoreAccount{"Debitor", 10000, 10000, 4, kUnused, kUnused, kUnused, "", 0},
                    CoreAccount{"Kreditor", 70000, 70000, 5, kUnused, kUnused, kUnused, "", 0}),
    [](const auto& info) { return info.param.purpose; });

TEST(TemplateRows, ClientYearAndPostingTemplatesShipEmpty) {
  // readRows gives no rows both for a table without a file and for a file that holds only its
  // header, so either form passes.
  for (const std::string table : {"MANDANT", "BU_JAHR", "ADRESSEN", "BUCH_TXT", "BUCHUNG"}) {
    EXPECT_EQ(Rows(table).size(), 0u) << table;
  }
}

// ---------------------------------------------------------------------------
// Installing into the program directory.

class TempDir {
 public:
  TempDir() {
    // The process id keeps test programs running side by side apart, the counter several
    // directories within one of them.
    m_path = fs::temp_directory_path() /
             ("bex_templates_test_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
    // Process ids are used again, so a directory left by an earlier run may still be there and
    // would make the tables look installed.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  // Declare a TempDir before the tables and queries that work in it: objects go in reverse order,
  // so these are closed before their files are deleted.
  ~TempDir() { fs::remove_all(m_path); }
  std::string path() const { return m_path.string(); }
  // Makes the directory and its parents, so "vodi/MAN1/2026" works in one call; calling it again
  // for a directory that exists does no harm.
  std::string sub(const std::string& name) const {
    fs::create_directories(m_path / name);
    return (m_path / name).string();
  }

 private:
  fs::path m_path;
  static inline int s_counter = 0;
};

// Opens a query of its own, so it counts what is stored and not what another open table shows.
int rowCount(const std::string& dir, const std::string& table) {
  db::Query q(dir);
  q.setSql("SELECT * FROM " + table);
  q.open();
  return q.recordCount();
}

std::vector<std::string> templateNames() {
  std::vector<std::string> names;
  for (const auto& t : shipped()) names.push_back(t.def.name);
  return names;
}

TEST(InstallTemplates, BuildsEveryTableWithItsStructureAndRows) {
  TempDir program;
  installTemplates(program.path(), dataDirectory());
  for (const auto& t : shipped()) {
    ASSERT_TRUE(db::tableExists(program.path(), t.def.name)) << t.def.name;
    // The structure is read back from the database, so this covers field types, sizes, required
    // flags, display formats and indexes as they were stored.
    EXPECT_TRUE(sameStructure(db::readTableDef(program.path(), t.def.name), t.def)) << t.def.name;
    EXPECT_EQ(rowCount(program.path(), t.def.name), static_cast<int>(t.rows.size())) << t.def.name;
  }
  // Two samples of the contents, one per chart, as the comparison above counts rows without
  // looking into them. The name with .DB reaches the same table as the one without.
  db::Table accounts(program.path(), "BEX_SK04.DB");
  accounts.open();
  ASSERT_TRUE(accounts.findKey(std::int64_t{3806}));
  EXPECT_EQ(accounts.fieldByName("Kontobezeichnung").asText(), "Umsatzsteuer 19 %");
  EXPECT_EQ(accounts.fieldByName("UST-POS").asInteger(), 50);
  db::Table rates(program.path(), "MWSTSK03.DB");
  rates.open();
  ASSERT_TRUE(rates.findKey(std::int64_t{1}));
  EXPECT_DOUBLE_EQ(rates.fieldByName("MwSt").asFloat(), 19.0);
  EXPECT_EQ(rates.fieldByName("Steuerkonto").asInteger(), 1776);
}

TEST(InstallTemplates, LeavesExistingTablesAsTheyAreAndAddsMissingOnes) {
  TempDir program;
  installTemplates(program.path(), dataDirectory());
  {
    // The inner block ends the table object's life before the second install begins.
    db::Table accounts(program.path(), "BEX_SK03");
    accounts.open();
    ASSERT_TRUE(accounts.findKey(std::int64_t{1000}));
    accounts.edit();
    // Stands for a change made by the user: if the second install filled the table again, the
    // shipped name would be back.
    accounts.fieldByName("Kontobezeichnung").setText("Hauptkasse");
    accounts.post();
  }
  // Gives the second install something to do, so that the test covers a directory where some
  // tables exist and one is missing.
  db::dropTable(program.path(), "BILANZ");

  installTemplates(program.path(), dataDirectory());

  db::Table accounts(program.path(), "BEX_SK03");
  accounts.open();
  ASSERT_TRUE(accounts.findKey(std::int64_t{1000}));
  EXPECT_EQ(accounts.fieldByName("Kontobezeichnung").asText(), "Hauptkasse");
  EXPECT_EQ(rowCount(program.path(), "BILANZ"), static_cast<int>(Rows("BILANZ").size()));
}

// A program database that is there but empty or damaged holds the client list
// that was lost: it is refused, never seeded anew as if it were a first start.
TEST(InstallTemplates, AnEmptyOrDamagedProgramDatabaseIsRefusedAndLeftAsItIs) {
  // Two cases: a file of 0 bytes, and one that starts like an SQLite file and goes on with 200
  // letters, 215 bytes in all.
  for (const std::string& bytes : {std::string(), std::string("SQLite format 3") + std::string(200, 'x')}) {
    SCOPED_TRACE(bytes.size());
    TempDir program;
    // The message names the resolved path, and the temporary directory may be reached through a
    // symbolic link.
    const std::string file = fs::canonical(program.path()).string() + "/bex-vodi.sqlite";
    { std::ofstream(file, std::ios::binary) << bytes; }
    expectRefusal([&] { installTemplates(program.path(), dataDirectory()); },
                  "Die Datenbank " + file +
                      " ist beschädigt. Spielen Sie die letzte Datensicherung dieser Datei "
                      "zurück; bis dahin wird in die Datei nichts geschrieben.");
    // The size is the sign that nothing was written: a seeded database would be larger than either
    // of these files.
    EXPECT_EQ(fs::file_size(file), bytes.size());
  }
}

// A copy of the shipped text with one file changed, to show what bad text does.
struct BrokenText {
  std::string name;
  std::string file;  // in templates/
  std::string find;  // text to replace (first occurrence)
  std::string replace;
  std::string message;  // with %f for the file's path
};
void PrintTo(const BrokenText& c, std::ostream* os) { *os << c.name; }

class InstallBrokenText : public testing::TestWithParam<BrokenText> {};

TEST_P(InstallBrokenText, RefusesWithItsMessageAndWritesNothing) {
  const auto& c = GetParam();
  // Two directories, so the broken text and the database it must not reach are kept apart.
  TempDir data, program;
  fs::copy(fs::path(dataDirectory()) / "templates", fs::path(data.path()) / "templates");
  const fs::path file = fs::path(data.path()) / "templates" / c.file;
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::string content = text.str();
  const auto at = content.find(c.find);
  // Stops with a clear failure when the shipped text has changed and the phrase is gone; replace
  // would otherwise throw std::out_of_range.
  ASSERT_NE(at, std::string::npos);
  content.replace(at, c.find.size(), c.replace);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the install reads the file.
  std::ofstream(file, std::ios::trunc) << content;

  std::string message = c.message;
  // The path differs from run to run and can only be put in now. It is built from the same parts
  // as in readRows and so matches the message letter by letter.
  message.replace(message.find("%f"), 2, file.string());
  expectRefusal([&] { installTemplates(program.path(), data.path()); }, message);
  // Looks at all templates and not only the broken one, as the rows of every missing table are
  // read before the first is created.
  for (const auto& name : templateNames()) EXPECT_FALSE(db::tableExists(program.path(), name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, InstallBrokenText,
    testing::Values(
        BrokenText{"NumberNotANumber", "BEX_SK04.csv", "70000;Sammelkonto Kreditoren;0;0;0;5",
                   "70000;Sammelkonto Kreditoren;0;X;0;5",
                   "Die Vorlage %f ist fehlerhaft (Zeile 431): 'X' passt nicht in das Feld 'UST-POS'"},
        BrokenText{
            "TextTooLong", "KO_UART.csv", "Raumkosten",
            "Raumkosten und noch sehr viel mehr Text, der nicht mehr in das Feld passt",
            "Die Vorlage %f ist fehlerhaft (Zeile 4): 'Raumkosten und noch sehr viel mehr Text, der nicht "
            "mehr in das Feld passt' ist länger als 58 Zeichen (Feld 'Unterordnungstext')"},
        BrokenText{"FieldsInAnotherOrder", "MWSTSK03.csv", "MwSt_Satz;Name", "Name;MwSt_Satz",
                   "Die Vorlage %f ist fehlerhaft (Zeile 1): die erste Zeile muss die Felder nennen: "
                   "MwSt_Satz;Name;MwSt;UST-Pos;Steuerkonto;CB_Index"},
        BrokenText{"ValueMissing", "BILANZ.csv", "2;8;D. Rechnungsabgrenzungsposten;3", "2;8;3",
                   "Die Vorlage %f ist fehlerhaft (Zeile 10): 4 Werte erwartet, 3 gefunden"},
        BrokenText{"RequiredEmpty", "MWSTSK04.csv", "1;19 % USt;19;", "1;19 % USt;;",
                   "Die Vorlage %f ist fehlerhaft (Zeile 3): Feld 'MwSt' muß einen Wert haben"},
        BrokenText{"UnknownType", "schema.csv", "BUCHUNG;field;Offen;Text;20", "BUCHUNG;field;Offen;Memo;20",
                   "Die Vorlage %f ist fehlerhaft (Zeile 111): unbekannter Feldtyp 'Memo'"}),
    [](const auto& info) { return info.param.name; });

TEST(InstallTemplates, ARowTheEngineRefusesLeavesNoTableBehind) {
  // The text is fine line by line, but two accounts share a number; the tables
  // written before the refusal go too.
  TempDir data, program;
  fs::copy(fs::path(dataDirectory()) / "templates", fs::path(data.path()) / "templates");
  const fs::path file = fs::path(data.path()) / "templates" / "BEX_SK03.csv";
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::string content = text.str();
  // Only the four digits are replaced, so "1010;Nebenkasse 1" becomes a second account 1000.
  // Reading accepts this because it checks each line by itself; the primary index refuses it.
  content.replace(content.find("1010;Nebenkasse 1"), 4, "1000");
  std::ofstream(file, std::ios::trunc) << content;

  // The first part up to the colon comes from the catch in installTemplates, the rest is the
  // engine's own message.
  expectRefusal([&] { installTemplates(program.path(), data.path()); },
                "Die Vorlagetabelle BEX_SK03 kann nicht angelegt werden: Schlüsselverletzung: In der Tabelle "
                "'BEX_SK03' gibt es schon einen Datensatz mit diesem Schlüssel.");
  for (const auto& name : templateNames()) EXPECT_FALSE(db::tableExists(program.path(), name)) << name;
}

TEST(InstallTemplates, SiblingsComeBackInTheirIndexOrder) {
  // The editor takes a row's Index as its place in the list the engine returns.
  TempDir program;
  installTemplates(program.path(), dataDirectory());
  for (const auto& [table, parent] : std::vector<std::pair<std::string, std::string>>{
           {"BILANZ", "ART"}, {"KO_ART", "ART"}, {"KO_UART", "KONTENART"}}) {
    std::set<std::int64_t> parents;
    const Rows rows(table);
    for (std::size_t i = 0; i < rows.size(); ++i) parents.insert(rows.integer(i, parent));
    for (const auto p : parents) {
      db::Query q(program.path());
      // There is no ORDER BY on purpose of the check: what counts is the order in which the engine
      // returns the rows by itself. The parent and Index form the primary key of all three tables.
      q.setSql("SELECT * FROM " + table + " WHERE " + parent + "=" + std::to_string(p));
      q.open();
      int expected = 0;
      for (q.first(); !q.eof(); q.next())
        EXPECT_EQ(q.fieldByName("Index").asInteger(), expected++) << table << " " << p;
      // Without this a query that returns nothing would pass, as the loop would compare nothing.
      EXPECT_GT(expected, 0);
    }
  }
}

TEST(InstallTemplates, AcceptsTextSavedWithAByteOrderMark) {
  TempDir data, program;
  fs::copy(fs::path(dataDirectory()) / "templates", fs::path(data.path()) / "templates");
  const fs::path file = fs::path(data.path()) / "templates" / "MWSTSK03.csv";
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // If the mark stayed in the text, the first line would start with three more bytes and no longer
  // equal the expected header.
  std::ofstream(file, std::ios::trunc) << "\xEF\xBB\xBF" << text.str();

  installTemplates(program.path(), data.path());
  EXPECT_EQ(rowCount(program.path(), "MWSTSK03"), static_cast<int>(Rows("MWSTSK03").size()));
}

TEST(InstallTemplates, MissingSchemaIsReported) {
  TempDir data, program;
  // The data directory is empty here. A missing schema is an error, whereas a missing row file
  // only means a table without rows.
  expectRefusal([&] { installTemplates(program.path(), data.path()); },
                "Die Vorlage " + (fs::path(data.path()) / "templates" / "schema.csv").string() + " fehlt.");
}

// ---------------------------------------------------------------------------
// A new client's first year, built from the templates as the client assistant does.

// The table helpers the client assistant uses, addressed by directory and file name.
void createLike(const std::string& from, const std::string& source, const std::string& to,
                const std::string& dest) {
  // Takes over the structure only; the year tests expect 0 rows in tables made this way.
  app::CreateTableLike(from + "/" + source, to + "/" + dest);
}

void copyTable(const std::string& from, const std::string& source, const std::string& to,
               const std::string& dest) {
  // Takes over structure and rows, as the comparison of both with the template shows for the
  // copied tables.
  app::CopyTable(from + "/" + source, to + "/" + dest);
}

// Choice 1 takes SKR 03 and 2 takes SKR 04. Every other number gives an account table and a rate
// table without rows.
void buildYear(const std::string& program, const std::string& year, int chartChoice) {
  if (chartChoice == 1 || chartChoice == 2) {
    const std::string chart = chartChoice == 1 ? "03" : "04";
    copyTable(program, "BEX_SK" + chart + ".DB", year, "KONTEN.DB");
    copyTable(program, "MWSTSK" + chart + ".DB", year, "MWST.DB");
  } else {
    createLike(program, "BEX_SK03.DB", year, "KONTEN.DB");
    createLike(program, "MWSTSK03.DB", year, "MWST.DB");
  }
  for (const std::string table : {"KO_ART.DB", "KO_UART.DB", "BILANZ.DB", "ADRESSEN.DB"}) {
    copyTable(program, table, year, table);
  }
  createLike(program, "BUCH_TXT.DB", year, "BUCH_TXT.DB");
  // The journal, the batch, the posting templates and the split rows all get the structure of
  // BUCHUNG, so a field added there reaches all four in a new year.
  for (const std::string table : {"BUCHUNG.DB", "STAPEL.DB", "MACRO.DB", "SPLITT.DB"}) {
    createLike(program, "BUCHUNG.DB", year, table);
  }
}

struct ChartChoice {
  std::string name;
  // Passed on to buildYear: 1 and 2 pick a chart, and 0 is used here for none.
  int choice;
  std::string accounts;  // template whose rows KONTEN gets; "" for none
  // Template whose rows MWST gets; "" for none.
  std::string rates;
  std::int64_t standardRateTaxAccount;  // Steuerkonto of the 19 % output rate; 0 when no rates
};
void PrintTo(const ChartChoice& c, std::ostream* os) { *os << c.name; }

class NewClientYear : public testing::TestWithParam<ChartChoice> {};

TEST_P(NewClientYear, GetsTheTemplatesOfItsChartChoice) {
  const auto& c = GetParam();
  TempDir root;
  const std::string program = root.sub("vodi");
  installTemplates(program, dataDirectory());
  // Makes MAN1 on the way, the client's directory that gets its own empty list of years in the
  // next line.
  const std::string year = root.sub("vodi/MAN1/2026");
  createLike(program, "Bu_Jahr.DB", root.sub("vodi/MAN1"), "Bu_Jahr.DB");

  buildYear(program, year, c.choice);

  EXPECT_EQ(rowCount(year, "KONTEN"), c.accounts.empty() ? 0 : static_cast<int>(Rows(c.accounts).size()));
  EXPECT_EQ(rowCount(year, "MWST"), c.rates.empty() ? 0 : static_cast<int>(Rows(c.rates).size()));
  // Compared with SKR 03 for every choice. This holds for SKR 04 because both charts share one
  // structure, and without a chart because the empty table is made from SKR 03.
  EXPECT_TRUE(sameStructure(db::readTableDef(year, "KONTEN"), defOf("BEX_SK03")));
  EXPECT_TRUE(sameStructure(db::readTableDef(year, "MWST"), defOf("MWSTSK03")));
  for (const std::string table : {"KO_ART", "KO_UART", "BILANZ", "ADRESSEN"}) {
    EXPECT_EQ(rowCount(year, table), static_cast<int>(Rows(table).size())) << table;
    EXPECT_TRUE(sameStructure(db::readTableDef(year, table), defOf(table))) << table;
  }
  for (const std::string table : {"BUCH_TXT", "BUCHUNG", "STAPEL", "MACRO", "SPLITT"}) {
    EXPECT_EQ(rowCount(year, table), 0) << table;
  }
  for (const std::string table : {"STAPEL", "MACRO", "SPLITT"}) {
    EXPECT_TRUE(sameStructure(db::readTableDef(year, table), db::readTableDef(year, "BUCHUNG"))) << table;
  }

  db::Query rate(year);
  // Key 1 is the 19 % output rate in both charts, so one query serves all cases.
  rate.setSql("SELECT Steuerkonto FROM MWST WHERE MwSt_Satz=1");
  rate.open();
  // Without a chart MWST is empty and the expected value is 0; isEmpty is asked first so that no
  // field is read from an empty result.
  EXPECT_EQ(rate.isEmpty() ? 0 : rate.field(0).asInteger(), c.standardRateTaxAccount);
  if (c.standardRateTaxAccount != 0) {
    db::Query account(year);
    // UST-POS needs the quotes, because SQL would read the hyphen as a minus sign.
    account.setSql("SELECT Ebene0, \"UST-POS\" FROM KONTEN WHERE Kontonummer=?");
    account.setParams({std::int64_t{c.standardRateTaxAccount}});
    account.open();
    ASSERT_FALSE(account.isEmpty());
    // Follows the link from the rate to its account within the year's own tables: 1776 or 3806
    // must be a liability with box 50.
    EXPECT_EQ(account.field(0).asInteger(), 2);
    EXPECT_EQ(account.field(1).asInteger(), 50);
  }
}

// The last number is the tax account of the chosen chart. With SKR 04 a wrong pairing of accounts
// and rates would give 1776 in place of 3806.
INSTANTIATE_TEST_SUITE_P(Templates, NewClientYear,
                         testing::Values(ChartChoice{"NoChart", 0, "", "", 0},
                                         ChartChoice{"Skr03", 1, "BEX_SK03", "MWSTSK03", 1776},
                                         ChartChoice{"Skr04", 2, "BEX_SK04", "MWSTSK04", 3806}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bex::masterdata
