#pragma once
// TKontenbearbeitung, the account editor: a list page to find accounts by
// number or name, and an edit page over KONTEN with the four classification
// drop-downs. Moving through the accounts only shows their levels; a level is
// written into the account when the user picks one, and a new account gets the
// levels shown when it is posted.
#include <QDialog>

#include "masterdata/account_levels.h"
#include "masterdata/account_search.h"
#include "masterdata/account_usage.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace bex::ui {
class DataSource;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

class TKontenbearbeitung : public QDialog {
  Q_OBJECT
 public:
  explicit TKontenbearbeitung(QWidget* parent = nullptr);
  ~TKontenbearbeitung() override;

  // Opens the tables of the year of Tbl_Manandt, lists the group's accounts and
  // shows the editor modally on the list page. Throws the engine's bex::Error
  // when the tables cannot be opened.
  int showModal(AccountGroup group);
  void FormShow();
  // Stores the row being typed; false (the refusal shown) keeps the editor open.
  bool FormClose();
  void done(int result) override;

  // Re-runs the list for the search text and the chosen search.
  void RunList();
  // The two pages: the edit page positions Tbl_Konto on the list's account.
  void ShowEditPage();
  void ShowListPage();
  bool editPageShown() const;
  // Shows the levels of the current account (only while the edit page is shown).
  void DBWechselChange();

  AccountTable Tbl_Konto;
  db::Table Tbl_MwSt;
  db::Query Q_Kontoliste;
  AccountLevelCascade Levels;

  QTabWidget* Notebook1;
  QPushButton* BitBtn1;    // "&Zurück"
  QPushButton* CancelBtn;  // page switch
  QPushButton* AnschriftBtn;
  QPushButton* BankBtn;
  // list page
  QRadioButton* RadioButton1;  // by number
  QRadioButton* RadioButton2;  // by name
  QLineEdit* Edit1;
  QPushButton* AlleBtn;
  bex::ui::DBNavigator* DBNavigator1;
  bex::ui::DBGrid* DBGrid1;
  // edit page
  bex::ui::DBNavigator* DBNavigator2;  // first, prior, next, last
  bex::ui::DBNavigator* DBNavigator3;  // insert, delete, edit, post, cancel, refresh
  bex::ui::DBEdit* DBEdit1;            // Kontonummer
  bex::ui::DBEdit* DBEdit2;            // Kontobezeichnung
  bex::ui::DBLookupCombo* DBLookupCombo1;  // Steuersatz
  bex::ui::DBEdit* DBEdit3;                // UST-POS
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QComboBox* ComboBox4;
  QWidget* TPEbene1;
  QWidget* TPEbene2;
  QWidget* TPEbene3;

  bex::ui::DataSource* DS_Konto;
  bex::ui::DataSource* DS_MwSt;
  bex::ui::DataSource* DS_Liste;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildListPage(QWidget* page);
  void buildEditPage(QWidget* page);
  void NotebookChange(int page);
  void ComboChange(int level, int index);
  // The drop-downs, panels and buttons as Levels has them.
  void showLevels();
  void EditAddress();
  void EditBankData();

  AccountGroup m_group = AccountGroup::All;
  bool m_levelsShown = false;
  bool m_switching = false;
  bool m_writingLevels = false;
};

extern TKontenbearbeitung* Kontenbearbeitung;

// Shows the account editor for an account group: 0 all accounts, 1 general
// ledger, 2 debtors, 3 creditors (any other number: all).
void ShowAccountEditor(int group);

}  // namespace bex::masterdata
