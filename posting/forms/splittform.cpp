/*
 * Enters the lines of a split posting one after another into the split table. showSplit leads to
 * FormShow, which clears the earlier lines, unlocks the shared header fields and starts an entry.
 * saveFromEnter stores a line, locks the header and opens the next one, which afterInsert fills
 * from the first stored line through a second table object. The two radio buttons decide which
 * side is fixed, and the field bindings, the labels and completeEntry all have to follow that
 * choice.
 */
#include "posting/forms/splittform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "platform/db/field.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service.h"
#include "posting/forms/form_parts.h"
#include "posting/split_lines.h"

namespace bex::posting {
TSplittform* Splittform = nullptr;

TSplittform::TSplittform(QWidget* parent)
    : TPostingEntryForm(parent, "Splittform", "Splittbuchen", kSplitTable, CheckVariant::Split,
                        AccountColumns::NumberNameRate),
      m_home(parent) {
  // A second cursor on the same table: afterInsert reads the first line here while Tbl_Buchung
  // stays on the line being inserted.
  Tbl_Buchung2.setTableName(kSplitTable);
  Tbl_Buchung2.setIndexFieldNames("Buchungsnummer");
  m_upperLabel = Label_Soll;
  m_lowerLabel = Label_Haben;
  for (QWidget* w : std::initializer_list<QWidget*>{CB_Sort, SpeedButton4, Macro, Splitt}) w->hide();
  DBGrid1->setColumns(untaxedListColumns());

  auto* header = new QWidget(this);
  header->setObjectName("SplitHeader");
  auto* h = new QHBoxLayout(header);
  RadioButton1 = new QRadioButton(u("Habensplitt"), header);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton(u("Sollsplitt"), header);
  RadioButton2->setObjectName("RadioButton2");
  // Checked before the toggled signal is connected, so RadioButtonClick does not run during
  // construction and the bindings of the base form stay in force.
  RadioButton1->setChecked(true);
  Edit1 = new QLineEdit(header);
  Edit1->setObjectName("Edit1");
  setHint(*Edit1, "Betrag (Höhe) der Buchung");
  Label_Rest = new QLabel(u("Restbetrag:"), header);
  Label_RestValue = new QLabel(u("0,000"), header);
  h->addWidget(RadioButton1);
  h->addWidget(RadioButton2);
  h->addWidget(new QLabel(u("Splittgesamtbetrag (Brutto)"), header));
  h->addWidget(Edit1);
  h->addWidget(Label_Rest);
  h->addWidget(Label_RestValue);
  h->addStretch(1);
  m_layout->insertWidget(0, header);

  addNavigators();
  BitBtn1 = button(ButtonRow, "BitBtn1", "Übernehmen");
  BitBtn2 = button(ButtonRow, "BitBtn2", "Abbruch");
  ButtonRow->layout()->addWidget(BitBtn1);
  ButtonRow->layout()->addWidget(BitBtn2);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
  // One connection is enough: the two buttons exclude each other, so RadioButton1 toggles
  // whichever of them is clicked.
  connect(RadioButton1, &QRadioButton::toggled, this, [this] { RadioButtonClick(); });
  Edit1->installEventFilter(this);
  connect(this, &QDialog::finished, this, [this] { FormClose(); });
  // The document number comes last in the panel's tab order.
  setTabOrder(CB_MwSt, DBEdit3);
}

TSplittform::~TSplittform() {
  Tbl_Buchung2.close();
  Tbl_Buchung.close();
}

void TSplittform::DBNavigator2Click() {
  if (Tbl_Buchung.state() == db::DatasetState::Insert) {
    DBNavigator3->setEnabled(false);
    DBNavigator1->setEnabled(false);
  } else {
    TPostingEntryForm::DBNavigator2Click();
  }
}

bool TSplittform::debitSplit() const { return RadioButton2->isChecked(); }

// The fixed account stays in the upper field, whichever side it is on; only the column behind the
// field changes. With RadioButton2 checked, TSoll edits Haben under the label "Habenkonto" and
// THaben edits Soll.
void TSplittform::RadioButtonClick() {
  const bool debit = debitSplit();
  TSoll->setFieldName(debit ? "Haben" : "Soll");
  THaben->setFieldName(debit ? "Soll" : "Haben");
  m_upperLabel->setText(u(debit ? "Habenkonto" : "Sollkonto"));
  m_lowerLabel->setText(u(debit ? "Sollkonto" : "Habenkonto"));
}

void TSplittform::showSplit(QWidget* caller) {
  QWidget* parent = caller ? caller : m_home;
  // setParent with one argument would drop the window flags and embed the form in its parent, so
  // they are passed again. It also hides the form, which the later show() makes good.
  if (parentWidget() != parent) setParent(parent, windowFlags());
  try {
    FormShow();
  } catch (...) {
    bex::ui::reportCurrentException();
    return;
  }
  sizeOnce();
  show();
  raise();
  activateWindow();
}

// The order matters: the old lines go first, and Tbl_Buchung2 is closed before its directory
// changes. The directory is worked out anew on each showing, so a change of year is followed.
// afterInsert comes last because it needs the entry opened by the base form.
void TSplittform::FormShow() {
  ClearSplitLines(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  lockHeader(false);
  Tbl_Buchung2.close();
  Tbl_Buchung2.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  TPostingEntryForm::FormShow();
  afterInsert();
}

void TSplittform::FormClose() {
  Tbl_Buchung2.close();
  TPostingEntryForm::FormClose();
}

// No separate flag is kept; RadioButton1 stands for the whole group that lockHeader switches.
// Taking it out of that list would break this answer.
bool TSplittform::headerLocked() const { return !RadioButton1->isEnabled(); }

// Covers what the lines share, and the split direction too: if that changed after the first line,
// afterInsert would copy the other account column.
void TSplittform::lockHeader(bool locked) {
  for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, DateEdit1, Label_Datum, DBEdit3,
                                                    Label_Belegnummer, SpeedButton3, TSoll, m_upperLabel, SpeedButton1})
    w->setEnabled(!locked);
}

