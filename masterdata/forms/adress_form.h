#pragma once
// TAdress_form, the postal address of a debtor or creditor with the bank data
// of its account. "&Speichern" stores the address and the account's link to it
// together; "&Verwerfen", Esc and the close button drop both.
#include <QDialog>

#include <cstdint>

#include "platform/db/table.h"

class QPushButton;

namespace bex::ui {
class DataSource;
class DBEdit;
}  // namespace bex::ui

namespace bex::masterdata {

class TAdress_form : public QDialog {
  Q_OBJECT
 public:
  explicit TAdress_form(QWidget* parent = nullptr);
  ~TAdress_form() override;

  // EditAccountAddress through this form.
  bool editAddress(db::Table& accounts, std::int32_t accountNo);
  void BitBtn1Click();  // "&Speichern"
  void BitBtn2Click();  // "&Verwerfen"
  // Esc and the close button discard as "&Verwerfen" does: nothing typed here
  // may reach the tables by a later move of the account editor.
  void reject() override;

  db::Table Tbl_Adressen;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

  db::Table* AddressAccountTable = nullptr;
  std::int32_t EditedAddressNo = 0;
  std::uint8_t AddressSaved = 0;

 private:
  bex::ui::DataSource* m_address;
  bex::ui::DataSource* m_account;
};

extern TAdress_form* Adress_form;

// Opens the address of account accountNo (on the table accounts, positioned on
// it) for editing: its linked row, or a new one numbered above the highest.
// True when it was stored by "&Speichern". Throws the engine's bex::Error when
// the addresses cannot be opened, and "Das Konto <n> gibt es nicht.".
bool EditAccountAddress(db::Table& accounts, std::int32_t accountNo);

}  // namespace bex::masterdata
