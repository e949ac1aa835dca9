#pragma once
// The cash book: the chooser TBuchen_auf_Finanzkonto lists the cash and bank
// accounts, TKassenbuch enters the receipts and payments of one of them into
// the batch as a list, income or expense against a counter account.
//
// The trap: the entry fields are not bound. Cancelling a pending entry lets
// the batch cursor fall back onto another row, so an entry rewrites a stored
// row only while the cursor stands on the very row the book shows; otherwise
// it is stored as a new row. It also never writes into a year that is no
// longer the current one.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/db/table.h"
#include "posting/forms/posting_form_base.h"
#include "posting/posting_check.h"
#include "posting/posting_cursor.h"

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

class TBuchen_auf_Finanzkonto : public QDialog {
  Q_OBJECT
 public:
  explicit TBuchen_auf_Finanzkonto(QWidget* parent = nullptr);
  ~TBuchen_auf_Finanzkonto() override;

  // Lists the financial accounts of the year and shows the chooser modeless.
  void showChooser();
  void FormShow();
  void BitBtn1Click();  // "&OK"

  db::Query Query1;
  bex::ui::DBGrid* DBGrid1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bex::ui::DataSource* DS_Query1;
};

// The cash book's cursor: a store or a deletion from the navigators goes
// through the book's own rules, which know the row the fields show.
class CashBookCursor : public PostingCursor {
 public:
  using PostingCursor::PostingCursor;
  std::function<void()> guardedPost;
  std::function<void()> guardedRemove;
  bool direct = false;  // the book's own rules are at work: plain posting-cursor behaviour
  void post() override {
    if (direct || !guardedPost) return PostingCursor::post();
    guardedPost();
  }
  void remove() override {
    if (direct || !guardedRemove) return PostingCursor::remove();
    guardedRemove();
  }
};

// A member of the posting-form family (shared tables, rate choice, account
// names, panel swap) with its own unbound entry fields and its own list.
class TKassenbuch : public PostingFormBase {
  Q_OBJECT
 public:
  explicit TKassenbuch(QWidget* parent = nullptr);
  ~TKassenbuch() override;

  // Opens the book of that account (a new account on an open book reloads it).
  void OpenCashBook(const std::string& number, const std::string& name);

  void FormShow();
  void FormClose();
  void StartNewPosting();
  void CB_SortChange();
  void RowLoading();             // the list's current row changed
  void ListNavigated();          // the list navigator or a column of the list
  void DBLookupCombo4KeyPress();  // Enter in the posting text
  // Stores the typed entry (the check runs); true when stored.
  bool storeEntry();
  // Deletes the row the fields show (never another one the cursor stands on).
  void removeShown();
  void TAusgabeExit();
  void TEinnahmeExit();
  void TSollExit();
  void SpeedButton1Click();
  // The rate of a row or an account key, as the batch form chooses it.
  void SelectRateForAccount(std::int32_t key, const TPostingRow& row) { SelectRateForRow(key, row); }
  CashEntry currentEntry() const;

  std::string CashBookAccount;
  int CashBookOrder = 0;  // position in the sort choice
  std::int32_t CashBookShownBuchNr = -1;

  QLineEdit* TAusgabe;
  QLineEdit* TEinnahme;
  QLineEdit* TKonto;
  QLabel* Lb_Konto;
  QToolButton* SpeedButton1;
  bex::ui::DBEdit* DBEdit1;  // hidden, BuchNr
  bex::ui::DBNavigator* DBNavigator1;
  bex::ui::DBNavigator* DBNavigator3;
  bex::ui::DBNavigator* DBNavigator2;
  QPushButton* BitBtn1;  // "&Buchungsende"

  CashBookCursor Tbl_Buchung;
  db::Query Query2;

 protected:
  PostingCursor& postingCursor() override { return Tbl_Buchung; }
  const char* searchTable() const override { return "Stapel"; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void reloadList();
  // Empties the entry fields for a new entry, which starts without tax.
  void clearEntry();
  // Shows the loaded row in the entry fields.
  void showLoaded();
  void Tbl_BuchungAfterCancel();
  // Leaving an entry field puts a browsed row into edit mode once.
  void touchEntry();
  // The year directory changed since the book was opened: reloads it there. True when it did.
  bool followYear();
  std::int32_t account() const;

  bex::ui::DataSource* DS_Buchung;
  bex::ui::DataSource* DS_Liste;
  std::string m_directory;
  CashEntry m_storing;    // the entry being stored, taken before any cursor move
  bool m_useStoring = false;
  bool m_loading = false;
  bool m_sized = false;
  // The stored row whose values the entry fields show; -1 when they show none
  // (the list's row can differ: a row met while an entry was pending is not loaded).
  std::int32_t m_loadedBuchNr = -1;
  TPostingRow m_loadedRow;  // as it was read: a rewrite or deletion holds to it
};

extern TBuchen_auf_Finanzkonto* Buchen_auf_Finanzkonto;
extern TKassenbuch* Kassenbuch;

inline constexpr const char* kYearChanged =
    "Das Buchungsjahr wurde inzwischen gewechselt. Die Buchung wird nicht übernommen!";

}  // namespace bex::posting