// A new line takes the document number, the date and the fixed account of the split's first line.
void TSplittform::afterInsert() {
  // Outside insert state a stored line is current, and the copies below would overwrite it.
  if (Tbl_Buchung.state() != db::DatasetState::Insert) return;
  Tbl_Buchung2.close();
  Tbl_Buchung2.open();
  if (Tbl_Buchung2.isEmpty()) return;
  Tbl_Buchung2.first();
  const TPostingRow first = readPostingRow(Tbl_Buchung2);
  // With a first line of Soll 1200 and Haben 8400, a "Habensplitt" hands on Soll 1200 and a
  // "Sollsplitt" hands on Haben 8400; the other account is left to be entered.
  const char* fixed = debitSplit() ? "Haben" : "Soll";
  Tbl_Buchung.fieldByName("Buchungsnummer").setText(Tbl_Buchung2.fieldByName("Buchungsnummer").asText());
  Tbl_Buchung.fieldByName("Datum").setText(Tbl_Buchung2.fieldByName("Datum").asText());
  Tbl_Buchung.fieldByName(fixed).setText(Tbl_Buchung2.fieldByName(fixed).asText());
  // A first line without a date (Datum 0) leaves the date field empty.
  DateEdit1->setText(first.Datum ? QString::fromStdString(Tbl_Buchung2.fieldByName("Datum").asText()) : QString());
  Tbl_Buchung2.close();
}

// The check writes the entry's TSoll into Soll: in a debit split the lower field holds it.
void TSplittform::completeEntry(PostingEntry& entry) const {
  // In a debit split, an entry arriving with TSoll 1200 from the upper field and THaben 4930
  // leaves as TSoll 4930 and THaben 1200.
  if (debitSplit()) std::swap(entry.TSoll, entry.THaben);
}

void TSplittform::saveFromEnter() {
  // If the line is not stored, the header stays as it was and the entry stays open. After a store,
  // StartNewPosting must precede afterInsert, which does nothing outside insert state. The focus
  // goes to the lower account because the upper one is now locked.
  if (!storeRow()) return;
  lockHeader(true);
  StartNewPosting();
  afterInsert();
  THaben->setFocus();
}

bool TSplittform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BetragKeyPress();
      // Swallowing the key keeps Enter from reaching the dialog, where Qt would click a default
      // button.
      return true;
    }
  }
  return TPostingEntryForm::eventFilter(watched, event);
}

}  // namespace bex::posting
