/*
 * Shows the profit-and-loss statement for a period picked in a panel of its own. The constructor
 * puts the panel into the base form's layout and ties its button to the inherited Recalc.
 * Computing and wording are separate: recalcStatement computes with the period chosen at that
 * moment, while buildStatement words an existing run without reading the period again.
 */
#include "evaluation/forms/gv_rech.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "evaluation/forms/period_choice.h"

namespace bex::evaluation {

TGV_Form* GV_Form = nullptr;

TGV_Form::TGV_Form(QWidget* parent)
    : TStatementForm("Gewinn- und Verlust - Rechnung", "Gewinn- und Verlust - Rechnung ausdrucken",
                     "Jahresüberschuß: ", "GVRECH", parent) {
  setObjectName("GV_Form");
  // Child widgets without a cursor of their own inherit this one, so Panel3 sets the arrow back
  // for its controls.
  setCursor(Qt::WaitCursor);
  Panel3 = new QFrame(this);
  Panel3->setObjectName("Panel3");
  Panel3->setCursor(Qt::ArrowCursor);
  auto* layout = new QHBoxLayout(Panel3);
  Periods = new PeriodChoice(PeriodPrefix::Where, 8, Panel3);
  layout->addWidget(Periods);
  SpeedButton1 = new QPushButton("&G+V - Rechnung für den Zeitraum neu berechnen", Panel3);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setToolTip("paßt die Gewinn- und Verlust-Rechnung den gewählten Zeitraum an");
  SpeedButton1->setStatusTip(SpeedButton1->toolTip());
  layout->addWidget(SpeedButton1);
  layout->addStretch();
  mainLayout()->insertWidget(1, Panel3);
  connect(SpeedButton1, &QPushButton::clicked, this, &TStatementForm::Recalc);
}

StatementText TGV_Form::recalcStatement(const StatementOptions& options, StatementRun& run) {
  return RecalcProfitAndLoss(Periods->period(), options, run);
}

StatementText TGV_Form::buildStatement(const StatementOptions& options, const StatementRun& run) {
  return BuildProfitAndLossText(options, run);
}

}  // namespace bex::evaluation
