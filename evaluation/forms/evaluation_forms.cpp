#include "evaluation/forms/evaluation_forms.h"

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "evaluation/forms/druckeinstellung.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/forms/statement_forms.h"
#include "evaluation/report_data_layer.h"
#include "platform/report/qt/qt_engine.h"

namespace bex::evaluation {
void registerEvaluationForms(bex::app::FormRegistry& forms) {
  setReportEngineFactory([] { return report::createEngine(); });
  forms.addForm("TDruckerausgabe", bex::app::factoryFor(Druckerausgabe));
  forms.addForm("TDruckeinstellung", bex::app::factoryFor(Druckeinstellung));
  forms.onMenuItem("Ausdruckeinstellungen1", bex::app::showModalAction(Druckeinstellung));
  registerStatementForms(forms);
}
}  // namespace bex::evaluation
