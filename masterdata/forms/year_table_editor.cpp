/*
 * Sets up one dialog around a table of the working year and controls when that table is open.
 * buildEditor must run first: it stores the table pointer and the data source that both navigators
 * and the grid share. showModal then opens the table through FormShow, runs the dialog and closes
 * the table again.
 */
#include "masterdata/forms/year_table_editor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/table.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {

void YearTableEditor::buildEditor(db::Table& table, int width, int height) {
  m_table = &table;
  DataSource1 = new bex::ui::DataSource(&table, this);

  DBNavigator1 = ui::browseNavigator(this, "DBNavigator1", DataSource1);
  DBNavigator2 = ui::editNavigator(this, "DBNavigator2", DataSource1);

  // The grid comes first in the tab order: typing goes into the rows, never onto "OK".
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DataSource1);

  const QString back = QString::fromUtf8("zurück zum Hauptprogramm");
  BitBtn1 = new QPushButton(QString::fromUtf8("OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setToolTip(back);
  BitBtn1->setStatusTip(back);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(DBNavigator1);
  top->addWidget(DBNavigator2);
  top->addStretch();
  top->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  ui::designedSize(*this, width, height);
}

int YearTableEditor::showModal() {
  FormShow();
  // The grid knows its columns once the table is open.
  ui::openCentred(*this);
  const int result = bex::ui::messages().execModal(*this);
  m_table->close();
  return result;
}

// accept, reject and the window's close button all arrive here, so a false FormClose skips
// QDialog::done and leaves the dialog and its modal run going.
void YearTableEditor::done(int result) {
  if (FormClose()) QDialog::done(result);
}

}  // namespace bex::masterdata
