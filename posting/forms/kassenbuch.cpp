/*
 * Picks a financial account and then enters receipts and payments against it in the batch table.
 * The chooser passes the account's number and name to OpenCashBook, which opens the tables, fills
 * the list through Query2 and starts a new row in Tbl_Buchung. The amount, account and date fields
 * are plain widgets, so m_loadedBuchNr and m_loadedRow record which stored row they show.
 * storeEntry and removeShown go by that record, not by where the cursor happens to stand.
 * Navigator posts and deletes reach them through the cursor's hooks.
 */
#include "posting/forms/kassenbuch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "app/numbers.h"
#include "app/table_helpers.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
#include "platform/db/row_vanished.h"
#include "platform/ui/data_source.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"
#include "platform/ui/report_later.h"
#include "platform/ui/write_guard.h"
#include "posting/cash_book.h"
#include "posting/forms/form_parts.h"
#include "posting/numbering.h"
#include "posting/posting_store.h"

namespace bex::posting {
TBuchen_auf_Finanzkonto* Buchen_auf_Finanzkonto = nullptr;
TKassenbuch* Kassenbuch = nullptr;

namespace {
using Button = bex::ui::DBNavigator::Button;

// Returns a reference into the path holder, so every call sees the directory as it is now.
// followYear depends on this when it compares it with the copy kept in m_directory.
const std::string& yearDirectory() { return bex::app::PathHolders().Tbl_Manandt.DatabaseName; }


QLineEdit* lineEdit(QWidget* parent, const char* name, const char* hint) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (*hint) setHint(*e, hint);
  return e;
}



std::string text(const QLineEdit& e) { return e.text().toStdString(); }
}  // namespace

// ---- the chooser ----

TBuchen_auf_Finanzkonto::TBuchen_auf_Finanzkonto(QWidget* parent) : QDialog(parent) {
  setObjectName("Buchen_auf_Finanzkonto");
  setWindowTitle(u("Buchen auf Finanzkonto"));
  DS_Query1 = new bex::ui::DataSource(&Query1, this);
  DBGrid1 = new bex::ui::DBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setDataSource(DS_Query1);
  // The names of the financial accounts are short: at sixty characters the heading would be cut.
  DBGrid1->setColumns({bex::ui::GridColumn("Kontonummer"), bex::ui::GridColumn("Kontobezeichnung", "", 30)});
  DBGrid1->setReadOnly(true);
  DBGrid1->setWholeRowSelection(true);
  setHint(*DBGrid1, "Auswahl der Finanzkonten");
  BitBtn1 = new QPushButton(u("&OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  setHint(*BitBtn1, "Finanzkonto auswählen");
  BitBtn2 = button(this, "BitBtn2", "&Abbruch", "Abbruch und zurück zum Hauptprogramm");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(u("wählen Sie ein Finanzkonto aus, auf das Sie buchen möchten?"), this));
  layout->addWidget(DBGrid1, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(BitBtn1);
  row->addWidget(BitBtn2);
  layout->addLayout(row);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1Click(); });
  connect(DBGrid1, &bex::ui::DBGrid::enterPressed, this, [this] { BitBtn1Click(); });
  bex::ui::designedSize(*this, 480, 360);
}

TBuchen_auf_Finanzkonto::~TBuchen_auf_Finanzkonto() { Query1.close(); }

void TBuchen_auf_Finanzkonto::showChooser() {
  FormShow();
  show();
  raise();
  activateWindow();
}

void TBuchen_auf_Finanzkonto::FormShow() {
  Query1.close();
  Query1.setDirectory(bex::app::ChosenYearDir(yearDirectory()));
  bex::app::ExecSelect(Query1, "SELECT Kontonummer,Kontobezeichnung FROM KONTEN WHERE EBENE2=17");
}

// Number and name are copied out before close(), because closeEvent closes Query1 and its fields
// go with it. With an empty list both strings stay empty, and a number that converts to 0 opens no
// book.
void TBuchen_auf_Finanzkonto::BitBtn1Click() {
  std::string number, name;
  if (Query1.isOpen() && !Query1.isEmpty()) {
    number = Query1.fieldByName("Kontonummer").asText();
    name = Query1.fieldByName("Kontobezeichnung").asText();
  }
  close();
  if (app::StrToIntLoose(number) != 0 && Kassenbuch) Kassenbuch->OpenCashBook(number, name);
}

