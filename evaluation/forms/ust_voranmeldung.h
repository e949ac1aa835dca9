#pragma once
// TUSt_Voranmeldung, the advance VAT return: the boxes of a period from the
// booked postings, the text of the template "UStvor.TXT", box 83 below, and
// the two-page print onto the tax office's form or the program's own. A run
// cut short says so and refuses to print until a complete one.
#include <QDialog>

#include "evaluation/forms/period_form.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace bex::evaluation {
class PeriodChoice;

inline constexpr const char* kVatRunCancelled =
    "Die Berechnung wurde abgebrochen. Bitte wählen Sie den Zeitraum erneut.";
inline constexpr const char* kTurnThePaper =
    "Bitte wenden Sie das Formular und\r\nlegen Sie die Rückseite in den Drucker!";

class TUSt_Voranmeldung : public TPeriodForm {
  Q_OBJECT
 public:
  explicit TUSt_Voranmeldung(QWidget* parent = nullptr);
  void RecalcVatReturn();
  // The two pages: UST_<kind>1.CRD, the question, UST_<kind>2.CRD ("FIN" or "BEX").
  void printTwoPages(const std::string& kind);
  void CheckBox1Click();
  void CheckBox2Click();

  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  PeriodChoice* PeriodSelector;
  QPushButton* BitBtn1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox1;
  QPlainTextEdit* USt;
  QLabel* UST_Summe;
  db::Query Query1;
  db::Query Query2;

 protected:
  void closeData() override;
  void refresh() override { RecalcVatReturn(); }

 private:
  void loadText();

};

extern TUSt_Voranmeldung* USt_Voranmeldung;
}  // namespace bex::evaluation
