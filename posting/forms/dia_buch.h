#pragma once
// TDia_Buch, dialog posting: postings go straight into the journal. The form
// always stands on a pending new row; "&Buchen" and Enter only ever append, and
// a booked journal row is never rewritten here. The list is a second cursor on
// the journal, so the row being entered never shows in it.
#include <optional>

#include "posting/forms/posting_entry_form.h"

namespace bex::posting {

class TDia_Buch : public TPostingEntryForm {
  Q_OBJECT
 public:
  explicit TDia_Buch(QWidget* parent = nullptr);
  ~TDia_Buch() override;

  void FormShow() override;
  void StartNewPosting() override;
  void BitBtn2Click();  // "&Buchen"
  void BitBtn3Click();  // "&Verwerfen"
  // Fills the entry with the mirror of the list's current row, for the user to post.
  void BitBtn4Click();

  db::Table Tbl_Liste;
  QPushButton* BitBtn1;  // "&Buchungsende"
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;

 protected:
  db::Table& listTable() override { return Tbl_Liste; }
  void completeEntry(PostingEntry& entry) const override { entry.Reversed = m_reversed; }
  void saveFromEnter() override { BitBtn2Click(); }
  void escapePressed() override { BitBtn3Click(); }
  // The form always stands on a pending new row, also after a cancelled picker.
  void templateNotApplied() override { StartNewPosting(); }

 private:
  void Tbl_BuchungAfterPost();

  bex::ui::DataSource* DS_Liste;
  std::optional<TPostingRow> m_reversed;
};

extern TDia_Buch* Dia_Buch;

}  // namespace bex::posting
