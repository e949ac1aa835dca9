#include "masterdata/forms/neues_buchungjahr.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <string>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "masterdata/client_choice.h"
#include "masterdata/client_setup.h"
#include "masterdata/fiscal_years.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
Tneues_Buchungjahr* neues_Buchungjahr = nullptr;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
}  // namespace

Tneues_Buchungjahr::Tneues_Buchungjahr(QWidget* parent) : QDialog(parent) {
  setObjectName("neues_Buchungjahr");
  setWindowTitle(u("neues Buchungjahr anlegen"));
  m_source = new bex::ui::DataSource(&Table1, this);

  auto* listed = new QGroupBox(u("vorhandene Buchungsperioden"), this);
  listed->setObjectName("GroupBox1");
  DBGrid1 = new bex::ui::DBGrid(listed);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(m_source);
  bex::ui::GridColumn year;
  year.fieldName = "Buchungsjahr";
  year.displayWidth = 19;
  DBGrid1->setColumns({year});
  // The list of years is only read here: a changed or deleted row would leave
  // a year folder without its entry.
  DBGrid1->setReadOnly(true);
  auto* listedLayout = new QVBoxLayout(listed);
  listedLayout->addWidget(DBGrid1);

  auto* choose = new QGroupBox(u("neues Jahr auswählen"), this);
  choose->setObjectName("GroupBox2");
  ComboBox1 = new QComboBox(choose);
  ComboBox1->setObjectName("ComboBox1");
  for (std::int32_t y : yearChoices(currentYear())) ComboBox1->addItem(QString::number(y));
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
  bex::app::scaleDesignedSize(*this, 420, 300);
}

Tneues_Buchungjahr::~Tneues_Buchungjahr() { Table1.close(); }

int Tneues_Buchungjahr::showModal() {
  const std::string& clientDir = bex::app::PathHolders().Tbl_Mandant_Echt.DatabaseName;
  if (clientDir.empty()) bex::ui::refuse(kNoClientChosen);
  openFiscalYearList(Table1, clientDir, bex::app::CurrentContext().FiscalYear);
  bex::app::centreOnScreen(*this);
  const int result = bex::ui::messages().execModal(*this);
  Table1.close();
  return result;
}

void Tneues_Buchungjahr::BitBtn1Click() {
  if (ComboBox1->currentIndex() < 0) bex::ui::refuse("Noch kein Jahr ausgewählt!");
  const std::int32_t year = ComboBox1->currentText().toInt();
  const std::string clientDir = Table1.directory();
  if (fiscalYearExists(clientDir, year)) bex::ui::refuse(kYearExists);

  // The row the list stands on, read before the new year joins the list.
  const bool stay = !Table1.isEmpty();
  const std::int32_t stayYear = stay ? Table1.fieldByName("Buchungsjahr").asInteger() : 0;
  const std::string stayFolder = stay ? Table1.fieldByName("Verzeichnis").asText() : std::string();

  createFiscalYear(clientTableDirectory(), clientDir, bex::app::PathHolders().Tbl_Manandt.DatabaseName, year);
  if (stay) switchFiscalYear(stayYear, stayFolder);
  accept();
}

}  // namespace bex::masterdata
