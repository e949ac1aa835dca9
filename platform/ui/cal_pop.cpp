/*
 * Shows the month calendar as a frameless dialog and connects it to its date edit. Key and mouse
 * events go to the calendar state, which answers with an outcome; apply turns that outcome into a
 * repaint, a close, or both. Geometry computed from the font serves both hit testing and painting,
 * so the two agree on where a cell lies. The edit is written to when a date is chosen, and is
 * otherwise read for its text, marked dates and colour.
 */
#include "platform/ui/cal_pop.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/ui/date_edit.h"

namespace bex::ui {
namespace {
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGrey(0x80, 0x80, 0x80);

// Right and bottom of a CellRect lie just outside it: left 4 and right 25 give a width of 21,
// pixels 4 to 24.
QRect toQRect(const CellRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// An outline that, like the filled area, ends one pixel before right and bottom.
void drawOutline(QPainter& p, const CellRect& r) { p.drawRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1); }

CalendarGeometry geometryOf(const QFont& font) {
  const QFontMetrics fm(font);
  return CalendarGeometry::fromFont(fm.averageCharWidth(), fm.height());
}

CalendarKey calendarKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CalendarKey::Enter;
    case Qt::Key_Escape: return CalendarKey::Escape;
    case Qt::Key_PageUp: return CalendarKey::PageUp;
    case Qt::Key_PageDown: return CalendarKey::PageDown;
    case Qt::Key_Home: return CalendarKey::Home;
    case Qt::Key_End: return CalendarKey::End;
    case Qt::Key_Left: return CalendarKey::Left;
    case Qt::Key_Right: return CalendarKey::Right;
    case Qt::Key_Up: return CalendarKey::Up;
    case Qt::Key_Down: return CalendarKey::Down;
    default: return CalendarKey::Other;
  }
}

DayNumber shownDateOf(const TDateEdit* owner) {
  // A text that is no date (typed but not yet left) opens on today as an empty one does.
  const DayNumber typed = dateFromText(owner->text().toStdString());
  return typed != 0 ? typed : todayNumber();
}
}  // namespace

// The geometry comes from the dialog's own font, and the size is fixed before placing because
// placeCalendar needs the final width and height.
TfrmCalPop::TfrmCalPop(TDateEdit* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_owner(owner),
      m_geometry(geometryOf(font())),
      m_state(shownDateOf(owner)) {
  setObjectName("frmCalPop");
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kSilver);
  setPalette(pal);
  setAutoFillBackground(true);
  setFixedSize(m_geometry.formWidth(), m_geometry.formHeight());

  const QPoint topLeft = owner->mapToGlobal(QPoint(0, 0));
  const QRect screen = owner->screen()->geometry();
  // The screen's far edges are computed as x plus width, since QRect::right() would give one pixel
  // less.
  const ScreenPoint at = placeCalendar(topLeft.x(), topLeft.y(), topLeft.y() + owner->height(), width(), height(),
                                       screen.x() + screen.width(), screen.y() + screen.height());
  move(at.x, at.y);
}

// Must run after the state has handled the event, as it reads the new cells and date from there.
void TfrmCalPop::apply(const CalendarOutcome& outcome) {
  switch (outcome.repaint) {
    case CalendarOutcome::Repaint::None: break;
    case CalendarOutcome::Repaint::All: update(); break;
    case CalendarOutcome::Repaint::Selection: {
      QRegion region = toQRect(m_geometry.cell(m_state.CurrentCell));
      // The cell just left has to be repainted as well, or its box and bold number would stay; 0
      // means there is no such cell.
      if (m_state.PreviousCell > 0) region += toQRect(m_geometry.cell(m_state.PreviousCell));
      update(region);
      break;
    }
  }
  switch (outcome.close) {
    case CalendarOutcome::Close::No: break;
    case CalendarOutcome::Close::Chosen:
      // Set before done, so the edit already holds the new date when the dialog reports its
      // result.
      m_owner->SetDate(m_state.ShownDate);
      done(1);
      break;
    case CalendarOutcome::Close::Cancelled: done(-1); break;
  }
}

// QDialog itself would close on Esc with result 0, where callers of this calendar get -1.
void TfrmCalPop::keyPressEvent(QKeyEvent* event) {
  // Every key is the calendar's; none reaches the dialog's own handling.
  event->accept();
  apply(m_state.pressKey(calendarKey(event->key())));
}

void TfrmCalPop::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  apply(m_state.mouseDown(m_geometry, pos.x(), pos.y()));
}

void TfrmCalPop::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  apply(m_state.mouseMove(m_geometry, pos.x(), pos.y()));
}

void TfrmCalPop::mouseReleaseEvent(QMouseEvent*) { apply(m_state.mouseUp()); }

