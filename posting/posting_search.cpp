/*
 * Turns a table, a field and a search text into a SELECT with at most one bound parameter, and
 * runs it on the caller's query. Table and field names go into the SQL text itself, so the table
 * is checked against a fixed list and the field name comes from an enum.
 */
#include "posting/posting_search.h"

#include <cerrno>
#include <cstdlib>

#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/db/day_number.h"
#include "platform/db/query.h"
#include "platform/intl/regional_settings.h"

namespace bex::posting {
namespace {
// Matched exactly, case included: "BUCHUNG" is not accepted here.
constexpr std::string_view kSearchTables[] = {"Buchung", "Stapel", "MACRO"};

const char* fieldName(SearchField f) {
  switch (f) {
    case SearchField::Datum: return "Datum";
    case SearchField::Buchungsnummer: return "Buchungsnummer";
    case SearchField::Soll: return "Soll";
    case SearchField::Haben: return "Haben";
    case SearchField::Buchungstext: return "Buchungstext";
  }
  return "Buchungstext";
}

// The whole trimmed text as a number (a decimal comma allowed where fractions are), else empty.
db::Value numberOf(const std::string& text, bool whole) {
  std::string t = app::TrimStr(text);
  if (t.empty()) return {};
  if (!whole)
    for (char& c : t)
      if (c == ',') c = '.';
  const char* begin = t.c_str();
  char* end = nullptr;
  // The conversions set errno on overflow but do not clear it, so a leftover error would reject a
  // good number.
  errno = 0;
  if (whole) {
    const long long v = std::strtoll(begin, &end, 10);
    // "1200.5" stops at the point and gives an empty value; it is not searched as 1200.
    if (errno != 0 || *end != '\0' || end == begin) return {};
    return db::Value{static_cast<std::int64_t>(v)};
  }
  const double v = std::strtod(begin, &end);
  if (errno != 0 || *end != '\0' || end == begin) return {};
  return db::Value{v};
}
}  // namespace

bool IsSearchTable(std::string_view table) {
  for (std::string_view t : kSearchTables)
    if (t == table) return true;
  return false;
}

SearchStatement PostingSearchStatement(std::string_view table, SearchField field, const std::string& text) {
  if (!IsSearchTable(table)) throw Error("Unbekannte Buchungstabelle '" + std::string(table) + "'");
  SearchStatement s;
  s.sql = "SELECT * FROM " + std::string(table);
  const std::string trimmed = app::TrimStr(text);
  if (field == SearchField::Datum && !trimmed.empty()) {
    const auto date = intl::parseDate(trimmed);
    if (!date) throw Error("'" + text + "' ist kein gültiges Datum");
    s.sql += " WHERE Datum = ?";
    s.params.push_back(db::Value{std::int64_t{db::toDayNumber(*date)}});
    return s;
  }
  // The untrimmed text decides here: a single blank in a number field is bound as an empty value
  // and finds nothing, and in Buchungstext it is itself the pattern.
  if (text.empty() || (field == SearchField::Datum)) return s;
  s.sql += std::string(" WHERE ") + fieldName(field);
  if (field == SearchField::Buchungstext) {
    s.sql += " LIKE ?";
    s.params.push_back(db::Value{text});
  } else {
    s.sql += " = ?";
    s.params.push_back(numberOf(text, field != SearchField::Buchungsnummer));
  }
  return s;
}

SearchStatement RunPostingSearch(db::Query& query, std::string_view table, SearchField field, const std::string& text) {
  // Closed first, so a statement that cannot be built leaves no old result open.
  query.close();
  SearchStatement s = PostingSearchStatement(table, field, text);
  query.setSql(s.sql);
  query.setParams(s.params);
  query.open();
  return s;
}

}  // namespace bex::posting
