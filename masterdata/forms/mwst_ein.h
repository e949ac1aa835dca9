#pragma once
// TMwSt_Ein, the editor of the year's VAT rates. Every close, whichever way,
// first stores what was typed and runs the close check: a rate whose tax
// account is not in the chart keeps the editor open on it.
#include "masterdata/forms/year_table_editor.h"
#include "masterdata/vat_rates.h"
#include "platform/db/query.h"

namespace bex::masterdata {

// showModal() opens the rates of the year of Tbl_Manandt and shows the editor.
class TMwSt_Ein : public YearTableEditor {
  Q_OBJECT
 public:
  explicit TMwSt_Ein(QWidget* parent = nullptr);
  ~TMwSt_Ein() override;

  void FormShow() override;
  // True when the editor may close: the row being typed was stored and every
  // tax account exists. Refusals are shown; an engine failure is shown and
  // does not hold the editor open.
  bool FormClose() override;

  VatRateTable Table1;
  db::Query Qu_Suche;

 private:
  void Table1AfterInsert();
};

extern TMwSt_Ein* MwSt_Ein;

}  // namespace bex::masterdata
