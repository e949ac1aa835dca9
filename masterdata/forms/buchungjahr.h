#pragma once
// TBuchungjahr: switches the working context to another fiscal year of the
// current client. It has no cancel button; closing the window changes nothing.
#include "masterdata/forms/fiscal_year_list_form.h"

class QPushButton;

namespace bex::masterdata {

class TBuchungjahr : public FiscalYearListForm {
  Q_OBJECT
 public:
  explicit TBuchungjahr(QWidget* parent = nullptr);

  // "&Auswählen": makes the list's current year the working context and
  // closes; with an empty list it does nothing. Throws bex::Error for a year
  // whose folder name is refused; the context stays then.
  void BitBtn1Click();

  QPushButton* BitBtn1;  // "&Auswählen"
};

extern TBuchungjahr* Buchungjahr;

}  // namespace bex::masterdata
