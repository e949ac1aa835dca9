#pragma once
// Tneues_Buchungjahr: creates a further fiscal year of the current client from
// the year in use. The working context stays on the year in use (or on the
// row chosen in the list); the new year is chosen with "Buchungs&jahr wechseln".
#include "masterdata/forms/fiscal_year_list_form.h"

class QComboBox;
class QPushButton;

namespace bex::masterdata {

class Tneues_Buchungjahr : public FiscalYearListForm {
  Q_OBJECT
 public:
  explicit Tneues_Buchungjahr(QWidget* parent = nullptr);

  // "&Anlegen": refuses (German message, silent abort) when no year is chosen
  // or the year is listed already; otherwise creates it, keeps the working
  // context on the list's current row and closes. Throws the creation's
  // bex::Error; the form stays open then.
  void BitBtn1Click();

  QComboBox* ComboBox1;
  QPushButton* BitBtn1;  // "&Anlegen"
  QPushButton* BitBtn2;  // "&Abbruch"
};

extern Tneues_Buchungjahr* neues_Buchungjahr;

}  // namespace bex::masterdata
