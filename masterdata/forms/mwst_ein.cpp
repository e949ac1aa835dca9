#include "masterdata/forms/mwst_ein.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TMwSt_Ein* MwSt_Ein = nullptr;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }

void setHint(QWidget& widget, const char* hint) {
  widget.setToolTip(u(hint));
  widget.setStatusTip(u(hint));
}

std::vector<bex::ui::GridColumn> rateColumns() {
  bex::ui::GridColumn name;
  name.fieldName = "Name";
  name.displayWidth = 35;
  bex::ui::GridColumn percent;
  percent.fieldName = "MwSt";
  percent.title = "Steuer in %";
  bex::ui::GridColumn account;
  account.fieldName = "Steuerkonto";
  return {name, percent, account};
}
}  // namespace

TMwSt_Ein::TMwSt_Ein(QWidget* parent) : QDialog(parent) {
  setObjectName("MwSt_Ein");
  setWindowTitle(u("Umsatzsteuersätze"));
  Table1.setTableName(kVatRateTable);
  Table1.setIndexFieldNames("MwSt_Satz");
  Table1.afterInsert = [this](db::Table&) { Table1AfterInsert(); };
  DataSource1 = new bex::ui::DataSource(&Table1, this);

  using B = bex::ui::DBNavigator::Button;
  DBNavigator1 = new bex::ui::DBNavigator(this);
  DBNavigator1->setObjectName("DBNavigator1");
  DBNavigator1->setDataSource(DataSource1);
  DBNavigator1->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});
  DBNavigator2 = new bex::ui::DBNavigator(this);
  DBNavigator2->setObjectName("DBNavigator2");
  DBNavigator2->setDataSource(DataSource1);
  DBNavigator2->setVisibleButtons({B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh});

  // The grid comes first in the tab order: typing goes into the rates, never onto "OK".
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DataSource1);
  DBGrid1->setColumns(rateColumns());
  setHint(*DBGrid1, "MwSt-Prozentsätze eingeben");

  BitBtn1 = new QPushButton(u("OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  setHint(*BitBtn1, "zurück zum Hauptprogramm");
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(DBNavigator1);
  top->addWidget(DBNavigator2);
  top->addStretch();
  top->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  bex::app::scaleDesignedSize(*this, 520, 300);
}

TMwSt_Ein::~TMwSt_Ein() { Table1.close(); }

void TMwSt_Ein::FormShow() {
  const std::string& dir = bex::app::PathHolders().Tbl_Manandt.DatabaseName;
  Qu_Suche.close();
  Table1.close();
  Qu_Suche.setDirectory(dir);
  Table1.setDirectory(dir);
  Table1.open();
}

int TMwSt_Ein::showModal() {
  FormShow();
  bex::app::centreOnScreen(*this);
  const int result = bex::ui::messages().execModal(*this);
  Table1.close();
  return result;
}

void TMwSt_Ein::Table1AfterInsert() { Table1.fieldByName("MwSt_Satz").setInteger(NextVatRateKey(Qu_Suche)); }

bool TMwSt_Ein::FormClose() {
  if (!Table1.isOpen()) return true;
  try {
    DataSource1->updateRecord();
    storePendingVatRate(Table1);
  } catch (...) {
    bex::ui::reportCurrentException();
    return false;
  }
  try {
    if (!VatRateCloseCheck(Table1, Qu_Suche)) {
      bex::ui::messages().showMessage(kTaxAccountMissing);
      return false;
    }
  } catch (...) {
    // Nothing the user could mend here; keeping the editor open would trap him.
    bex::ui::reportCurrentException();
    Table1.close();
  }
  return true;
}

void TMwSt_Ein::done(int result) {
  if (FormClose()) QDialog::done(result);
}

}  // namespace bex::masterdata
