#pragma once
// TBuch_Journal, the posting journal: every posting of a period in a chosen
// order with the period's gross and tax totals, printed as BU_JOUR.LST.
#include <QDialog>

#include "evaluation/forms/period_form.h"

#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QToolButton;
class QPushButton;

namespace bex::ui {
class DBGrid;
}

namespace bex::evaluation {
class PeriodChoice;

class TBuch_Journal : public TPeriodForm {
  Q_OBJECT
 public:
  explicit TBuch_Journal(QWidget* parent = nullptr);
  // The postings and totals anew; nothing before the form is shown.
  void RefreshPostingJournal();
  void SpeedButton1Click();

  QToolButton* SpeedButton1;
  PeriodChoice* PeriodSelector;
  QComboBox* CB_Sort;
  QPushButton* BitBtn1;
  ui::DBGrid* DBGrid1;
  QLabel* BR_Summe;
  QLabel* Netto_Summe;
  db::Query Query1;

 protected:
  void closeData() override;
  void refresh() override { RefreshPostingJournal(); }

 private:
  std::string m_order = "Buchungsnummer";
};

extern TBuch_Journal* Buch_Journal;
}  // namespace bex::evaluation
