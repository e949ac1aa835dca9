#include "platform/ui/date_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "platform/ui/cal_pop.h"
#include "platform/ui/message_service.h"

namespace bex::ui {
namespace {
// The "CALPOPUP" glyph: a calendar leaf with a red header and a grid of days.
QIcon calendarGlyph() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(0xC0, 0, 0));
  p.setPen(Qt::black);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) p.drawPoint(3 + 3 * col, 8 + 2 * row);
  p.drawLine(4, 1, 4, 3);
  p.drawLine(11, 1, 11, 3);
  return QIcon(pixmap);
}

bool focusStaysInWindow(const QFocusEvent* event) {
  // Another window coming to the front (the calendar, a menu) does not mean the
  // user left the edit.
  return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}
}  // namespace

TDateButton::TDateButton(TDateEdit* edit) : QToolButton(edit) {
  setObjectName("DateButton");
  setIcon(calendarGlyph());
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  setAutoRaise(false);
}

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent), m_settings(intl::settings()) {
  m_parts.CurrentPart = 1;
  m_button = new TDateButton(this);
  m_button->show();
  connect(m_button, &QToolButton::clicked, this, &TDateEdit::openCalendar);
}

TDateEdit::~TDateEdit() {
  m_button = nullptr;
  ClearMarkedDates();
}

void TDateEdit::SetDate(DayNumber date) {
  const QString shown = QString::fromStdString(textOfDate(date, m_settings));
  if (date == m_date) {
    // A cleared or half-typed text over the same date would otherwise stay, and
    // forms read the text.
    if (text() != shown) setText(shown);
    return;
  }
  m_date = date;
  setText(shown);
  setModified(true);
  emit OnDateChange(this);
}

bool TDateEdit::IsMarkedDate(DayNumber date) const {
  return std::find(m_markedDates.begin(), m_markedDates.end(), date) != m_markedDates.end();
}

void TDateEdit::ClearMarkedDates() { m_markedDates.clear(); }

void TDateEdit::LocateDateParts() {
  const QString t = text();
  bex::ui::LocateDateParts(m_parts, std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), t.size()),
                                   static_cast<char16_t>(static_cast<unsigned char>(m_settings.dateSeparator)));
}

void TDateEdit::PartAtCaret() {
  const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
  bex::ui::PartAtCaret(m_parts, end);
}

void TDateEdit::SelectDatePart() {
  const PartSelection s = bex::ui::SelectDatePart(m_parts, static_cast<int>(text().size()));
  setSelection(s.start, s.end - s.start);
}

void TDateEdit::openCalendar() {
  {
    TfrmCalPop calendar(this);
    calendar.exec();
  }
}

void TDateEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  if (m_button) {
    m_button->setGeometry(width() - height(), 0, height(), height());
    setTextMargins(0, 0, height(), 0);
  }
  if (m_date == 0) SetDate(todayNumber());
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (m_selectAllOnEntry) {
    m_selectAllOnEntry = false;
    m_focusParked = false;
    selectAll();
    return;
  }
  const bool back = m_focusParked && focusStaysInWindow(event);
  m_focusParked = false;
  if (back) return;
  m_parts.CurrentPart = 1;
  LocateDateParts();
  SelectDatePart();
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
  m_focusParked = focusStaysInWindow(event);
  if (!m_focusParked) {
    const std::string typed = text().toStdString();
    const DayNumber date = dateFromText(typed);
    if (date != 0) {
      SetDate(date);
    } else if (text().trimmed().isEmpty()) {
      SetDate(todayNumber());
    } else {
      refuseLater(typed);
    }
  }
  QLineEdit::focusOutEvent(event);
}

// A typo must not become another date (today's moves a posting into another
// period): the text is refused and stays, selected, and the date held stays too.
// The box opens once the focus has finished moving.
void TDateEdit::refuseLater(const std::string& typed) {
  QTimer::singleShot(0, this, [self = QPointer<TDateEdit>(this), typed] {
    if (!self || !self->isVisible() || self->text().toStdString() != typed) return;
    messages().showMessage("'" + typed + "' ist kein gültiges Datum");
    if (!self || !self->isVisible()) return;
    // The window may become active again only after the box: the focus arriving then selects the whole text.
    self->m_selectAllOnEntry = true;
    self->setFocus(Qt::OtherFocusReason);
    if (self->hasFocus()) self->selectAll();
  });
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
  // Selecting or copying the whole text, to type a date over it.
  if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  // Return, Backspace, Delete, the arrows and Esc (the dialog's cancel button)
  // are no typed characters of a date; the edit or its window handle them.
  const bool editingKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace ||
                          key == Qt::Key_Delete || key == Qt::Key_Escape;
  const QString typed = event->text();
  if (editingKey || typed.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (useOfTypedChar(typed.toUcs4().value(0), m_settings.dateSeparator) == TypedCharUse::Drop) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TDateEdit::mousePressEvent(QMouseEvent* event) {
  // The edit places the caret first; the part around it is then selected.
  QLineEdit::mousePressEvent(event);
  LocateDateParts();
  PartAtCaret();
  SelectDatePart();
}
}  // namespace bex::ui
