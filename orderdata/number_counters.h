#pragma once
// The running numbers of customers, articles, stock records and orders, shared
// between workstations through CONTROLL.NUM: ten 8-byte reals, record k holding
// counter k; records 3, 4 and 5 are the order counters of order kinds 0, 1, 2.
// Merging always keeps the larger value, so a number once handed out anywhere
// is never handed out again by counting.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bex::merx {

inline constexpr int kCustomerCounter = 0;
inline constexpr int kArticleCounter = 1;
inline constexpr int kStockCounter = 2;
inline constexpr int kFirstOrderCounter = 3;

struct NumberCounters {
  std::array<double, 10> values{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  double orderKind3 = 1;  // kind 3 has a counter in memory only

  // The counter of an order kind; nullptr above kind 3.
  double* orderCounter(std::uint8_t kind);
};

// Merges the stored counters into memory; a short or unreadable file merges
// what it holds. Does nothing when networkMode is 0.
void ReadCounters(NumberCounters& counters, const std::string& dataPath, int networkMode);
// Merges, then stores all ten. False when the write failed (memory keeps its values).
bool WriteCounters(NumberCounters& counters, const std::string& dataPath, int networkMode);

// A number for an empty number field: the merged counter as text (cut to
// fieldWidth), the counter advanced and stored.
std::string handOutNumber(NumberCounters& counters, double& counter, std::size_t fieldWidth,
                          const std::string& dataPath, int networkMode);
// A number given by the user: at or above the counter, the counter moves past
// it and is stored; below, nothing happens. True when the counter moved.
bool noteGivenNumber(NumberCounters& counters, double& counter, double value, const std::string& dataPath,
                     int networkMode);

}  // namespace bex::merx
