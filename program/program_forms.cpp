// Each subsystem that brings forms adds its registration function here, and
// its forms target to bex_program.
#include "program/program_forms.h"

#include "app/forms/form_registry.h"
#include "evaluation/forms/evaluation_forms.h"
#include "exchange/forms/exchange_forms.h"
#include "masterdata/forms/accounts_forms.h"
#include "masterdata/forms/clients_forms.h"
#include "masterdata/forms/rates_forms.h"
#include "posting/forms/posting_forms.h"

namespace bex::program {
void registerProgramForms(app::FormRegistry& registry) {
  app::registerFrameForms(registry);
  bex::masterdata::registerClientForms(registry);
  bex::masterdata::registerRateForms(registry);
  bex::masterdata::registerAccountForms(registry);
  bex::posting::registerPostingForms(registry);
  bex::exchange::registerExchangeForms(registry);
  bex::evaluation::registerEvaluationForms(registry);
}
}  // namespace bex::program
