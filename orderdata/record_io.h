#pragma once
// The conventions every record routine follows on top of RecordFile: how a
// deleted record is recognised, and how a save settles its record number.
#include <cstdint>
#include <string_view>

#include "orderdata/record_fields.h"
#include "orderdata/record_file.h"

namespace bex::merx {

enum class RecordRead {
  Read,               // out holds record n
  InRangeUnreadable,  // n < length / record length, but no whole record could be read
  OutOfRange,         // n < 0 or at or beyond the end
};

// Reads record n into out (unchanged unless Read). A whole record read lies
// in range, so the file's length is asked only when the read fails.
RecordRead readRecord(const RecordFile& file, double n, Bytes out);

// A customer, article, stock or order record is deleted when its number text,
// blanks trimmed, is "**gelöscht**".
bool isDeletedNumber(std::string_view numberText);

// Writes record as record n. n equal to the pending new-record slot appends at
// the file's count at this moment (another workstation may have appended
// meanwhile); the slot is cleared in any case. A failed write, also one more
// than a record beyond the end, returns false: a caller must never take such
// a save for done. n receives the number used.
bool placeRecordAt(RecordFile& file, std::int64_t& n, std::int32_t& newSlot, ConstBytes record);
// placeRecordAt, and message 2 when it failed (for a caller holding no save lock).
bool saveRecordAt(RecordFile& file, std::int64_t& n, std::int32_t& newSlot, ConstBytes record);

struct Library;

// The number of a record about to be saved: an empty number text gets the
// counter's number (the counter advanced and stored); a given number at or
// above the counter moves the counter past it. False, with the record
// unchanged, when the counter cannot hand out a number that was never given:
// the save must then be refused.
[[nodiscard]] bool settleRecordNumber(Library& lib, Bytes rec, TextField field, double& counter);

}  // namespace bex::merx
