/*
 * Builds the posting journal form and keeps its grid and two totals in step with the chosen period
 * and sort order. Either choice leads to RefreshPostingJournal, which reopens Query1 for the grid
 * and computes the totals separately. Printing hands over that same Query1, so the list is made
 * from the query the grid shows.
 */
#include "evaluation/forms/buch_journal.h"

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
#include "evaluation/evaluation_state.h"
#include "evaluation/forms/amount_text.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/journal_list.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/journals.h"
#include "evaluation/report_data_layer.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
TBuch_Journal* Buch_Journal = nullptr;

TBuch_Journal::TBuch_Journal(QWidget* parent) : TPeriodForm("Buch_Journal", "Buchungsjournal", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  SpeedButton1 = printButton(this, "SpeedButton1", "Journal drucken");
  PeriodSelector = new PeriodChoice(PeriodPrefix::Where, 1, this);
  // The position of an entry is what journalOrderField receives, so the order here must match that
  // function.
  CB_Sort = sortBox(this, {"nach Belegnummer", "nach Datum", "nach Habenkonto", "nach Sollkonto", "nach Buchungstext"});
  BitBtn1 = continueButton(*this);
  top->addWidget(SpeedButton1);
  top->addWidget(PeriodSelector);
  top->addWidget(new QLabel("Sortierreihenfolge:", this));
  top->addWidget(CB_Sort);
  top->addStretch();
  top->addWidget(BitBtn1);
  layout->addLayout(top);
  DBGrid1 = queryGrid(this, Query1);
  DBGrid1->setColumns(postingColumns(true));
  layout->addWidget(DBGrid1, 1);
  auto* bottom = new QHBoxLayout;
  BR_Summe = new QLabel("0.00", this);
  BR_Summe->setObjectName("BR_Summe");
  Netto_Summe = new QLabel("0.00", this);
  Netto_Summe->setObjectName("Netto_Summe");
  bottom->addWidget(new QLabel("Gesamtbrutto:", this));
  bottom->addWidget(BR_Summe);
  bottom->addSpacing(24);
  bottom->addWidget(new QLabel("MwSt-Summe:", this));
  bottom->addWidget(Netto_Summe);
  bottom->addStretch();
  layout->addLayout(bottom);

  ui::designedSize(*this, 760, 480);

  connect(PeriodSelector, &PeriodChoice::periodChanged, this, &TBuch_Journal::RefreshPostingJournal);
  // activated fires only on a choice by the user, not when code sets the index. m_order is stored
  // first because the refresh reads it.
  connect(CB_Sort, &QComboBox::activated, this, [this](int index) {
    m_order = journalOrderField(index);
    RefreshPostingJournal();
  });
  connect(SpeedButton1, &QToolButton::clicked, this, &TBuch_Journal::SpeedButton1Click);
}

void TBuch_Journal::closeData() {
  Query1.close();
}

void TBuch_Journal::RefreshPostingJournal() {
  periodRun(*PeriodSelector, [this](const Period& p) {
    const std::string& dir = app::ChosenYearDir(app::CurrentContext().DataDir);
    openPostingJournal(Query1, dir, p.where, m_order);
    // The sums use the same where condition as the grid's query, so they cover the same period;
    // the sort order does not matter to them.
    const PostingSums sums = postingSums(dir, p.where);
    BR_Summe->setText(amountText(sums.gross));
    // Netto_Summe shows the tax sum, in line with its caption "MwSt-Summe".
    Netto_Summe->setText(amountText(sums.tax));
  });
}

void TBuch_Journal::SpeedButton1Click() {
  // Without the print form the click does nothing.
  if (!Druckerausgabe) return;
  Druckerausgabe->PrintReport(kModePostings, app::CurrentContext().ProgramDir + "/BU_JOUR.LST", &Query1);
}
}  // namespace bex::evaluation
