/*
 * Asks where a prepared report should go and then runs it. PrintReport stores the job in the
 * shared print settings before the dialog opens; the button handlers read it back from there, so
 * nothing is passed between them directly. Printer and preview set the target, run the report and
 * close the dialog, while the set-up button leaves it open.
 */
#include "evaluation/forms/druckerausgabe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "evaluation/report_data_layer.h"
#include "evaluation/report_print_settings.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
TDruckerausgabe* Druckerausgabe = nullptr;

TDruckerausgabe::TDruckerausgabe(QWidget* parent) : QDialog(parent) {
  setObjectName("Druckerausgabe");
  setWindowTitle(QString::fromUtf8("Druckerausgabe"));
  Button1 = ui::button(this, "Button1", "&Drucken");
  Button2 = ui::button(this, "Button2", "Druck&vorschau");
  Button3 = ui::button(this, "Button3", "Druck&ereinrichten");
  BitBtn2 = ui::button(this, "BitBtn2", "&Abbruch");
  // Enter presses the button that has the focus: the choice is the whole dialog.
  for (QPushButton* b : {Button1, Button2, Button3, BitBtn2}) b->setAutoDefault(true);
  auto* layout = new QVBoxLayout(this);
  for (QPushButton* b : {Button1, Button2, Button3}) layout->addWidget(b);
  layout->addSpacing(8);
  layout->addWidget(BitBtn2);
  connect(Button1, &QPushButton::clicked, this, [this] { print(kPrintTargetPrinter); });
  connect(Button2, &QPushButton::clicked, this, [this] { print(kPrintTargetPreview); });
  connect(Button3, &QPushButton::clicked, this, ui::guarded([this] {
    // Read at the click, so the set-up applies to the project of the latest print job.
    const TPrintSettings& s = PrintSettings();
    report::IEngine& engine = ReportComponent(ReportOwner::Druckerausgabe);
    CurrentLL = &engine;
    // Any result other than 0 counts as a failure, and the engine's own error text is shown.
    if (engine.printerSetup(this, s.PrintKind, s.ProjectFile) != 0) ui::messages().showMessage(engine.getErrorText());
  }));
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Gives the shared settings a target before a button is pressed; print() overwrites it.
  PrintSettings().PrintTarget = kPrintTargetPrinter;
  ui::designedSize(*this, 220, 190);
}

void TDruckerausgabe::PrintReport(std::int16_t mode, const std::string& projectFile, db::Dataset* dataset,
                                  const ExtraVariables& extra) {
  SetPrintJob(mode, projectFile, dataset, extra);
  ui::openCentred(*this);
  ui::messages().execModal(*this);
}

void TDruckerausgabe::RunReport() {
  // The full qualification is needed: inside the class, plain RunReport finds the member, which
  // takes no arguments.
  bex::evaluation::RunReport(ReportComponent(ReportOwner::Druckerausgabe), this, ui::messages());
}

void TDruckerausgabe::print(std::int16_t target) {
  PrintSettings().PrintTarget = target;
  ui::runGuarded([&] { RunReport(); });
  // Closes the dialog after a failed run too, since the result of runGuarded is ignored.
  accept();
}
}  // namespace bex::evaluation