// The check for a day comes first because std::stoi throws on a blank cell's text. The number is
// turned back into a full date to ask the edit whether it is marked.
void TfrmCalPop::paintDayNumber(QPainter& p, int cell, bool bold) {
  if (!m_state.holdsDay(cell)) return;
  const int day = std::stoi(m_state.DayCells[cell]);
  const bool marked = m_owner->IsMarkedDate(toDayNumber({m_state.Year, m_state.Month, day}));
  QFont f = font();
  f.setBold(bold);
  p.setFont(f);
  p.setPen(marked ? m_owner->ValidDateColor() : QColor(Qt::black));
  p.drawText(toQRect(m_geometry.cell(cell)), Qt::AlignCenter, QString::fromStdString(m_state.DayCells[cell]));
}

void TfrmCalPop::paintSelection(QPainter& p) {
  const int n = m_state.CurrentCell;
  // The limit of 42 shuts out no day: a month of 31 days starting on Saturday runs from cell 7 to
  // cell 37.
  if (!(n > 0 && n < 42 && m_state.holdsDay(n))) return;
  if (m_state.PreviousCell > 0) {
    // Clears the old box and bold number before the plain number is drawn again.
    p.fillRect(toQRect(m_geometry.cell(m_state.PreviousCell)), kSilver);
    paintDayNumber(p, m_state.PreviousCell, false);
  }
  paintDayNumber(p, n, true);
  const CellRect r = m_geometry.cell(n);
  // Grey at the top and left with white at the right and bottom makes the cell look pressed in;
  // the month buttons swap the two colours to look raised.
  p.setPen(kGrey);
  p.drawLine(r.left, r.top, r.left, r.bottom - 1);
  p.drawLine(r.left, r.top, r.right - 1, r.top);
  p.setPen(Qt::white);
  p.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
  p.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
}

void TfrmCalPop::paintMonthButton(QPainter& p, const CellRect& r, bool pointsLeft) {
  p.setPen(Qt::black);
  p.setBrush(kSilver);
  drawOutline(p, r);
  p.setPen(Qt::white);
  p.drawLine(r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  p.drawLine(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2);
  p.setPen(kGrey);
  p.drawLine(r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
  p.drawLine(r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);

  const int midY = (r.top + r.bottom) / 2;
  // The two triangles mirror each other: in a button from 4 to 25 the left one has its tip at 9
  // and base at 18, the right one its tip at 19 and base at 10.
  const int tipX = pointsLeft ? r.left + 5 : r.right - 6;
  const int baseX = pointsLeft ? r.right - 7 : r.left + 6;
  const QPoint triangle[3] = {{tipX, midY}, {baseX, midY - 4}, {baseX, midY + 4}};
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  p.drawPolygon(triangle, 3);
  p.setBrush(kSilver);
}

// Draws the whole calendar every time; Qt clips the painting to the region passed to update, so
// after a selection change just the affected cells alter on screen.
void TfrmCalPop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const int h = height();
  const int cu = m_geometry.CellUnit;
  const int rh = m_geometry.RowHeight;

  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel larger than its width and height, so this reaches
  // the last column and row.
  p.drawRect(0, 0, w - 1, h - 1);
  p.setPen(Qt::white);
  p.drawLine(1, 1, w - 2, 1);
  p.drawLine(1, 1, 1, h - 2);
  p.setPen(kGrey);
  p.drawLine(w - 2, 1, w - 2, h - 2);
  p.drawLine(1, h - 2, w - 2, h - 2);

  const QRect title = toQRect(m_geometry.title());
  p.fillRect(title, kSilver);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(Qt::black);
  p.drawText(title, Qt::AlignCenter, QString::fromStdString(calendarTitle(m_state.ShownDate)));

  p.setFont(font());
  for (int k = 1; k <= 7; ++k)
    p.drawText(toQRect(m_geometry.weekdayColumn(k)), Qt::AlignCenter, QString::fromUtf8(kWeekdayNames[k - 1]));
  p.setPen(kGrey);
  // A grey line directly above a white one looks like a groove under the weekday names.
  p.drawLine(4, 2 * rh - 1, 21 * cu + 4, 2 * rh - 1);
  p.setPen(Qt::white);
  p.drawLine(4, 2 * rh, 21 * cu + 4, 2 * rh);

  for (int cell = 1; cell <= 42; ++cell) paintDayNumber(p, cell, false);

  paintMonthButton(p, m_geometry.previousButton(), true);
  paintMonthButton(p, m_geometry.nextButton(), false);

  // Comes after the plain numbers, because it draws the selected day over them in bold with its
  // box.
  paintSelection(p);
}
}  // namespace bex::ui
