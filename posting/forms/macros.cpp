/*
 * Sets the shared entry form up as the template editor through its table and check variant, then
 * hides the date and macro controls a template has no use for.
 */
#include "posting/forms/macros.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "posting/forms/form_parts.h"

namespace bex::posting {
TMacros* Macros = nullptr;

TMacros::TMacros(QWidget* parent)
    : TBuchen(parent, "Macros", "Macrobuchungen", kTemplateTable, CheckVariant::Template,
              AccountColumns::NumberNameRate) {
  DateEdit1->hide();
  Label_Datum->hide();
  Label_Belegnummer->setText(u("Macronummer"));
  CB_Sort->setItemText(0, u("nach Macronummer"));
  Macro->hide();
  DBGrid1->setColumns(untaxedListColumns());
}

// Closes the cursor even when the form is destroyed without passing through FormClose.
TMacros::~TMacros() { Tbl_Buchung.close(); }

}  // namespace bex::posting
