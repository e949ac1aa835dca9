#pragma once
// Small text, date and directory routines the invoicing program's own code
// calls, and the library's clock. There are no invoicing windows here: nothing
// paints, pumps events or activates a window, and nothing ever ends the host
// process or touches the system clock. "Quit" only ever sets the quit flag.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bex::merx {

struct CivilDate {
  int year;
  int month;
  int day;
};

// Today's date for every routine of the library (blank records, the resolver's
// date names). Tests fix it with setTodayForTesting; nullopt returns to the clock.
CivilDate libraryToday();
void setTodayForTesting(std::optional<CivilDate> date);
// day.month.year with two, two and four digits, as blank records carry it.
std::string DateText(CivilDate date);

// The quit flag: set when the user confirms quitting; the host reads it.
bool& quitFlag();

// Message 1 with the buttons Ja/Nein; "Ja" sets the quit flag. The button.
int AskToQuit();
// An alert showing the number with the buttons "Weiter|Ende"; "Ende" sets the
// quit flag (the host decides whether to end). The button.
int ShowNumber(double value);

// Item `index` (from 0) of a comma-separated text; empty past the last item.
std::string ListItem(std::string_view text, int index);
// The part of the first 22 characters before the first "=" or "(".
std::string ListItemName(std::string_view text);
// Each tab replaced by blanks up to the next column that is a multiple of 8.
std::string ExpandTabs(std::string_view text);
// A caption without its "&" access marks; "&&" stands for one "&".
std::string StripAccessMarks(std::string_view caption);
// Equal when the two differ only in blanks, ".", "(", ")" and "/".
bool SameIgnoringPunctuation(std::string_view a, std::string_view b);

// The lines of a text file (LF or CR LF), at most eleven; empty when the file
// is no regular file or cannot be read.
std::vector<std::string> ReadTextFileIntoList(const std::string& path);

// The whole content of a regular file of at most maxSize bytes; nullopt for
// anything else (missing, a folder, a FIFO, which never blocks the open, a
// link when followLinks is false, a read error, a larger file).
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxSize, bool followLinks);
// Writes all of text to fd from its current position; false on an error.
bool WriteAllTo(int fd, std::string_view text);

// Waits for ms milliseconds; nothing for ms <= 0.
void Wait(std::int32_t ms);

// Day numbers count whole days, 1 January of year 1 being day 1 (proleptic
// Gregorian). A text that is empty, not numeric or no calendar date gives -2.
std::int32_t DateTextToDayNumber(std::string_view date);
// day.month.year with two, two and four digits; empty for a day below 1.
std::string DayNumberToDateText(std::int32_t day);
// Day (characters 1-2), month (from 4) and year (from 7) of a day.month.year text.
void SplitDateText(std::string_view date, int& day, int& month, int& year);
// Today's weekday plus `days`, 0 Sunday to 6 Saturday.
int Weekday(std::int32_t days);
// -1 when the text is a calendar date day.month.year, else 0.
int CheckDateText(std::string_view date);

// -1 when dir could be created, else 0; no message.
int MakeDirectory(const std::string& dir);
// Deletes the regular files directly inside dir, then dir itself; -1 on
// success, else 0. Follows no link (neither dir nor its entries), keeps
// subdirectories (so the removal then fails) and refuses "" and "/".
int RemoveDirectory(const std::string& dir);
// Makes dir if needed, then creates and deletes TEST.TMP in it; -1 when that works.
int DirectoryUsable(const std::string& dir);
// The folder of libmerxdll.so (of the module holding this code), without the
// file name; empty when it cannot be found.
std::string ProgramDirectory();

}  // namespace bex::merx
