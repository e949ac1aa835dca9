#pragma once
// TBuchungstexte, the list of predefined posting texts of the year. Rows are
// kept through the grid and the navigators; a text still being typed when the
// list closes is stored, not dropped.
#include "masterdata/forms/year_table_editor.h"
#include "platform/db/table.h"

namespace bex::masterdata {

inline constexpr const char* kPostingTextTable = "BUCH_TXT.DB";

// showModal() opens BUCH_TXT of the year of Tbl_Manandt and shows the list.
class TBuchungstexte : public YearTableEditor {
  Q_OBJECT
 public:
  explicit TBuchungstexte(QWidget* parent = nullptr);
  ~TBuchungstexte() override;

  void FormShow() override;
  // True when the list may close: a typed row was stored (a refused one is
  // shown and keeps the list open), and B_Text is closed.
  bool FormClose() override;

  db::Table B_Text;
};

extern TBuchungstexte* Buchungstexte;

}  // namespace bex::masterdata
