#pragma once
// Conversions between stored values and the types and texts of fields, shared
// by fields, batch moves and grids.
#include <string>

#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
// The value in the field's storage form; bex::Error with the German message for
// a text or number the field cannot take. Texts are cut to the field's size.
Value convertForField(const FieldDef& def, const Value& v);
std::string valueText(const FieldDef& def, const Value& v);
std::string valueDisplayText(const FieldDef& def, const Value& v);
}  // namespace bex::db
