#pragma once
// The body of scanPostings (postings.h), inline so that a million rows cost one
// call each, not two.
#include <cstdint>

#include "app/progress.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace bex::evaluation {
namespace detail {
struct PostingFields {
  explicit PostingFields(db::Dataset& postings);
  ScannedPosting read() const {
    if (!streamed) return readFields();
    ScannedPosting p;
    p.Soll = static_cast<std::int32_t>(streamed->integerAt(soll->index()));
    p.Haben = static_cast<std::int32_t>(streamed->integerAt(haben->index()));
    p.USTSollKonto = static_cast<std::int32_t>(streamed->integerAt(ustSoll->index()));
    p.USTHabenKonto = static_cast<std::int32_t>(streamed->integerAt(ustHaben->index()));
    p.Brutto = streamed->floatAt(brutto->index());
    p.Netto = streamed->floatAt(netto->index());
    p.USTBetrag = streamed->floatAt(ustBetrag->index());
    p.Buchungsnummer = streamed->floatAt(buchungsnummer->index());
    return p;
  }
  ScannedPosting readFields() const;
  // A query whose posting columns are of the journal's own types: read straight from the engine.
  db::Query* streamed = nullptr;
  db::Field* soll;
  db::Field* haben;
  db::Field* ustSoll;
  db::Field* ustHaben;
  db::Field* brutto;
  db::Field* netto;
  db::Field* ustBetrag;
  db::Field* buchungsnummer;
};
}  // namespace detail

template <typename Each>
bool scanPostings(db::Dataset& postings, app::ProgressScope& progress, Each&& each) {
  const detail::PostingFields fields(postings);
  const std::int64_t total = postings.recordCount();
  std::int64_t count = 0;
  for (postings.first(); !postings.eof();) {
    each(fields.read());
    postings.next();
    ++count;
    if (progress.advance(static_cast<int>(count * 100 / total))) break;
  }
  // A cancel noticed after the last posting cost nothing: the run is whole.
  return postings.eof();
}
}  // namespace bex::evaluation
