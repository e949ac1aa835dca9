/*
 * Edits the VAT rates of the chosen year in a grid. FormShow points the table and the search query
 * at the year's directory, each inserted row gets its key through that query, and FormClose stores
 * the pending row before it checks the tax accounts with the same query.
 */
#include "masterdata/forms/mwst_ein.h"

#include <QPushButton>

#include "app/context.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TMwSt_Ein* MwSt_Ein = nullptr;

namespace {
using bex::ui::u;
using bex::ui::setHint;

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

TMwSt_Ein::TMwSt_Ein(QWidget* parent) : YearTableEditor(parent) {
  setObjectName("MwSt_Ein");
  setWindowTitle(u("Umsatzsteuersätze"));
  Table1.setTableName(kVatRateTable);
  Table1.setIndexFieldNames("MwSt_Satz");
  // Hooked to the table rather than to a button, so a row gets its key whichever control inserts
  // it.
  Table1.afterInsert = [this](db::Table&) { Table1AfterInsert(); };
  buildEditor(Table1, 520, 300);
  DBGrid1->setColumns(rateColumns());
  setHint(*DBGrid1, "MwSt-Prozentsätze eingeben");
  BitBtn1->setAutoDefault(false);
}

TMwSt_Ein::~TMwSt_Ein() { Table1.close(); }

void TMwSt_Ein::FormShow() {
  const std::string& dir = bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName);
  // Both are closed before the directory changes, since they may still be open on another year
  // from an earlier showing.
  Qu_Suche.close();
  Table1.close();
  Qu_Suche.setDirectory(dir);
  Table1.setDirectory(dir);
  Table1.open();
}

void TMwSt_Ein::Table1AfterInsert() { Table1.fieldByName("MwSt_Satz").setInteger(NextVatRateKey(Qu_Suche)); }

bool TMwSt_Ein::FormClose() {
  if (!Table1.isOpen()) return true;
  const bool done = ui::runGuarded([&] {
    DataSource1->updateRecord();
    storePendingVatRate(Table1);
  });
  // A row that could not be stored keeps the editor open, and the account check is not run.
  if (!done) return false;
  try {
    if (!VatRateCloseCheck(Table1, Qu_Suche)) {
      bex::ui::messages().showMessage(kTaxAccountMissing);
      return false;
    }
  } catch (...) {
    // Nothing the user could mend here; keeping the editor open would trap him.
    bex::ui::reportCurrentException();
    // With the table closed, a further FormClose returns true at its first line.
    Table1.close();
  }
  return true;
}

}  // namespace bex::masterdata
