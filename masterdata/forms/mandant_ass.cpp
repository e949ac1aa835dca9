/*
 * Runs a three-page dialog in which one client row is typed through data-bound edits and then
 * stored or dropped. ShowClientAssistant opens the table, puts a row into edit or insert mode and
 * blocks in the modal loop; BitBtn1Click or AbbruchClick settles the row, and the table is closed
 * once the loop returns. The pages share one table and one data source, and turning a page posts
 * nothing. Whether K_Panel was hidden carries the choice between editing and creating from
 * ShowClientAssistant to the save button.
 */
#include "masterdata/forms/mandant_ass.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/forms/hauptfenster.h"
#include "masterdata/client_choice.h"
#include "masterdata/client_setup.h"
#include "masterdata/fiscal_years.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TMandant_Ass* Mandant_Ass = nullptr;

namespace {
using bex::ui::u;
using bex::ui::button;

QLabel* label(QWidget* parent, const char* caption) { return new QLabel(u(caption), parent); }

// The picture on the left: a quiet panel with the program's name.
QPixmap sidePicture() {
  QPixmap picture(130, 330);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, picture.height());
  gradient.setColorAt(0, QColor(40, 70, 130));
  gradient.setColorAt(1, QColor(150, 180, 220));
  painter.fillRect(picture.rect(), gradient);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(14);
  painter.setFont(font);
  // Moving the top edge down by 20 starts the name at y = 20; the caption below moves the bottom
  // edge up instead, so it ends at 310 of the 330 pixels.
  painter.drawText(picture.rect().adjusted(0, 20, 0, 0), Qt::AlignHCenter | Qt::AlignTop, u("Bex-Vodi"));
  font.setPointSize(10);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(picture.rect().adjusted(0, 0, 0, -20), Qt::AlignHCenter | Qt::AlignBottom, u("Mandant"));
  return picture;
}

// The stretch comes first, so the buttons sit at the right edge in the order given. The row has no
// parent until the page's layout takes it over with addLayout.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}
}  // namespace

TMandant_Ass::TMandant_Ass(QWidget* parent) : QDialog(parent) {
  setObjectName("Mandant_Ass");
  setWindowTitle(u("Mandantenassistent (legt eine neue Firma an oder ändert eine vorhandene)"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  Tbl_Mandant.setTableName(kClientTable);
  // Must stand before the pages are built: addEdit hands m_source to each edit, and the pointer
  // has no value before this line.
  m_source = new bex::ui::DataSource(&Tbl_Mandant, this);

  auto* picture = new QLabel(this);
  picture->setObjectName("Image1");
  picture->setPixmap(sidePicture());
  picture->setAlignment(Qt::AlignTop);

  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName("Notebook1");
  Notebook1->addWidget(buildPage1());
  Notebook1->addWidget(buildPage2());
  Notebook1->addWidget(buildPage3());

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture);
  layout->addWidget(Notebook1, 1);
  ui::designedSize(*this, 600, 420);
}

// Members die before the QDialog base deletes its child widgets, so the data source and the edits
// still exist while the table is closed here.
TMandant_Ass::~TMandant_Ass() { Tbl_Mandant.close(); }

// Binds a new edit to one field and records it under the field name for edit(), whose at() throws
// for a name that was never added. The dialog is the parent at first; the page or group box takes
// the edit over through its layout.
bex::ui::DBEdit* TMandant_Ass::addEdit(const std::string& fieldName) {
  auto* e = new bex::ui::DBEdit(this);
  e->setObjectName(QString::fromStdString("DBEdit_" + fieldName));
  e->setDataSource(m_source);
  e->setFieldName(fieldName);
  m_edits[fieldName] = e;
  return e;
}

QWidget* TMandant_Ass::buildPage1() {
  auto* page = new QWidget(this);
  page->setObjectName("Seite1");
  auto* grid = new QGridLayout;
  const std::pair<const char*, const char*> rows[] = {
      {"Mandantennr.", "MandantenNr"}, {"Firma", "Firma1"},     {"Firma 2", "Firma2"},  {"Firma 3", "Firma3"},
      {"Name", "Name"},                {"Vorname", "Vorname"},  {"Straße", "Strasse"},  {"Plz", "Plz"},
      {"Ort", "Ort"},                  {"Telefon", "Telefon"},  {"Telefax", "Telefax"}, {"E-Mail", "E-Mail"},
      {"Internet", "Internet"}};
  int r = 0;
  // The array order gives the grid rows: "Mandantennr." lands in row 0 and "Internet" in row 12.
  for (const auto& [caption, field] : rows) {
    grid->addWidget(label(page, caption), r, 0);
    grid->addWidget(addEdit(field), r, 1);
    ++r;
  }
  QPushButton* abbruch = button(page, "BitBtn2", "&Abbruch");
  QPushButton* hilfe = button(page, "BitBtn3", "&Hilfe");
  QPushButton* weiter = button(page, "BitBtn4", "&weiter >");
  connect(abbruch, &QPushButton::clicked, this, &TMandant_Ass::AbbruchClick);
  connect(hilfe, &QPushButton::clicked, this, [] {
    // Without a main window the help button does nothing.
    if (bex::app::Hauptfenster) bex::app::Hauptfenster->runMenuItem("Hilfe1");
  });
  connect(weiter, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(1); });
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttonRow({abbruch, hilfe, weiter}));
  return page;
}

