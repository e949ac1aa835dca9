/*
 * Lists the clients in a grid and makes the current row's client the working context on "OK".
 * showModal opens and positions the table, runs the dialog and closes the table again; the
 * handlers in between work on that one table. "OK" and the edit button first settle the row being
 * typed, because the next step relies on stored data. The assistant works through a table of its
 * own on the same data, so the list is reopened or refreshed after it.
 */
#include "masterdata/forms/mandant_be.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "app/context.h"
#include "masterdata/client_choice.h"
#include "masterdata/client_setup.h"
#include "masterdata/forms/mandant_ass.h"
#include "platform/base/error.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TMandant_be* Mandant_be = nullptr;

namespace {
using bex::ui::u;
using bex::ui::button;

// Every text field of a client row, in table order; Mandant and Buchungsjahr are not shown.
std::vector<bex::ui::GridColumn> clientColumns() {
  std::vector<bex::ui::GridColumn> columns;
  for (const char* field :
       {"MandantenNr", "Firma1", "Firma2", "Firma3", "Name", "Vorname", "Strasse", "Plz", "Ort", "Telefon",
        "Telefax", "E-Mail", "Internet", "EG Identnummer", "Steuernummer", "Finanzamt", "F_Strasse", "F_POrt",
        "Bank", "Bankleitzahl", "Kontonummer", "Verzeichnis"}) {
    bex::ui::GridColumn c;
    c.fieldName = field;
    c.displayWidth = 10;
    columns.push_back(c);
  }
  return columns;
}
}  // namespace

TMandant_be::TMandant_be(QWidget* parent) : QDialog(parent) {
  setObjectName("Mandant_be");
  setWindowTitle(u("Mandantenbearbeitung"));
  Tbl_Mandant.setTableName(kClientTable);
  // The list is ordered by the client number the user sees, while clients are looked up by the
  // field Mandant.
  Tbl_Mandant.setIndexFieldNames("MandantenNr");
  m_source = new bex::ui::DataSource(&Tbl_Mandant, this);

  DBNavigator1 = new bex::ui::DBNavigator(this);
  DBNavigator1->setObjectName("DBNavigator1");
  DBNavigator1->setDataSource(m_source);
  using B = bex::ui::DBNavigator::Button;
  DBNavigator1->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});

  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(m_source);
  DBGrid1->setColumns(clientColumns());
  DBGrid1->setWholeRowSelection(true);

  BitBtn1 = button(this, "BitBtn1", "OK");
  BitBtn1->setDefault(true);
  BitBtn2 = button(this, "BitBtn2", "Abbruch");
  QPushButton* bearbeiten = button(this, "BitBtn3", "&Mandant bearbeiten");
  QPushButton* neu = button(this, "BitBtn4", "&Neuen Mandant anlegen");
  QPushButton* loeschen = button(this, "BitBtn5", "Mandant &löschen");
  connect(BitBtn1, &QPushButton::clicked, this, &TMandant_be::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(bearbeiten, &QPushButton::clicked, this, &TMandant_be::BearbeitenClick);
  connect(neu, &QPushButton::clicked, this, &TMandant_be::NeuClick);
  connect(loeschen, &QPushButton::clicked, this, &TMandant_be::LoeschenClick);
  connect(DBGrid1, &bex::ui::DBGrid::enterPressed, this, &TMandant_be::BitBtn1Click);

  auto* top = new QHBoxLayout;
  top->addWidget(DBNavigator1);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bearbeiten);
  buttons->addWidget(neu);
  buttons->addWidget(loeschen);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);
  ui::designedSize(*this, 720, 380);
}

TMandant_be::~TMandant_be() { Tbl_Mandant.close(); }

void TMandant_be::openTable() {
  Tbl_Mandant.close();
  Tbl_Mandant.setDirectory(clientTableDirectory());
  Tbl_Mandant.open();
}

void TMandant_be::FormShow() {
  openTable();
  const db::Value current{static_cast<std::int64_t>(bex::app::CurrentContext().ClientNo)};
  // The fallback is the last row in MandantenNr order, not the client added last.
  if (!Tbl_Mandant.locate("Mandant", current)) Tbl_Mandant.last();
}

int TMandant_be::showModal() {
  FormShow();
  ui::openCentred(*this);
  // accept() is reached only in BitBtn1Click after the context was applied, so an Accepted result
  // means a client was chosen.
  const int result = bex::ui::messages().execModal(*this);
  Tbl_Mandant.close();
  return result;
}

namespace {
// What a move would do: a changed row is stored, an untouched new one dropped.
void settle(db::Table& table) {
  // A new row without input is not modified, so it is cancelled and no empty client gets stored.
  if (table.modified()) {
    table.post();
  } else {
    table.cancel();
  }
}
}  // namespace

void TMandant_be::BitBtn1Click() {
  m_source->updateRecord();
  settle(Tbl_Mandant);
  ClientChoice choice;
  // Resolving is kept apart from applying, so a failure here leaves the context as it was.
  // refuse() does not return, so the still empty choice never reaches applyClientChoice.
  // Exceptions other than bex::Error pass through.
  try {
    choice = resolveClientChoice(Tbl_Mandant.directory(), Tbl_Mandant);
  } catch (const bex::Error& e) {
    bex::ui::refuse(e.what());
  }
  applyClientChoice(choice);
  accept();
}

void TMandant_be::NeuClick() {
  // The 0 is a filler, as the number is not read for a new client. The assistant stores through
  // its own table, hence the reopening afterwards.
  ShowClientAssistant(false, 0);
  openTable();
}

void TMandant_be::BearbeitenClick() {
  m_source->updateRecord();
  settle(Tbl_Mandant);
  // With an empty list 0 is passed; the assistant then finds its own table empty and refuses, and
  // the refresh below is not reached.
  ShowClientAssistant(true, Tbl_Mandant.isEmpty() ? 0 : Tbl_Mandant.fieldByName("Mandant").asInteger());
  Tbl_Mandant.refresh();
}

void TMandant_be::LoeschenClick() { DBGrid1->deleteCurrentRow(); }

}  // namespace bex::masterdata
