/*
 * Gives typed access to one column of the row its dataset currently holds; the field itself stores
 * no value. Readers take the value from the owner, return it directly where its stored kind
 * already fits, and otherwise pass it to convertForField with a changed copy of the definition.
 * The typed setters all end in setValue, so state checks, conversion and notification happen in
 * one place.
 */
#include "platform/db/field.h"

#include <cstdint>

#include "platform/base/error.h"
#include "platform/db/dataset.h"
#include "platform/db/field_value.h"

namespace bex::db {
Field::Field(Dataset& owner, int index, FieldDef def, int column)
    : m_owner(owner), m_index(index), m_def(std::move(def)), m_column(column) {}

const Value& Field::value() const { return m_owner.currentValue(m_column); }

bool Field::isNull() const { return bex::db::isNull(value()); }

std::int32_t Field::asInteger() const {
  const Value& v = value();
  if (bex::db::isNull(v)) return 0;
  // An integer outside 32 bits does not take this shortcut; it falls through to the conversion,
  // which throws instead of truncating.
  if (const auto* i = std::get_if<std::int64_t>(&v); i && *i >= INT32_MIN && *i <= INT32_MAX)
    return static_cast<std::int32_t>(*i);
  // Only the type of the copy changes, so convertForField applies the Integer rules whatever the
  // column's own type: 2.5 gives 3, and a blank text gives null and so 0.
  FieldDef asInt = m_def;
  asInt.type = FieldType::Integer;
  const Value c = convertForField(asInt, v);
  return bex::db::isNull(c) ? 0 : static_cast<std::int32_t>(std::get<std::int64_t>(c));
}

double Field::asFloat() const {
  const Value& v = value();
  if (bex::db::isNull(v)) return 0.0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  FieldDef asFloat = m_def;
  asFloat.type = FieldType::Float;
  const Value c = convertForField(asFloat, v);
  return bex::db::isNull(c) ? 0.0 : std::get<double>(c);
}

std::int32_t Field::asDate() const {
  const Value& v = value();
  if (bex::db::isNull(v)) return 0;
  // Day numbers start at 1. A stored 0 or negative number goes on to the conversion and is refused
  // there, so a result of 0 means empty.
  if (const auto* i = std::get_if<std::int64_t>(&v); i && *i >= 1 && *i <= INT32_MAX) return static_cast<std::int32_t>(*i);
  FieldDef asDate = m_def;
  asDate.type = FieldType::Date;
  const Value c = convertForField(asDate, v);
  return bex::db::isNull(c) ? 0 : static_cast<std::int32_t>(std::get<std::int64_t>(c));
}

bool Field::asLogical() const {
  const Value& v = value();
  if (bex::db::isNull(v)) return false;
  FieldDef asBool = m_def;
  asBool.type = FieldType::Logical;
  const Value c = convertForField(asBool, v);
  return !bex::db::isNull(c) && std::get<std::int64_t>(c) != 0;
}

std::string Field::asText() const { return valueText(m_def, value()); }

std::string Field::displayText() const { return valueDisplayText(m_def, value()); }

void Field::setValue(const Value& v) {
  if (!m_owner.canModify()) throw Error("Die Ergebnismenge einer Abfrage kann nicht geändert werden.");
  const DatasetState s = m_owner.state();
  if (s != DatasetState::Edit && s != DatasetState::Insert)
    throw Error("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus.");
  // The conversion runs before anything is stored, so a value it refuses leaves both the row and
  // its modified mark as they were. The notification comes last, when the new value is in place.
  m_owner.storeValue(m_column, convertForField(m_def, v));
  m_owner.setModified(true);
  m_owner.notifyFieldChanged(*this);
}

void Field::setInteger(std::int32_t v) { setValue(static_cast<std::int64_t>(v)); }
void Field::setFloat(double v) { setValue(v); }
void Field::setDate(std::int32_t dayNumber) {
  // A text column gets the date in the regional short format; passed on as a number it would be
  // stored as bare digits such as "729025".
  if (m_def.type == FieldType::Text) {
    FieldDef asDate = m_def;
    asDate.type = FieldType::Date;
    setValue(valueText(asDate, static_cast<std::int64_t>(dayNumber)));
    return;
  }
  // Day 0 is refused in a date field; clear() is the way to empty it.
  setValue(static_cast<std::int64_t>(dayNumber));
}
void Field::setLogical(bool v) { setValue(static_cast<std::int64_t>(v ? 1 : 0)); }
void Field::setText(const std::string& text) { setValue(text); }
void Field::clear() { setValue(std::monostate{}); }
}  // namespace bex::db
