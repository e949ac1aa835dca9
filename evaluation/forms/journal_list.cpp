/*
 * Builds ready-made widgets and the column list for the journal forms. The functions keep no
 * state: each creates its widget under the parent or form it is given, which then owns it, and
 * fixes the object name by which it can be found.
 */
#include "evaluation/forms/journal_list.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <string>

#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"

namespace bex::evaluation {
QToolButton* printButton(QWidget* parent, const char* name, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(QStyle::SP_FileIcon));
  ui::setHint(*b, hint);
  return b;
}

QComboBox* sortBox(QWidget* parent, const std::vector<const char*>& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName("CB_Sort");
  for (const char* item : items) box->addItem(ui::u(item));
  box->setCurrentIndex(0);
  box->setToolTip("Reihenfolge der Buchungen in der Liste");
  return box;
}

QPushButton* continueButton(QDialog& form) {
  auto* b = new QPushButton("&Weiter", &form);
  b->setObjectName("BitBtn1");
  ui::setHint(*b, "zurück zum Programm");
  // QDialog::accept ends in the virtual done(), so a form that overrides done() still gets its
  // clean-up.
  QObject::connect(b, &QPushButton::clicked, &form, &QDialog::accept);
  return b;
}

ui::DBGrid* queryGrid(QWidget* parent, db::Dataset& dataset) {
  auto* grid = new ui::DBGrid(parent);
  grid->setObjectName("DBGrid1");
  // The source receives the dataset's address, so the dataset must live as long as the grid shows
  // it.
  grid->setDataSource(new ui::DataSource(&dataset, grid));
  grid->setReadOnly(true);
  grid->setWholeRowSelection(true);
  grid->setBoldTitles(true);
  return grid;
}

std::vector<ui::GridColumn> postingColumns(bool taxTitles) {
  // Gives an empty title when taxTitles is false, the same value the untitled columns carry.
  auto title = [taxTitles](const char* t) { return taxTitles ? std::string(t) : std::string(); };
  // The order here is the column order: USTSollKonto is the eighth entry and so appears at model
  // column 7.
  return {{"Buchungsnummer"},
          {"Datum", "", 10},
          // The text is cut at 30 characters so that the accounts and amounts stay in sight.
          {"Buchungstext", "", 30},
          {"Soll", "", 7},
          {"Haben", "", 7},
          {"Brutto", "", 0, "0.00"},
          {"Netto", "", 0, "0.00"},
          {"USTSollKonto", title("St.-Soll"), 7},
          {"USTHabenKonto", title("St.-Haben"), 7},
          {"USTBetrag", title("Steuerbetrag"), 0, "0.00"},
          {"Offen", "", 8}};
}
}  // namespace bex::evaluation
