/*
 * Asks what to import and from which format, then for the file, and passes all three to Daten_zu,
 * which does the pairing and the import. The choices live only in the state of the boxes and
 * buttons; BitBtn1Click reads them once.
 */
#include "exchange/forms/dia_import.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "exchange/forms/daten_zu.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::exchange {
TDia_Import* Dia_Import = nullptr;

namespace {
using bex::ui::u;
}  // namespace

TDia_Import::TDia_Import(QWidget* parent) : QDialog(parent) {
  setObjectName("Dia_Import");
  setWindowTitle(u("Datenimport von Fremdprogrammen"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* what = new QGroupBox(u("was möchten Sie Importieren"), this);
  TKontenrahmen = new QCheckBox(u("Kontenrahmen"), what);
  TKontenrahmen->setObjectName("TKontenrahmen");
  // One of the two boxes must start checked, because the click handlers only keep them opposite,
  // they do not establish it.
  TKontenrahmen->setChecked(true);
  TBuchung = new QCheckBox(u("Buchungen (im Stapelmodus)"), what);
  TBuchung->setObjectName("TBuchung");
  auto* whatLayout = new QVBoxLayout(what);
  whatLayout->addWidget(TKontenrahmen);
  whatLayout->addWidget(TBuchung);
  auto* format = new QGroupBox(u("welches Datenbankformat"), this);
  // Radio buttons under one parent exclude each other, so both formats must stay children of this
  // group box.
  TDBase = new QRadioButton(u("D - BASE"), format);
  TDBase->setObjectName("TDBase");
  TDBase->setChecked(true);
  TParadox = new QRadioButton(u("Paradox"), format);
  TParadox->setObjectName("TParadox");
  auto* formatLayout = new QVBoxLayout(format);
  formatLayout->addWidget(TDBase);
  formatLayout->addWidget(TParadox);
  BitBtn1 = new QPushButton(u("&Import"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(u("Abbruch"), this);
  BitBtn2->setObjectName("BitBtn2");
  // Each box sets the other to the opposite of its own state after the click.
  connect(TKontenrahmen, &QCheckBox::clicked, this, [this] { TBuchung->setChecked(!TKontenrahmen->isChecked()); });
  // The clicked signal comes from the user and not from setChecked, so the two handlers do not set
  // each other off. Unchecking one box checks the other, so exactly one stays chosen.
  connect(TBuchung, &QCheckBox::clicked, this, [this] { TKontenrahmen->setChecked(!TBuchung->isChecked()); });
  connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  auto* groups = new QHBoxLayout;
  groups->addWidget(what);
  groups->addWidget(format);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  ui::designedSize(*this, 380, 160);

  // The file choice goes through a member, so it can be replaced without touching BitBtn1Click. A
  // replacement must return an empty string for a cancelled choice, as this one does.
  OpenDialog1 = [this](const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(this, title, QString(), filter).toStdString();
  };
}

int TDia_Import::showModal() {
  ui::openCentred(*this);
  return ui::messages().execModal(*this);
}

// Turns the choices into a filter, a title and two flags, then asks for the file. Only
// TKontenrahmen is asked for the target; TBuchung is its opposite.
void TDia_Import::BitBtn1Click() {
  // Both cases of the extensions: files written on Windows are often upper case.
  const QString filter = TDBase->isChecked()     ? u("DBasedateien (*.DBF *.dbf);;Alle Dateien (*)")
                         : TParadox->isChecked() ? u("Paradoxdateien (*.DB *.db);;Alle Dateien (*)")
                                                 : u("Textdateien (*.TXT *.txt *.DOC *.doc);;Alle Dateien (*)");
  const QString title = TKontenrahmen->isChecked() ? u("Kontenrahmen import") : u("Stapelbuchungen importieren");
  const bool intoBatch = !TKontenrahmen->isChecked();
  const bool paradox = TParadox->isChecked();
  // Hides this form first, since it stays on top and could cover the dialogs that follow. The
  // handler still runs on, and the result is already accepted even if the user then picks no file.
  accept();
  const std::string file = OpenDialog1(title, filter);
  // An empty name means the choice was cancelled. Daten_zu starts out null, so it is tested before
  // use.
  if (!file.empty() && Daten_zu) Daten_zu->StartImportMapping(intoBatch, file, paradox);
}

}  // namespace bex::exchange
