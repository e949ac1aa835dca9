#pragma once
// What the posting-entry forms and the cash book share, so that each rule
// exists once: the year's tables beside the posting cursor and how they open
// and close, the rate combo and the rate chosen for a row or an account, the
// name shown for a typed account, the entry panel above or below the list,
// the sort, search and layout controls.
//
// The trap: the cursor belongs to the form built on this (its own kind of
// posting cursor), so nothing here touches it before that form is built.
#include <QDialog>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "app/forms/posting_layout.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "posting/posting_check.h"
#include "posting/posting_cursor.h"

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace bex::ui {
class DataSource;
class DBGrid;
class DBLookupCombo;
class TDateEdit;
}  // namespace bex::ui

namespace bex::posting {

class PostingFormBase : public QDialog, public bex::app::PostingLayout {
  Q_OBJECT
 public:
  bool entryPanelAtBottom() const override;
  void setEntryPanelAtBottom(bool atBottom) override;

  // While the entry is untouched and the cursor browses a stored row: edit it.
  void EditIfBrowsing();
  // CB_MwSt shows the rate of that key (Tbl_MwSt stands on it); unchanged when there is none.
  void SelectRateInCombo(std::int32_t key);
  // The rate of a row or an account key as the batch form chooses it: key 0
  // recovers the rate of imported rows that carry tax without a rate key
  // (RateIndexForRow). True when CB_MwSt was set.
  bool SelectRateForRow(std::int32_t key, const TPostingRow& row);
  // The account's own rate key when the typed account exists and its rate is
  // above 0: leaving an account field selects that rate. Throws the engine's bex::Error.
  std::optional<std::int32_t> OwnRateOf(const std::string& accountText);
  // The account's name in label, unknown for an account not in the chart; a
  // failed look-up is reported as itself.
  void ShowAccountName(const std::string& accountText, QLabel& label, const char* unknown);
  // The rate chosen in CB_MwSt: Tbl_MwSt is moved onto it.
  virtual void CB_MwStChange();
  // The search window over this form's table (above the form).
  void SpeedButton4Click();
  // The look-ups of the posting check, in the open fiscal year.
  CheckLookups checkLookups();

  QWidget* Panel1;
  bex::ui::TDateEdit* DateEdit1;
  bex::ui::DBLookupCombo* DBLookupCombo4;  // posting text
  QComboBox* CB_MwSt;
  QComboBox* CB_Sort;
  QToolButton* SpeedButton4;  // search
  QToolButton* SpeedButton6;  // layout
  bex::ui::DBGrid* DBGrid1;

  db::Table Tbl_MwSt;
  db::Table Tbl_BuchText;
  db::Table Tbl_Konten;
  db::Query Qu_Suche;
  bool EntryTouched = false;

 protected:
  PostingFormBase(QWidget* parent, AccountColumns columns);

  // The form's own cursor on its posting table.
  virtual PostingCursor& postingCursor() = 0;
  // The name the search window searches for this form's table; none: no search.
  virtual const char* searchTable() const = 0;

  // Closes the tables, the query, the cursor and more, points them at dir and
  // opens the chart, the rates and the posting texts, fills CB_MwSt with the
  // rates in key order (index 0 chosen), clears EntryTouched and opens the cursor.
  void openTables(const std::string& dir, std::initializer_list<db::Dataset*> more = {});
  // Closes the chart, the cursor, the rates, the posting texts and more; the
  // search window goes back to the main window.
  void closeTables(std::initializer_list<db::Dataset*> more = {});
  // The posting text combo edits the cursor's Buchungstext.
  void bindPostingText(bex::ui::DataSource* cursorSource);

  bex::ui::DataSource* DS_BuchText;
  QVBoxLayout* m_layout;
  AccountColumns m_columns;
};

}  // namespace bex::posting
