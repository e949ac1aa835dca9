/*
 * Edits the postal address linked to an account together with the account's bank fields, in one
 * modal run. editAddress opens the year's address table, lets beginAccountAddress pick or start
 * the row, shows the dialog and reports whether it was stored. The address edits follow
 * Tbl_Adressen through one data source, the bank edits follow the caller's account table through
 * another that is bound just for the run. Saving and discarding both need the account pointer and
 * the open table, so outside editAddress neither touches data.
 */
#include "masterdata/forms/adress_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "masterdata/addresses.h"
#include "masterdata/forms/save_discard_buttons.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::masterdata {
TAdress_form* Adress_form = nullptr;

namespace {
using bex::ui::u;
}  // namespace

TAdress_form::TAdress_form(QWidget* parent) : QDialog(parent) {
  setObjectName("Adress_form");
  setWindowTitle(u("Adressverwaltung"));
  Tbl_Adressen.setTableName("adressen.db");
  m_address = new bex::ui::DataSource(&Tbl_Adressen, this);
  m_account = new bex::ui::DataSource(this);
  QHBoxLayout* buttons = buildSaveDiscardButtons(this, BitBtn1, BitBtn2);
  auto* fields = new QFormLayout;
  auto add = [this, fields](bex::ui::DataSource* source, const char* field, const char* label) {
    auto* e = new bex::ui::DBEdit(this);
    e->setObjectName(QString("DBEdit_") + field);
    e->setDataSource(source);
    e->setFieldName(field);
    fields->addRow(u(label), e);
  };
  for (const char* field : {"Kundennummer", "Firma1", "Firma2", "Name", "Vorname", "Strasse", "Land", "PLZ", "ORT",
                            "Telefon", "Telefax"})
    add(m_address, field, field);
  add(m_account, "Bank", "Bank");
  add(m_account, "Bankleitzahl", "Bankleitzahl");
  add(m_account, "Bank_KontoNr", "Kontonummer");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(fields);
  ui::designedSize(*this, 420, 460);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

TAdress_form::~TAdress_form() { Tbl_Adressen.close(); }

bool TAdress_form::editAddress(db::Table& accounts, std::int32_t accountNo) {
  // Cleared first, so a run that ends by an exception or a discard can't report the success of an
  // earlier one.
  AddressSaved = 0;
  AddressAccountTable = &accounts;
  Tbl_Adressen.close();
  Tbl_Adressen.setDirectory(bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName));
  Tbl_Adressen.open();
  try {
    EditedAddressNo = beginAccountAddress(accounts, Tbl_Adressen, accountNo);
    // Bound after beginAccountAddress, so the bank edits show the account row as that call left
    // it.
    m_account->setDataset(&accounts);
    ui::openCentred(*this);
    bex::ui::messages().execModal(*this);
  } catch (...) {
    // The caller owns accounts, so the binding and the pointer are dropped on this path too before
    // the error travels on.
    m_account->setDataset(nullptr);
    AddressAccountTable = nullptr;
    Tbl_Adressen.close();
    throw;
  }
  m_account->setDataset(nullptr);
  AddressAccountTable = nullptr;
  Tbl_Adressen.close();
  return AddressSaved == 1;
}

void TAdress_form::BitBtn1Click() {
  if (!AddressAccountTable || !Tbl_Adressen.isOpen()) return;
  const bool done = ui::runGuarded([&] {
    m_address->updateRecord();
    m_account->updateRecord();
    saveAccountAddress(*AddressAccountTable, Tbl_Adressen, EditedAddressNo);
  });
  // A failed save leaves the dialog open with its row pending, so the user can correct it or
  // discard.
  if (!done) return;
  AddressSaved = 1;
  accept();
}

void TAdress_form::BitBtn2Click() { reject(); }

void TAdress_form::reject() {
  AddressSaved = 0;
  // Runs before the dialog closes, while editAddress still holds the account pointer and the open
  // table.
  if (AddressAccountTable && Tbl_Adressen.isOpen()) discardAccountAddress(*AddressAccountTable, Tbl_Adressen);
  QDialog::reject();
}

bool EditAccountAddress(db::Table& accounts, std::int32_t accountNo) {
  return Adress_form ? Adress_form->editAddress(accounts, accountNo) : false;
}

}  // namespace bex::masterdata
