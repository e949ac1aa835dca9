#include "app/progress.h"

namespace bex::app {
bool WaitCancelled = false;
}  // namespace bex::app