void TBuchen_auf_Finanzkonto::closeEvent(QCloseEvent* event) {
  Query1.close();
  QDialog::closeEvent(event);
}

// ---- the cash book ----

TKassenbuch::TKassenbuch(QWidget* parent) : PostingFormBase(parent, AccountColumns::All) {
  setObjectName("Kassenbuch");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowTitle(u("Kassenbuch"));
  std::vector<std::string> listed(kPostingFields.begin(), kPostingFields.begin() + kListedFieldCount);
  Tbl_Buchung.setTableName(kBatchTable);
  Tbl_Buchung.setFieldNames(listed);
  Tbl_Buchung.documentNumberIsBuchNr = true;
  // Numbers the row as soon as an insert begins, before anything is typed: if the next number is
  // 42, BuchNr holds 42 and Buchungsnummer holds 42 as a float. Every append therefore draws a
  // fresh number and reloads the list.
  Tbl_Buchung.afterInsert = [this](db::Table& t) {
    const std::int32_t next = NextBuchNr(Qu_Suche, kBatchTable);
    t.fieldByName("BuchNr").setInteger(next);
    t.fieldByName("Buchungsnummer").setFloat(next);
    reloadList();
  };
  Tbl_Buchung.afterDelete = [this](db::Table&) { reloadList(); };
  // The navigator expects an exception when a post did not happen. storeEntry only returns false,
  // so that is turned into SilentAbort here.
  Tbl_Buchung.guardedPost = [this] {
    if (!storeEntry()) throw SilentAbort();
  };
  Tbl_Buchung.guardedRemove = [this] { removeShown(); };
  Tbl_Buchung.afterCancel = [this](db::Table&) { Tbl_BuchungAfterCancel(); };
  // Turns the typed entry into the posting row. During storeEntry it reads the copy in m_storing,
  // since cursor moves may have changed the fields by then, and its errors go back to storeEntry,
  // which shows them. Outside a store it reads the live fields and reports the error itself.
  Tbl_Buchung.check = [this](TPostingRow& row) {
    const CashEntry entry = m_useStoring ? m_storing : currentEntry();
    try {
      EntryTouched = false;
      return CashBookCheck(checkLookups(), entry, account(), row);
    } catch (const Error& e) {
      if (m_useStoring) throw;
      // The message waits until the running post has unwound. The text is copied because the
      // exception no longer exists when the timer fires, and passing this as context drops the
      // message if the book is destroyed first.
      QTimer::singleShot(0, this, [text = std::string(e.what())] { bex::ui::messages().showMessage(text); });
      throw SilentAbort();
    }
  };
  DS_Buchung = new bex::ui::DataSource(&Tbl_Buchung, this);
  DS_Liste = new bex::ui::DataSource(&Query2, this);
  bindPostingText(DS_Buchung);

  auto* grid = new QGridLayout(Panel1);
  TAusgabe = lineEdit(Panel1, "TAusgabe", "Höhe der Ausgaben");
  TEinnahme = lineEdit(Panel1, "TEinnahme", "Höhe der Einnahmen");
  TKonto = lineEdit(Panel1, "TKonto", "Gegenkonto der Buchung");
  SpeedButton1 = toolButton(Panel1, "SpeedButton1", "...", "zeige Kontenliste");
  Lb_Konto = new QLabel(Panel1);
  Lb_Konto->setObjectName("Lb_Konto");
  setHint(*CB_MwSt, "Steuersatz der Buchung");
  DBEdit1 = new bex::ui::DBEdit(Panel1);
  DBEdit1->setObjectName("DBEdit1");
  DBEdit1->setDataSource(DS_Buchung);
  DBEdit1->setFieldName("BuchNr");
  DBEdit1->hide();
  DBNavigator1 = bex::ui::browseNavigator(Panel1, "DBNavigator1", DS_Liste);
  DBNavigator3 = bex::ui::navigatorWith(Panel1, "DBNavigator3", DS_Buchung, {Button::Insert});
  DBNavigator2 = bex::ui::navigatorWith(Panel1, "DBNavigator2", DS_Buchung,
                                        {Button::Delete, Button::Edit, Button::Post, Button::Cancel});
  BitBtn1 = button(Panel1, "BitBtn1", "&Buchungsende");

  auto labelled = [&](int column, const char* caption, QWidget* w) {
    grid->addWidget(new QLabel(u(caption), Panel1), 0, column);
    grid->addWidget(w, 1, column);
  };
  auto* account = new QWidget(Panel1);
  auto* accountLayout = new QHBoxLayout(account);
  accountLayout->setContentsMargins(0, 0, 0, 0);
  accountLayout->addWidget(TKonto, 1);
  accountLayout->addWidget(SpeedButton1);
  labelled(0, "Datum", DateEdit1);
  labelled(1, "Ausgabe", TAusgabe);
  labelled(2, "Einnahme", TEinnahme);
  labelled(3, "Buchkonto", account);
  grid->addWidget(Lb_Konto, 2, 3);
  labelled(4, "Buchungstext", DBLookupCombo4);
  labelled(5, "MwSt-Satz", CB_MwSt);
  auto* tools = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{CB_Sort, SpeedButton4, SpeedButton6, DBNavigator1, DBNavigator3,
                                                    DBNavigator2})
    tools->addWidget(w);
  tools->addStretch(1);
  tools->addWidget(BitBtn1);
  grid->addLayout(tools, 3, 0, 1, 6);

  DBGrid1->setDataSource(DS_Liste);

  setTabOrder(DateEdit1, TAusgabe);
  setTabOrder(TAusgabe, TEinnahme);
  setTabOrder(TEinnahme, TKonto);
  setTabOrder(TKonto, DBLookupCombo4);
  setTabOrder(DBLookupCombo4, CB_MwSt);
  for (QWidget* w : std::initializer_list<QWidget*>{DateEdit1, TAusgabe, TEinnahme, TKonto, DBLookupCombo4, CB_MwSt})
    w->installEventFilter(this);
  // Keys typed into an editable combo box go to its inner line edit, not to the combo itself.
  // Without this second filter Enter in the posting text would not offer to save.
  if (QLineEdit* edit = DBLookupCombo4->lineEdit()) edit->installEventFilter(this);

  // A mere row change, as after a reload, leaves a pending new entry in insert state. The two
  // connections after it stand for a deliberate move in the list, and that cancels whatever is
  // pending.
  connect(DS_Liste, &bex::ui::DataSource::rowChanged, this, [this] { RowLoading(); });
  connect(DBGrid1, &bex::ui::DBGrid::columnEntered, this, [this] { ListNavigated(); });
  connect(DBNavigator1, &bex::ui::DBNavigator::clicked, this, [this] { ListNavigated(); });
  connect(CB_Sort, &QComboBox::activated, this, bex::ui::guarded([this] { CB_SortChange(); }));
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  // textChanged also fires for setText, so the account name follows when showLoaded, clearEntry or
  // the account picker fills the field.
  connect(TKonto, &QLineEdit::textChanged, this, [this] {
    if (TKonto->text().trimmed().isEmpty()) return Lb_Konto->clear();
    ShowAccountName(text(*TKonto), *Lb_Konto, "unbekanntes Konto");
  });
  // Dates set by clearEntry and showLoaded arrive with m_loading set and do not count as typing.
  connect(DateEdit1, &bex::ui::TDateEdit::OnDateChange, this, [this] {
    if (!m_loading) touchEntry();
  });
}

