#pragma once
// The row a cursor stands on or a write addresses is no longer the row that
// was read: another window or program deleted or rewrote it meanwhile.
// Callers that can recover (reload their list, start a new entry) catch this
// type; its text is the German message the user sees.
#include <string>

#include "platform/base/error.h"

namespace bex::db {
class RowVanished : public Error {
 public:
  using Error::Error;
};
}  // namespace bex::db
