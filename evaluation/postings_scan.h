#pragma once
// The body of scanPostings (postings.h), inline so that a million rows cost one
// call each, not two.
#include <cstdint>

#include "app/progress.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace bex::evaluation {
namespace detail {
struct PostingFields {
  explicit PostingFields(db::Dataset& postings);
  PostingRow read() const;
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
