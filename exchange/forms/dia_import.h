#pragma once
// TDia_Import, "Datenimport von Fremdprogrammen": into the chart or the
// batch, from a dBASE or a Paradox file; the file is chosen in an open dialog.
#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace bex::exchange {

class TDia_Import : public QDialog {
  Q_OBJECT
 public:
  explicit TDia_Import(QWidget* parent = nullptr);

  int showModal();
  // "&Import": closes, asks for the file and hands it to TDaten_zu.
  void BitBtn1Click();

  QCheckBox* TKontenrahmen;  // "Kontenrahmen"
  QCheckBox* TBuchung;       // "Buchungen (im Stapelmodus)"
  QRadioButton* TDBase;      // "D - BASE"
  QRadioButton* TParadox;    // "Paradox"
  QPushButton* BitBtn1;      // "&Import"
  QPushButton* BitBtn2;      // "Abbruch"

  // The open dialog (title, Qt filter) -> the file, empty when cancelled. Tests replace it.
  std::function<std::string(const QString&, const QString&)> OpenDialog1;
};

extern TDia_Import* Dia_Import;

}  // namespace bex::exchange
