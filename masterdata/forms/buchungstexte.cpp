/*
 * Edits the posting texts of the chosen year in a grid. FormShow opens the table in that year's
 * folder, and FormClose settles the row in work before letting the list close.
 */
#include "masterdata/forms/buchungstexte.h"

#include <QPushButton>

#include "app/context.h"
#include "platform/ui/data_source.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TBuchungstexte* Buchungstexte = nullptr;

namespace {
using bex::ui::u;
}  // namespace

TBuchungstexte::TBuchungstexte(QWidget* parent) : YearTableEditor(parent) {
  setObjectName("Buchungstexte");
  setWindowTitle(u("Buchungstexte"));
  B_Text.setTableName(kPostingTextTable);
  buildEditor(B_Text, 480, 320);
  BitBtn1->setDefault(true);
}

TBuchungstexte::~TBuchungstexte() { B_Text.close(); }

void TBuchungstexte::FormShow() {
  B_Text.close();
  B_Text.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  B_Text.open();
}

bool TBuchungstexte::FormClose() {
  if (!B_Text.isOpen()) return true;
  const bool done = ui::runGuarded([&] {
    // Moves the text still in the editor into the row, so that modified() sees it and the row is
    // posted instead of cancelled.
    DataSource1->updateRecord();
    if (B_Text.modified()) {
      B_Text.post();
    } else {
      B_Text.cancel();
    }
  });
  // The table stays open here, because the list remains on screen with the refused row.
  if (!done) return false;
  B_Text.close();
  return true;
}

}  // namespace bex::masterdata
