/*
 * Builds the balance list window and feeds its grid from Query2. A changed period, like the first
 * run after showing, goes through periodRun and recomputes the balances; a changed sort order only
 * reopens the list. Both paths use the group and sort order kept in the form and the directory of
 * the chosen year, and printing is handed the same query.
 */
#include "evaluation/forms/saldenliste.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/numbers.h"
#include "app/table_helpers.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/journal_list.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/journals.h"
#include "evaluation/report_data_layer.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
TSaldenliste* Saldenliste = nullptr;

TSaldenliste::TSaldenliste(QWidget* parent) : TPeriodForm("Saldenliste", "Saldenliste", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  SpeedButton1 = printButton(this, "SpeedButton1", "Journal drucken");
  PeriodSelector = new PeriodChoice(PeriodPrefix::Where, 1, this);
  CB_Sort = sortBox(this, {"nach Kontonummer", "nach Kontobezeichnung", "nach Kontosaldo"});
  BitBtn1 = continueButton(*this);
  top->addWidget(SpeedButton1);
  top->addWidget(PeriodSelector);
  top->addWidget(new QLabel("Sortierreihenfolge:", this));
  top->addWidget(CB_Sort);
  top->addStretch();
  top->addWidget(BitBtn1);
  layout->addLayout(top);
  DBGrid1 = queryGrid(this, Query2);
  DBGrid1->setColumns({{"Kontonummer"},
                       {"Kontobezeichnung", "", 45},
                       {"Anfangsbestand", "Kontosaldo", 15, "", true}});
  layout->addWidget(DBGrid1, 1);

  ui::designedSize(*this, 640, 480);

  connect(PeriodSelector, &PeriodChoice::periodChanged, this, &TSaldenliste::RefreshBalanceList);
  // activated comes from a pick by the user, even of the entry already shown; setting the index in
  // code does not raise it.
  connect(CB_Sort, &QComboBox::activated, this, &TSaldenliste::CB_SortChange);
  connect(SpeedButton1, &QToolButton::clicked, this, &TSaldenliste::SpeedButton1Click);
}

int TSaldenliste::ShowBalanceList(int group) {
  // Set before the window opens, because the queued first run reads m_group.
  m_group = group;
  return showModal();
}

void TSaldenliste::closeData() {
  Query2.close();
}

void TSaldenliste::RefreshBalanceList() {
  periodRun(*PeriodSelector, [this](const Period& p) {
    evaluation::RefreshBalanceList(Query2, app::ChosenYearDir(app::CurrentContext().DataDir), p.range, m_group, m_sort,
                                   runWindows().progress(), runWindows().errors(), CurrentEvaluation());
  });
}

void TSaldenliste::CB_SortChange(int index) {
  // Kept even while the form is not shown: the next recomputation sorts by it.
  m_sort = index;
  if (!shown()) return;
  runOnce(*this, [this] {
    // The query is closed before its directory is set; the balances are not computed again, the
    // list is just opened in the new order.
    Query2.close();
    Query2.setDirectory(app::ChosenYearDir(app::CurrentContext().DataDir));
    openBalanceList(Query2, m_group, m_sort);
  });
}

void TSaldenliste::SpeedButton1Click() {
  // Without the print window the click does nothing.
  if (!Druckerausgabe) return;
  Druckerausgabe->PrintReport(kModeAccounts, app::CurrentContext().ProgramDir + "/SALDEN.LST", &Query2);
}
}  // namespace bex::evaluation
