#pragma once
// TMacro_li, the modal template picker: the templates of the year in a list,
// sorted as chosen; "OK" or a double-click takes the current one.
#include <QDialog>

#include <cstdint>

#include "platform/db/table.h"

class QComboBox;
class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::posting {

// The picker's result: the chosen template's BuchNr, -1 for none. 32 bits:
// a narrower one would wrap above 32767 and apply the wrong template.
extern std::int32_t ChosenTemplateBuchNr;

class TMacro_li : public QDialog {
  Q_OBJECT
 public:
  explicit TMacro_li(QWidget* parent = nullptr);
  ~TMacro_li() override;

  void FormShow();
  void BitBtn1Click();  // "OK"
  void BitBtn2Click();  // "Abbruch"
  void CB_SortChange();

  db::Table Tbl_Buchung;  // MACRO; the caller points it at the year directory
  bex::ui::DBGrid* DBGrid1;
  bex::ui::DBNavigator* DBNavigator1;
  QComboBox* CB_Sort;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 private:
  bex::ui::DataSource* DS_Buchung;
};

extern TMacro_li* Macro_li;

// Shows the picker modally (its table opened by the show and left open) and
// returns ChosenTemplateBuchNr.
std::int32_t ChoosePostingTemplate();

}  // namespace bex::posting
