/*
 * Puts batch controls on the shared posting form: three navigators bound to DS_Buchung and a
 * button that closes the dialog. The insert navigator is switched off while a new row is pending,
 * and the afterCancel handler switches it on again. StartNewPosting and DBNavigator2Click keep
 * that rule for rows begun in code and by a click. SelectRateForAccount sets the rate combo for a
 * row and can find the rate from the tax account when the row has no key.
 */
#include "posting/forms/buchen.h"

#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>

#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service.h"
#include "posting/forms/form_parts.h"

namespace bex::posting {
TBuchen* Buchen = nullptr;

namespace {
using Button = bex::ui::DBNavigator::Button;

bex::ui::DBNavigator* navigator(QWidget* row, bex::ui::DataSource* source, const char* name,
                                const std::vector<Button>& buttons) {
  auto* n = new bex::ui::DBNavigator(row);
  n->setObjectName(name);
  n->setDataSource(source);
  n->setVisibleButtons(buttons);
  row->layout()->addWidget(n);
  return n;
}
}  // namespace

TBuchen::TBuchen(QWidget* parent)
    : TBuchen(parent, "Buchen", "Stapelbuchen", kBatchTable, CheckVariant::Posting, AccountColumns::All) {}

TBuchen::TBuchen(QWidget* parent, const char* objectName, const char* caption, const char* table,
                 CheckVariant variant, AccountColumns columns)
    : TPostingEntryForm(parent, objectName, caption, table, variant, columns) {
  DBNavigator1 = navigator(ButtonRow, DS_Buchung, "DBNavigator1", {Button::First, Button::Prior, Button::Next, Button::Last});
  DBNavigator3 = navigator(ButtonRow, DS_Buchung, "DBNavigator3", {Button::Insert});
  DBNavigator3->setHint(Button::Insert, u("neue Buchung eingeben"));
  DBNavigator2 =
      navigator(ButtonRow, DS_Buchung, "DBNavigator2", {Button::Delete, Button::Edit, Button::Post, Button::Cancel});
  DBNavigator2->setHint(Button::Delete, u("Buchung löschen"));
  DBNavigator2->setHint(Button::Edit, u("Buchung bearbeiten"));
  DBNavigator2->setHint(Button::Post, u("Buchung speichern"));
  DBNavigator2->setHint(Button::Cancel, u("Änderungen an der Buchung verwerfen"));
  BitBtn1 = button(ButtonRow, "BitBtn1", "&Buchungsende");
  ButtonRow->layout()->addWidget(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
  // DBNavigator1 is left out, because its buttons move between rows and do not begin or end an
  // entry.
  for (auto* n : {DBNavigator2, DBNavigator3})
    connect(n, &bex::ui::DBNavigator::clicked, this, [this] { DBNavigator2Click(); });
  Tbl_Buchung.afterCancel = [this](db::Table&) {
    EntryTouched = false;
    DBNavigator1->setEnabled(true);
    DBNavigator3->setEnabled(true);
  };
}

// The afterCancel handler reaches into this object, so the table is closed while the navigator
// pointers still exist.
TBuchen::~TBuchen() { Tbl_Buchung.close(); }

void TBuchen::StartNewPosting() {
  // The cancel must come before the disabling below, since the afterCancel handler enables
  // DBNavigator3 again.
  if (Tbl_Buchung.state() == db::DatasetState::Insert) Tbl_Buchung.cancel();
  DBNavigator3->setEnabled(false);
  Tbl_Buchung.append();
}

void TBuchen::DBNavigator2Click() {
  if (Tbl_Buchung.state() == db::DatasetState::Insert) {
    DBNavigator3->setEnabled(false);
  } else if (DBNavigator1->isEnabled()) {
    DBNavigator1->setEnabled(true);
    DBNavigator3->setEnabled(true);
  }
}

void TBuchen::SelectRateForAccount(std::int32_t key) {
  if (!Tbl_MwSt.isOpen()) return;
  // A known key selects its rate directly and skips the recalculation at the end.
  if (key != 0) {
    SelectRateInCombo(key);
    return;
  }
  try {
    // The test below reads the rate from the first row of Tbl_MwSt, so the cursor has to be put
    // there.
    Tbl_MwSt.first();
    std::int32_t taxAccount = 0;
    const db::Field& tax = Tbl_Buchung.fieldByName("USTBetrag");
    if (Tbl_MwSt.fieldByName("MwSt").asFloat() == 0 && tax.asFloat() != 0) {
      // The credit side wins: with USTHabenKonto 1776 the search uses 1776, and with USTHabenKonto
      // 0 and USTSollKonto 1576 it uses 1576.
      const std::int32_t credit = Tbl_Buchung.fieldByName("USTHabenKonto").asInteger();
      taxAccount = credit != 0 ? credit : Tbl_Buchung.fieldByName("USTSollKonto").asInteger();
    }
    // Without a match the combo keeps its present entry.
    if (auto index = RateIndexForTaxAccount(Qu_Suche, Tbl_MwSt, taxAccount)) CB_MwSt->setCurrentIndex(*index);
  } catch (...) {
    bex::ui::reportCurrentException();
  }
  // This also runs when no rate was found or the search threw.
  BetragChange();
}

}  // namespace bex::posting
