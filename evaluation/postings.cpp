/*
 * Opens a period's postings and prepares the fields through which scanPostings reads them.
 * openPeriodPostings builds the statement and opens the query; PostingFields then looks up the
 * columns once per walk and decides whether rows can be read straight from the engine or must go
 * through the field objects. A column that PostingFields looks up therefore has to stay in the
 * shorter column list too.
 */
#include "evaluation/postings.h"

#include <array>

#include "platform/base/error.h"
#include "platform/db/number_text.h"
#include "platform/db/query.h"
#include "platform/intl/regional_settings.h"

namespace bex::evaluation {
namespace detail {
// The field pointers are borrowed from postings, which must be open already and outlive this
// object.
PostingFields::PostingFields(db::Dataset& postings)
    : soll(&postings.fieldByName("Soll")),
      haben(&postings.fieldByName("Haben")),
      ustSoll(&postings.fieldByName("USTSollKonto")),
      ustHaben(&postings.fieldByName("USTHabenKonto")),
      brutto(&postings.fieldByName("Brutto")),
      netto(&postings.fieldByName("Netto")),
      ustBetrag(&postings.fieldByName("USTBetrag")),
      buchungsnummer(&postings.fieldByName("Buchungsnummer")) {
  // Dates and automatic numbers count as integers here.
  auto isInteger = [](const db::Field* f) {
    const db::FieldType t = f->type();
    return t == db::FieldType::Integer || t == db::FieldType::Date || t == db::FieldType::AutoIncrement;
  };
  auto isFloat = [](const db::Field* f) {
    return f->type() == db::FieldType::Float || f->type() == db::FieldType::Money;
  };
  // Null for a dataset that is no Query, which leaves streamed null and sends read() through
  // readFields.
  auto* query = dynamic_cast<db::Query*>(&postings);
  // read() takes one path for the whole row, so a single column of another type rules out direct
  // reading for all eight.
  if (query && isInteger(soll) && isInteger(haben) && isInteger(ustSoll) && isInteger(ustHaben) && isFloat(brutto) &&
      isFloat(netto) && isFloat(ustBetrag) && isFloat(buchungsnummer))
    streamed = query;
}

ScannedPosting PostingFields::readFields() const {
  ScannedPosting p;
  p.Soll = soll->asInteger();
  p.Haben = haben->asInteger();
  p.USTSollKonto = ustSoll->asInteger();
  p.USTHabenKonto = ustHaben->asInteger();
  p.Brutto = brutto->asFloat();
  p.Netto = netto->asFloat();
  p.USTBetrag = ustBetrag->asFloat();
  p.Buchungsnummer = buchungsnummer->asFloat();
  return p;
}
}  // namespace detail

std::string documentNumberText(double buchungsnummer) {
  return db::formatPlainNumber(buchungsnummer, intl::settings().decimalSeparator);
}

void openPeriodPostings(db::Query& query, const std::string& dataDir, const std::optional<PeriodRange>& range,
                        std::string_view orderField, PostingColumns columns) {
  // A column name cannot be bound as a parameter and goes into the SQL as text, so only these
  // exact spellings are let through.
  static constexpr std::array<std::string_view, 13> kPostingFields = {
      "BuchNr", "Buchungsnummer", "Datum",         "Buchungstext",  "Soll",      "Haben",       "MwSt",
      "Brutto", "Netto",          "USTSollKonto", "USTHabenKonto", "USTBetrag", "Splittnummer"};
  std::string sql = columns == PostingColumns::All
                        ? "SELECT * FROM Buchung"
                        : "SELECT BuchNr, Buchungsnummer, Soll, Haben, Brutto, Netto, USTSollKonto, USTHabenKonto,"
                          " USTBetrag FROM Buchung";
  // January 1997 appends " WHERE Datum BETWEEN 729025 AND 729055".
  if (range) sql.append(" ").append(PeriodWhere(*range, PeriodPrefix::Where));
  if (!orderField.empty()) {
    bool known = false;
    for (std::string_view f : kPostingFields) known = known || f == orderField;
    // Thrown before the query is touched, so a query that was open stays as it was.
    if (!known) throw Error("Unbekanntes Sortierfeld '" + std::string(orderField) + "'.");
    sql.append(" ORDER BY ").append(orderField);
    if (orderField == "Buchungstext") sql.append(" COLLATE GERMAN");  // names in German order
  }
  // Closed first, since the caller may pass a query still open on another period.
  query.close();
  query.setDirectory(dataDir);
  query.setSql(sql);
  // Only a run reads these: the rows stream past once instead of being held.
  query.setForwardOnly(columns == PostingColumns::Evaluated);
  query.open();
}
}  // namespace bex::evaluation
