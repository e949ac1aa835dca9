#pragma once
// TSplittform, split posting: one document spread over several accounts. All
// lines share the document number, the date and one fixed account (the upper
// account field); each line has its own other account, text, rate and amount.
// The lines stay in SPLITT: nothing reaches the journal or the batch.
//
// The trap: the header locks after the first stored line, and each showing
// starts an empty split, so it unlocks again on every show.
#include "posting/forms/posting_entry_form.h"

class QLineEdit;
class QRadioButton;

namespace bex::posting {

class TSplittform : public TPostingEntryForm {
  Q_OBJECT
 public:
  explicit TSplittform(QWidget* parent = nullptr);
  ~TSplittform() override;

  // Shows the form modeless above caller (a modal posting form takes no other window's input).
  void showSplit(QWidget* caller);
  void FormShow() override;
  void FormClose() override;
  void RadioButtonClick();
  // While a line is being entered the list cannot be moved either.
  void DBNavigator2Click() override;
  bool headerLocked() const;
  // "Sollsplitt": the upper field holds the credit account.
  bool debitSplit() const;

  QRadioButton* RadioButton1;  // "Habensplitt"
  QRadioButton* RadioButton2;  // "Sollsplitt"
  QLineEdit* Edit1;            // "Splittgesamtbetrag (Brutto)"
  QLabel* Label_Rest;
  QLabel* Label_RestValue;
  QPushButton* BitBtn1;  // "Übernehmen"
  QPushButton* BitBtn2;  // "Abbruch"
  db::Table Tbl_Buchung2;

 protected:
  void completeEntry(PostingEntry& entry) const override;
  void saveFromEnter() override;
  const char* searchTable() const override { return nullptr; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void afterInsert();
  void lockHeader(bool locked);
  QLabel* m_upperLabel;
  QLabel* m_lowerLabel;
  QWidget* m_home;
};

extern TSplittform* Splittform;

}  // namespace bex::posting
