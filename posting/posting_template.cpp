/*
 * Builds a new row from a template and two numbers given by the caller; tax accounts, tax amount
 * and other uncopied fields keep their defaults.
 */
#include "posting/posting_template.h"

namespace bex::posting {
TPostingRow RowFromTemplate(const TPostingRow& templ, std::int32_t buchNr, std::int32_t documentNumber) {
  TPostingRow row;
  row.BuchNr = buchNr;
  row.Datum = templ.Datum;
  row.Buchungstext = templ.Buchungstext;
  row.Soll = templ.Soll;
  row.Haben = templ.Haben;
  row.MwSt = templ.MwSt;
  row.Brutto = templ.Brutto;
  row.Netto = templ.Netto;
  row.Buchungsnummer = documentNumber;
  return row;
}
}  // namespace bex::posting
