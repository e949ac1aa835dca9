#pragma once
// TStapelwandel, booking out the batch: one chosen batch row or the whole batch
// moves into the journal, each row in a transaction of its own, as it stands.
// The caption shows the journal number of the row moved last.
#include <QDialog>

#include "platform/db/table.h"

class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
}  // namespace bex::ui

namespace bex::posting {

class TStapelwandel : public QDialog {
  Q_OBJECT
 public:
  explicit TStapelwandel(QWidget* parent = nullptr);
  ~TStapelwandel() override;

  // Opens the batch in the year of Tbl_Manandt, shows the form modally, closes it.
  int showModal();
  void FormShow();
  void FormClose();
  void BitBtn3Click();  // "&nur aktuellen Datensatz buchen"
  void BitBtn2Click();  // "&kompletten Stapel buchen"

  db::Table Tbl_Stapel;
  bex::ui::DBGrid* DBGrid1;
  QPushButton* BitBtn3;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;  // "&Fertig"

 private:
  void showMoved(std::int32_t journalNr);

  bex::ui::DataSource* DS_Stapel;
};

extern TStapelwandel* Stapelwandel;

}  // namespace bex::posting
