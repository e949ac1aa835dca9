#pragma once
// TDruckeinstellung ("Druckerlayout definieren"): picks one of the seven
// shipped report projects and opens the layout designer on it with every name
// its print will supply, sample contents read through Query1.
#include <QDialog>

#include <array>

#include "platform/db/query.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace bex::evaluation {
class TDruckeinstellung : public QDialog {
  Q_OBJECT
 public:
  explicit TDruckeinstellung(QWidget* parent = nullptr);
  ~TDruckeinstellung() override;

  // FormShow, the dialog modally, FormClose.
  void showModal();
  void FormShow();
  void FormClose();
  // The designer sequence for the selected project, then the form closes.
  void BitBtn1Click();

  QGroupBox* GroupBox1;  // "was möchten Sie ändern"
  std::array<QRadioButton*, 7> RadioButtons;  // RadioButton1 ... RadioButton7
  QPushButton* BitBtn1;  // "&Drucklayout ändern"
  QPushButton* BitBtn2;  // "&Abbruch"
  db::Query Query1;
};

extern TDruckeinstellung* Druckeinstellung;
}  // namespace bex::evaluation
