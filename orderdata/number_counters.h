#pragma once
// The running numbers of customers, articles, stock records and orders, shared
// between workstations through CONTROLL.NUM: ten 8-byte reals, record k holding
// counter k; records 3, 4 and 5 are the order counters of order kinds 0, 1, 2.
// Merging always keeps the larger value, so a number once handed out anywhere
// is never handed out again by counting. A stored value that no counting can
// go on from (NaN, infinite, 2^53 or more, where adding 1 changes nothing)
// never wins: it marks its counter damaged, no number is handed out from it,
// and it is written back as it was, until the file is mended.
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
  // As the last merge found the file: record k damaged, and its stored bytes.
  std::array<bool, 10> damaged{};
  std::array<double, 10> storedDamage{};
  bool fileRefused = false;  // not a regular file: nothing was read

  // The counter of an order kind; nullptr above kind 3.
  double* orderCounter(std::uint8_t kind);
  // True when counter is one of values whose record the last merge found damaged.
  bool isDamaged(const double& counter) const;
};

// Merges the stored counters into memory; a short or unreadable file merges
// what it holds. Something else than a regular file under the name (a link)
// is not read and marks every counter damaged. Does nothing when networkMode
// is 0.
void ReadCounters(NumberCounters& counters, const std::string& dataPath, int networkMode);
// Merges, then stores all ten. False when the write failed (memory keeps its values).
bool WriteCounters(NumberCounters& counters, const std::string& dataPath, int networkMode);

// A number for an empty number field: the merged counter as text, the counter
// advanced and stored. nullopt, with nothing changed, when the counter is
// damaged or its text would not be its exact value within fieldWidth: every
// number after it would repeat it, so the save that asks must be refused.
// lastFileError then tells why (ERANGE for the value, the open's error for a
// file that is not a regular one).
std::optional<std::string> handOutNumber(NumberCounters& counters, double& counter, std::size_t fieldWidth,
                                         const std::string& dataPath, int networkMode);
// The counter's text when it names the counter's exact value within
// fieldWidth; nullopt when not (not finite, 2^53 or more, rounded or cut).
std::optional<std::string> exactNumberText(double counter, std::size_t fieldWidth);

// A number given by the user: at or above the counter, the counter moves past
// it and is stored; below, nothing happens. A number too large to count past
// (not finite, 2^53 or more) leaves the counter too. True when the counter moved.
bool noteGivenNumber(NumberCounters& counters, double& counter, double value, const std::string& dataPath,
                     int networkMode);

}  // namespace bex::merx
