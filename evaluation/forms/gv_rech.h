#pragma once
// TGV_Form, the profit-and-loss statement of a chosen period as text. A change
// of period only chooses: the statement is recomputed by SpeedButton1 or the
// next time the form is shown, so the text never names a period it was not
// computed for.
#include "evaluation/forms/statement_form.h"

class QFrame;
class QPushButton;

namespace bex::evaluation {
class PeriodChoice;

class TGV_Form : public TStatementForm {
  Q_OBJECT
 public:
  explicit TGV_Form(QWidget* parent = nullptr);

  QFrame* Panel3;
  PeriodChoice* Periods;       // RadioButton8 .. RadioButton11, Notebook1 and its pages
  QPushButton* SpeedButton1;   // recompute for the chosen period

 protected:
  StatementText recalcStatement(const StatementOptions& options, StatementRun& run) override;
  StatementText buildStatement(const StatementOptions& options, const StatementRun& run) override;
  bool busyCursor() const override { return true; }
};

extern TGV_Form* GV_Form;

}  // namespace bex::evaluation
