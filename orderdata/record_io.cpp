/*
 * Turns RecordFile's plain results into the steps of a save: settleRecordNumber fixes the number
 * text inside the record, then placeRecordAt or saveRecordAt chooses the position and writes it.
 */
#include "orderdata/record_io.h"

#include "orderdata/library.h"
#include "orderdata/merx_number_text.h"
#include "orderdata/messages.h"
#include "orderdata/number_counters.h"
#include "orderdata/windows1252.h"

namespace bex::merx {

RecordRead readRecord(const RecordFile& file, double n, Bytes out) {
  // The negated comparisons also catch NaN, which fails every comparison. The upper bound lies
  // just below 2^63, so the cast that follows is defined; it drops a fraction, so 2.7 reads record
  // 2.
  if (!(n >= 0) || !(n < 9.2e18)) return RecordRead::OutOfRange;
  if (file.read(static_cast<std::int64_t>(n), out)) return RecordRead::Read;
  return file.inRange(n) ? RecordRead::InRangeUnreadable : RecordRead::OutOfRange;
}

bool isDeletedNumber(std::string_view numberText) { return trimBlanks(numberText) == kDeletedMarker; }

bool placeRecordAt(RecordFile& file, std::int64_t& n, std::int32_t& newSlot, ConstBytes record) {
  // count() leaves out a part record at the end, so an append starts where that remnant starts and
  // overwrites it.
  if (n == newSlot) n = file.count();
  newSlot = -1;
  return file.write(n, record);
}

bool saveRecordAt(RecordFile& file, std::int64_t& n, std::int32_t& newSlot, ConstBytes record) {
  if (placeRecordAt(file, n, newSlot, record)) return true;
  ShowLibraryMessage(0, 2);
  return false;
}

bool settleRecordNumber(Library& lib, Bytes rec, TextField field, double& counter) {
  const std::string number = trimBlanks(getText(rec, field));
  if (!number.empty()) {
    noteGivenNumber(lib.counters, counter, valueOfText(number), lib.paths.data, lib.networkMode);
    return true;
  }
  const auto given = handOutNumber(lib.counters, counter, field.width, lib.paths.data, lib.networkMode);
  if (!given) return false;
  // The record is touched only once a number has been obtained, which keeps it unchanged on
  // failure.
  putText(rec, field, *given);
  return true;
}

}  // namespace bex::merx
