#pragma once
// TBuchungjahr: switches the working context to another fiscal year of the
// current client. It has no cancel button; closing the window changes nothing.
#include <QDialog>

#include "platform/db/table.h"

class QPushButton;

namespace bex::ui {
class DataSource;
class DBGrid;
}  // namespace bex::ui

namespace bex::masterdata {

class TBuchungjahr : public QDialog {
  Q_OBJECT
 public:
  explicit TBuchungjahr(QWidget* parent = nullptr);
  ~TBuchungjahr() override;

  // Opens the year list of the current client on the year in use, shows the
  // form modally and closes the list afterwards. Without a current client it
  // refuses with a German message (silent abort).
  int showModal();

  // "&Auswählen": makes the list's current year the working context and
  // closes; with an empty list it does nothing. Throws bex::Error for a year
  // whose folder name is refused; the context stays then.
  void BitBtn1Click();

  db::Table Table1;
  bex::ui::DBGrid* DBGrid1;
  QPushButton* BitBtn1;  // "&Auswählen"

 private:
  bex::ui::DataSource* m_source;
};

extern TBuchungjahr* Buchungjahr;

}  // namespace bex::masterdata
