// The frame's own forms and the menu item it serves itself.
#include "app/forms/about_box.h"
#include "app/forms/fehler.h"
#include "app/forms/form_registry.h"
#include "app/forms/frage.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/warten.h"
#include "app/forms/warten2.h"
#include "platform/ui/message_service.h"

namespace bex::app {
// Runs once per registry: a second form or menu action under the same name throws
// std::logic_error.
void registerFrameForms(FormRegistry& registry) {
  registry.addForm("TAboutBox", factoryFor(AboutBox));
  registry.addForm("TWarten2", factoryFor(Warten2));
  registry.addForm("TFehler", factoryFor(Fehler));
  registry.addForm("TFrage", factoryFor(Frage));
  registry.addForm("TWarten", factoryFor(Warten));
  registry.onMenuItem("About1", [] {
    // AboutBox is read when the item is triggered, not when it is wired, so the wiring may come
    // before the form exists.
    if (AboutBox) bex::ui::messages().execModal(*AboutBox);
  });
}
}  // namespace bex::app
