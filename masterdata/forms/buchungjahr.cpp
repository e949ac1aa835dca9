#include "masterdata/forms/buchungjahr.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "masterdata/client_setup.h"
#include "masterdata/fiscal_years.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TBuchungjahr* Buchungjahr = nullptr;

TBuchungjahr::TBuchungjahr(QWidget* parent) : QDialog(parent) {
  setObjectName("Buchungjahr");
  setWindowTitle(QString::fromUtf8("Buchungjahr wechseln"));
  m_source = new bex::ui::DataSource(&Table1, this);

  auto* listed = new QGroupBox(QString::fromUtf8("vorhandene Buchungsperioden"), this);
  listed->setObjectName("GroupBox1");
  DBGrid1 = new bex::ui::DBGrid(listed);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(m_source);
  bex::ui::GridColumn year;
  year.fieldName = "Buchungsjahr";
  DBGrid1->setColumns({year});
  DBGrid1->setReadOnly(true);
  auto* listedLayout = new QVBoxLayout(listed);
  listedLayout->addWidget(DBGrid1);

  BitBtn1 = new QPushButton(QString::fromUtf8("&Auswählen"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TBuchungjahr::BitBtn1Click);
  connect(DBGrid1, &bex::ui::DBGrid::enterPressed, this, &TBuchungjahr::BitBtn1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listed, 1);
  layout->addLayout(buttons);
  bex::app::scaleDesignedSize(*this, 260, 300);
}

TBuchungjahr::~TBuchungjahr() { Table1.close(); }

int TBuchungjahr::showModal() {
  const std::string& clientDir = bex::app::PathHolders().Tbl_Mandant_Echt.DatabaseName;
  if (clientDir.empty()) bex::ui::refuse(kNoClientChosen);
  openFiscalYearList(Table1, clientDir, bex::app::CurrentContext().FiscalYear);
  bex::app::centreOnScreen(*this);
  const int result = bex::ui::messages().execModal(*this);
  Table1.close();
  return result;
}

void TBuchungjahr::BitBtn1Click() {
  if (!Table1.isOpen() || Table1.isEmpty()) return;
  switchFiscalYear(Table1.fieldByName("Buchungsjahr").asInteger(), Table1.fieldByName("Verzeichnis").asText());
  accept();
}

}  // namespace bex::masterdata
