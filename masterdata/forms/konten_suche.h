#pragma once
// TKonten_suche, the account picker behind the small account buttons of the
// posting forms, the account journal and the import dialog: a list of the
// year's accounts, searched by number or name as the user types.
#include <QDialog>

#include <string>

#include "platform/db/query.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

class TKonten_suche : public QDialog {
  Q_OBJECT
 public:
  explicit TKonten_suche(QWidget* parent = nullptr);
  ~TKonten_suche() override;

  void FormShow();
  // Re-runs the list for the typed text and the chosen search.
  void Edit1Change();
  void BitBtn1Click();  // "&Auswählen"
  void BitBtn2Click();  // "Abbruch"

  db::Query Q_Kontoliste;
  QRadioButton* RadioButton1;  // by number
  QRadioButton* RadioButton2;  // by name
  QLineEdit* Edit1;
  QPushButton* BitBtn3;  // all accounts
  bex::ui::DBNavigator* DBNavigator1;
  bex::ui::DBGrid* DBGrid1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 private:
  bex::ui::DataSource* m_source;
};

extern TKonten_suche* Konten_suche;

// The picker's result: at most 200 characters, empty when nothing was chosen.
extern std::string ChosenAccountText;

// Shows the picker modally over the accounts of the year of Tbl_Manandt and
// returns the number of the account chosen, as text; empty when the user
// cancelled or closed it, or chose from an empty list (callers then keep their
// field as it is). Throws the engine's bex::Error when KONTEN cannot be read.
std::string ChooseAccount();

}  // namespace bex::masterdata
