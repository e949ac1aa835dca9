#include "exchange/forms/export_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/forms/warten.h"
#include "exchange/text_export.h"
#include "masterdata/client_setup.h"
#include "platform/base/error.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::exchange {
TExport_Form* Export_Form = nullptr;

namespace {
using bex::ui::u;

// Turns the buttons off for the run and on again on every path.
class ButtonsOff {
 public:
  // The widgets are copied into a vector because the array behind an initializer_list is gone
  // after the declaration, while the destructor still needs them. It enables all of them, whatever
  // their state was before.
  explicit ButtonsOff(std::initializer_list<QWidget*> widgets) : m_widgets(widgets) {
    for (QWidget* w : m_widgets) w->setEnabled(false);
  }
  ~ButtonsOff() {
    for (QWidget* w : m_widgets) w->setEnabled(true);
  }

 private:
  std::vector<QWidget*> m_widgets;
};
}  // namespace

TExport_Form::TExport_Form(QWidget* parent) : QDialog(parent) {
  setObjectName("Export_Form");
  setWindowTitle(u("Datenexport"));

  auto* standard = new QGroupBox(u("Standard ASC II - Export"), this);
  standard->setObjectName("GroupBox1");
  auto* choice = new QGroupBox(u("was möchten Sie Exportieren"), standard);
  choice->setObjectName("RadioGroup1");
  RadioButton1 = new QRadioButton(u("Buchungen"), choice);
  RadioButton2 = new QRadioButton(u("Buchungsstapel"), choice);
  RadioButton3 = new QRadioButton(u("Kontenrahmen"), choice);
  RadioButton4 = new QRadioButton(u("Mandanten"), choice);
  auto* choiceLayout = new QVBoxLayout(choice);
  int n = 0;
  for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
    b->setObjectName(QString("RadioButton%1").arg(++n));
    choiceLayout->addWidget(b);
  }
  RadioButton1->setChecked(true);
  auto* standardLayout = new QVBoxLayout(standard);
  standardLayout->addWidget(choice);

  auto* format = new QGroupBox(u("Exportformat"), this);
  format->setObjectName("GroupBox2");
  Edit1 = new QLineEdit(u(";"), format);
  Edit1->setObjectName("Edit1");
  auto* separatorLabel = new QLabel(u("Trennzeichen :"), format);
  separatorLabel->setBuddy(Edit1);
  CB_Zeichensatz = new QComboBox(format);
  CB_Zeichensatz->setObjectName("CB_Zeichensatz");
  CB_Zeichensatz->addItem(u("Windows (ANSI)"));
  CB_Zeichensatz->addItem(u("UTF-8"));
  auto* charsetLabel = new QLabel(u("Zeichensatz :"), format);
  charsetLabel->setBuddy(CB_Zeichensatz);
  auto* formatLayout = new QGridLayout(format);
  formatLayout->addWidget(separatorLabel, 0, 0);
  formatLayout->addWidget(Edit1, 0, 1);
  formatLayout->addWidget(charsetLabel, 1, 0);
  formatLayout->addWidget(CB_Zeichensatz, 1, 1);
  formatLayout->setRowStretch(2, 1);

  OKBtn = new QPushButton(u("&Export"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(u("Abbruch"), this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &TExport_Form::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* groups = new QHBoxLayout;
  groups->addWidget(standard);
  groups->addWidget(format);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(buttons);
  ui::designedSize(*this, 400, 220);

  SaveDialog1 = [this] {
    // Both cases of the extensions: files written on Windows are often upper case.
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString(), QString(), u("Textdatei (*.TXT *.txt);;für Word/Exel (*.DOC *.doc);;sonstiges (*)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    return chosen.toStdString();
  };
}

int TExport_Form::showModal() {
  // The export's own rule: only blanks count as empty, a tab stays.
  Edit1->setText(QString::fromStdString(exportSeparator(Edit1->text().toStdString())));
  ui::openCentred(*this);
  return ui::messages().execModal(*this);
}

void TExport_Form::OKBtnClick() {
  // Holds for RadioButton1, which is why the chain below tests just the other three.
  ExportChoice choice = ExportChoice::Buchungen;
  if (RadioButton2->isChecked()) choice = ExportChoice::Buchungsstapel;
  else if (RadioButton3->isChecked()) choice = ExportChoice::Kontenrahmen;
  else if (RadioButton4->isChecked()) choice = ExportChoice::Mandanten;
  const app::TPathHolders& holders = app::PathHolders();
  const ExportSource source =
      exportSourceOf(choice, holders.Tbl_Manandt.DatabaseName, holders.Tbl_Vodi.DatabaseName);
  // Checked ahead of the file dialog, so the user is not asked for a file name in vain.
  if (source.directory.empty()) ui::refuse(masterdata::kNoClientChosen);

  const std::string file = SaveDialog1();
  // Returns without accept, so the form stays open with its settings.
  if (file.empty()) return;

  ExportFormat format;
  format.separator = exportSeparator(Edit1->text().toStdString());
  format.charset = CB_Zeichensatz->currentIndex() == 1 ? ExportCharset::Utf8 : ExportCharset::Windows1252;
  // A reporter set in progress goes before the program's own window; with neither, the export
  // stops here with an error before exportTable is called.
  app::ProgressReporter* reporter = progress ? progress : app::Warten;
  if (!reporter) throw Error("Das Fortschrittsfenster fehlt.");
  ExportOutcome outcome;
  {
    // The buttons are off only inside this block, so a click handled during the run cannot start a
    // second export. They are on again before the message appears, and also when exportTable
    // throws.
    ButtonsOff off{OKBtn, CancelBtn};
    outcome = exportTable(source, file, format, *reporter);
  }
  // A cancelled export gets a message but closes the form just like a finished one.
  if (outcome == ExportOutcome::Cancelled) ui::messages().showMessage("Der Export wurde abgebrochen.");
  accept();
}

}  // namespace bex::exchange
