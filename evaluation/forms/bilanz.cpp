/*
 * Supplies the balance sheet's captions and calculations to the shared statement form: one
 * override recalculates for the context's fiscal year with a writable run, the other builds the
 * text from a run it can only read.
 */
#include "evaluation/forms/bilanz.h"

#include "app/context.h"
#include "evaluation/period.h"

namespace bex::evaluation {

TBilanz_Form* Bilanz_Form = nullptr;

TBilanz_Form::TBilanz_Form(QWidget* parent)
    : TStatementForm("Bilanz", "Bilanz ausdrucken", "Bilanzsumme: ", "BILANZ", parent) {
  setObjectName("Bilanz_Form");
}

StatementText TBilanz_Form::recalcStatement(const StatementOptions& options, StatementRun& run) {
  return RecalcBalanceSheet(periodYear(app::CurrentContext().FiscalYear), options, run);
}

StatementText TBilanz_Form::buildStatement(const StatementOptions& options, const StatementRun& run) {
  return BuildBalanceSheetText(options, run);
}

}  // namespace bex::evaluation
