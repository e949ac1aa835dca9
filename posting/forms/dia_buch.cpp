/*
 * Posts straight into the journal and lists it through a second table object. Booking checks the
 * entry, stores the pending row and starts the next one; the store triggers the after-post hook,
 * which reloads the list. A reversal fills the entry from the listed row and keeps that row in
 * m_reversed, which completeEntry adds to the entry until StartNewPosting clears it.
 */
#include "posting/forms/dia_buch.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/context.h"
#include "app/numbers.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/message_service.h"
#include "posting/forms/form_parts.h"
#include "posting/posting_row.h"

namespace bex::posting {
TDia_Buch* Dia_Buch = nullptr;

TDia_Buch::TDia_Buch(QWidget* parent)
    : TPostingEntryForm(parent, "Dia_Buch", "Dialogbuchen", kJournalTable, CheckVariant::Posting,
                        AccountColumns::NumberNameRate) {
  // Takes the leading fields up to kListedFieldCount, the same ones booking out copies.
  std::vector<std::string> listed(kPostingFields.begin(), kPostingFields.begin() + kListedFieldCount);
  Tbl_Liste.setTableName(kJournalTable);
  Tbl_Liste.setFieldNames(listed);
  Tbl_Liste.setIndexFieldNames("Buchungsnummer");
  DS_Liste = new bex::ui::DataSource(&Tbl_Liste, this);
  DBGrid1->setDataSource(DS_Liste);
  Tbl_Buchung.afterPost = [this](db::Table&) { Tbl_BuchungAfterPost(); };
  BitBtn4 = button(ButtonRow, "BitBtn4", "Storno", "Angewählte Buchung der Liste stornieren");
  BitBtn2 = button(ButtonRow, "BitBtn2", "&Buchen");
  BitBtn3 = button(ButtonRow, "BitBtn3", "&Verwerfen");
  BitBtn1 = button(ButtonRow, "BitBtn1", "&Buchungsende");
  for (QPushButton* b : {BitBtn4, BitBtn2, BitBtn3, BitBtn1}) ButtonRow->layout()->addWidget(b);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
}

TDia_Buch::~TDia_Buch() {
  Tbl_Liste.close();
  Tbl_Buchung.close();
}

void TDia_Buch::FormShow() {
  // Closed before its directory changes, then opened again once the base form is set up.
  Tbl_Liste.close();
  Tbl_Liste.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  TPostingEntryForm::FormShow();
  Tbl_Liste.open();
  Tbl_Liste.last();
}

void TDia_Buch::StartNewPosting() {
  // Without this, the next ordinary posting would still be passed on as the reversal of an old
  // row.
  m_reversed.reset();
  TPostingEntryForm::StartNewPosting();
}

// The list has its own cursor and must be refreshed to show the stored row. It is sorted by
// Buchungsnummer, so last() goes to the highest document number.
void TDia_Buch::Tbl_BuchungAfterPost() {
  Tbl_Liste.refresh();
  Tbl_Liste.last();
}

// The first failed check shows its message and returns, leaving the entry in place to be
// corrected. The accounts are compared as numbers, not as text.
void TDia_Buch::BitBtn2Click() {
  try {
    const PostingEntry e = currentEntry();
    auto& m = bex::ui::messages();
    if (app::StrToRealLoose(e.Betrag) == 0) return m.showMessage(kNoAmount);
    if (!AccountExists(Qu_Suche, e.TSoll)) return m.showMessage(kNoDebitAccount);
    if (!AccountExists(Qu_Suche, e.THaben)) return m.showMessage(kNoCreditAccount);
    if (app::StrToIntLoose(e.TSoll) == app::StrToIntLoose(e.THaben)) return m.showMessage(kSameAccounts);
  } catch (...) {
    bex::ui::reportCurrentException();
    return;
  }
  // Only a pending new row is ever stored here.
  if (Tbl_Buchung.state() != db::DatasetState::Insert) {
    StartNewPosting();
    return;
  }
  // A refused store returns before StartNewPosting, so m_reversed survives for the next attempt.
  if (!storeRow()) return;
  StartNewPosting();
  DBEdit3->setFocus();
}

void TDia_Buch::BitBtn3Click() {
  // The pending row is dropped before StartNewPosting sets up a fresh one.
  Tbl_Buchung.cancel();
  StartNewPosting();
  DBEdit3->setFocus();
}

// Swaps the accounts and keeps the amount: a row with Soll 1200, Haben 8400 and Brutto 119 is
// entered as Soll 8400, Haben 1200 and 119. Nothing is stored until the user books it.
void TDia_Buch::BitBtn4Click() {
  if (!Tbl_Liste.isOpen() || Tbl_Liste.isEmpty()) return;
  const TPostingRow reversed = readPostingRow(Tbl_Liste);
  TSoll->setFocus();
  TSoll->setText(QString::number(reversed.Haben));
  // Setting a text in code does not count as leaving the field, so the exit handlers are called
  // directly.
  TSollExit();
  THaben->setFocus();
  THaben->setText(QString::number(reversed.Soll));
  DBLookupCombo4->setText(u("<Storno> ") + QString::fromStdString(reversed.Buchungstext));
  CB_Br_Ne->setCurrentIndex(0);
  // Called by hand because Qt sends no change signal when the index is already 0.
  CB_Br_NeChange();
  Betrag->setFocus();
  THabenExit();
  Betrag->setText(QString::fromStdString(app::FormatReal(reversed.Brutto, 2)));
  // The reversed row's own rate, whatever the accounts' rates would select.
  SelectRateInCombo(reversed.MwSt);
  // Recalculates with the rate just selected, which may differ from the one the exit handlers
  // chose.
  BetragChange();
  // Set last, once the handlers above have run.
  m_reversed = reversed;
}

}  // namespace bex::posting
