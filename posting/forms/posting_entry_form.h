#pragma once
// TPostingEntryForm, the one design of the posting-entry forms (dialog posting,
// batch posting, templates, split lines): the entry panel above or below the
// list, the same component names and handlers, differing in the posting table
// and a few controls. Date, amount and rate are plain controls; the others are
// bound to the row being entered, and the posting check writes the plain ones
// back into the row when it is stored.
//
// The trap: every store goes through the posting cursor, so the check runs
// whichever way a row is stored (a button, Enter, a navigator, a move).
#include <optional>
#include <string>

#include "posting/forms/posting_form_base.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace bex::ui {
class DataSource;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBNavigator;
class TDateEdit;
}  // namespace bex::ui

namespace bex::posting {

class TPostingEntryForm : public PostingFormBase {
  Q_OBJECT
 public:
  // Opens the tables (FormShow), shows the form modally and closes them afterwards.
  int showModal();

  virtual void FormShow();
  virtual void FormClose();
  // Cancels a pending new row and appends a fresh one.
  virtual void StartNewPosting();
  // Runs the store the way the save paths do: the posting cursor posts (and
  // checks); a refusal is shown and the entry stays. True when stored.
  bool storeRow();

  // Handlers of the design (see the components).
  void DBEdit1Change();
  void TSollChange();
  void THabenChange();
  virtual void TSollExit();
  virtual void THabenExit();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  // Applies a template chosen in the picker to a new row with a fresh document number.
  void MacroClick();
  virtual void SplittClick();
  void CB_SortChange();
  void CB_Br_NeChange();
  void CB_MwStChange() override;
  void BetragChange();
  void BetragExit();
  void BetragKeyPress();
  // After any button of DBNavigator2 or DBNavigator3.
  virtual void DBNavigator2Click();

  // The entry panel's texts and choices as the check takes them.
  PostingEntry currentEntry() const;

  bex::ui::DBEdit* DBEdit3;  // Buchungsnummer
  QLabel* Label_Belegnummer;
  QLabel* Label_Datum;
  bex::ui::DBEdit* TSoll;
  bex::ui::DBEdit* THaben;
  QLabel* Lb_Soll;
  QLabel* Label_Soll;   // "Sollkonto" over TSoll
  QLabel* Label_Haben;  // "Habenkonto" over THaben
  QLabel* Lb_Haben;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;
  QLineEdit* Betrag;
  QComboBox* CB_Br_Ne;
  QLabel* LB_Text;
  QLabel* LB_Betrag;
  bex::ui::DBEdit* DBEdit1;    // hidden, BuchNr
  bex::ui::DBEdit* DB_Betrag;  // hidden, Brutto or Netto
  QPushButton* Macro;
  QPushButton* Splitt;
  QWidget* ButtonRow;  // the form's own buttons or navigators beside the entry panel
  // The navigators of the forms that have them (addNavigators), else null.
  bex::ui::DBNavigator* DBNavigator1 = nullptr;  // first, prior, next, last
  bex::ui::DBNavigator* DBNavigator3 = nullptr;  // insert
  bex::ui::DBNavigator* DBNavigator2 = nullptr;  // delete, edit, post, cancel

  PostingCursor Tbl_Buchung;
  double PreviewRate = 0;

 protected:
  // table: the posting table; variant and columns: how its rows are checked.
  TPostingEntryForm(QWidget* parent, const char* objectName, const char* caption, const char* table,
                    CheckVariant variant, AccountColumns columns);
  // The dataset the list shows and the sort choice orders (Tbl_Buchung unless overridden).
  virtual db::Table& listTable() { return Tbl_Buchung; }
  PostingCursor& postingCursor() override { return Tbl_Buchung; }
  const char* searchTable() const override;
  // After MacroClick when no template was taken: the form is left without a pending row.
  virtual void templateNotApplied() {}
  // What the check gets beyond the panel (the reversal of the dialog form).
  virtual void completeEntry(PostingEntry&) const {}
  // Selects the rate of a row or an account in CB_MwSt (SelectRateInCombo here).
  virtual void selectRowRate(std::int32_t key);
  // Shows the row the cursor stands on in the plain fields (date, amount, rate); empty for a new row.
  void showRow();
  // After a cancel: every field shows the row again.
  virtual void Tbl_BuchungAfterCancel();
  // Adds the batch form's navigators to ButtonRow.
  void addNavigators();
  // The rate a template or a browsed row shows, then the accounts' own rates
  // as leaving the account fields selects them.
  void selectRateOfEntry(std::int32_t key);
  // Yes to "Möchten Sie die Buchung speichern ?".
  virtual void saveFromEnter();
  virtual void escapePressed();
  // The designed size, grown to show every control, the first time the form is shown.
  void sizeOnce();
  // Leaving Betrag, the date and the rate: puts a browsed row into edit mode once.
  void touchEntry();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

  bex::ui::DataSource* DS_Buchung;

 private:
  void build(const char* caption);
  CheckResult Tbl_BuchTextBeforePost(TPostingRow& row);
  void accountExit(bex::ui::DBEdit& edit);
  void pickAccountInto(bex::ui::DBEdit& edit);

  CheckVariant m_variant;
  bool m_closing = false;
  bool m_sized = false;
  bool m_storing = false;  // storeRow shows the refusals itself
};

}  // namespace bex::posting
