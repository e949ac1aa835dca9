#pragma once
// The chart of accounts held in memory for one run: a year's postings look
// their accounts up a million times, the chart is read once.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace bex::db {
class Table;
}

namespace bex::evaluation {
struct AccountEntry {
  std::int32_t number = 0;  // Kontonummer
  bool creditSide = false;  // CreditSideByLevels of its levels
  std::int32_t ustPos = 0;  // UST-POS, the VAT box of its turnover (0: none)
  double stored = 0;        // Anfangsbestand as read
  double balance = 0;       // what a balance run accumulates for it
};

class AccountIndex {
 public:
  // Reads every row of the open accounts table in its order; leaves the cursor on
  // the first row. Throws bex::Error when a needed field is missing.
  explicit AccountIndex(db::Table& accounts);

  // nullptr when the chart has no such account.
  AccountEntry* find(std::int32_t number) {
    const auto it = m_positions.find(number);
    return it == m_positions.end() ? nullptr : &m_entries[it->second];
  }
  // In the table's order.
  std::vector<AccountEntry>& entries() { return m_entries; }

 private:
  std::vector<AccountEntry> m_entries;
  std::unordered_map<std::int32_t, std::size_t> m_positions;
};
}  // namespace bex::evaluation
