#pragma once
// TDruckerausgabe, the print dialog every printable evaluation opens through
// PrintReport: printer, preview, or the printer set-up of the project (which
// may be used several times; the dialog stays open).
#include <QDialog>

#include <cstdint>
#include <string>

#include "evaluation/report_data_layer.h"

class QPushButton;

namespace bex::db {
class Dataset;
}

namespace bex::evaluation {
class TDruckerausgabe : public QDialog {
  Q_OBJECT
 public:
  explicit TDruckerausgabe(QWidget* parent = nullptr);

  // Sets the print settings (mode, project, kind by the extension, dataset,
  // the extra variables) and shows the dialog modally.
  void PrintReport(std::int16_t mode, const std::string& projectFile, db::Dataset* dataset,
                   const ExtraVariables& extra = {});
  // Prints the settings with the dialog's report engine.
  void RunReport();

  QPushButton* Button1;  // "&Drucken"
  QPushButton* Button2;  // "Druck&vorschau"
  QPushButton* Button3;  // "Druck&ereinrichten"
  QPushButton* BitBtn2;  // "&Abbruch"

 private:
  void print(std::int16_t target);
};

extern TDruckerausgabe* Druckerausgabe;
}  // namespace bex::evaluation
