#pragma once
// TKonto_Journal, the account journal: the postings of a period, all of them
// or those of one account (as debit, credit or tax account), with the period's
// gross and tax totals or the account's debit, credit and balance; printed as
// KO_JOUR.LST with the account's figures as KONTO_ variables.
#include <QDialog>

#include <string>

#include "evaluation/forms/period_form.h"
#include "evaluation/journals.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace bex::ui {
class DBGrid;
}

namespace bex::evaluation {
class PeriodChoice;

class TKonto_Journal : public TPeriodForm {
  Q_OBJECT
 public:
  explicit TKonto_Journal(QWidget* parent = nullptr);
  void RefreshAccountJournal();
  // The account conditions from TSoll, then the refresh (leaving TSoll).
  void TSollExit();
  void SpeedButton1Click();
  void SpeedButton2Click();
  // The account picker; by default the program's.
  void setAccountPicker(std::function<std::string()> picker) { m_picker = std::move(picker); }

  QToolButton* SpeedButton1;
  QLineEdit* TSoll;
  QToolButton* SpeedButton2;
  QLabel* Lb_Soll;
  PeriodChoice* PeriodSelector;
  QComboBox* CB_Sort;
  QPushButton* BitBtn1;
  ui::DBGrid* DBGrid1;
  QStackedWidget* Notebook2;
  QLabel* BR_Summe;
  QLabel* Netto_Summe;
  QLabel* Ko_Salto;
  QLabel* Ko_Soll;
  QLabel* Ko_Haben;
  db::Query Query1;
  // The account row of AccountExists.
  db::Query AccountQuery;

 protected:
  void closeData() override;
  void showEvent(QShowEvent* event) override;
  void refresh() override { RefreshAccountJournal(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TSollChange();
  bool accountExists(const std::string& text);

  std::string m_order = "Buchungsnummer";
  JournalAccount m_account;
  bool m_accountFound = false;
  std::function<std::string()> m_picker;
};

extern TKonto_Journal* Konto_Journal;
}  // namespace bex::evaluation