TKassenbuch::~TKassenbuch() {
  Query2.close();
  Tbl_Buchung.close();
}

std::int32_t TKassenbuch::account() const { return app::StrToIntLoose(CashBookAccount); }

// The shown number is reset to -1 so that RowLoading accepts the first row even if it carries the
// same BuchNr as the last one shown. The account must be set before FormShow, because the list is
// selected by account().
void TKassenbuch::OpenCashBook(const std::string& number, const std::string& name) {
  CashBookShownBuchNr = -1;
  CashBookAccount = number;
  setWindowTitle(QString::fromStdString("Kassenbuch von " + number + " " + name));
  try {
    // An open book of another account, or of another year, shows its new list at once.
    FormShow();
  } catch (...) {
    bex::ui::reportCurrentException();
    return;
  }
  // The size is set on the first opening only, while a hidden book is centred each time. A book
  // that is already visible keeps its place.
  if (!isVisible()) {
    if (!m_sized) bex::ui::designedSize(*this, 1000, 520);
    m_sized = true;
    bex::app::centreOnScreen(*this);
  }
  show();
  raise();
  activateWindow();
  TAusgabe->setFocus();
}

// The order matters: reloadList does nothing while Tbl_Buchung is closed, so the tables come
// before the sort choice, which fills the list. The new posting comes last, on tables that already
// belong to the right year.
void TKassenbuch::FormShow() {
  m_directory = bex::app::ChosenYearDir(yearDirectory());
  openTables(m_directory, {&Query2});
  CB_SortChange();
  StartNewPosting();
}

