/*
 * Shows the stored posting templates in a read-only list and reports the one picked.
 * ChoosePostingTemplate resets ChosenTemplateBuchNr, opens the table and runs the dialog; the
 * buttons write the result into that global, which is returned once the dialog ends. The table's
 * directory must be set before the first call, and the table stays open between calls.
 */
#include "posting/forms/macro_li.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/forms/dialog_placement.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service.h"
#include "posting/forms/form_parts.h"
#include "posting/posting_row.h"

namespace bex::posting {
std::int32_t ChosenTemplateBuchNr = -1;
TMacro_li* Macro_li = nullptr;

namespace {
// Indexed by the position in CB_Sort, so both must keep the same order: entry 1, "nach
// Habenkonto", sorts by "Haben".
constexpr const char* kSortFields[] = {"Buchungsnummer", "Haben", "Soll", "Buchungstext"};
}

TMacro_li::TMacro_li(QWidget* parent) : QDialog(parent) {
  setObjectName("Macro_li");
  setWindowTitle(u("Macrobuchungen (Buchungsschablonen)"));
  Tbl_Buchung.setTableName(kTemplateTable);
  Tbl_Buchung.setFieldNames({"BuchNr", "Buchungsnummer", "Datum", "Buchungstext", "Soll", "Haben", "MwSt", "Brutto",
                             "Netto"});
  // Matches entry 0 of the sort box, which is preselected below.
  Tbl_Buchung.setIndexFieldNames("Buchungsnummer");
  DS_Buchung = new bex::ui::DataSource(&Tbl_Buchung, this);
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DS_Buchung);
  std::vector<bex::ui::GridColumn> columns;
  auto add = [&](const char* field, const char* title, const char* format = "") {
    bex::ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.displayFormat = format;
    columns.push_back(c);
  };
  add("Buchungsnummer", "Macronummer");
  add("Buchungstext", "Buchungstext");
  add("Soll", "Soll");
  add("Haben", "Haben");
  add("Brutto", "Brutto", "0.00");
  add("Netto", "Netto", "0.00");
  DBGrid1->setColumns(columns);
  DBGrid1->setReadOnly(true);
  DBGrid1->setWholeRowSelection(true);
  DBNavigator1 = new bex::ui::DBNavigator(this);
  DBNavigator1->setObjectName("DBNavigator1");
  DBNavigator1->setDataSource(DS_Buchung);
  using Button = bex::ui::DBNavigator::Button;
  DBNavigator1->setVisibleButtons({Button::First, Button::Prior, Button::Next, Button::Last});
  CB_Sort = new QComboBox(this);
  CB_Sort->setObjectName("CB_Sort");
  CB_Sort->addItems({u("nach Macronummer"), u("nach Habenkonto"), u("nach Sollkonto"), u("nach Buchungstext")});
  CB_Sort->setCurrentIndex(0);
  BitBtn1 = new QPushButton(u("OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  setHint(*BitBtn1, "Angewählte Buchungsschablone übernehmen");
  BitBtn2 = button(this, "BitBtn2", "Abbruch", "zurück ohne Auswahl");

  auto* row = new QHBoxLayout;
  row->addWidget(DBNavigator1);
  row->addWidget(CB_Sort);
  row->addStretch(1);
  row->addWidget(BitBtn1);
  row->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(row);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1Click(); });
  connect(DBGrid1, &bex::ui::DBGrid::enterPressed, this, [this] { BitBtn1Click(); });
  connect(CB_Sort, &QComboBox::activated, this, [this] { CB_SortChange(); });
  bex::ui::designedSize(*this, 640, 400);
}

TMacro_li::~TMacro_li() { Tbl_Buchung.close(); }

// A table left open by an earlier call is used again as it stands, with its sort order.
void TMacro_li::FormShow() {
  if (!Tbl_Buchung.isOpen()) Tbl_Buchung.open();
}

// With an empty list the result stays at the -1 set by ChoosePostingTemplate, and the dialog still
// closes.
void TMacro_li::BitBtn1Click() {
  if (Tbl_Buchung.isOpen() && !Tbl_Buchung.isEmpty())
    ChosenTemplateBuchNr = Tbl_Buchung.fieldByName("BuchNr").asInteger();
  accept();
}

void TMacro_li::BitBtn2Click() {
  ChosenTemplateBuchNr = -1;
  reject();
}

// An index outside the field table, such as -1 for no selection, leaves the order unchanged.
void TMacro_li::CB_SortChange() {
  const int i = CB_Sort->currentIndex();
  if (i < 0 || i >= static_cast<int>(std::size(kSortFields))) return;
  try {
    Tbl_Buchung.setIndexFieldNames(kSortFields[i]);
  } catch (...) {
    bex::ui::reportCurrentException();
  }
}

std::int32_t ChoosePostingTemplate() {
  // Reset before showing, because closing the window by its frame or with Escape does not pass
  // through BitBtn2Click. Without it such a cancel would return the template chosen last time.
  ChosenTemplateBuchNr = -1;
  if (!Macro_li) return -1;
  Macro_li->FormShow();
  bex::app::centreOnScreen(*Macro_li);
  bex::ui::messages().execModal(*Macro_li);
  return ChosenTemplateBuchNr;
}

}  // namespace bex::posting
