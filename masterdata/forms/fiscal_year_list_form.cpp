#include "masterdata/forms/fiscal_year_list_form.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <string>

#include "app/context.h"
#include "masterdata/client_setup.h"
#include "masterdata/fiscal_years.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {

// Runs while m_source and the grid still exist: Qt deletes these children in the base class
// destructor, when the member Table1 is already gone.
FiscalYearListForm::~FiscalYearListForm() { Table1.close(); }

QGroupBox* FiscalYearListForm::buildYearList(int yearWidth) {
  m_source = new bex::ui::DataSource(&Table1, this);
  auto* listed = new QGroupBox(QString::fromUtf8("vorhandene Buchungsperioden"), this);
  listed->setObjectName("GroupBox1");
  DBGrid1 = new bex::ui::DBGrid(listed);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(m_source);
  bex::ui::GridColumn year;
  year.fieldName = "Buchungsjahr";
  year.displayWidth = yearWidth;
  DBGrid1->setColumns({year});
  DBGrid1->setReadOnly(true);
  auto* listedLayout = new QVBoxLayout(listed);
  listedLayout->addWidget(DBGrid1);
  return listed;
}

int FiscalYearListForm::showModal() {
  const std::string& clientDir = bex::app::PathHolders().Tbl_Mandant_Echt.DatabaseName;
  if (clientDir.empty()) bex::ui::refuse(kNoClientChosen);
  openFiscalYearList(Table1, clientDir, bex::app::CurrentContext().FiscalYear);
  ui::openCentred(*this);
  const int result = bex::ui::messages().execModal(*this);
  Table1.close();
  return result;
}

}  // namespace bex::masterdata
