#pragma once
// The frame of the two fiscal-year forms (switching years, creating one): a
// modal form over the current client's BU_JAHR, opened on the year in use and
// shown read-only under "vorhandene Buchungsperioden". The list is only read
// here: a changed or deleted row would leave a year folder without its entry.
#include <QDialog>

#include "platform/db/table.h"

class QGroupBox;

namespace bex::ui {
class DataSource;
class DBGrid;
}  // namespace bex::ui

namespace bex::masterdata {

class FiscalYearListForm : public QDialog {
  Q_OBJECT
 public:
  ~FiscalYearListForm() override;

  // Opens the year list of the current client on the year in use, shows the
  // form modally and closes the list afterwards. Without a current client it
  // refuses with a German message (silent abort).
  int showModal();

  db::Table Table1;
  bex::ui::DBGrid* DBGrid1 = nullptr;

 protected:
  using QDialog::QDialog;
  // The group "vorhandene Buchungsperioden" with DBGrid1 over Table1, its year
  // column yearWidth characters wide (0: by the field). Called once, first
  // among the form's widgets, so the list leads the tab order.
  QGroupBox* buildYearList(int yearWidth);

 private:
  bex::ui::DataSource* m_source = nullptr;
};

}  // namespace bex::masterdata
