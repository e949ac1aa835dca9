/*
 * Sets up the entry form on the batch table, with navigators and an end button, while the
 * protected constructor lets a derived form reuse it all for another table.
 */
#include "posting/forms/buchen.h"

#include <QComboBox>
#include <QLayout>
#include <QPushButton>

#include "platform/db/field.h"
#include "platform/ui/db_navigator.h"
#include "posting/forms/form_parts.h"

namespace bex::posting {
TBuchen* Buchen = nullptr;

TBuchen::TBuchen(QWidget* parent)
    : TBuchen(parent, "Buchen", "Stapelbuchen", kBatchTable, CheckVariant::Posting, AccountColumns::All) {}

TBuchen::TBuchen(QWidget* parent, const char* objectName, const char* caption, const char* table,
                 CheckVariant variant, AccountColumns columns)
    : TPostingEntryForm(parent, objectName, caption, table, variant, columns) {
  addNavigators();
  BitBtn1 = button(ButtonRow, "BitBtn1", "&Buchungsende");
  ButtonRow->layout()->addWidget(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
}

TBuchen::~TBuchen() { Tbl_Buchung.close(); }

void TBuchen::SelectRateForAccount(std::int32_t key) {
  if (!Tbl_MwSt.isOpen()) return;
  // The whole current row is passed along, since key 0 has to be resolved from its other values.
  // BetragChange comes afterwards because the amounts depend on the selected rate.
  SelectRateForRow(key, readPostingRow(Tbl_Buchung));
  BetragChange();
}

}  // namespace bex::posting