void TKassenbuch::FormClose() { closeTables({&Query2}); }

// True means the year had changed, even if the reload failed and the book was closed. The caller
// must then drop what it was about to do, as the fields no longer hold the old entry. A hidden
// book is left alone, since opening it runs FormShow anyway.
bool TKassenbuch::followYear() {
  if (m_directory == yearDirectory() || !isVisible()) return false;
  // The book of the old year must not go on writing there.
  try {
    FormShow();
  } catch (...) {
    bex::ui::reportCurrentException();
    close();
  }
  return true;
}

void TKassenbuch::reloadList() {
  if (!Tbl_Buchung.isOpen()) return;
  // An order index beyond the end of the table is cut to the last one: with n orders, an index of
  // n becomes n - 1.
  OpenCashBookList(Query2, account(), kCashBookOrders[std::min<int>(CashBookOrder, std::size(kCashBookOrders) - 1)]);
  Query2.last();
}

void TKassenbuch::CB_SortChange() {
  // The combo box reports -1 when nothing is selected, which becomes 0, the first order.
  CashBookOrder = std::max(0, CB_Sort->currentIndex());
  reloadList();
}

// Besides emptying the fields this forgets the loaded row. With m_loadedBuchNr at -1, touchEntry
// starts no edit and removeShown refuses to delete a stored row.
void TKassenbuch::clearEntry() {
  m_loading = true;
  TAusgabe->clear();
  TEinnahme->clear();
  TKonto->clear();
  DateEdit1->setText(QString());
  m_loading = false;
  m_loadedBuchNr = -1;
  m_loadedRow = TPostingRow{};
  // Not the rate of the row listed last: the entry takes its rate from its accounts.
  SelectRateForAccount(0, m_loadedRow);
}

// Needs m_loadedRow filled and the cursor on that same row, because the date text is taken from
// Tbl_Buchung while the other values come from m_loadedRow. A row without a date shows an empty
// field. Only the date needs m_loading: the other fields reach touchEntry by losing focus, which
// setText does not cause.
void TKassenbuch::showLoaded() {
  const TPostingRow& row = m_loadedRow;
  m_loading = true;
  DateEdit1->setText(row.Datum ? QString::fromStdString(Tbl_Buchung.fieldByName("Datum").asText()) : QString());
  m_loading = false;
  SelectRateForAccount(row.MwSt, row);
  const CashRowFields f = CashRowFieldsOf(row, account());
  TEinnahme->setText(QString::fromStdString(f.TEinnahme));
  TAusgabe->setText(QString::fromStdString(f.TAusgabe));
  TKonto->setText(QString::fromStdString(f.TKonto));
}

// If the cursor is still on the loaded row, its stored values are shown again; if no row was
// loaded, the fields are emptied. In the remaining case they stay as they are: with row 12 loaded
// and the cursor fallen back onto 15, showing the cursor's row would mix two postings.
void TKassenbuch::Tbl_BuchungAfterCancel() {
  EntryTouched = false;
  // What was typed is discarded in the plain fields too.
  if (m_loadedBuchNr > 0 && Tbl_Buchung.state() == db::DatasetState::Browse &&
      Tbl_Buchung.fieldByName("BuchNr").asInteger() == m_loadedBuchNr)
    showLoaded();
  else if (m_loadedBuchNr <= 0)
    clearEntry();
}

