/*
 * Builds the controls and lookup tables that the posting forms share and answers their questions
 * about accounts and rates. A derived form supplies its cursor through postingCursor; openTables
 * points everything at one directory, fills the rate combo and opens that cursor last. The account
 * helpers work through Qu_Suche in two steps: AccountExists finds the account, and the name or
 * rate is then read from that result, so no other query may come between.
 */
#include "posting/forms/posting_form_base.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/guarded.h"
#include "platform/ui/report_later.h"
#include "posting/forms/bu_suche.h"
#include "posting/forms/form_parts.h"

namespace bex::posting {

// The posting cursor is a member of the derived form and not yet constructed here, so
// postingCursor must not be called; only the lookup tables are prepared.
PostingFormBase::PostingFormBase(QWidget* parent, AccountColumns columns) : QDialog(parent), m_columns(columns) {
  Tbl_MwSt.setTableName("MWST.DB");
  Tbl_BuchText.setTableName("BUCH_TXT.DB");
  Tbl_Konten.setTableName("KONTEN.DB");
  DS_BuchText = new bex::ui::DataSource(&Tbl_BuchText, this);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  DateEdit1 = new bex::ui::TDateEdit(Panel1);
  DateEdit1->setObjectName("DateEdit1");
  DateEdit1->setValidDateColor(Qt::blue);
  // Room for a whole date beside the calendar button, however crowded the row.
  DateEdit1->setMinimumWidth(DateEdit1->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                             DateEdit1->sizeHint().height() + 8);
  DBLookupCombo4 = new bex::ui::DBLookupCombo(Panel1);
  DBLookupCombo4->setObjectName("DBLookupCombo4");
  DBLookupCombo4->setFieldName("Buchungstext");
  DBLookupCombo4->setLookupSource(DS_BuchText);
  DBLookupCombo4->setLookupField("Buchungstext");
  DBLookupCombo4->setLookupDisplay("Buchungstext");
  DBLookupCombo4->setMinimumWidth(260);
  CB_MwSt = new QComboBox(Panel1);
  CB_MwSt->setObjectName("CB_MwSt");
  CB_Sort = new QComboBox(Panel1);
  CB_Sort->setObjectName("CB_Sort");
  for (const char* caption : {"nach Belegnummer", "nach Datum", "nach Habenkonto", "nach Sollkonto", "nach Buchungstext"})
    CB_Sort->addItem(u(caption));
  CB_Sort->setCurrentIndex(0);
  SpeedButton4 = toolButton(Panel1, "SpeedButton4", "Suchen", "Buchung suchen");
  SpeedButton6 = toolButton(Panel1, "SpeedButton6", "Layout", "");
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setColumns(postingListColumns(false));
  DBGrid1->setReadOnly(true);
  DBGrid1->setWholeRowSelection(true);
  m_layout = new QVBoxLayout(this);
  m_layout->addWidget(DBGrid1, 1);
  m_layout->addWidget(Panel1);

  connect(SpeedButton4, &QToolButton::clicked, this, bex::ui::guarded([this] { SpeedButton4Click(); }));
  connect(SpeedButton6, &QToolButton::clicked, this, [] { bex::app::SwapPostingLayout(); });
  // Only the user's choice: the combo also moves when a row or an account selects a rate.
  connect(CB_MwSt, &QComboBox::activated, this, bex::ui::guarded([this] { CB_MwStChange(); }));
}

void PostingFormBase::CB_MwStChange() { SelectedRate(Qu_Suche, Tbl_MwSt, CB_MwSt->currentIndex()); }

void PostingFormBase::SpeedButton4Click() {
  if (Bu_suche && searchTable()) Bu_suche->SearchPostings(this, searchTable());
}

void PostingFormBase::bindPostingText(bex::ui::DataSource* cursorSource) { DBLookupCombo4->setDataSource(cursorSource); }

bool PostingFormBase::entryPanelAtBottom() const { return m_layout->indexOf(Panel1) > m_layout->indexOf(DBGrid1); }

// The count is taken after the panel has been removed. With only the list left it is 1, so the
// panel goes in below the list; index 0 puts it above.
void PostingFormBase::setEntryPanelAtBottom(bool atBottom) {
  m_layout->removeWidget(Panel1);
  m_layout->insertWidget(atBottom ? m_layout->count() : 0, Panel1);
}

// Every dataset is closed before its directory changes. Those passed in more are only closed and
// redirected; opening them is left to the caller.
void PostingFormBase::openTables(const std::string& dir, std::initializer_list<db::Dataset*> more) {
  PostingCursor& cursor = postingCursor();
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&cursor, &Tbl_MwSt, &Tbl_BuchText, &Tbl_Konten, &Qu_Suche}) {
    d->close();
    d->setDirectory(dir);
  }
  for (db::Dataset* d : more) {
    d->close();
    d->setDirectory(dir);
  }
  Tbl_Konten.open();
  Tbl_MwSt.open();
  Tbl_BuchText.open();
  {
    const QSignalBlocker block(CB_MwSt);
    CB_MwSt->clear();
    // Items are added in table order, while SelectRateInCombo selects by CB_Index, so that field
    // has to match the row's position, counted from 0.
    for (Tbl_MwSt.first(); !Tbl_MwSt.eof(); Tbl_MwSt.next())
      CB_MwSt->addItem(QString::fromStdString(Tbl_MwSt.fieldByName("Name").asText()));
    CB_MwSt->setCurrentIndex(0);
  }
  EntryTouched = false;
  // Opened last, because showing its first row already needs the accounts, the rates and the
  // filled combo.
  cursor.open();
}

