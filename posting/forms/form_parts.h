#pragma once
// Small pieces the posting forms build their controls from.
#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <vector>

#include "platform/ui/grid_model.h"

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
// The columns of a list of postings, BuchNr hidden; the rate key only where withRate.
inline std::vector<bex::ui::GridColumn> postingListColumns(bool withRate) {
  std::vector<bex::ui::GridColumn> columns;
  auto add = [&](const char* field, const char* title) {
    bex::ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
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
