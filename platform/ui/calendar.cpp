/*
 * Works out the month calendar's dates, pixel rectangles and reactions to input, and leaves
 * painting and closing to its caller. CalendarState holds the shown day number and keeps the
 * decoded date, the current cell and the cell texts in step with it. Keys and mouse events become
 * day offsets that go through MoveDate, which ignores targets outside the date range. The mouse
 * handlers use CalendarGeometry to turn a point into a cell, and Selecting links a press to the
 * moves and the release that follow.
 */
#include "platform/ui/calendar.h"

#include <algorithm>

namespace bex::ui {
namespace {
constexpr std::array<const char*, 12> kMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

}  // namespace

DayNumber lastDayNumber() { return toDayNumber({9999, 12, 31}); }

// Day 1 was a Monday.
int weekdayOf(DayNumber day) { return (day % 7 + 7) % 7 + 1; }

DayNumber todayNumber() { return toDayNumber(intl::today()); }

// Day numbers start at 1, so 0 is free to mean that parsing failed.
DayNumber dateFromText(std::string_view text, const intl::RegionalSettings& s) {
  const auto date = intl::parseDate(std::string(text), s);
  return date ? toDayNumber(*date) : 0;
}

std::string textOfDate(DayNumber day, const intl::RegionalSettings& s) {
  if (day <= 0) return {};
  return intl::formatDate(fromDayNumber(day), s);
}

std::string calendarTitle(DayNumber day) {
  const intl::CivilDate d = fromDayNumber(day);
  return std::string(kMonthNames[d.month - 1]) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}

ScreenPoint placeCalendar(int editLeft, int editTop, int editBottom, int formWidth, int formHeight,
                          int screenWidth, int screenHeight) {
  ScreenPoint p{editLeft + 1, editBottom + 1};
  // An edit at 700 with a form 218 wide on a screen 800 wide would end at 919, so x becomes 581.
  if (p.x + formWidth > screenWidth) p.x = screenWidth - formWidth - 1;
  if (p.y + formHeight > screenHeight) p.y = editTop - formHeight;
  return p;
}

// 16w/10 and 4h/3 never end in exactly one half, so rounding to even and
// rounding half up agree; integers keep the result exact.
CalendarGeometry CalendarGeometry::fromFont(int averageCharWidth, int charHeight) {
  return {(16 * averageCharWidth + 5) / 10, (4 * charHeight + 1) / 3};
}

CellRect CalendarGeometry::weekdayColumn(int k) const {
  const int left = 4 + 3 * CellUnit * (k - 1);
  return {left, RowHeight + 2, left + 3 * CellUnit, 2 * RowHeight + 2};
}

CellRect CalendarGeometry::cell(int n) const {
  // Row r and column c count from 1: cell 25 gives r = 31 / 7 = 4 and c = 25 - 28 + 7 = 4.
  const int r = (n + 6) / 7;
  const int c = n - 7 * r + 7;
  const int left = 4 + 3 * CellUnit * (c - 1);
  // Row 1 starts at 2 * RowHeight + 2, below the title and weekday rows.
  const int top = RowHeight * (r + 1) + 2;
  return {left, top, left + 3 * CellUnit, top + RowHeight};
}

int CalendarGeometry::cellAt(int x, int y) const {
  const CellRect grid = dayGrid();
  if (!(x > grid.left && x < grid.right && y > grid.top && y < grid.bottom)) return -1;
  const int row = (y - 2) / RowHeight - 1;
  for (int k = 1; k <= 7; ++k) {
    // Both ends are inclusive and the loop runs from the left, so a shared column border belongs
    // to the left cell.
    if (4 + 3 * CellUnit * (k - 1) <= x && x <= 4 + 3 * CellUnit * k) return 7 * row + k - 7;
  }
  return -1;
}

CalendarState::CalendarState(DayNumber shown) : ShownDate(shown) {
  // Must come first, as the lines below read Year, Month and Day.
  decode();
  OldYear = Year;
  OldMonth = Month;
  OldDay = Day;
  CurrentCell = FirstWeekdayOfMonth() + Day - 1;
  FillDayCells();
}

void CalendarState::decode() {
  const intl::CivilDate d = fromDayNumber(ShownDate);
  Year = d.year;
  Month = d.month;
  Day = d.day;
}

int CalendarState::FirstWeekdayOfMonth() const { return weekdayOf(toDayNumber({Year, Month, 1})); }

void CalendarState::FillDayCells() {
  const int first = FirstWeekdayOfMonth();
  const int last = first + intl::daysInMonth(Year, Month) - 1;
  // The latest start is cell 7, and 7 + 31 - 1 = 37, so 42 cells hold any month. Cells without a
  // day get the two blanks that holdsDay tests for.
  for (int i = 1; i <= 42; ++i) DayCells[i] = (first <= i && i <= last) ? std::to_string(i - first + 1) : "  ";
  DayCells[0] = "  ";
}

void CalendarState::MoveDate(int days) {
  // The wider type keeps the sum from overflowing before the range check.
  const long long target = static_cast<long long>(ShownDate) + days;
  if (target < 1 || target > lastDayNumber()) return;
  PreviousCell = CurrentCell;
  OldYear = Year;
  OldMonth = Month;
  OldDay = Day;
  ShownDate = static_cast<DayNumber>(target);
  decode();
  CurrentCell = FirstWeekdayOfMonth() + Day - 1;
  if (Month != OldMonth || Year != OldYear) FillDayCells();
}

bool CalendarState::holdsDay(int cell) const { return cell >= 1 && cell <= 42 && DayCells[cell] != "  "; }

void CalendarState::pageUp() {
  const int previous = Month == 1 ? 12 : Month - 1;
  // 31 March 1997 less February's 28 days is 3 March. The current Year also serves January, as
  // December has 31 days in every year.
  MoveDate(-intl::daysInMonth(Year, previous));
}

void CalendarState::pageDown() { MoveDate(intl::daysInMonth(Year, Month)); }

// The same day of the same month, years away; 29 February falls on the 28th
// in a common year.
void CalendarState::moveYears(int years) {
  const int year = Year + years;
  if (year < 1 || year > 9999) return;
  const int day = std::min(Day, intl::daysInMonth(year, Month));
  MoveDate(toDayNumber({year, Month, day}) - ShownDate);
}

CalendarOutcome CalendarState::pressKey(CalendarKey key) {
  using Repaint = CalendarOutcome::Repaint;
  using Close = CalendarOutcome::Close;
  // MoveDate saves the old month and year before it changes them, so the comparison has to follow
  // the move.
  auto arrow = [this](int days) {
    MoveDate(days);
    const bool sameMonth = Month == OldMonth && Year == OldYear;
    return CalendarOutcome{sameMonth ? Repaint::Selection : Repaint::All, Close::No};
  };
  switch (key) {
    case CalendarKey::Enter: return {Repaint::None, Close::Chosen};
    case CalendarKey::Escape: Selecting = false; return {Repaint::None, Close::Cancelled};
    case CalendarKey::PageUp: pageUp(); return {Repaint::All, Close::No};
    case CalendarKey::PageDown: pageDown(); return {Repaint::All, Close::No};
    case CalendarKey::Home: moveYears(1); return {Repaint::All, Close::No};
    case CalendarKey::End: moveYears(-1); return {Repaint::All, Close::No};
    case CalendarKey::Left: return arrow(-1);
    case CalendarKey::Right: return arrow(1);
    case CalendarKey::Up: return arrow(-7);
    case CalendarKey::Down: return arrow(7);
    case CalendarKey::Other: break;
  }
  return {};
}

CalendarOutcome CalendarState::mouseDown(const CalendarGeometry& g, int x, int y) {
  using Repaint = CalendarOutcome::Repaint;
  if (g.previousButton().contains(x, y)) return pressKey(CalendarKey::PageUp);
  if (g.nextButton().contains(x, y)) return pressKey(CalendarKey::PageDown);
  if (!g.dayGrid().contains(x, y)) return {};
  const int cell = g.cellAt(x, y);
  // holdsDay also rejects the -1 that cellAt gives on the grid's edges, which contains counts as
  // inside.
  if (!holdsDay(cell)) {
    Selecting = false;
    return {};
  }
  Selecting = true;
  // Neighbouring cells are neighbouring days, so the cell difference is the day offset: from cell
  // 25 to cell 10 is 15 days back.
  MoveDate(cell - CurrentCell);
  return {Repaint::Selection, CalendarOutcome::Close::No};
}

CalendarOutcome CalendarState::mouseMove(const CalendarGeometry& g, int x, int y) {
  if (!Selecting) return {};
  const int cell = g.cellAt(x, y);
  if (!holdsDay(cell) || cell == CurrentCell) return {};
  MoveDate(cell - CurrentCell);
  return {CalendarOutcome::Repaint::Selection, CalendarOutcome::Close::No};
}

CalendarOutcome CalendarState::mouseUp() {
  // A press on a button or a blank cell starts no selection, so its release does not choose a
  // date.
  if (!Selecting) return {};
  Selecting = false;
  return {CalendarOutcome::Repaint::None, CalendarOutcome::Close::Chosen};
}
}  // namespace bex::ui