void PostingFormBase::closeTables(std::initializer_list<db::Dataset*> more) {
  // The search form has to let go of this form before the tables are closed under it.
  if (Bu_suche) Bu_suche->ReleaseFrom(this);
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&Tbl_Konten, &postingCursor(), &Tbl_MwSt, &Tbl_BuchText})
    d->close();
  for (db::Dataset* d : more) d->close();
}

// Does nothing for an empty table, a new row or a row already in edit mode. EntryTouched is only
// read here; setting it is up to the caller.
void PostingFormBase::EditIfBrowsing() {
  PostingCursor& cursor = postingCursor();
  if (!EntryTouched && cursor.state() == db::DatasetState::Browse && !cursor.isEmpty()) cursor.edit();
}

// The key is not the combo position: a rate with key 3 and CB_Index 1 selects the second item. An
// unknown key leaves the selection alone.
void PostingFormBase::SelectRateInCombo(std::int32_t key) {
  if (!Tbl_MwSt.isOpen()) return;
  if (Tbl_MwSt.locate("MwSt_Satz", db::Value{std::int64_t{key}}))
    CB_MwSt->setCurrentIndex(Tbl_MwSt.fieldByName("CB_Index").asInteger());
}

// False means the combo was not changed: the table is closed, no rate fits the row, or an error
// was queued for later.
bool PostingFormBase::SelectRateForRow(std::int32_t key, const TPostingRow& row) {
  if (!Tbl_MwSt.isOpen()) return false;
  try {
    if (auto index = RateIndexForRow(Qu_Suche, Tbl_MwSt, key, row)) {
      CB_MwSt->setCurrentIndex(*index);
      return true;
    }
  } catch (...) {
    // Rates are chosen while rows are shown and fields left: no box in the middle of that.
    bex::ui::reportLater(this, std::current_exception());
  }
  return false;
}

// AccountTaxRate takes no account, as it relies on the one AccountExists has just found in
// Qu_Suche. Key 2 at 19 percent is returned, while a key at 0 percent counts as no own rate.
std::optional<std::int32_t> PostingFormBase::OwnRateOf(const std::string& accountText) {
  if (!AccountExists(Qu_Suche, accountText, m_columns)) return std::nullopt;
  double percent = 0;
  const std::int16_t key = AccountTaxRate(Qu_Suche, percent);
  if (key >= 0 && percent > 0) return key;
  return std::nullopt;
}

void PostingFormBase::ShowAccountName(const std::string& accountText, QLabel& label, const char* unknown) {
  if (!Tbl_Konten.isOpen()) return;
  bex::ui::showLookedUpName(
      label,
      [&]() -> std::optional<std::string> {
        if (!AccountExists(Qu_Suche, accountText, m_columns)) return std::nullopt;
        return Qu_Suche.fieldByName("Kontobezeichnung").asText();
      },
      u(unknown));
}

// Put together for each check, so the fiscal year is the one current at that moment.
CheckLookups PostingFormBase::checkLookups() {
  return CheckLookups{Qu_Suche, Tbl_MwSt, m_columns, bex::app::CurrentContext().FiscalYear};
}

}  // namespace bex::posting
