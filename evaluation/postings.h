#pragma once
// The journal as the evaluations read it: a period's postings opened for a
// form, and the one walk over them that every run makes. The walk is the only
// place that knows how rows come out of the engine, so a faster read changes
// here and nowhere else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "evaluation/period.h"

namespace bex::db {
class Dataset;
class Query;
}  // namespace bex::db

namespace bex::app {
class ProgressScope;
}

namespace bex::evaluation {
// A posting as an evaluation's scan reads it: the fields of its row that
// balances and boxes read; empty fields are 0.
struct ScannedPosting {
  std::int32_t Soll = 0;
  std::int32_t Haben = 0;
  std::int32_t USTSollKonto = 0;
  std::int32_t USTHabenKonto = 0;
  double Brutto = 0;
  double Netto = 0;
  double USTBetrag = 0;
  double Buchungsnummer = 0;
};

// What a posting books on the account of each side: Netto where that side
// carries a tax account, else Brutto; the tax account of that side gets USTBetrag.
inline double debitAmount(const ScannedPosting& p) { return p.USTSollKonto > 0 ? p.Netto : p.Brutto; }
inline double creditAmount(const ScannedPosting& p) { return p.USTHabenKonto > 0 ? p.Netto : p.Brutto; }

// The document number as the journal shows it (decimal, no grouping).
std::string documentNumberText(double buchungsnummer);

// Every field of the posting row, or only those balances and boxes read (a
// query that feeds nothing but a run, read forward once: a year's rows are
// neither copied nor held).
enum class PostingColumns { All, Evaluated };

// Opens "SELECT * FROM Buchung" of dataDir, restricted to the days of the range
// (both included; none = the whole year) and ordered by orderField, one of the
// posting fields (empty: the primary key). The condition is built from the two
// day numbers alone. Throws bex::Error for an unknown order field and with the
// engine's message when BUCHUNG cannot be read.
void openPeriodPostings(db::Query& query, const std::string& dataDir, const std::optional<PeriodRange>& range,
                        std::string_view orderField = {}, PostingColumns columns = PostingColumns::All);

// Walks the open postings from the first on and hands each to `each`; after
// each posting the gauge moves to count * 100 / record count and pending
// messages run. Stops at the end or as soon as the progress reports a cancel,
// before the next posting. True when every posting was read.
template <typename Each>
bool scanPostings(db::Dataset& postings, app::ProgressScope& progress, Each&& each);
}  // namespace bex::evaluation

#include "evaluation/postings_scan.h"
