#pragma once
// The program's list of form registrations: the frame's and every subsystem's.
namespace bex::app {
class FormRegistry;
}

namespace bex::program {
// Every subsystem's registration, in one list; the program calls it once.
void registerProgramForms(app::FormRegistry& registry);
}  // namespace bex::program
