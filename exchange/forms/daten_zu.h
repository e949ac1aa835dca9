#pragma once
// TDaten_zu, "Daten zuordnung für den Import": the fields of the program's
// table and of the foreign one; the user pairs them or gives fixed texts, then
// imports.
#include <QDialog>

#include <string>
#include <vector>

#include "exchange/foreign_import.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace bex::exchange {

class TDaten_zu : public QDialog {
  Q_OBJECT
 public:
  explicit TDaten_zu(QWidget* parent = nullptr);

  // Takes the target and the file and shows the form modally.
  int StartImportMapping(bool intoBatch, const std::string& file, bool paradox);
  void FormShow();
  // "&Daten zuordnen": records the chosen program field's pair or fixed text;
  // without a chosen program field (or, for a pair, import field) nothing happens.
  void BitBtn1Click();
  // "&Importieren".
  void BitBtn2Click();

  QListWidget* ListBox1;  // program fields
  QListWidget* ListBox2;  // import fields
  QLineEdit* Edit1;       // "Daten vorgeben"
  QListWidget* ListBox3;  // the recorded lines
  QPushButton* BitBtn1;   // "&Daten zuordnen"
  QPushButton* BitBtn2;   // "&Importieren"
  QPushButton* BitBtn3;   // "Abbruch"

  bool ImportIntoBatch = false;
  std::string ImportFileName;
  bool ImportParadox = false;
  std::vector<ImportMapping> Mappings;
};

extern TDaten_zu* Daten_zu;

}  // namespace bex::exchange
