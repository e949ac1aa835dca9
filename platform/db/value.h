#pragma once
// One stored value as the engine hands it over: empty, a whole number, a
// floating-point number or a text. Dates, logical and auto-increment fields
// travel as whole numbers (a date as its day number).
#include <cstdint>
#include <string>
#include <variant>

namespace bex::db {
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }
}  // namespace bex::db
