/*
 * Checks the calendar's date arithmetic, month grid, geometry, input handling and placement
 * without opening a window. Where many inputs share one check, a case struct feeds a parameterised
 * test from a table of named rows, so a new case is one more row. The pixel values in the
 * rectangle, point and mouse tests hold for a CellUnit of 10 and a RowHeight of 20. Calendar
 * states are built inside the test bodies, so no test depends on what another left behind.
 */
#include "platform/ui/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bex::ui {
namespace {
using Repaint = CalendarOutcome::Repaint;
using Close = CalendarOutcome::Close;

DayNumber day(int y, int m, int d) { return toDayNumber({y, m, d}); }

// Builds the text without padding and without textOfDate, so an error in the regional formatting
// cannot disturb the checks of day numbers and moves.
std::string dateText(DayNumber n) {
  const intl::CivilDate d = fromDayNumber(n);
  return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

// The name becomes part of the test's name, so it has to be unique in its table and free of spaces
// and punctuation.
struct DayNumberCase {
  const char* name;
  intl::CivilDate date;
  DayNumber number;
  int weekday;
};

class DayNumberTest : public testing::TestWithParam<DayNumberCase> {};

// Checks each direction against a fixed number, so matching errors in toDayNumber and
// fromDayNumber cannot cancel out.
TEST_P(DayNumberTest, CountsFromFirstJanuaryOfYearOne) {
  const DayNumberCase& c = GetParam();
  EXPECT_EQ(toDayNumber(c.date), c.number);
  const intl::CivilDate back = fromDayNumber(c.number);
  EXPECT_EQ(back.year, c.date.year);
  EXPECT_EQ(back.month, c.date.month);
  EXPECT_EQ(back.day, c.date.day);
  EXPECT_EQ(weekdayOf(c.number), c.weekday);
}

// The rows hold both ends of the range and the leap days of 1996 and 2000. The weekday follows
// from the number: 729025 leaves 3 when divided by 7, and 3 + 1 = 4 is a Wednesday.
INSTANTIATE_TEST_SUITE_P(Dates, DayNumberTest,
                         testing::Values(DayNumberCase{"FirstDay", {1, 1, 1}, 1, 2},
                                         DayNumberCase{"NewYear1997", {1997, 1, 1}, 729025, 4},
                                         DayNumberCase{"LeapDay1996", {1996, 2, 29}, 728718, 5},
                                         DayNumberCase{"March1997", {1997, 3, 19}, 729102, 4},
                                         DayNumberCase{"LeapDay2000", {2000, 2, 29}, 730179, 3},
                                         DayNumberCase{"LastDay", {9999, 12, 31}, 3652059, 6}),
                         [](const testing::TestParamInfo<DayNumberCase>& info) { return std::string(info.param.name); });

// The span includes 1900, 2100, 2200 and 2300, which are common years, and 2000, which is a leap
// year, so both parts of the century rule are tested.
TEST(DayNumberTest, EveryDayOfFourCenturiesRoundTrips) {
  // Starts one day early because the loop adds 1 before it compares.
  DayNumber n = day(1899, 12, 31);
  for (int y = 1900; y <= 2300; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= intl::daysInMonth(y, m); ++d) {
        ++n;
        // ASSERT ends the test at the first mismatch; with EXPECT, one slip could be reported
        // again for each of the many thousand days after it.
        ASSERT_EQ(toDayNumber({y, m, d}), n) << d << "." << m << "." << y;
        ASSERT_EQ(dateText(n), std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y));
      }
}

TEST(DateTextTest, ReadsAndWritesTheShortFormat) {
  const intl::RegionalSettings german;
  intl::RegionalSettings us;
  us.shortDateFormat = "M/d/yyyy";
  us.dateSeparator = '/';
  EXPECT_EQ(dateFromText("19.03.1997", german), day(1997, 3, 19));
  EXPECT_EQ(dateFromText("3/19/1997", us), day(1997, 3, 19));
  EXPECT_EQ(dateFromText("", german), 0);
  EXPECT_EQ(dateFromText("abc", german), 0);
  // Has the right shape but names a day that does not exist, so it must give 0 just like text that
  // is no date.
  EXPECT_EQ(dateFromText("31.02.1997", german), 0);
  EXPECT_EQ(textOfDate(day(1997, 3, 19), german), "19.03.1997");
  EXPECT_EQ(textOfDate(day(1997, 3, 9), us), "3/9/1997");
  EXPECT_EQ(textOfDate(0, german), "");
}

// January and December are the first and last entries of the month table, so an index that is off
// by one shows up here. The day has no leading zero.
TEST(CalendarTitleTest, MonthNameInFullThenDayAndYear) {
  EXPECT_EQ(calendarTitle(day(1997, 3, 19)), "März 19, 1997");
  EXPECT_EQ(calendarTitle(day(2026, 12, 1)), "Dezember 1, 2026");
  EXPECT_EQ(calendarTitle(day(1996, 1, 31)), "Januar 31, 1996");
}

// As cell 1 is a Sunday, firstCell is also the weekday number of the first of the month.
struct MonthCase {
  const char* name;
  int year;
  int month;
  int firstCell;
  int lastCell;
};

class FillDayCellsTest : public testing::TestWithParam<MonthCase> {};

TEST_P(FillDayCellsTest, DaysFromTheFirstWeekday) {
  const MonthCase& c = GetParam();
  const CalendarState s(day(c.year, c.month, 1));
  EXPECT_EQ(s.FirstWeekdayOfMonth(), c.firstCell);
  for (int i = 1; i <= 42; ++i) {
    const std::string expected = (i >= c.firstCell && i <= c.lastCell) ? std::to_string(i - c.firstCell + 1) : "  ";
    EXPECT_EQ(s.DayCells[i], expected) << "cell " << i;
  }
}

// The rows vary start and length: February 2009 fills exactly cells 1 to 28, while March 1997
// starts in cell 7 and ends in 37, in the sixth week. For the leap February, 5 + 29 - 1 = 33.
INSTANTIATE_TEST_SUITE_P(Months, FillDayCellsTest,
                         testing::Values(MonthCase{"LeapFebruaryFromThursday", 1996, 2, 5, 33},
                                         MonthCase{"FebruaryFromSunday", 2009, 2, 1, 28},
                                         MonthCase{"LongMonthFromSaturday", 1997, 3, 7, 37},
                                         MonthCase{"DecemberFromSunday", 1996, 12, 1, 31}),
                         [](const testing::TestParamInfo<MonthCase>& info) { return std::string(info.param.name); });

// 1 March 1997 is a Saturday, cell 7, so the 19th lies in 7 + 19 - 1 = 25. PreviousCell is 0
// because the constructor makes no move.
TEST(CalendarStateTest, OpensWithTheCellOfTheDay) {
  const CalendarState s(day(1997, 3, 19));
  EXPECT_EQ(s.CurrentCell, 25);
  EXPECT_EQ(s.PreviousCell, 0);
  EXPECT_FALSE(s.Selecting);
}

// One key press on a fresh calendar. Equal from and to dates mean that the key must leave the date
// alone.
struct KeyCase {
  const char* name;
  intl::CivilDate from;
  CalendarKey key;
  intl::CivilDate to;
  Repaint repaint;
};

class CalendarKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(CalendarKeyTest, MovesTheShownDate) {
  const KeyCase& c = GetParam();
  CalendarState s(toDayNumber(c.from));
  const int cellBefore = s.CurrentCell;
  const CalendarOutcome out = s.pressKey(c.key);
  EXPECT_EQ(dateText(s.ShownDate), dateText(toDayNumber(c.to)));
  EXPECT_EQ(s.Year, c.to.year);
  EXPECT_EQ(s.Month, c.to.month);
  EXPECT_EQ(s.Day, c.to.day);
  // These two hold whether or not the date moved. The second fails if a change of month did not
  // refill the cell texts.
  EXPECT_EQ(s.CurrentCell, s.FirstWeekdayOfMonth() + s.Day - 1);
  EXPECT_EQ(s.DayCells[s.CurrentCell], std::to_string(s.Day));
  EXPECT_EQ(out.repaint, c.repaint);
  EXPECT_EQ(out.close, Close::No);
  // An ignored move returns before it records anything, so PreviousCell would still be 0 and not
  // cellBefore.
  if (s.ShownDate != toDayNumber(c.from)) {
    EXPECT_EQ(s.PreviousCell, cellBefore);
    EXPECT_EQ(s.OldYear, c.from.year);
    EXPECT_EQ(s.OldMonth, c.from.month);
    EXPECT_EQ(s.OldDay, c.from.day);
  }
}

// Page and year keys ask for a full repaint even within one month: PageUpAfterFebruary goes from
// the 31st to 31 - 28 = 3 March and expects All. LeftOnFirstDay expects Selection, since on a
// fresh state the ignored move leaves the Old fields equal to the shown date. EndInYearOne and
// HomeInLastYear would reach the years 0 and 10000, so the date stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalendarKeyTest,
    testing::Values(
        // A month back counts the days of the previous month, a month ahead those of the shown one.
        KeyCase{"PageUpAfterFebruary", {1997, 3, 31}, CalendarKey::PageUp, {1997, 3, 3}, Repaint::All},
        KeyCase{"PageDownInJanuary", {1997, 1, 31}, CalendarKey::PageDown, {1997, 3, 3}, Repaint::All},
        KeyCase{"PageUpIntoDecember", {1997, 1, 15}, CalendarKey::PageUp, {1996, 12, 15}, Repaint::All},
        KeyCase{"PageUpIntoLeapFebruary", {1996, 3, 15}, CalendarKey::PageUp, {1996, 2, 15}, Repaint::All},
        KeyCase{"PageDownInLeapFebruary", {1996, 2, 15}, CalendarKey::PageDown, {1996, 3, 15}, Repaint::All},
        // A year ahead or back keeps day and month.
        KeyCase{"HomeOverLeapDay", {1996, 1, 15}, CalendarKey::Home, {1997, 1, 15}, Repaint::All},
        KeyCase{"EndInLeapYear", {1996, 5, 15}, CalendarKey::End, {1995, 5, 15}, Repaint::All},
        KeyCase{"HomeFromDecember", {1995, 12, 31}, CalendarKey::Home, {1996, 12, 31}, Repaint::All},
        KeyCase{"HomeIntoLeapMarch", {1995, 3, 15}, CalendarKey::Home, {1996, 3, 15}, Repaint::All},
        KeyCase{"HomeFirstOfMarch", {1995, 3, 1}, CalendarKey::Home, {1996, 3, 1}, Repaint::All},
        KeyCase{"EndFromLeapMarch", {1996, 3, 15}, CalendarKey::End, {1995, 3, 15}, Repaint::All},
        KeyCase{"EndIntoLeapFebruary", {1997, 2, 10}, CalendarKey::End, {1996, 2, 10}, Repaint::All},
        KeyCase{"HomeFromLeapDay", {1996, 2, 29}, CalendarKey::Home, {1997, 2, 28}, Repaint::All},
        KeyCase{"EndFromLeapDay", {1996, 2, 29}, CalendarKey::End, {1995, 2, 28}, Repaint::All},
        KeyCase{"HomeFourYears", {1999, 2, 28}, CalendarKey::Home, {2000, 2, 28}, Repaint::All},
        // Arrows repaint only the selection inside the month.
        KeyCase{"LeftInsideMonth", {1997, 3, 19}, CalendarKey::Left, {1997, 3, 18}, Repaint::Selection},
        KeyCase{"RightInsideMonth", {1997, 3, 19}, CalendarKey::Right, {1997, 3, 20}, Repaint::Selection},
        KeyCase{"DownInsideMonth", {1997, 3, 19}, CalendarKey::Down, {1997, 3, 26}, Repaint::Selection},
        KeyCase{"UpInsideMonth", {1997, 3, 19}, CalendarKey::Up, {1997, 3, 12}, Repaint::Selection},
        KeyCase{"RightIntoNextMonth", {1997, 1, 31}, CalendarKey::Right, {1997, 2, 1}, Repaint::All},
        KeyCase{"UpIntoLeapFebruary", {1996, 3, 5}, CalendarKey::Up, {1996, 2, 27}, Repaint::All},
        KeyCase{"RightIntoNextYear", {1996, 12, 31}, CalendarKey::Right, {1997, 1, 1}, Repaint::All},
        KeyCase{"OtherKey", {1997, 3, 19}, CalendarKey::Other, {1997, 3, 19}, Repaint::None},
        // The calendar ends where date texts end.
        KeyCase{"LeftOnFirstDay", {1, 1, 1}, CalendarKey::Left, {1, 1, 1}, Repaint::Selection},
        KeyCase{"EndInYearOne", {1, 6, 1}, CalendarKey::End, {1, 6, 1}, Repaint::All},
        KeyCase{"HomeInLastYear", {9999, 6, 1}, CalendarKey::Home, {9999, 6, 1}, Repaint::All},
        KeyCase{"PageDownInLastMonth", {9999, 12, 15}, CalendarKey::PageDown, {9999, 12, 15}, Repaint::All}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(CalendarKeyTest, EnterChoosesAndEscCancels) {
  CalendarState s(day(1997, 3, 19));
  EXPECT_EQ(s.pressKey(CalendarKey::Enter).close, Close::Chosen);
  // Stands for a drag in progress, which Escape must end.
  s.Selecting = true;
  EXPECT_EQ(s.pressKey(CalendarKey::Escape).close, Close::Cancelled);
  EXPECT_FALSE(s.Selecting);
  EXPECT_EQ(s.ShownDate, day(1997, 3, 19));
}

struct FontCase {
  const char* name;
  int averageCharWidth;
  int charHeight;
  int cellUnit;
  int rowHeight;
};

class GeometryFromFontTest : public testing::TestWithParam<FontCase> {};

TEST_P(GeometryFromFontTest, RoundsToTheNearestPixel) {
  const FontCase& c = GetParam();
  const CalendarGeometry g = CalendarGeometry::fromFont(c.averageCharWidth, c.charHeight);
  EXPECT_EQ(g.CellUnit, c.cellUnit);
  EXPECT_EQ(g.RowHeight, c.rowHeight);
}

// The rows cover both directions of rounding: 1.6 * 7 = 11.2 goes down to 11 and 1.6 * 6 = 9.6 up
// to 10; a height of 13 gives 17.33 and so 17, and 14 gives 18.67 and so 19.
INSTANTIATE_TEST_SUITE_P(Fonts, GeometryFromFontTest,
                         testing::Values(FontCase{"Exact", 5, 12, 8, 16}, FontCase{"BothDown", 7, 13, 11, 17},
                                         FontCase{"BothUp", 6, 14, 10, 19}, FontCase{"SmallUp", 3, 8, 5, 11}),
                         [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

// A day column is 3 * 10 = 30 wide, so seven take 210 and the form's extra 8 make 218. Eight rows
// of 20 and 2 more pixels give 162.
TEST(GeometryTest, RectanglesOfTheForm) {
  const CalendarGeometry g{10, 20};
  EXPECT_EQ(g.formWidth(), 218);
  EXPECT_EQ(g.formHeight(), 162);
  // Joins the edges into one text, so a single comparison covers all four and a failure prints the
  // whole rectangle.
  auto rect = [](const CellRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  EXPECT_EQ(rect(g.previousButton()), "4,2,20,18");
  EXPECT_EQ(rect(g.nextButton()), "198,2,214,18");
  EXPECT_EQ(rect(g.title()), "20,2,198,20");
  EXPECT_EQ(rect(g.weekdayColumn(1)), "4,22,34,42");
  EXPECT_EQ(rect(g.weekdayColumn(7)), "184,22,214,42");
  EXPECT_EQ(rect(g.dayGrid()), "4,42,214,162");
  EXPECT_EQ(rect(g.cell(1)), "4,42,34,62");
  EXPECT_EQ(rect(g.cell(7)), "184,42,214,62");
  EXPECT_EQ(rect(g.cell(8)), "4,62,34,82");
  EXPECT_EQ(rect(g.cell(25)), "94,102,124,122");
  EXPECT_EQ(rect(g.cell(42)), "184,142,214,162");
}

struct PointCase {
  const char* name;
  int x;
  int y;
  int cell;
};

class CellAtTest : public testing::TestWithParam<PointCase> {};

TEST_P(CellAtTest, CellUnderTheMouse) {
  const PointCase& c = GetParam();
  // The outer parentheses are needed: without them the preprocessor would split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ((CalendarGeometry{10, 20}.cellAt(c.x, c.y)), c.cell);
}

// Points on the grid's four outer edges give -1. Inside, a shared border goes to the left cell at
// x = 34 but to the lower cell at y = 62, since (62 - 2) / 20 - 1 = 2. At the far corner, row (161
// - 2) / 20 - 1 = 6 and column 7 give cell 42.
INSTANTIATE_TEST_SUITE_P(Points, CellAtTest,
                         testing::Values(PointCase{"FirstCell", 5, 43, 1}, PointCase{"LeftEdge", 4, 50, -1},
                                         PointCase{"TopEdge", 100, 42, -1}, PointCase{"RightEdge", 214, 50, -1},
                                         PointCase{"BottomEdge", 100, 162, -1}, PointCase{"Outside", 300, 300, -1},
                                         PointCase{"ColumnBorderGoesLeft", 34, 50, 1},
                                         PointCase{"NextColumn", 35, 50, 2},
                                         PointCase{"RowBorderGoesDown", 5, 62, 8},
                                         PointCase{"LastCell", 213, 161, 42},
                                         PointCase{"Middle", 100, 110, 25}),
                         [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// The mouse on 19 March 1997 (days in cells 7 ... 37) with CellUnit 10, RowHeight 20.
struct MouseStep {
  // mouseUp takes no position, so an Up step can leave x and y at 0.
  enum Kind { Down, Move, Up } kind;
  int x = 0;
  int y = 0;
};

// Events played in order on one calendar. lastRepaint and lastClose belong to the final step; the
// outcomes of earlier steps are not checked.
struct MouseCase {
  const char* name;
  std::vector<MouseStep> steps;
  intl::CivilDate shown;
  bool selecting;
  Repaint lastRepaint;
  Close lastClose;
};

class CalendarMouseTest : public testing::TestWithParam<MouseCase> {};

TEST_P(CalendarMouseTest, MovesAndChooses) {
  const MouseCase& c = GetParam();
  const CalendarGeometry g{10, 20};
  // One state serves all steps, because Selecting has to carry over from Down to Move and Up.
  CalendarState s(day(1997, 3, 19));
  CalendarOutcome out;
  for (const MouseStep& step : c.steps) {
    switch (step.kind) {
      case MouseStep::Down: out = s.mouseDown(g, step.x, step.y); break;
      case MouseStep::Move: out = s.mouseMove(g, step.x, step.y); break;
      case MouseStep::Up: out = s.mouseUp(); break;
    }
  }
  EXPECT_EQ(dateText(s.ShownDate), dateText(toDayNumber(c.shown)));
  EXPECT_EQ(s.Selecting, c.selecting);
  EXPECT_EQ(out.repaint, c.lastRepaint);
  EXPECT_EQ(out.close, c.lastClose);
}

// Centre of cell n.
MouseStep at(MouseStep::Kind kind, int n) {
  const CellRect r = CalendarGeometry{10, 20}.cell(n);
  // The centre stays clear of the shared borders: cell 10 spans 64 to 94 across and 62 to 82 down,
  // so its point is 79, 72.
  return {kind, (r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// With the first of March in cell 7, cell 10 is the 4th and cell 12 the 6th, while cells 1 and 40
// are blank. Dragging over a blank cell or out of the grid keeps both the last day and the
// selection. The corner cases hit the button's outermost pixels, which count as inside. The
// previous button takes off February's 28 days and the next button adds March's 31, so both land
// on the 19th.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CalendarMouseTest,
    testing::Values(
        MouseCase{"DownOnADay", {at(MouseStep::Down, 10)}, {1997, 3, 4}, true, Repaint::Selection, Close::No},
        MouseCase{"DownOnTheShownDay", {at(MouseStep::Down, 25)}, {1997, 3, 19}, true, Repaint::Selection, Close::No},
        MouseCase{"DragToAnotherDay",
                  {at(MouseStep::Down, 10), at(MouseStep::Move, 12)},
                  {1997, 3, 6},
                  true,
                  Repaint::Selection,
                  Close::No},
        MouseCase{"DragOverABlankCellStays",
                  {at(MouseStep::Down, 10), at(MouseStep::Move, 40)},
                  {1997, 3, 4},
                  true,
                  Repaint::None,
                  Close::No},
        MouseCase{"DragOutOfTheGridStays",
                  {at(MouseStep::Down, 10), {MouseStep::Move, 100, 10}},
                  {1997, 3, 4},
                  true,
                  Repaint::None,
                  Close::No},
        MouseCase{"ReleaseChooses",
                  {at(MouseStep::Down, 10), at(MouseStep::Move, 12), {MouseStep::Up}},
                  {1997, 3, 6},
                  false,
                  Repaint::None,
                  Close::Chosen},
        MouseCase{"DownOnABlankCell", {at(MouseStep::Down, 1)}, {1997, 3, 19}, false, Repaint::None, Close::No},
        MouseCase{"BlankCellThenReleaseDoesNothing",
                  {at(MouseStep::Down, 40), {MouseStep::Up}},
                  {1997, 3, 19},
                  false,
                  Repaint::None,
                  Close::No},
        MouseCase{"MoveWithoutDown", {at(MouseStep::Move, 10)}, {1997, 3, 19}, false, Repaint::None, Close::No},
        MouseCase{"PreviousButton", {{MouseStep::Down, 10, 10}}, {1997, 2, 19}, false, Repaint::All, Close::No},
        MouseCase{"PreviousButtonCorner", {{MouseStep::Down, 4, 2}}, {1997, 2, 19}, false, Repaint::All, Close::No},
        MouseCase{"PreviousButtonFarCorner", {{MouseStep::Down, 20, 18}}, {1997, 2, 19}, false, Repaint::All, Close::No},
        MouseCase{"NextButton", {{MouseStep::Down, 205, 10}}, {1997, 4, 19}, false, Repaint::All, Close::No},
        MouseCase{"ButtonThenReleaseDoesNotChoose",
                  {{MouseStep::Down, 205, 10}, {MouseStep::Up}},
                  {1997, 4, 19},
                  false,
                  Repaint::None,
                  Close::No},
        MouseCase{"OnTheTitle", {{MouseStep::Down, 100, 10}}, {1997, 3, 19}, false, Repaint::None, Close::No}),
    [](const testing::TestParamInfo<MouseCase>& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  int editLeft;
  int editTop;
  int editBottom;
  int x;
  int y;
};

class PlaceCalendarTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceCalendarTest, StaysOnAScreenOf800By600) {
  const PlaceCase& c = GetParam();
  // 218 by 162 is the form size for a CellUnit of 10 and a RowHeight of 20.
  const ScreenPoint p = placeCalendar(c.editLeft, c.editTop, c.editBottom, 218, 162, 800, 600);
  EXPECT_EQ(p.x, c.x);
  EXPECT_EQ(p.y, c.y);
}

// The two JustFits rows end exactly on the screen's edge, at 581 + 1 + 218 = 800 and 437 + 1 + 162
// = 600, and must not be shifted. A form opened above the edit gets y = 500 - 162 = 338.
// InTheCorner needs both corrections, which are worked out independently.
INSTANTIATE_TEST_SUITE_P(Edits, PlaceCalendarTest,
                         testing::Values(PlaceCase{"BelowTheEdit", 100, 200, 220, 101, 221},
                                         PlaceCase{"JustFitsRight", 581, 200, 220, 582, 221},
                                         PlaceCase{"NearTheRightEdge", 700, 200, 220, 581, 221},
                                         PlaceCase{"JustFitsBelow", 100, 400, 437, 101, 438},
                                         PlaceCase{"NearTheLowerEdgeAbove", 100, 500, 520, 101, 338},
                                         PlaceCase{"InTheCorner", 700, 500, 520, 581, 338}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bex::ui
