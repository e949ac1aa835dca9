#pragma once
// Routines of the invoicing program's own code that no export reaches: its
// client file Bex_FAKT.EIN, the menu command dispatch, the date combo boxes
// and filter check boxes of two of its dialogs, and the system-resources box.
// The dialog routines work on the indices and ticked boxes themselves, since
// there are no invoicing dialogs here.
#include <cstdint>
#include <span>
#include <string>

namespace bex::merx {

inline constexpr const char* kClientFileName = "Bex_FAKT.EIN";

// Reads the client number from dir/Bex_FAKT.EIN into clientNo. A missing file,
// one that cannot be opened or read, or a wrong first line changes nothing. A
// file that breaks off inside a section is written anew from clientNo.
void ReadClientFile(const std::string& dir, std::int32_t& clientNo);
// Writes dir/Bex_FAKT.EIN with clientNo, replacing the file whole (a reader
// never sees half of it). False when it could not be written.
bool WriteClientFile(const std::string& dir, std::int32_t clientNo);

// Command 1 ("&Ende") asks to quit; other commands do nothing. flag passes through.
void DispatchCommand(std::int32_t command, std::uint8_t& flag);

// day.month.year from the selected indices of the day, month and year boxes
// (controls 107, 106, 105): day index + 1, month index + 1, year index + 1990.
std::string GetDateFromCombos(int dayIndex, int monthIndex, int yearIndex);
struct ComboIndices {
  int day;    // control 107
  int month;  // control 106
  int year;   // control 105
};
ComboIndices SetDateInCombos(const std::string& date);

// All 16 bits set, then: box 110 ticked clears bits 1-5, else each ticked box
// 100-104 clears bit (box - 99); a ticked box 105 clears bit 6.
std::int16_t ReadFilterChecks(std::span<const int> tickedBoxes);

// An alert (stop icon, button "OK") with the free memory and swap of the
// machine, each as a percentage and in MB; the button.
int ShowSystemResources();

}  // namespace bex::merx
