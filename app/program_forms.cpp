// The program's list of form registrations. Each subsystem that brings forms
// adds its registration function here, and its forms target to bex_vodi.
#include "app/forms/form_registry.h"

namespace bex::app {
void registerProgramForms(FormRegistry& registry) {
  registerFrameForms(registry);
}
}  // namespace bex::app
