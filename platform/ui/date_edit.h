#pragma once
// TDateEdit, the program's date entry: a line edit holding one date in the
// short date format of the regional settings, overtyped part by part, with a
// button at its right edge that opens the month calendar. Once laid out, an
// edit without a date shows today. Left with a text that is no date, it says
// so and takes the focus back; an emptied edit shows today.
#include <QColor>
#include <QLineEdit>
#include <QToolButton>

#include <string>
#include <vector>

#include "platform/ui/calendar.h"
#include "platform/ui/date_parts.h"

namespace bex::ui {
class TDateEdit;

// The square button inside the edit's right edge; a click opens TfrmCalPop.
class TDateButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TDateButton(TDateEdit* edit);
};

class TDateEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TDateEdit(QWidget* parent = nullptr);
  ~TDateEdit() override;

  // 0 while the edit holds no date.
  DayNumber Date() const { return m_date; }
  // Shows date (the empty text for 0), flags the edit as modified and raises
  // OnDateChange. For the date it already holds it only shows that date again
  // where the text has been changed meanwhile.
  void SetDate(DayNumber date);

  char DateSeparator() const { return m_settings.dateSeparator; }
  const std::string& DateFormat() const { return m_settings.shortDateFormat; }
  int CurrentPart() const { return m_parts.CurrentPart; }

  // Colour of the marked dates in the calendar.
  QColor ValidDateColor() const { return m_validDateColor; }
  void setValidDateColor(const QColor& color) { m_validDateColor = color; }
  // The dates the calendar shows in ValidDateColor; callers add to it.
  std::vector<DayNumber>& MarkedDates() { return m_markedDates; }
  bool IsMarkedDate(DayNumber date) const;
  void ClearMarkedDates();

  TDateButton* button() const { return m_button; }

  // Select one date part of the text for overtyping.
  void LocateDateParts();
  void PartAtCaret();
  void SelectDatePart();

 signals:
  void OnDateChange(bex::ui::TDateEdit* sender);

 public slots:
  // Shows the calendar modally; Enter or a click there sets the date.
  void openCalendar();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void refuseLater(const std::string& typed);

  DayNumber m_date = 0;
  intl::RegionalSettings m_settings;  // separator and short format, read once at creation
  DateParts m_parts;
  // The focus went to another window (the calendar, a menu) and comes back
  // without the user having left the edit.
  bool m_focusParked = false;
  bool m_selectAllOnEntry = false;  // a refused text is selected whole when the focus comes back
  QColor m_validDateColor = Qt::blue;
  std::vector<DayNumber> m_markedDates;
  TDateButton* m_button;
};
}  // namespace bex::ui
