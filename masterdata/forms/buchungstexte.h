#pragma once
// TBuchungstexte, the list of predefined posting texts of the year. Rows are
// kept through the grid and the navigators; a text still being typed when the
// list closes is stored, not dropped.
#include <QDialog>

#include "platform/db/table.h"

class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

inline constexpr const char* kPostingTextTable = "BUCH_TXT.DB";

class TBuchungstexte : public QDialog {
  Q_OBJECT
 public:
  explicit TBuchungstexte(QWidget* parent = nullptr);
  ~TBuchungstexte() override;

  // Opens BUCH_TXT of the year of Tbl_Manandt and shows the list modally.
  // Throws the engine's bex::Error when it cannot be opened.
  int showModal();
  void FormShow();
  // True when the list may close: a typed row was stored (a refused one is
  // shown and keeps the list open), and B_Text is closed.
  bool FormClose();
  void done(int result) override;

  db::Table B_Text;
  bex::ui::DBNavigator* DBNavigator1;  // first, prior, next, last
  bex::ui::DBNavigator* DBNavigator2;  // insert, delete, edit, post, cancel, refresh
  bex::ui::DBGrid* DBGrid1;
  QPushButton* BitBtn1;  // "OK"

 private:
  bex::ui::DataSource* DataSource1;
};

extern TBuchungstexte* Buchungstexte;

}  // namespace bex::masterdata
