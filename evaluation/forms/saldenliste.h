#pragma once
// TSaldenliste, the balance list: the accounts of one group with their
// balances over a period, recomputed on each refresh, sorted as chosen;
// printed as SALDEN.LST over the accounts as shown.
#include <QDialog>

#include "evaluation/forms/period_form.h"
#include "platform/db/query.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace bex::ui {
class DBGrid;
}

namespace bex::evaluation {
class PeriodChoice;

class TSaldenliste : public TPeriodForm {
  Q_OBJECT
 public:
  explicit TSaldenliste(QWidget* parent = nullptr);
  // The group (0 all, 1 general ledger, 2 debtors, 3 creditors), then modally.
  int ShowBalanceList(int group);
  void RefreshBalanceList();
  void CB_SortChange(int index);
  void SpeedButton1Click();
  int accountGroup() const { return m_group; }

  QToolButton* SpeedButton1;
  PeriodChoice* PeriodSelector;
  QComboBox* CB_Sort;
  QPushButton* BitBtn1;
  ui::DBGrid* DBGrid1;
  db::Query Query2;

 protected:
  void closeData() override;
  void refresh() override { RefreshBalanceList(); }

 private:
  int m_group = 0;
  int m_sort = 0;
};

extern TSaldenliste* Saldenliste;
}  // namespace bex::evaluation
