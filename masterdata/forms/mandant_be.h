#pragma once
// TMandant_be, the client list: every client of MANDANT, edited in place or
// through the assistant, deleted, and chosen as the working context by "OK".
#include <QDialog>

#include "platform/db/table.h"

class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

class TMandant_be : public QDialog {
  Q_OBJECT
 public:
  explicit TMandant_be(QWidget* parent = nullptr);
  ~TMandant_be() override;

  // Opens the list on the current client (the last row when ClientNo is none
  // of them), shows it modally and closes the table afterwards.
  int showModal();

  // "OK": makes the current row's client and its year the working context and
  // closes; a client that cannot be chosen is refused with its German message
  // (silent abort), the list stays open and the context unchanged.
  void BitBtn1Click();
  // "&Neuen Mandant anlegen", "&Mandant bearbeiten", "Mandant &löschen".
  void NeuClick();
  void BearbeitenClick();
  void LoeschenClick();

  db::Table Tbl_Mandant;
  bex::ui::DBGrid* DBGrid1;
  bex::ui::DBNavigator* DBNavigator1;
  QPushButton* BitBtn1;  // "OK"
  QPushButton* BitBtn2;  // "Abbruch"

 private:
  void FormShow();
  void openTable();

  bex::ui::DataSource* m_source;
};

extern TMandant_be* Mandant_be;

}  // namespace bex::masterdata