// Starts an edit only for a browsed row that the fields really show, and then holds the cursor to
// the values as they were loaded. A pending insert just gets the flag. Errors are reported later
// because this runs in the middle of focus handling.
void TKassenbuch::touchEntry() {
  if (!Tbl_Buchung.isOpen()) return;
  try {
    // Only the row the fields show: after a cancel the cursor may stand on another one.
    const bool browsing = Tbl_Buchung.state() == db::DatasetState::Browse;
    if (browsing && m_loadedBuchNr > 0 && Tbl_Buchung.fieldByName("BuchNr").asInteger() == m_loadedBuchNr) {
      EditIfBrowsing();
      if (Tbl_Buchung.state() == db::DatasetState::Edit) Tbl_Buchung.holdLoaded(m_loadedRow);
    }
  } catch (...) {
    bex::ui::reportLater(this, std::current_exception());
  }
  EntryTouched = true;
}

// A pending insert is cancelled first, so that append starts a fresh row with a fresh number. The
// fields are cleared last, because the append reloads the list and that can bring RowLoading into
// play.
void TKassenbuch::StartNewPosting() {
  if (Tbl_Buchung.state() == db::DatasetState::Insert) Tbl_Buchung.cancel();
  Tbl_Buchung.append();
  clearEntry();
}

// Loads the list's current row into the fields, once per row: a repeated signal for the same
// BuchNr is ignored. While an insert is pending the number is still recorded, but the fields are
// only cleared and the cursor stays on the new row.
void TKassenbuch::RowLoading() {
  if (!Query2.isOpen() || Query2.isEmpty() || !Tbl_Buchung.isOpen()) return;
  const TPostingRow listed = readPostingRow(Query2);
  if (listed.BuchNr == CashBookShownBuchNr) return;
  CashBookShownBuchNr = listed.BuchNr;
  if (Tbl_Buchung.state() == db::DatasetState::Insert) {
    clearEntry();
    return;
  }
  try {
    Tbl_Buchung.cancel();
    if (!Tbl_Buchung.locate("BuchNr", db::Value{std::int64_t{listed.BuchNr}})) {
      clearEntry();
      return;
    }
    m_loadedRow = readPostingRow(Tbl_Buchung);
    showLoaded();
    m_loadedBuchNr = m_loadedRow.BuchNr;
  } catch (...) {
    // showLoaded may have thrown with the flag set. Left at true, it would keep every later change
    // from marking the entry as touched.
    m_loading = false;
    bex::ui::reportLater(this, std::current_exception());
  }
}

// Example: the list stands on row 12 while a new entry is pending, so RowLoading has noted 12
// without loading it. Clicking row 12 cancels the entry, and only the reset to -1 lets the same
// number load now.
void TKassenbuch::ListNavigated() {
  try {
    Tbl_Buchung.cancel();
  } catch (...) {
    bex::ui::reportCurrentException();
  }
  // The cancel may have left the cursor elsewhere: the list's row is loaded anew.
  CashBookShownBuchNr = -1;
  RowLoading();
}

CashEntry TKassenbuch::currentEntry() const {
  CashEntry e;
  e.TAusgabe = text(*TAusgabe);
  e.TEinnahme = text(*TEinnahme);
  e.TKonto = text(*TKonto);
  e.Buchungstext = DBLookupCombo4->text().toStdString();
  e.DateEdit1 = text(*DateEdit1);
  e.CB_MwSt = CB_MwSt->currentIndex();
  return e;
}

