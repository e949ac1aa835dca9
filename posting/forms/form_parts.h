#pragma once
// What the posting forms add to the form kit: the columns of a posting list,
// and the kit's names in the posting namespace.
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form_kit.h"
#include "platform/ui/grid_model.h"
#include "platform/ui/lending.h"
#include "masterdata/forms/konten_suche.h"

namespace bex::posting {
using bex::ui::button;
using bex::ui::isEnter;
using bex::ui::leaves;
using bex::ui::setHint;
using bex::ui::toolButton;
using bex::ui::u;

// Runs pick while window (a picker created with the main window; none: not
// lent) is lent to form, so that it opens above the form and takes input.
template <class Pick>
auto pickLent(QWidget* window, QWidget* form, Pick pick) {
  std::optional<bex::ui::LentWindow> lent;
  if (window) lent.emplace(*window, form);
  return pick();
}

// ChooseAccount above form: the chosen number, empty when none.
inline std::string chooseAccountFor(QWidget* form) {
  return pickLent(bex::masterdata::Konten_suche, form, [] { return bex::masterdata::ChooseAccount(); });
}

// The columns of a list of postings, BuchNr hidden; the rate key only where withRate.
inline std::vector<bex::ui::GridColumn> postingListColumns(bool withRate) {
  std::vector<bex::ui::GridColumn> columns;
  auto add = [&](const char* field, const char* title) {
    bex::ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
    if (std::string_view(field) == "Datum") c.displayWidth = 10;  // the whole date, not "01.03.1..."
    // Sixty characters wide, the text would push the accounts and amounts out of the window.
    if (std::string_view(field) == "Buchungstext") c.displayWidth = 24;
    // Account numbers have at most seven digits.
    for (const char* account : {"Soll", "Haben", "USTSollKonto", "USTHabenKonto"})
      if (std::string_view(field) == account) c.displayWidth = 7;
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

// The same up to Netto, for the rows that carry no tax (templates, split lines).
inline std::vector<bex::ui::GridColumn> untaxedListColumns() {
  auto columns = postingListColumns(false);
  columns.resize(7);
  return columns;
}
}  // namespace bex::posting
