#pragma once
// TExport_Form, "Datenexport": which table to write as separated text, with
// which separator and character set; the file is chosen in a save dialog.
#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bex::app {
class ProgressReporter;
}

namespace bex::exchange {

class TExport_Form : public QDialog {
  Q_OBJECT
 public:
  explicit TExport_Form(QWidget* parent = nullptr);

  // Refills an emptied separator with ";", then shows the form modally.
  int showModal();
  // "&Export": the save dialog (cancelled: the form stays open), then the
  // export under the progress window. Completed or cancelled, the form closes;
  // a failure reaches the frame's error report and the form stays open.
  void OKBtnClick();

  QRadioButton* RadioButton1;  // "Buchungen"
  QRadioButton* RadioButton2;  // "Buchungsstapel"
  QRadioButton* RadioButton3;  // "Kontenrahmen"
  QRadioButton* RadioButton4;  // "Mandanten"
  QLineEdit* Edit1;            // the separator
  QComboBox* CB_Zeichensatz;   // Windows-1252 or UTF-8
  QPushButton* OKBtn;          // "&Export"
  QPushButton* CancelBtn;      // "Abbruch"

  // The save dialog; returns the chosen file, empty when cancelled. Tests replace it.
  std::function<std::string()> SaveDialog1;
  // The progress window of the run; the program's TWarten unless set.
  app::ProgressReporter* progress = nullptr;
};

extern TExport_Form* Export_Form;

}  // namespace bex::exchange