// Copies the typed entry, decides between a new row and the shown one, then posts. Returns true
// once the post and the list reload have gone through; problems during the store are caught here
// and none leaves as an exception.
bool TKassenbuch::storeEntry() {
  if (!Tbl_Buchung.isOpen()) return false;
  if (followYear()) {
    bex::ui::messages().showMessage(kYearChanged);
    return false;
  }
  // The cancels and appends below can clear or refill the entry fields through the cursor's hooks,
  // so from here on this copy counts.
  m_storing = currentEntry();
  const bex::ui::WriteGuard useStoring(m_useStoring);
  // While direct is set, post() runs the plain cursor's version. Otherwise it would call
  // guardedPost and land in this method again.
  const bex::ui::WriteGuard direct(Tbl_Buchung.direct);
  try {
    DS_Buchung->updateRecord();
    const bool inserting = Tbl_Buchung.state() == db::DatasetState::Insert;
    // The existence query runs only when the fields show a stored row; for a new entry the answer
    // is false without asking.
    const bool exists = m_loadedBuchNr > 0 && PostingExists(Qu_Suche, kBatchTable, m_loadedBuchNr);
    switch (CashStoreModeFor(inserting, m_loadedBuchNr, exists)) {
      case CashStoreMode::Insert:
        break;
      case CashStoreMode::ShownGone:
        throw db::RowVanished(kRowChanged);
      case CashStoreMode::EditShown:
        // Brings the cursor back to the shown row if it is not being edited there. With row 12 in
        // the fields and the cursor on 15, the change on 15 is cancelled, 12 is located and its
        // edit begins. If 12 is already in edit, none of this is needed.
        if (Tbl_Buchung.state() == db::DatasetState::Browse ||
            Tbl_Buchung.fieldByName("BuchNr").asInteger() != m_loadedBuchNr) {
          Tbl_Buchung.cancel();
          Tbl_Buchung.refresh();
          if (!Tbl_Buchung.locate("BuchNr", db::Value{std::int64_t{m_loadedBuchNr}})) throw db::RowVanished(kRowChanged);
          Tbl_Buchung.edit();
          // The posting text is bound to the cursor, so the cancel above discarded it; it is put
          // back from the copy.
          Tbl_Buchung.fieldByName("Buchungstext").setText(m_storing.Buchungstext);
        }
        // The cursor re-read its row when the edit began, which may be another posting of that number by now.
        Tbl_Buchung.holdLoaded(m_loadedRow);
        break;
      case CashStoreMode::AsNewRow: {
        if (Tbl_Buchung.state() != db::DatasetState::Browse) Tbl_Buchung.cancel();
        // The append draws a new number through afterInsert and may clear the fields on the way.
        // The entry survives in m_storing.
        Tbl_Buchung.append();
        Tbl_Buchung.fieldByName("Buchungstext").setText(m_storing.Buchungstext);
        break;
      }
    }
    Tbl_Buchung.post();
    reloadList();
    return true;
  } catch (const SilentAbort&) {
  } catch (const db::RowVanished& e) {
    bex::ui::messages().showMessage(e.what());
    // The shown row was booked out, deleted or rewritten meanwhile: nothing is written elsewhere.
    try {
      Tbl_Buchung.cancel();
      Tbl_Buchung.refresh();
      // Forces RowLoading to take the list's row afresh after the reload, even if its number is
      // the one shown before.
      CashBookShownBuchNr = -1;
      reloadList();
      StartNewPosting();
    } catch (...) {
      bex::ui::reportCurrentException();
    }
  } catch (const Error& e) {
    bex::ui::messages().showMessage(e.what());
  } catch (...) {
    bex::ui::reportCurrentException();
  }
  return false;
}

// Deletes by the number of the loaded row: the cursor is freed, refreshed and placed on that
// number again. The edit followed by holdLoaded ties the deletion to the row as it was shown, so a
// posting that has since taken the same number is not meant.
void TKassenbuch::removeShown() {
  const bex::ui::WriteGuard direct(Tbl_Buchung.direct);
  if (Tbl_Buchung.state() == db::DatasetState::Insert) return Tbl_Buchung.remove();
  // The fields show no stored row: the cursor's row is none the user chose.
  if (m_loadedBuchNr <= 0) throw SilentAbort();
  const std::int32_t shown = m_loadedBuchNr;
  Tbl_Buchung.cancel();
  Tbl_Buchung.refresh();
  if (!Tbl_Buchung.locate("BuchNr", db::Value{std::int64_t{shown}})) throw db::RowVanished(kRowChanged);
  Tbl_Buchung.edit();
  Tbl_Buchung.holdLoaded(m_loadedRow);
  Tbl_Buchung.remove();
  // Forgets the deleted row, so a second click on delete ends in SilentAbort unless another row
  // has been loaded.
  clearEntry();
}

