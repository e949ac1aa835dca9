/*
 * Lets the user build the list of field pairs and then runs the import with it. StartImportMapping
 * stores the target and the file, empties the list and has FormShow fill the boxes; BitBtn1Click
 * moves one program field at a time into Mappings, and BitBtn2Click hands them to
 * importForeignRows. The foreign table is opened twice, once for its field names and again for its
 * rows, and is not held open while the user works.
 */
#include "exchange/forms/daten_zu.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/table_helpers.h"
#include "platform/db/foreign_table.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::exchange {
TDaten_zu* Daten_zu = nullptr;

namespace {
using bex::ui::u;

QListWidget* listIn(QGroupBox* group, const char* name) {
  auto* list = new QListWidget(group);
  list->setObjectName(name);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(list);
  return list;
}

// Clearing deletes the old items, so no item pointer may be kept across a refill.
void fillList(QListWidget* list, const std::vector<std::string>& items) {
  list->clear();
  for (const auto& i : items) list->addItem(QString::fromStdString(i));
}

// Restores the cursor on every path.
class Hourglass {
 public:
  // Qt stacks override cursors, so each set needs exactly one restore.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TDaten_zu::TDaten_zu(QWidget* parent) : QDialog(parent) {
  setObjectName("Daten_zu");
  setWindowTitle(u("Daten zuordnung für den Import"));
  auto* program = new QGroupBox(u("Programmdatenbank"), this);
  ListBox1 = listIn(program, "ListBox1");
  auto* foreign = new QGroupBox(u("Importdatenbank"), this);
  ListBox2 = listIn(foreign, "ListBox2");
  auto* given = new QGroupBox(u("Daten vorgeben"), this);
  Edit1 = new QLineEdit(given);
  Edit1->setObjectName("Edit1");
  (new QVBoxLayout(given))->addWidget(Edit1);
  BitBtn1 = new QPushButton(u("&Daten zuordnen"), this);
  BitBtn1->setObjectName("BitBtn1");
  auto* links = new QGroupBox(u("Importdatenverküpfungen"), this);
  ListBox3 = listIn(links, "ListBox3");
  BitBtn2 = new QPushButton(u("&Importieren"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setDefault(true);
  BitBtn3 = new QPushButton(u("Abbruch"), this);
  BitBtn3->setObjectName("BitBtn3");
  // Both handlers can meet errors thrown by the import code, and an exception must not run into
  // Qt's event loop.
  connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

  auto* lists = new QHBoxLayout;
  lists->addWidget(program);
  lists->addWidget(foreign);
  auto* middle = new QHBoxLayout;
  middle->addWidget(given, 1);
  middle->addWidget(BitBtn1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 2);
  layout->addLayout(middle);
  layout->addWidget(links, 1);
  layout->addLayout(buttons);
  ui::designedSize(*this, 460, 420);
}

// The members must be set before FormShow, which reads them. If the file cannot be opened,
// FormShow throws and the form is not shown.
int TDaten_zu::StartImportMapping(bool intoBatch, const std::string& file, bool paradox) {
  ImportIntoBatch = intoBatch;
  ImportFileName = file;
  ImportParadox = paradox;
  Mappings.clear();
  FormShow();
  ui::openCentred(*this);
  return ui::messages().execModal(*this);
}

void TDaten_zu::FormShow() {
  const std::string& dir = app::ChosenYearDir(app::PathHolders().Tbl_Manandt.DatabaseName);
  ListBox3->clear();
  Edit1->clear();
  fillList(ListBox1, targetFieldNames(dir, ImportIntoBatch));
  const auto source = openForeignTable(ImportFileName, ImportParadox);
  std::vector<std::string> names;
  app::FillFieldNames(names, *source);
  fillList(ListBox2, names);
}

// A typed text wins over a selected import field: with "1776" typed and BETRAG selected, the fixed
// text is recorded.
void TDaten_zu::BitBtn1Click() {
  QListWidgetItem* program = ListBox1->currentItem();
  if (!program) return;
  ImportMapping m;
  m.target = program->text().toStdString();
  if (!Edit1->text().isEmpty()) {
    m.fixed = true;
    m.source = Edit1->text().toStdString();
    // Emptied so that the next click makes a pair again unless new text is typed.
    Edit1->clear();
  } else {
    QListWidgetItem* foreign = ListBox2->currentItem();
    if (!foreign) return;
    m.source = foreign->text().toStdString();
  }
  ListBox3->addItem(QString::fromStdString(m.line()));
  Mappings.push_back(std::move(m));
  // Deleting the item takes it out of ListBox1, so a program field can be given only once. Import
  // fields stay listed and may feed several targets.
  delete program;
}

void TDaten_zu::BitBtn2Click() {
  if (Mappings.empty()) ui::refuse(kNoMappings);
  int written = 0;
  {
    // The block ends before the message appears, so the user sees the normal cursor there.
    Hourglass wait;
    const auto source = openForeignTable(ImportFileName, ImportParadox);
    written = importForeignRows(app::PathHolders().Tbl_Manandt.DatabaseName, app::CurrentContext().FiscalYear,
                                ImportIntoBatch, *source, Mappings);
  }
  ui::messages().showMessage(importedRowsText(written));
  // Reached only after a successful import. An error leaves the form open with Mappings intact, so
  // the user can try again.
  accept();
}

}  // namespace bex::exchange
