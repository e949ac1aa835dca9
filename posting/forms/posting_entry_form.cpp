/*
 * Carries one posting at a time from the entry panel into a row of the posting cursor. Bound
 * fields write to the row themselves, while date, amount and rate are gathered into a PostingEntry
 * by the cursor's check hook when the row is posted. In the other direction, a change of the
 * hidden BuchNr field makes showRow refill those plain controls. FormShow has to open the tables
 * before StartNewPosting can append a row. EntryTouched, m_storing and m_closing tell the handlers
 * whether a change was already noted, who shows a refusal, and whether leaving a field still
 * counts.
 */
#include "posting/forms/posting_entry_form.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include "app/context.h"
#include "app/forms/dialog_placement.h"
#include "app/numbers.h"
#include "app/strings.h"
#include "platform/base/error.h"
#include "platform/db/field.h"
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
#include "posting/forms/form_parts.h"
#include "posting/forms/macro_li.h"
#include "posting/forms/splittform.h"
#include "posting/numbering.h"
#include "posting/posting_template.h"
#include "posting/vat_split.h"

namespace bex::posting {
namespace {
std::string text(const QLineEdit& edit) { return edit.text().toStdString(); }


QLabel* label(QWidget* parent, const char* caption) { return new QLabel(u(caption), parent); }

template <class Edit>
Edit* named(Edit* edit, const char* name) {
  edit->setObjectName(name);
  return edit;
}

// The index fields of the sort choice, item by item.
constexpr const char* kSortFields[] = {"Buchungsnummer", "Datum", "Haben", "Soll", "Buchungstext"};


}  // namespace

TPostingEntryForm::TPostingEntryForm(QWidget* parent, const char* objectName, const char* caption, const char* table,
                                     CheckVariant variant, AccountColumns columns)
    : PostingFormBase(parent, columns), m_variant(variant) {
  setObjectName(objectName);
  Tbl_Buchung.setTableName(table);
  // The number is drawn from the table the row is inserted into, so dialog, batch and template
  // rows are each counted within their own table.
  Tbl_Buchung.afterInsert = [this](db::Table& t) {
    t.fieldByName("BuchNr").setInteger(NextBuchNr(Qu_Suche, t.tableName()));
  };
  // A refused row leaves the check as an exception. During storeRow it passes through unchanged;
  // in every other case it is queued as a message and replaced by SilentAbort, which still stops
  // the post.
  Tbl_Buchung.check = [this](TPostingRow& row) {
    try {
      return Tbl_BuchTextBeforePost(row);
    } catch (const Error& e) {
      if (m_storing) throw;
      // A navigator or a move stored the row: the refusal is a plain message as
      // on the save paths, shown once Qt's own handling of the click is over.
      QTimer::singleShot(0, this, [text = std::string(e.what())] { bex::ui::messages().showMessage(text); });
      throw SilentAbort();
    }
  };
  Tbl_Buchung.afterCancel = [this](db::Table&) { Tbl_BuchungAfterCancel(); };
  DS_Buchung = new bex::ui::DataSource(&Tbl_Buchung, this);
  // The base constructor creates the text combo before Tbl_Buchung exists, so its data source can
  // only be set here. build must follow as well, since it hands DS_Buchung to the bound fields.
  bindPostingText(DS_Buchung);
  build(caption);
}

// Grid rows 0 to 2 hold captions, fields and account names, rows 3 and 4 the amount, row 5 the
// tools. Handlers are connected only after every control exists, because a single signal may touch
// several of them.
void TPostingEntryForm::build(const char* caption) {
  setWindowTitle(u(caption));
  auto* grid = new QGridLayout(Panel1);
  DBEdit3 = named(new bex::ui::DBEdit(Panel1), "DBEdit3");
  DBEdit3->setDataSource(DS_Buchung);
  DBEdit3->setFieldName("Buchungsnummer");
  Label_Belegnummer = label(Panel1, "Belegnummer");
  SpeedButton3 = toolButton(Panel1, "SpeedButton3", "+1", "finde nächste Belegnummer");
  TSoll = named(new bex::ui::DBEdit(Panel1), "TSoll");
  TSoll->setDataSource(DS_Buchung);
  TSoll->setFieldName("Soll");
  THaben = named(new bex::ui::DBEdit(Panel1), "THaben");
  THaben->setDataSource(DS_Buchung);
  THaben->setFieldName("Haben");
  SpeedButton1 = toolButton(Panel1, "SpeedButton1", "...", "zeige Kontenliste");
  SpeedButton2 = toolButton(Panel1, "SpeedButton2", "...", "zeige Kontenliste");
  Lb_Soll = named(label(Panel1, ""), "Lb_Soll");
  Lb_Haben = named(label(Panel1, ""), "Lb_Haben");
  // A long account name is cut at its column instead of widening the window.
  for (QLabel* accountName : {Lb_Soll, Lb_Haben}) accountName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Betrag = named(new QLineEdit(Panel1), "Betrag");
  CB_Br_Ne = named(new QComboBox(Panel1), "CB_Br_Ne");
  CB_Br_Ne->addItems({u("Bruttobetrag"), u("Nettobetrag")});
  LB_Text = named(label(Panel1, "Nettobetrag"), "LB_Text");
  LB_Betrag = named(label(Panel1, "???"), "LB_Betrag");
  // Serves as a row detector: its text changes with the row, and that signal runs DBEdit1Change.
  DBEdit1 = named(new bex::ui::DBEdit(Panel1), "DBEdit1");
  DBEdit1->setDataSource(DS_Buchung);
  DBEdit1->setFieldName("BuchNr");
  DBEdit1->hide();
  // Carries the stored amount as text. Its change signal formats the amount to two decimals and
  // puts it into Betrag.
  DB_Betrag = named(new bex::ui::DBEdit(Panel1), "DB_Betrag");
  DB_Betrag->setDataSource(DS_Buchung);
  DB_Betrag->setFieldName("Brutto");
  DB_Betrag->hide();
  Macro = button(Panel1, "Macro", "Macro", "Buchungsmacro abrufen");
  Splitt = button(Panel1, "Splitt", "Splitt", "Splittbuchung");
  Splitt->hide();
  ButtonRow = new QWidget(Panel1);
  ButtonRow->setObjectName("ButtonRow");
  new QHBoxLayout(ButtonRow);
  ButtonRow->layout()->setContentsMargins(0, 0, 0, 0);

  // Puts a field and its button into one grid cell; the stretch of 1 gives the spare width to the
  // field.
  auto pair = [&](QWidget* a, QWidget* b) {
    auto* box = new QWidget(Panel1);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a, 1);
    l->addWidget(b);
    return box;
  };
  Label_Datum = named(label(Panel1, "Datum"), "Label_Datum");
  grid->addWidget(Label_Datum, 0, 0);
  grid->addWidget(DateEdit1, 1, 0);
  grid->addWidget(Label_Belegnummer, 0, 1);
  grid->addWidget(pair(DBEdit3, SpeedButton3), 1, 1);
  Label_Soll = named(label(Panel1, "Sollkonto"), "Label_Soll");
  grid->addWidget(Label_Soll, 0, 2);
  grid->addWidget(pair(TSoll, SpeedButton1), 1, 2);
  grid->addWidget(Lb_Soll, 2, 2);
  Label_Haben = named(label(Panel1, "Habenkonto"), "Label_Haben");
  grid->addWidget(Label_Haben, 0, 3);
  grid->addWidget(pair(THaben, SpeedButton2), 1, 3);
  grid->addWidget(Lb_Haben, 2, 3);
  grid->addWidget(label(Panel1, "Buchungstext"), 0, 4);
  grid->addWidget(DBLookupCombo4, 1, 4);
  grid->addWidget(label(Panel1, "Betrag"), 3, 0);
  grid->addWidget(Betrag, 4, 0);
  grid->addWidget(CB_Br_Ne, 4, 1);
  grid->addWidget(CB_MwSt, 4, 2);
  grid->addWidget(LB_Text, 3, 3);
  grid->addWidget(LB_Betrag, 4, 3);
  auto* tools = new QWidget(Panel1);
  auto* toolLayout = new QHBoxLayout(tools);
  toolLayout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{CB_Sort, SpeedButton4, SpeedButton6, Macro, Splitt})
    toolLayout->addWidget(w);
  toolLayout->addStretch(1);
  toolLayout->addWidget(ButtonRow);
  grid->addWidget(tools, 5, 0, 1, 5);

  DBGrid1->setDataSource(DS_Buchung);
  // Keeps the list out of the Tab chain, so it takes the focus only from a click.
  DBGrid1->setFocusPolicy(Qt::ClickFocus);

  // Enter follows this chain too, since eventFilter turns it into focusNextChild. At Betrag it
  // asks whether to save instead.
  setTabOrder(DateEdit1, DBEdit3);
  setTabOrder(DBEdit3, TSoll);
  setTabOrder(TSoll, THaben);
  setTabOrder(THaben, DBLookupCombo4);
  setTabOrder(DBLookupCombo4, Betrag);
  setTabOrder(Betrag, CB_Br_Ne);
  setTabOrder(CB_Br_Ne, CB_MwSt);

  // CB_MwSt is watched only for being left; eventFilter does not handle Enter there.
  for (QWidget* w : std::initializer_list<QWidget*>{DateEdit1, DBEdit3, TSoll, THaben, DBLookupCombo4, Betrag, CB_MwSt})
    w->installEventFilter(this);
  // An editable combo takes its keys in its own line edit.
  if (QLineEdit* edit = DBLookupCombo4->lineEdit()) edit->installEventFilter(this);
  connect(DBEdit1, &QLineEdit::textChanged, this, [this] { DBEdit1Change(); });
  connect(DB_Betrag, &QLineEdit::textChanged, this, [this] {
    Betrag->setText(QString::fromStdString(app::FormatReal(app::StrToRealLoose(text(*DB_Betrag)), 2)));
  });
  connect(TSoll, &QLineEdit::textChanged, this, [this] { TSollChange(); });
  connect(THaben, &QLineEdit::textChanged, this, [this] { THabenChange(); });
  connect(Betrag, &QLineEdit::textChanged, this, [this] { BetragChange(); });
  // activated comes only from a choice of the user, so setting the index in code does not rebind
  // the amount field.
  connect(CB_Br_Ne, &QComboBox::activated, this, [this] { CB_Br_NeChange(); });
  connect(CB_Sort, &QComboBox::activated, this, bex::ui::guarded([this] { CB_SortChange(); }));
  connect(DateEdit1, &bex::ui::TDateEdit::OnDateChange, this, [this] { touchEntry(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(Macro, &QPushButton::clicked, this, [this] { MacroClick(); });
  connect(Splitt, &QPushButton::clicked, this, [this] { SplittClick(); });

  CB_Br_Ne->setCurrentIndex(0);
}

void TPostingEntryForm::sizeOnce() {
  // Sized once the members have added their controls, so that every field and column shows.
  if (!m_sized) bex::ui::designedSize(*this, 1000, 560);
  m_sized = true;
}

// The tables are open for the whole modal loop: FormShow runs before it and FormClose only after
// it has returned.
int TPostingEntryForm::showModal() {
  sizeOnce();
  FormShow();
  bex::app::centreOnScreen(*this);
  DBEdit3->setFocus();
  const int result = bex::ui::messages().execModal(*this);
  FormClose();
  return result;
}

void TPostingEntryForm::FormShow() {
  // The directory is worked out at every show, so a form that is kept and shown again follows a
  // change of the chosen year.
  openTables(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  StartNewPosting();
}

void TPostingEntryForm::FormClose() { closeTables(); }

// Only a pending new row is cancelled here; a row in Edit state is not.
void TPostingEntryForm::StartNewPosting() {
  if (Tbl_Buchung.state() == db::DatasetState::Insert) Tbl_Buchung.cancel();
  // Has to come after the cancel, whose hook Tbl_BuchungAfterCancel enables the insert button
  // again.
  if (DBNavigator3) DBNavigator3->setEnabled(false);
  Tbl_Buchung.append();
}

// Only the first change acts on the row, because EditIfBrowsing does nothing once EntryTouched is
// set. The flag is set after a failure too, so the same error is not reported again at every
// further field that is left.
void TPostingEntryForm::touchEntry() {
  try {
    // Taken before EditIfBrowsing changes the state. Together with the test below it singles out a
    // row that was put into edit mode just now, not a new one or one already being edited.
    const bool wasBrowsing = !EntryTouched && Tbl_Buchung.state() == db::DatasetState::Browse;
    EditIfBrowsing();
    // The date, amount and rate are not bound: without this a move away would
    // cancel the edit as unchanged and drop what was typed into them.
    if (wasBrowsing && Tbl_Buchung.state() == db::DatasetState::Edit) {
      db::Field& datum = Tbl_Buchung.fieldByName("Datum");
      // Assigning the field its own value marks the row as modified and leaves its content as it
      // was.
      datum.setValue(datum.value());
    }
  } catch (...) {
    bex::ui::reportLater(this, std::current_exception());
  }
  EntryTouched = true;
}

// Amount, date and accounts are passed on as typed, without parsing. completeEntry runs last, so a
// derived form can add to the values read here or replace them.
PostingEntry TPostingEntryForm::currentEntry() const {
  PostingEntry e;
  e.Betrag = text(*Betrag);
  e.CB_Br_Ne = CB_Br_Ne->currentIndex();
  e.CB_MwSt = CB_MwSt->currentIndex();
  e.DateEdit1 = text(*DateEdit1);
  e.TSoll = text(*TSoll);
  e.THaben = text(*THaben);
  e.DBLookupCombo4 = DBLookupCombo4->text().toStdString();
  completeEntry(e);
  return e;
}

CheckResult TPostingEntryForm::Tbl_BuchTextBeforePost(TPostingRow& row) {
  const PostingEntry entry = currentEntry();
  // Cleared before the check, which may throw. After a successful post the row is browsed again,
  // and the next change must be able to put it back into edit mode.
  EntryTouched = false;
  return PostingCheck(checkLookups(), entry, row, m_variant);
}

// The return value is true only if post came through. SilentAbort gives false without a message,
// other errors are shown, and in neither case is a new row started here.
bool TPostingEntryForm::storeRow() {
  // While this guard lives, the check hook rethrows its refusals, and the handlers below show
  // them.
  const bex::ui::WriteGuard storing(m_storing);
  try {
    // Enter or a button can store while a bound field still has the focus, so its text is brought
    // into the row first.
    DS_Buchung->updateRecord();
    // A browsed row has to be in edit mode before it can be posted, and only posting takes over
    // the plain controls.
    if (Tbl_Buchung.state() == db::DatasetState::Browse) Tbl_Buchung.edit();
    Tbl_Buchung.post();
    return true;
  } catch (const SilentAbort&) {
  } catch (const Error& e) {
    bex::ui::messages().showMessage(e.what());
  } catch (...) {
    bex::ui::reportCurrentException();
  }
  return false;
}

void TPostingEntryForm::DBEdit1Change() { showRow(); }

// A new row shows an empty date even if its Datum field holds a value; a stored row without a date
// shows an empty one too. The rate is selected from the row's key, not from its percentage.
void TPostingEntryForm::showRow() {
  if (!Tbl_Buchung.isOpen()) return;
  const bool isNew = Tbl_Buchung.state() == db::DatasetState::Insert;
  const db::Field& datum = Tbl_Buchung.fieldByName("Datum");
  {
    // Showing the row's date is no change of the user's.
    const QSignalBlocker block(DateEdit1);
    DateEdit1->setText(isNew || datum.isNull() ? QString() : QString::fromStdString(datum.asText()));
  }
  selectRowRate(Tbl_Buchung.fieldByName("MwSt").asInteger());
  // DB_Betrag signals only when its text changes. If the row holds 100 and 250 was typed into
  // Betrag, a cancel leaves DB_Betrag at 100 and sends no signal, so Betrag is reset here.
  Betrag->setText(QString::fromStdString(app::FormatReal(app::StrToRealLoose(text(*DB_Betrag)), 2)));
}

void TPostingEntryForm::Tbl_BuchungAfterCancel() {
  EntryTouched = false;
  if (DBNavigator1) DBNavigator1->setEnabled(true);
  if (DBNavigator3) DBNavigator3->setEnabled(true);
  // The plain fields would go on showing what was typed, and the next store would take it.
  showRow();
}

// The buttons are split into three navigators so that moving and inserting can be disabled apart
// from editing. The pointers stay null in forms that do not call this, so code using them has to
// test them. DBNavigator1 is not connected to DBNavigator2Click.
void TPostingEntryForm::addNavigators() {
  using Button = bex::ui::DBNavigator::Button;
  auto navigator = [&](const char* name, const std::vector<Button>& buttons) {
    auto* n = bex::ui::navigatorWith(ButtonRow, name, DS_Buchung, buttons);
    ButtonRow->layout()->addWidget(n);
    return n;
  };
  DBNavigator1 = navigator("DBNavigator1", {Button::First, Button::Prior, Button::Next, Button::Last});
  DBNavigator3 = navigator("DBNavigator3", {Button::Insert});
  DBNavigator3->setHint(Button::Insert, u("neue Buchung eingeben"));
  DBNavigator2 = navigator("DBNavigator2", {Button::Delete, Button::Edit, Button::Post, Button::Cancel});
  DBNavigator2->setHint(Button::Delete, u("Buchung löschen"));
  DBNavigator2->setHint(Button::Edit, u("Buchung bearbeiten"));
  DBNavigator2->setHint(Button::Post, u("Buchung speichern"));
  DBNavigator2->setHint(Button::Cancel, u("Änderungen an der Buchung verwerfen"));
  for (auto* n : {DBNavigator2, DBNavigator3})
    connect(n, &bex::ui::DBNavigator::clicked, this, [this] { DBNavigator2Click(); });
}

// Inserting stays locked while a new row is pending and is released once the row is stored or
// cancelled. If DBNavigator1 is disabled, both navigators keep their state.
void TPostingEntryForm::DBNavigator2Click() {
  if (!DBNavigator1 || !DBNavigator3) return;
  if (Tbl_Buchung.state() == db::DatasetState::Insert) {
    DBNavigator3->setEnabled(false);
  } else if (DBNavigator1->isEnabled()) {
    DBNavigator1->setEnabled(true);
    DBNavigator3->setEnabled(true);
  }
}

// The last selection wins: first the given key, then the Soll account's own rate, then the Haben
// account's. With key 3, an own rate 1 for Soll and none for Haben, the combo ends on rate 1.
// Selecting in code sends no activated signal, so the preview is refreshed at the end.
void TPostingEntryForm::selectRateOfEntry(std::int32_t key) {
  selectRowRate(key);
  TSollExit();
  THabenExit();
  BetragChange();
}

void TPostingEntryForm::selectRowRate(std::int32_t key) { SelectRateInCombo(key); }

// Runs on every change of the text, so the name follows the number while it is typed and also when
// another row is shown.
void TPostingEntryForm::TSollChange() { ShowAccountName(text(*TSoll), *Lb_Soll, "unbekanntes Sollkonto"); }
void TPostingEntryForm::THabenChange() { ShowAccountName(text(*THaben), *Lb_Haben, "unbekanntes Habenkonto"); }

// An account with no rate of its own leaves the combo as it is, so a rate selected by the other
// account survives. Nothing is looked up once the tables are closed.
void TPostingEntryForm::accountExit(bex::ui::DBEdit& edit) {
  if (!Tbl_Buchung.isOpen()) return;
  try {
    if (auto key = OwnRateOf(text(edit))) selectRowRate(*key);
  } catch (...) {
    // The focus is still moving: no box now.
    bex::ui::reportLater(this, std::current_exception());
  }
}

void TPostingEntryForm::TSollExit() { accountExit(*TSoll); }
void TPostingEntryForm::THabenExit() { accountExit(*THaben); }

void TPostingEntryForm::SpeedButton1Click() { pickAccountInto(*TSoll); }
void TPostingEntryForm::SpeedButton2Click() { pickAccountInto(*THaben); }

// An empty result means that nothing was picked and leaves the field alone. Since the field gets
// the focus, leaving it afterwards runs accountExit and selects the rate of the picked account.
void TPostingEntryForm::pickAccountInto(bex::ui::DBEdit& edit) {
  const std::string chosen = chooseAccountFor(this);
  edit.setFocus();
  if (!chosen.empty()) edit.setText(QString::fromStdString(chosen));
}

// Templates draw from their own number range. For the other variants the proposed number is also
// noted in the cursor, so it can be told from one the user typed.
void TPostingEntryForm::SpeedButton3Click() {
  DBEdit3->setFocus();
  const std::int32_t next = m_variant == CheckVariant::Template ? NextMacroNumber(Qu_Suche) : NextDocumentNumber(Qu_Suche);
  DBEdit3->setText(QString::fromStdString(app::FormatReal(next, 0)));
  if (m_variant != CheckVariant::Template) Tbl_Buchung.proposedDocumentNumber = next;
}

// Gives the name under which the search knows the table. For any other table the result is null,
// and SpeedButton4Click then opens no search.
const char* TPostingEntryForm::searchTable() const {
  const std::string& t = Tbl_Buchung.tableName();
  if (t == kJournalTable) return "Buchung";
  if (t == kBatchTable) return "Stapel";
  if (t == kTemplateTable) return "MACRO";
  return nullptr;
}

// The comparison keeps the split form from being opened on itself.
void TPostingEntryForm::SplittClick() {
  if (Splittform && Splittform != this) Splittform->showSplit(this);
}

// Points the picker's cursor at this form's directory, lets the user choose, and copies the chosen
// template into a new row. The result stays unsaved, so it can still be changed before storing.
void TPostingEntryForm::MacroClick() {
  if (!Macro_li || !Tbl_Buchung.isOpen()) return;
  db::Table& templates = Macro_li->Tbl_Buchung;
  try {
    // The current entry is given up before the picker opens and does not come back if nothing is
    // chosen.
    Tbl_Buchung.cancel();
    templates.close();
    templates.setDirectory(Tbl_Buchung.directory());
    // Stays below zero when nothing is picked; zero and above is taken as a BuchNr and located
    // again in the template table.
    std::int32_t chosen = -1;
    chosen = pickLent(Macro_li, this, [] { return ChoosePostingTemplate(); });
    if (chosen >= 0 && templates.isOpen() && templates.locate("BuchNr", db::Value{std::int64_t{chosen}})) {
      const TPostingRow templ = readPostingRow(templates);
      StartNewPosting();
      // Read after the append, so it already holds the new BuchNr and serves as the state that
      // writeChangedFields compares with.
      const TPostingRow fresh = readPostingRow(Tbl_Buchung);
      const std::int32_t next = NextDocumentNumber(Qu_Suche);
      // BuchNr and document number come from the posting side, because the template's numbers
      // belong to its own table.
      writeChangedFields(Tbl_Buchung, fresh, RowFromTemplate(templ, fresh.BuchNr, next));
      Tbl_Buchung.proposedDocumentNumber = next;
      // Stored without passing the account fields, the posting must carry the rate the combo shows.
      selectRateOfEntry(templ.MwSt);
    } else {
      templateNotApplied();
    }
  } catch (...) {
    bex::ui::reportCurrentException();
  }
  // Reached after success, after an abandoned choice and after an error alike, so the lent cursor
  // does not stay open.
  templates.close();
}

// Only the position of the item counts: index 2 sorts by Haben whatever its caption says. Captions
// can therefore be renamed, but their order has to match kSortFields.
void TPostingEntryForm::CB_SortChange() {
  const int i = CB_Sort->currentIndex();
  if (i < 0 || i >= static_cast<int>(std::size(kSortFields))) return;
  listTable().setIndexFieldNames(kSortFields[i]);
}

// Rebinding DB_Betrag brings the other stored amount into Betrag: a row with 119 gross and 100 net
// shows 100 after switching to net. If both fields have the same text no signal comes and the
// typed amount stays, so the preview is refreshed explicitly.
void TPostingEntryForm::CB_Br_NeChange() {
  DB_Betrag->setFieldName(CB_Br_Ne->currentIndex() == 1 ? "Netto" : "Brutto");
  BetragChange();
}

// A new rate leaves the amount text unchanged, so no signal of Betrag would update the preview.
void TPostingEntryForm::CB_MwStChange() {
  PostingFormBase::CB_MwStChange();
  BetragChange();
}

// Shows the counterpart of the typed amount. At 19 percent, 119 entered as gross gives PreviewRate
// 0.19 and a net amount of 100.
void TPostingEntryForm::BetragChange() {
  if (!Tbl_MwSt.isOpen()) return;
  try {
    // Called for its effect on Tbl_MwSt: the row it leaves the cursor on supplies the percentage
    // read below.
    SelectedRate(Qu_Suche, Tbl_MwSt, CB_MwSt->currentIndex());
    const bool isNet = CB_Br_Ne->currentIndex() == 1;
    PreviewRate = Tbl_MwSt.fieldByName("MwSt").asFloat() / 100;
    // The caption names the amount that was not typed; with an empty field it keeps its last
    // wording.
    if (!app::TrimStr(text(*Betrag)).empty()) LB_Text->setText(u(isNet ? "Bruttobetrag" : "Nettobetrag"));
    LB_Betrag->setText(QString::fromStdString(PreviewAmount(text(*Betrag), isNet, PreviewRate * 100)));
  } catch (...) {
    LB_Betrag->clear();
    bex::ui::reportLater(this, std::current_exception());
  }
}

void TPostingEntryForm::BetragExit() { touchEntry(); }

void TPostingEntryForm::BetragKeyPress() {
  if (!bex::ui::messages().confirm("Möchten Sie die Buchung speichern ?")) return;
  saveFromEnter();
}

// A refused row stays on screen with its texts for correction; only a stored one gives way to a
// new row.
void TPostingEntryForm::saveFromEnter() {
  if (!storeRow()) return;
  StartNewPosting();
  DBEdit3->setFocus();
}

// Returning true swallows Enter, so neither the field nor the dialog sees it as well. Leaving a
// field is only observed, and the event still goes on to QDialog.
bool TPostingEntryForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Betrag && isEnter(event)) {
    BetragKeyPress();
    return true;
  }
  if (isEnter(event) && (watched == DateEdit1 || watched == DBEdit3 || watched == TSoll || watched == THaben ||
                         watched == DBLookupCombo4 || watched == DBLookupCombo4->lineEdit())) {
    focusNextChild();
    return true;
  }
  // Closing takes the focus from the current field, which must not put a row into edit mode or
  // select a rate any more.
  if (leaves(event) && !m_closing) {
    if (watched == TSoll) TSollExit();
    else if (watched == THaben) THabenExit();
    else if (watched == DateEdit1 || watched == Betrag || watched == CB_MwSt) BetragExit();
  }
  return QDialog::eventFilter(watched, event);
}

// QDialog itself would press a default button on Enter and reject on Escape, so both keys are
// taken before it sees them.
void TPostingEntryForm::keyPressEvent(QKeyEvent* event) {
  // Enter never closes a posting form; Escape only where a form has a cancel button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  if (event->key() == Qt::Key_Escape) {
    escapePressed();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TPostingEntryForm::escapePressed() {}

// The flag is set before the base class hides the window. For a visible dialog QDialog rejects,
// which leads through done, where the flag is cleared again.
void TPostingEntryForm::closeEvent(QCloseEvent* event) {
  m_closing = true;
  QDialog::closeEvent(event);
}

// Cleared at the end because the same form object can be shown again and must then react to left
// fields.
void TPostingEntryForm::done(int result) {
  m_closing = true;
  QDialog::done(result);
  m_closing = false;
}

}  // namespace bex::posting