QWidget* TMandant_Ass::buildPage2() {
  auto* page = new QWidget(this);
  page->setObjectName("Seite2");
  auto* tax = new QGridLayout;
  tax->addWidget(label(page, "Steuernummer"), 0, 0);
  tax->addWidget(addEdit("Steuernummer"), 0, 1);

  auto* office = new QGroupBox(u("Anschrift des Finanzamts"), page);
  office->setObjectName("GroupBox1");
  auto* officeGrid = new QGridLayout(office);
  // One caption stands for three edits, so rows 1 and 2 leave the caption column empty.
  officeGrid->addWidget(label(office, "Anschrift"), 0, 0);
  officeGrid->addWidget(addEdit("Finanzamt"), 0, 1);
  officeGrid->addWidget(addEdit("F_Strasse"), 1, 1);
  officeGrid->addWidget(addEdit("F_POrt"), 2, 1);

  auto* bank = new QGroupBox(u("Bankverbindung"), page);
  bank->setObjectName("GroupBox2");
  auto* bankGrid = new QGridLayout(bank);
  bankGrid->addWidget(label(bank, "Bankname"), 0, 0);
  bankGrid->addWidget(addEdit("Bank"), 0, 1);
  bankGrid->addWidget(label(bank, "Bankleitzeit"), 1, 0);
  bankGrid->addWidget(addEdit("Bankleitzahl"), 1, 1);
  bankGrid->addWidget(label(bank, "Kontonummer"), 2, 0);
  bankGrid->addWidget(addEdit("Kontonummer"), 2, 1);

  QPushButton* zurueck = button(page, "BitBtn5", "< &zurück");
  QPushButton* weiter = button(page, "BitBtn6", "&weiter >");
  connect(zurueck, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(0); });
  connect(weiter, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(2); });
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(tax);
  layout->addWidget(office);
  layout->addWidget(bank);
  layout->addStretch();
  layout->addLayout(buttonRow({zurueck, weiter}));
  return page;
}

