/*
 * Lets the user pick a year and creates it for the current client from the year in use.
 * BitBtn1Click checks the choice, notes the list's current row, creates the year and then switches
 * the context to the noted row. The noting must come before the creation and the switch after it.
 */
#include "masterdata/forms/neues_buchungjahr.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <string>

#include "app/context.h"
#include "masterdata/client_choice.h"
#include "masterdata/fiscal_years.h"
#include "platform/db/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
Tneues_Buchungjahr* neues_Buchungjahr = nullptr;

namespace {
using bex::ui::u;
}  // namespace

Tneues_Buchungjahr::Tneues_Buchungjahr(QWidget* parent) : FiscalYearListForm(parent) {
  setObjectName("neues_Buchungjahr");
  setWindowTitle(u("neues Buchungjahr anlegen"));
  QGroupBox* listed = buildYearList(19);

  auto* choose = new QGroupBox(u("neues Jahr auswählen"), this);
  choose->setObjectName("GroupBox2");
  ComboBox1 = new QComboBox(choose);
  ComboBox1->setObjectName("ComboBox1");
  for (std::int32_t y : yearChoices(currentYear())) ComboBox1->addItem(QString::number(y));
  // No year is preselected; index -1 is what BitBtn1Click recognises as no choice.
  ComboBox1->setCurrentIndex(-1);
  auto* chooseLayout = new QVBoxLayout(choose);
  chooseLayout->addWidget(ComboBox1);
  chooseLayout->addStretch();

  BitBtn1 = new QPushButton(u("&Anlegen"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton(u("&Abbruch"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &Tneues_Buchungjahr::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* groups = new QHBoxLayout;
  groups->addWidget(listed);
  groups->addWidget(choose);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(buttons);
  ui::designedSize(*this, 420, 300);
}

void Tneues_Buchungjahr::BitBtn1Click() {
  if (ComboBox1->currentIndex() < 0) bex::ui::refuse("Noch kein Jahr ausgewählt!");
  const std::int32_t year = ComboBox1->currentText().toInt();
  const std::string clientDir = Table1.directory();
  // Checked before anything is created; refuse() aborts the handler, so an existing year is not
  // touched.
  if (fiscalYearExists(clientDir, year)) bex::ui::refuse(kYearExists);

  // The row the list stands on, read before the new year joins the list.
  const bool stay = !Table1.isEmpty();
  // An empty list has no row to read; the fillers are never used, because the switch below is
  // skipped then.
  const std::int32_t stayYear = stay ? Table1.fieldByName("Buchungsjahr").asInteger() : 0;
  const std::string stayFolder = stay ? Table1.fieldByName("Verzeichnis").asText() : std::string();

  createFiscalYear(clientTableDirectory(), clientDir, bex::app::PathHolders().Tbl_Manandt.DatabaseName, year);
  // With the list on 1997 and 1998 chosen, 1998 is created and the context goes to 1997. An
  // exception from either call skips accept().
  if (stay) switchFiscalYear(stayYear, stayFolder);
  accept();
}

}  // namespace bex::masterdata
