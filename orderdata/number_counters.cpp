/*
 * Keeps running numbers in memory and in a shared file in step, so that workstations do not give
 * out the same number by counting. ReadCounters raises memory to the stored values, WriteCounters
 * merges that way first and then stores, and the two number functions advance a counter and store
 * it. The counter they receive is a reference into the same NumberCounters, so the merge inside
 * them changes it too.
 */
#include "orderdata/number_counters.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "orderdata/merx_number_text.h"
#include "orderdata/record_fields.h"
#include "orderdata/record_file.h"

namespace bex::merx {
namespace {
constexpr char kCounterFile[] = "CONTROLL.NUM";
constexpr std::size_t kCounterRecord = 8;
// From 2^53 on, adding 1 to a double may change nothing.
constexpr double kCountingLimit = 9007199254740992.0;

bool countable(double v) { return std::isfinite(v) && std::fabs(v) < kCountingLimit; }

}  // namespace

// A cut or rounded text would be handed out again.
std::optional<std::string> exactNumberText(double counter, std::size_t fieldWidth) {
  if (!countable(counter)) return std::nullopt;
  std::string text = NumberText(counter);
  double back = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
  // The text must be consumed whole and read back as the same value. 2^53 - 1 passes countable,
  // but its text is rounded, so it is refused here.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || back != counter || text.size() > fieldWidth)
    return std::nullopt;
  return text;
}

// Compares addresses, not values: a copy of a damaged counter is not recognised. orderKind3 lies
// outside values and so is never damaged.
bool NumberCounters::isDamaged(const double& counter) const {
  for (std::size_t k = 0; k < values.size(); ++k)
    if (&values[k] == &counter) return damaged[k];
  return false;
}

double* NumberCounters::orderCounter(std::uint8_t kind) {
  if (kind <= 2) return &values[kFirstOrderCounter + kind];
  if (kind == 3) return &orderKind3;
  return nullptr;
}

void ReadCounters(NumberCounters& counters, const std::string& dataPath, int networkMode) {
  if (networkMode == 0) return;
  RecordFile file;
  counters.damaged.fill(false);
  counters.fileRefused = false;
  if (!file.open(dataPath, kCounterFile, kCounterRecord)) {
    counters.fileRefused = file.notRegular();
    if (counters.fileRefused) counters.damaged.fill(true);
    return;
  }
  std::array<std::uint8_t, kCounterRecord> rec{};
  for (std::size_t k = 0; k < counters.values.size(); ++k) {
    if (!file.read(static_cast<std::int64_t>(k), rec)) return;
    const double stored = getF64(rec, 0);
    if (!countable(stored)) {
      counters.damaged[k] = true;
      counters.storedDamage[k] = stored;
    } else if (stored > counters.values[k]) {
      counters.values[k] = stored;
    }
  }
}

bool WriteCounters(NumberCounters& counters, const std::string& dataPath, int networkMode) {
  if (networkMode == 0) return true;
  // Another workstation may have counted on since the last read; storing without this merge would
  // set its counter back.
  ReadCounters(counters, dataPath, networkMode);
  RecordFile file;
  if (!file.open(dataPath, kCounterFile, kCounterRecord)) return false;
  std::array<std::uint8_t, kCounterRecord> rec{};
  for (std::size_t k = 0; k < counters.values.size(); ++k) {
    // A damaged record gets back what was read from it; the memory value would hide the damage.
    putF64(rec, 0, counters.damaged[k] ? counters.storedDamage[k] : counters.values[k]);
    // A short file grows record by record, so every write lands at most at its end.
    if (!file.write(static_cast<std::int64_t>(k), rec)) return false;
  }
  return true;
}

std::optional<std::string> handOutNumber(NumberCounters& counters, double& counter, std::size_t fieldWidth,
                                         const std::string& dataPath, int networkMode) {
  ReadCounters(counters, dataPath, networkMode);
  // counter already shows the merge: memory 17 and stored 120 give the text "120", and 121 is
  // stored.
  auto text = exactNumberText(counter, fieldWidth);
  if (!text || counters.isDamaged(counter)) {
    if (!counters.fileRefused) setLastFileError(ERANGE);
    return std::nullopt;
  }
  counter = counter + 1;
  WriteCounters(counters, dataPath, networkMode);
  return text;
}

bool noteGivenNumber(NumberCounters& counters, double& counter, double value, const std::string& dataPath,
                     int networkMode) {
  // Written as a negated >= so that a NaN is refused as well. The comparison uses memory before
  // any merge; the merge in WriteCounters may then lift the counter above value + 1.
  if (!(value >= counter) || !countable(value)) return false;
  counter = value + 1;
  WriteCounters(counters, dataPath, networkMode);
  return true;
}

}  // namespace bex::merx
