#pragma once
// TMandant_Ass, the client assistant: three pages of a client's master data.
// Editing a client stores the row; a new client is built with its folders,
// first fiscal year and tables, and only then listed.
#include <QDialog>

#include <cstdint>
#include <map>
#include <string>

#include "platform/db/table.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace bex::ui {
class DataSource;
class DBEdit;
}  // namespace bex::ui

namespace bex::masterdata {

class TMandant_Ass : public QDialog {
  Q_OBJECT
 public:
  explicit TMandant_Ass(QWidget* parent = nullptr);
  ~TMandant_Ass() override;

  // Opens MANDANT in the program directory and puts the client clientNo into
  // edit mode (the first row when no row has that number), or a new row into
  // insert mode; shows the form modally and closes the table afterwards.
  // Editing without any client is refused with a German message.
  void ShowClientAssistant(bool edit, std::int32_t clientNo);

  // "&Speichern": stores the edited row, or builds the new client and stores
  // it; then closes. Throws bex::Error (the form stays open, nothing stored)
  // when the client cannot be built or the row is refused.
  void BitBtn1Click();
  // "&Abbruch": drops a new client with whatever was typed; for a client being
  // edited refreshes the table, which keeps a changed row. Then closes.
  void AbbruchClick();

  // The edit bound to a field of MANDANT.
  bex::ui::DBEdit* edit(const std::string& fieldName) const { return m_edits.at(fieldName); }

  db::Table Tbl_Mandant;
  QStackedWidget* Notebook1;
  QGroupBox* K_Panel;
  QComboBox* TKontorahmen;
  QPushButton* BitBtn1;  // "&Speichern"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildPage1();
  QWidget* buildPage2();
  QWidget* buildPage3();
  bex::ui::DBEdit* addEdit(const std::string& fieldName);

  bex::ui::DataSource* m_source;
  std::map<std::string, bex::ui::DBEdit*> m_edits;
};

extern TMandant_Ass* Mandant_Ass;

// Through the program's one assistant: (edit, ClientNo) from "&Firmendaten ...",
// (edit, the row's Mandant) and (new, 0) from the client list.
void ShowClientAssistant(bool edit, std::int32_t clientNo);

}  // namespace bex::masterdata
