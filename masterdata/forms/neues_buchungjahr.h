#pragma once
// Tneues_Buchungjahr: creates a further fiscal year of the current client from
// the year in use. The working context stays on the year in use (or on the
// row chosen in the list); the new year is chosen with "Buchungs&jahr wechseln".
#include <QDialog>

#include "platform/db/table.h"

class QComboBox;
class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
}  // namespace bex::ui

namespace bex::masterdata {

class Tneues_Buchungjahr : public QDialog {
  Q_OBJECT
 public:
  explicit Tneues_Buchungjahr(QWidget* parent = nullptr);
  ~Tneues_Buchungjahr() override;

  // Opens the year list of the current client on the year in use, shows the
  // form modally and closes the list afterwards. Without a current client it
  // refuses with a German message (silent abort).
  int showModal();

  // "&Anlegen": refuses (German message, silent abort) when no year is chosen
  // or the year is listed already; otherwise creates it, keeps the working
  // context on the list's current row and closes. Throws the creation's
  // bex::Error; the form stays open then.
  void BitBtn1Click();

  db::Table Table1;
  bex::ui::DBGrid* DBGrid1;
  QComboBox* ComboBox1;
  QPushButton* BitBtn1;  // "&Anlegen"
  QPushButton* BitBtn2;  // "&Abbruch"

 private:
  bex::ui::DataSource* m_source;
};

extern Tneues_Buchungjahr* neues_Buchungjahr;

}  // namespace bex::masterdata
