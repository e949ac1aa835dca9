#pragma once
// Small pieces the posting forms build their controls from.
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <string_view>
#include <vector>

#include "platform/ui/grid_model.h"
#include "platform/ui/write_guard.h"

namespace bex::posting {
inline QString u(const char* text) { return QString::fromUtf8(text); }

// The hint shows as tool tip and in the main window's status bar.
inline void setHint(QWidget& widget, const char* hint) {
  widget.setToolTip(u(hint));
  widget.setStatusTip(u(hint));
}

// A push button that Enter never presses by itself.
inline QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
  auto* b = new QPushButton(u(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (*hint) setHint(*b, hint);
  return b;
}
// A small button that never takes the focus from the entry fields.
inline QToolButton* toolButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(u(caption));
  if (*hint) setHint(*b, hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

inline bool isEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The focus leaves a field for good (not for a pop-up or another window).
inline bool leaves(QEvent* event) {
  return event->type() == QEvent::FocusOut &&
         bex::ui::leavesForGood(static_cast<QFocusEvent*>(event)->reason());
}

// A window created once with the main window (a picker), shown from a form
// that stays on top or is modal, must be that form's child to come above it
// and take input; it goes back to its own parent afterwards.
class LentWindow {
 public:
  LentWindow(QWidget* form, QWidget* window) : m_window(window) {
    if (!m_window || !form || m_window->parentWidget() == form) return;
    m_before = m_window->parentWidget();
    m_lent = true;
    m_window->setParent(form, m_window->windowFlags());
  }
  ~LentWindow() {
    if (m_lent && m_window) m_window->setParent(m_before, m_window->windowFlags());
  }
  LentWindow(const LentWindow&) = delete;
  LentWindow& operator=(const LentWindow&) = delete;

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_before;
  bool m_lent = false;
};

// The columns of a list of postings, BuchNr hidden; the rate key only where withRate.
inline std::vector<bex::ui::GridColumn> postingListColumns(bool withRate) {
  std::vector<bex::ui::GridColumn> columns;
  auto add = [&](const char* field, const char* title) {
    bex::ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
    if (std::string_view(field) == "Datum") c.displayWidth = 10;  // the whole date, not "01.03.1..."
    columns.push_back(c);
  };
  add("Buchungsnummer", "Belegnummer");
  add("Datum", "Datum");
  add("Buchungstext", "Buchungstext");
  add("Soll", "Soll");
  add("Haben", "Haben");
  if (withRate) add("MwSt", "MwSt");
  add("Brutto", "Brutto");
  add("Netto", "Netto");
  add("USTSollKonto", "St.-Soll");
  add("USTHabenKonto", "St.-Haben");
  add("USTBetrag", "USt-Betrag");
  return columns;
}
}  // namespace bex::posting