QWidget* TMandant_Ass::buildPage3() {
  auto* page = new QWidget(this);
  page->setObjectName("Seite3");
  auto* grid = new QGridLayout;
  grid->addWidget(label(page, "EG Identnummer"), 0, 0);
  grid->addWidget(addEdit("EG Identnummer"), 0, 1);

  K_Panel = new QGroupBox(u("gewünschter Kontenrahmen"), page);
  K_Panel->setObjectName("K_Panel");
  TKontorahmen = new QComboBox(K_Panel);
  TKontorahmen->setObjectName("TKontorahmen");
  // The order matters: BitBtn1Click maps index 1 to SKR 03, index 2 to SKR 04 and the rest to no
  // chart. Index 1 is preselected here once; showing the dialog again does not reset it.
  TKontorahmen->addItems({u("keinen Kontenrahmen anlegen"), u("SKR 03 (Datev kompatibel)"),
                          u("SKR 04 (Datev kompatibel)")});
  TKontorahmen->setCurrentIndex(1);
  auto* panelLayout = new QVBoxLayout(K_Panel);
  panelLayout->addWidget(TKontorahmen);

  QPushButton* zurueck = button(page, "BitBtn7", "< &zurück");
  BitBtn1 = button(page, "BitBtn1", "&Speichern");
  BitBtn1->setDefault(true);
  connect(zurueck, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(1); });
  connect(BitBtn1, &QPushButton::clicked, this, &TMandant_Ass::BitBtn1Click);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addWidget(K_Panel);
  layout->addStretch();
  layout->addLayout(buttonRow({zurueck, BitBtn1}));
  return page;
}

void TMandant_Ass::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first page has to be current before the focus is set, because the edit for MandantenNr
  // sits on it.
  Notebook1->setCurrentIndex(0);
  ui::openCentred(*this);
  edit("MandantenNr")->setFocus();
}

void TMandant_Ass::ShowClientAssistant(bool editing, std::int32_t clientNo) {
  Tbl_Mandant.close();
  Tbl_Mandant.setDirectory(clientTableDirectory());
  Tbl_Mandant.open();
  if (editing) {
    if (Tbl_Mandant.isEmpty()) {
      // refuse() leaves the function by an abort, so the table has to be closed before it.
      Tbl_Mandant.close();
      bex::ui::refuse(kNoClientChosen);
    }
    // Besides hiding a choice that matters only for a new client, this marks the editing mode that
    // BitBtn1Click reads back.
    K_Panel->hide();
    // The search goes by the field Mandant, not by the MandantenNr the user can type.
    if (!Tbl_Mandant.locate("Mandant", db::Value{static_cast<std::int64_t>(clientNo)})) Tbl_Mandant.first();
    Tbl_Mandant.edit();
  } else {
    K_Panel->show();
    Tbl_Mandant.insert();
  }
  Notebook1->setCurrentIndex(0);
  bex::ui::messages().execModal(*this);
  Tbl_Mandant.close();
}

void TMandant_Ass::BitBtn1Click() {
  // Takes over text that is still only in an edit, so that the row is complete before it is
  // stored.
  m_source->updateRecord();
  // isHidden() reflects the hide() or show() made on the panel itself. isVisible() would not do,
  // as it is also false while another page covers the panel.
  if (K_Panel->isHidden()) {
    Tbl_Mandant.post();
    accept();
    return;
  }
  const int item = TKontorahmen->currentIndex();
  const ChartChoice chart = item == 2 ? ChartChoice::Skr04 : item == 1 ? ChartChoice::Skr03 : ChartChoice::None;
  // There is no post() on this path: the row goes to createClient still in insert mode, to be
  // stored along with the building of the client. accept() comes last, so an exception skips it.
  createClient(Tbl_Mandant.directory(), Tbl_Mandant, chart, currentYear());
  accept();
}

void TMandant_Ass::AbbruchClick() {
  if (Tbl_Mandant.state() == db::DatasetState::Insert) {
    // A client row without its folder could never be chosen: a new client is
    // either built by "&Speichern" or not stored at all.
    Tbl_Mandant.cancel();
  } else {
    // Brings typed text into the row first, so that the refresh also sees an entry still sitting
    // in an edit as a change.
    m_source->updateRecord();
    Tbl_Mandant.refresh();
  }
  reject();
}

// Does nothing while Mandant_Ass is null; the caller then carries on as if the assistant had been
// closed.
void ShowClientAssistant(bool edit, std::int32_t clientNo) {
  if (Mandant_Ass) Mandant_Ass->ShowClientAssistant(edit, clientNo);
}

}  // namespace bex::masterdata
