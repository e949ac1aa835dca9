#pragma once
// The month calendar of the date edit without its window: one month as six
// weeks starting on Sunday, moves by day, week, month and year, the pixel
// geometry of the pop-up and where it opens. Day numbers count whole days from
// 1 January of year 1 (proleptic Gregorian); 0 stands for no date.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/day_number.h"
#include "platform/intl/regional_settings.h"

namespace bex::ui {
using DayNumber = std::int32_t;

// The tables' day numbers: 1 January 1997 is 729025.
using db::fromDayNumber;
using db::toDayNumber;
// The last day a date text can hold: 31 December 9999.
DayNumber lastDayNumber();
// 1 (Sunday) ... 7 (Saturday).
int weekdayOf(DayNumber day);
DayNumber todayNumber();

// The date the date edit's text stands for, read with the settings' short
// format; 0 when the text is empty or no date.
DayNumber dateFromText(std::string_view text, const intl::RegionalSettings& s = intl::settings());
// The text of a date in the settings' short format; empty for 0.
std::string textOfDate(DayNumber day, const intl::RegionalSettings& s = intl::settings());

// The weekday row of the grid, Sunday first.
inline constexpr std::array<const char*, 7> kWeekdayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
// The title above the grid: the month name in full, then day and year ("März 19, 1997").
std::string calendarTitle(DayNumber day);

// Where the calendar opens for an edit whose top is editTop, bottom editBottom
// and left edge editLeft (screen coordinates): below the edit, moved left to
// stay inside the screen, and above the edit when it would pass the lower edge.
struct ScreenPoint {
  int x;
  int y;
};
ScreenPoint placeCalendar(int editLeft, int editTop, int editBottom, int formWidth, int formHeight,
                          int screenWidth, int screenHeight);

// A rectangle in client pixels; left/top/right/bottom as the drawing code uses them.
struct CellRect {
  int left;
  int top;
  int right;
  int bottom;
  // Edges count as inside.
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Pixel layout of the pop-up, all derived from two units of its font.
struct CalendarGeometry {
  int CellUnit;   // a day column is 3 units wide
  int RowHeight;

  // CellUnit = 1.6 x the average character width, RowHeight = 4/3 x the
  // character height, both to the nearest pixel.
  static CalendarGeometry fromFont(int averageCharWidth, int charHeight);

  int formWidth() const { return 21 * CellUnit + 8; }
  int formHeight() const { return 8 * RowHeight + 2; }
  CellRect previousButton() const { return {4, 2, 20, 18}; }
  CellRect nextButton() const { return {21 * CellUnit - 12, 2, 21 * CellUnit + 4, 18}; }
  CellRect title() const { return {20, 2, formWidth() - 20, RowHeight}; }
  // k = 1 (Sunday) ... 7 (Saturday).
  CellRect weekdayColumn(int k) const;
  CellRect dayGrid() const { return {4, 2 * RowHeight + 2, 21 * CellUnit + 4, 8 * RowHeight + 2}; }
  // n = 1 ... 42, row by row.
  CellRect cell(int n) const;
  // The cell under the point, or -1 unless the point lies strictly inside the grid.
  int cellAt(int x, int y) const;
};

enum class CalendarKey { Enter, Escape, PageUp, PageDown, Home, End, Left, Right, Up, Down, Other };

// What the window must do after an input.
struct CalendarOutcome {
  enum class Repaint { None, Selection, All };
  enum class Close { No, Chosen, Cancelled };  // Chosen: hand ShownDate to the edit, result 1; Cancelled: -1
  Repaint repaint = Repaint::None;
  Close close = Close::No;
};

// The state of one open calendar.
struct CalendarState {
  // shown >= 1.
  explicit CalendarState(DayNumber shown);

  DayNumber ShownDate;
  int Year, Month, Day;  // ShownDate decoded
  int OldYear, OldMonth, OldDay;  // before the last move
  int CurrentCell;  // 1 ... 42
  int PreviousCell = 0;  // the cell before the last move, 0 before any
  std::array<std::string, 43> DayCells;  // [1 ... 42]: the day, or two blanks
  bool Selecting = false;  // a mouse selection is in progress

  // 1 (Sunday) ... 7 (Saturday) for the first of the shown month.
  int FirstWeekdayOfMonth() const;
  void FillDayCells();
  // A move that would leave 1.1.0001 ... 31.12.9999 is ignored.
  void MoveDate(int days);
  bool holdsDay(int cell) const;

  CalendarOutcome pressKey(CalendarKey key);
  CalendarOutcome mouseDown(const CalendarGeometry& g, int x, int y);
  CalendarOutcome mouseMove(const CalendarGeometry& g, int x, int y);
  CalendarOutcome mouseUp();

 private:
  void decode();
  void pageUp();
  void pageDown();
  void moveYears(int years);
};
}  // namespace bex::ui
