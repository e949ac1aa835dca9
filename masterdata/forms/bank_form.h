#pragma once
// TBank_form, the bank data of an account: three edits bound to the account
// row of the account editor. "&Verwerfen" keeps what was typed, as every
// cancelling button that refreshes the rows does.
#include <QDialog>

namespace bex::db {
class Table;
}
namespace bex::ui {
class DataSource;
class DBEdit;
}  // namespace bex::ui

class QPushButton;

namespace bex::masterdata {

class TBank_form : public QDialog {
  Q_OBJECT
 public:
  explicit TBank_form(QWidget* parent = nullptr);

  // Binds the edits to the current row of accounts and shows the form modally.
  int showFor(db::Table& accounts);
  void BitBtn1Click();  // "&Speichern"
  void BitBtn2Click();  // "&Verwerfen"

  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  bex::ui::DBEdit* DBEdit1;  // Bank
  bex::ui::DBEdit* DBEdit2;  // Bankleitzahl
  bex::ui::DBEdit* DBEdit3;  // Bank_KontoNr

 private:
  bex::ui::DataSource* m_source;
  db::Table* m_accounts = nullptr;
};

extern TBank_form* Bank_form;

}  // namespace bex::masterdata
