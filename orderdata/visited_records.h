#pragma once
// The records a chain walk has passed, so that it stops at the first record
// that comes round again: a damaged file may link its chain in a circle.
// Short chains, the rule, are kept in a short list; a long one gets one bit
// per record of its file, so that the memory stays bounded (2 MB at the most
// records a file may hold) however long the walk.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "orderdata/record_file.h"

namespace bex::merx {

class VisitedRecords {
 public:
  // True when record r was passed before, and for a record outside
  // 0..records() (the walk cannot go on there). records: the number of the
  // file's records, asked for once the chain grows long.
  template <class Records>
  bool seen(std::int64_t r, Records&& records) {
    if (m_bits.empty()) {
      if (std::find(m_few.begin(), m_few.end(), r) != m_few.end()) return true;
      if (m_few.size() < kFew) {
        m_few.push_back(r);
        return false;
      }
      const std::int64_t n = std::clamp<std::int64_t>(records(), 0, kMaxRecords) + 1;
      m_bits.assign(static_cast<std::size_t>(n), false);
      for (std::int64_t v : m_few)
        if (v >= 0 && v < n) m_bits[static_cast<std::size_t>(v)] = true;
    }
    if (r < 0 || r >= static_cast<std::int64_t>(m_bits.size())) return true;
    if (m_bits[static_cast<std::size_t>(r)]) return true;
    m_bits[static_cast<std::size_t>(r)] = true;
    return false;
  }

 private:
  static constexpr std::size_t kFew = 64;
  std::vector<std::int64_t> m_few;
  std::vector<bool> m_bits;
};

}  // namespace bex::merx
