#pragma once
// A field of the current row of a dataset. It reads and writes the row buffer of
// its dataset; an empty field reads as 0, the empty text or day 0 and reports
// isNull(). Field objects belong to their dataset and live while it is open.
#include <cstdint>
#include <string>

#include "platform/db/table_def.h"
#include "platform/db/value.h"

namespace bex::db {
class Dataset;

class Field {
 public:
  Field(Dataset& owner, int index, FieldDef def, int column);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string& name() const { return m_def.name; }
  FieldType type() const { return m_def.type; }
  int size() const { return m_def.size; }
  bool required() const { return m_def.required; }
  const std::string& displayFormat() const { return m_def.displayFormat; }
  const FieldDef& def() const { return m_def; }
  int index() const { return m_index; }  // position among the dataset's fields, from 0
  Dataset& dataset() const { return m_owner; }

  bool isNull() const;
  const Value& value() const;
  // Whole numbers; a float is rounded half away from zero, a text is parsed.
  // Throws bex::Error "'<text>' ist kein gültiger Integerwert" when it is no 32-bit integer.
  std::int32_t asInteger() const;
  // Throws bex::Error "'<text>' ist kein gültiger Gleitkommawert" for a text that is no number.
  double asFloat() const;
  // Day number of a date field (0 when empty).
  std::int32_t asDate() const;
  bool asLogical() const;
  // The value as text: numbers without superfluous digits ("41", "12,5", regional
  // decimal separator), dates in the regional short date format, "" when empty.
  std::string asText() const;
  // The value as grids and data fields show it: the display format ("0.00") for
  // numbers, two decimals for money without one; otherwise asText(). "" when empty.
  std::string displayText() const;

  // Writing needs the dataset in edit or insert state (bex::Error otherwise) and
  // marks the row modified. The value is converted to the field's type.
  void setInteger(std::int32_t v);
  void setFloat(double v);
  void setDate(std::int32_t dayNumber);
  void setLogical(bool v);
  // Converts by the field's type and the regional settings: "12,5" and "12.5"
  // both give 12.5; dates in the short date format. The empty text empties the
  // field; a text longer than a text field's size is cut. Throws bex::Error
  // "'<text>' ist kein gültiges Datum" (or the integer/float message above) for
  // bad input and leaves the value unchanged.
  void setText(const std::string& text);
  void setValue(const Value& v);
  void clear();

 private:
  Dataset& m_owner;
  int m_index;
  FieldDef m_def;
  int m_column;  // slot in the dataset's row buffer

  friend class Dataset;
  friend class Table;
};
}  // namespace bex::db
