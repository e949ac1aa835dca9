/*
 * Keeps the running numbers in memory and in CONTROLL.NUM in step by merging to the larger value
 * before storing. handOutNumber merges, turns the counter into text, advances it and stores;
 * noteGivenNumber stores only when a given number reaches the counter. Both store through
 * WriteCounters, which merges once more itself. With networkMode 0 the file is left alone and the
 * counters live in memory only.
 */
#include "orderdata/number_counters.h"

#include <array>

#include "orderdata/number_text.h"
#include "orderdata/record_fields.h"
#include "orderdata/record_file.h"

namespace bex::merx {
namespace {
constexpr char kCounterFile[] = "CONTROLL.NUM";
constexpr std::size_t kCounterRecord = 8;
}  // namespace

// Kinds 0 to 2 map to values[3] to values[5]. Kind 3 lies outside the array, so it is neither
// merged nor stored.
double* NumberCounters::orderCounter(std::uint8_t kind) {
  if (kind <= 2) return &values[kFirstOrderCounter + kind];
  if (kind == 3) return &orderKind3;
  return nullptr;
}

void ReadCounters(NumberCounters& counters, const std::string& dataPath, int networkMode) {
  if (networkMode == 0) return;
  RecordFile file;
  if (!file.open(dataPath, kCounterFile, kCounterRecord)) return;
  std::array<std::uint8_t, kCounterRecord> rec{};
  for (std::size_t k = 0; k < counters.values.size(); ++k) {
    // The first record that cannot be read ends the merge; the counters from there on keep their
    // memory values.
    if (!file.read(static_cast<std::int64_t>(k), rec)) return;
    const double stored = getF64(rec, 0);
    if (stored > counters.values[k]) counters.values[k] = stored;  // NaN never wins
  }
}

bool WriteCounters(NumberCounters& counters, const std::string& dataPath, int networkMode) {
  if (networkMode == 0) return true;
  // Without this merge, a higher number stored by another workstation would be overwritten with a
  // lower one.
  ReadCounters(counters, dataPath, networkMode);
  RecordFile file;
  if (!file.open(dataPath, kCounterFile, kCounterRecord)) return false;
  std::array<std::uint8_t, kCounterRecord> rec{};
  for (std::size_t k = 0; k < counters.values.size(); ++k) {
    putF64(rec, 0, counters.values[k]);
    // A short file grows record by record, so every write lands at most at its end.
    if (!file.write(static_cast<std::int64_t>(k), rec)) return false;
  }
  return true;
}

std::string handOutNumber(NumberCounters& counters, double& counter, std::size_t fieldWidth,
                          const std::string& dataPath, int networkMode) {
  // counter may refer to an element of counters.values, so the merge has to come before its text
  // is formed.
  ReadCounters(counters, dataPath, networkMode);
  std::string text = NumberText(counter);
  if (text.size() > fieldWidth) text.resize(fieldWidth);
  counter = counter + 1;
  WriteCounters(counters, dataPath, networkMode);
  return text;
}

bool noteGivenNumber(NumberCounters& counters, double& counter, double value, const std::string& dataPath,
                     int networkMode) {
  // Written as a negated >= so that a NaN is turned away too.
  if (!(value >= counter)) return false;
  counter = value + 1;
  WriteCounters(counters, dataPath, networkMode);
  return true;
}

}  // namespace bex::merx
