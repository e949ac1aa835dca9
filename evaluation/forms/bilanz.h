#pragma once
// TBilanz_Form, the balance sheet of the fiscal year as text: every posting of
// the year, assets and liabilities each with its total; the assets total is
// the balance-sheet total shown below.
#include "evaluation/forms/statement_form.h"

namespace bex::evaluation {

class TBilanz_Form : public TStatementForm {
  Q_OBJECT
 public:
  explicit TBilanz_Form(QWidget* parent = nullptr);

 protected:
  StatementText recalcStatement(const StatementOptions& options, StatementRun& run) override;
  StatementText buildStatement(const StatementOptions& options, const StatementRun& run) override;
};

extern TBilanz_Form* Bilanz_Form;

}  // namespace bex::evaluation
