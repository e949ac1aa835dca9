#include "posting/numbering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/numbers.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "posting/posting_row.h"
#include "posting/posting_sql.h"

namespace bex::posting {
namespace {
inline constexpr const char* kNumbersUsedUp = "Es ist keine weitere Nummer mehr frei.";

// Column name of the current row of query as StrToIntLoose reads its text: a
// whole number within 32 bits, else (empty, a fraction, too large) 0.
std::int32_t wholeNumber(const db::Query& query, const char* name) {
  const db::Value& v = query.fieldByName(name).value();
  double x = 0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) x = static_cast<double>(*i);
  else if (const auto* d = std::get_if<double>(&v)) x = *d;
  else if (const auto* text = std::get_if<std::string>(&v)) return bex::app::StrToIntLoose(*text);
  if (!(x == std::trunc(x)) || x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(x);
}

std::int32_t maximum(db::Query& query, const char* column, std::string_view table) {
  RunLookupQuery(query, std::string("SELECT MAX(") + column + ") As Summe FROM " + quotedTable(table));
  const std::int32_t value = wholeNumber(query, "Summe");
  query.close();
  return value;
}

// Adding 1 to the largest value would be signed overflow, so it throws instead.
std::int32_t plusOne(std::int32_t maximum) {
  if (maximum == std::numeric_limits<std::int32_t>::max()) throw Error(kNumbersUsedUp);
  return maximum + 1;
}
}  // namespace

void RunLookupQuery(db::Query& query, const std::string& statement) {
  query.close();
  query.setSql(statement);
  query.open();
}

std::int32_t NextBuchNr(db::Query& query, std::string_view table) { return plusOne(maximum(query, "BuchNr", table)); }

std::int32_t NextDocumentNumber(db::Query& query) {
  // Both maxima in one statement, each read from its table's index on the number.
  static const std::string statement = "SELECT (SELECT MAX(Buchungsnummer) FROM " + quotedTable(kBatchTable) +
                                       ") As Summe, (SELECT MAX(Buchungsnummer) FROM " + quotedTable(kJournalTable) +
                                       ") As Summe2";
  RunLookupQuery(query, statement);
  const std::int32_t batch = wholeNumber(query, "Summe");
  const std::int32_t journal = wholeNumber(query, "Summe2");
  query.close();
  // Imported negative numbers must not hand out 0 or below, which the check would replace again.
  return std::max<std::int32_t>(1, plusOne(std::max(batch, journal)));
}

std::int32_t NextMacroNumber(db::Query& query) { return plusOne(maximum(query, "Buchungsnummer", "MACRO")); }

}  // namespace bex::posting
