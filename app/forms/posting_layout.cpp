/*
 * Collects the built posting forms first, then takes one target side from the front one and
 * applies it to the whole list, so forms that disagreed before end up on the same side.
 */
#include "app/forms/posting_layout.h"

#include <vector>

#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"

namespace bex::app {
void SwapPostingLayout(const FormRegistry& forms) {
  std::vector<PostingLayout*> built;
  for (std::string_view name : kPostingForms) {
    if (auto* form = forms.form<PostingLayout>(name)) built.push_back(form);
  }
  if (built.empty()) return;
  const bool toBottom = !built.front()->entryPanelAtBottom();
  for (PostingLayout* form : built) form->setEntryPanelAtBottom(toBottom);
}

void SwapPostingLayout() {
  if (Hauptfenster) SwapPostingLayout(Hauptfenster->forms());
}
}  // namespace bex::app
