/*
 * Builds the navigator and the grid that share one data source, and re-runs the query behind them
 * for each typed text, with failures shown to the user instead of thrown.
 */
#include "masterdata/forms/account_list_view.h"

#include <QHeaderView>

#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
namespace {
bex::ui::GridColumn column(const char* field, const char* title, int width) {
  bex::ui::GridColumn c;
  c.fieldName = field;
  c.title = title;
  c.displayWidth = width;
  return c;
}
}  // namespace

// Hands both widgets back through the reference parameters; parent owns them, so the caller must
// not delete them.
void buildAccountList(QWidget* parent, bex::ui::DataSource* source, bex::ui::DBNavigator*& navigator,
                      bex::ui::DBGrid*& grid) {
  navigator = ui::browseNavigator(parent, "DBNavigator1", source);
  grid = new bex::ui::DBGrid(parent);
  grid->setObjectName("DBGrid1");
  grid->setDataSource(source);
  grid->setReadOnly(true);
  // Together with the read-only setting this makes the grid a pure chooser: a click marks an
  // account, not a cell.
  grid->setWholeRowSelection(true);
  grid->setColumns({column("kontonummer", "Kontonummer", 12), column("kontobezeichnung", "Kontobezeichnung", 40)});
  // Names of up to 60 characters: the name column takes the grid's whole width.
  grid->horizontalHeader()->setStretchLastSection(true);
}

void rerunAccountList(db::Query& list, AccountGroup group, AccountSearch order, const QString& text) {
  // An exception must not escape into Qt's event handling, from where this is called, so the guard
  // catches it and reports it.
  ui::runGuarded([&] { runAccountList(list, group, order, text.toStdString()); });
}

}  // namespace bex::masterdata
