#pragma once
// TfrmCalPop, the borderless month calendar a TDateEdit opens from its button:
// six weeks from Sunday, moved by keys or mouse, painted by itself on silver.
// Enter or a mouse selection hands the date to the edit (result 1); Esc leaves
// the edit as it was (result -1).
#include <QDialog>

#include "platform/ui/calendar.h"

namespace bex::ui {
class TDateEdit;

class TfrmCalPop : public QDialog {
  Q_OBJECT
 public:
  // Opens on the edit's date (today when its text is empty or no date), just
  // below the edit or above it near the lower screen edge.
  explicit TfrmCalPop(TDateEdit* owner);

  const CalendarState& state() const { return m_state; }
  const CalendarGeometry& cellGeometry() const { return m_geometry; }
  TDateEdit* OwnerEdit() const { return m_owner; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const CalendarOutcome& outcome);
  void paintDayNumber(QPainter& p, int cell, bool bold);
  void paintSelection(QPainter& p);
  void paintMonthButton(QPainter& p, const CellRect& r, bool pointsLeft);

  TDateEdit* m_owner;
  CalendarGeometry m_geometry;
  CalendarState m_state;
};
}  // namespace bex::ui