// Declining leads back to the date with the entry untouched, and a failed store leaves the focus
// where it is. Only after a successful store does a new posting begin.
void TKassenbuch::DBLookupCombo4KeyPress() {
  if (!bex::ui::messages().confirm("Möchten Sie die Buchung speichern ?")) {
    DateEdit1->setFocus();
    return;
  }
  if (!storeEntry()) return;
  TAusgabe->setFocus();
  try {
    StartNewPosting();
  } catch (...) {
    bex::ui::reportCurrentException();
  }
}

// An entry is either expense or income: 50 typed here sets the income to 0. A zero or blank amount
// changes nothing, so passing through an empty expense field does not wipe an income already
// typed.
void TKassenbuch::TAusgabeExit() {
  if (app::StrToRealLoose(text(*TAusgabe)) != 0) TEinnahme->setText("0");
}

void TKassenbuch::TEinnahmeExit() {
  if (app::StrToRealLoose(text(*TEinnahme)) != 0) TAusgabe->setText("0");
}

// Preselects the tax rate belonging to the counter account. An account without a rate of its own
// leaves the current choice standing.
void TKassenbuch::TSollExit() {
  if (!Tbl_Konten.isOpen()) return;
  try {
    if (auto key = OwnRateOf(text(*TKonto))) SelectRateForAccount(*key, readPostingRow(Tbl_Buchung));
  } catch (...) {
    bex::ui::reportLater(this, std::current_exception());
  }
}

void TKassenbuch::SpeedButton1Click() {
  // The book stays on top: a picker of the main window would open underneath it.
  const std::string chosen = chooseAccountFor(this);
  // The field gets the focus even when the picker was cancelled, so leaving it afterwards runs
  // TSollExit for the chosen account. An empty choice keeps what was typed.
  TKonto->setFocus();
  if (!chosen.empty()) TKonto->setText(QString::fromStdString(chosen));
}

// Enter moves through the fields in order and offers to save from the posting text. It is consumed
// there, so the dialog never sees it. On the tax rate it is passed on instead. The exit handlers
// run only while the book is visible.
bool TKassenbuch::eventFilter(QObject* watched, QEvent* event) {
  if (isEnter(event)) {
    if (watched == DateEdit1) TAusgabe->setFocus();
    else if (watched == TAusgabe) TEinnahme->setFocus();
    else if (watched == TEinnahme) TKonto->setFocus();
    else if (watched == TKonto) DBLookupCombo4->setFocus();
    else if (watched == DBLookupCombo4 || watched == DBLookupCombo4->lineEdit()) DBLookupCombo4KeyPress();
    else return QDialog::eventFilter(watched, event);
    return true;
  }
  if (leaves(event) && isVisible()) {
    if (watched == TAusgabe) TAusgabeExit();
    else if (watched == TEinnahme) TEinnahmeExit();
    else if (watched == TKonto) TSollExit();
  }
  // Typed into the plain fields of a shown row: it is being edited, so the navigator's cancel can discard it.
  if (event->type() == QEvent::FocusOut && !m_loading &&
      (watched == DateEdit1 || watched == CB_MwSt || watched == TAusgabe || watched == TEinnahme || watched == TKonto))
    touchEntry();
  return QDialog::eventFilter(watched, event);
}

// QDialog would click a default button on Enter; here Enter belongs to the entry fields.
void TKassenbuch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void TKassenbuch::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

bool TKassenbuch::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && Tbl_Buchung.isOpen() && !followYear()) {
    // Back from another window (booking out, the batch form): the list shows the batch as it is
    // now, unless an entry is being typed, which a reload would clear.
    try {
      // Only an empty new entry is restarted; a row in edit or an entry with input stays as it is.
      // Starting again also draws the number anew, as another window may have added postings
      // meanwhile.
      if (Tbl_Buchung.state() == db::DatasetState::Insert && !HasCashEntryInput(currentEntry())) {
        Tbl_Buchung.cancel();
        Tbl_Buchung.refresh();
        StartNewPosting();
      }
    } catch (...) {
      bex::ui::reportLater(this, std::current_exception());
    }
  }
  return QDialog::event(event);
}

}  // namespace bex::posting
