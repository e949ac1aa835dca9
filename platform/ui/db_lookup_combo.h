#pragma once
// An editable drop-down bound to one field of a data source whose list comes
// from a second dataset: each row of the list source offers its display field
// and stands for its key field. Choosing an entry writes its key into the bound
// field; the edit shows the display text of the key the field holds. Free text
// is allowed: typed text that names an entry writes that entry's key, any other
// text is written into the field as it stands (so a text field takes any text,
// and a number field refuses what is no number, with the engine's message when
// the combo is left). With key and display the same field the combo offers the
// stored texts and keeps whatever is typed.
#include <QComboBox>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/db/value.h"
#include "platform/ui/data_source.h"
#include "platform/ui/field_link.h"

namespace bex::db {
class Field;
}

namespace bex::ui {
class DBLookupCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit DBLookupCombo(QWidget* parent = nullptr);
  ~DBLookupCombo() override;

  // The bound record and field.
  void setDataSource(DataSource* source) { m_link.setDataSource(source); }
  DataSource* dataSource() const { return m_link.dataSource(); }
  void setFieldName(const std::string& name) { m_link.setFieldName(name); }
  const std::string& fieldName() const { return m_link.fieldName(); }
  db::Field* field() const { return m_link.field(); }

  // The list: the rows of the look-up source, its key and its display field.
  void setLookupSource(DataSource* source);
  void setLookupField(const std::string& name);
  void setLookupDisplay(const std::string& name);

  // Puts text into the combo as if it had been typed (it is written into the field).
  void setText(const QString& text);
  QString text() const { return currentText(); }
  // Reads the list anew from the look-up source (also done on every drop-down).
  void reloadList();

  void showPopup() override;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void write(db::Field& field, const QString& text);
  void writeEntry(int index);
  void displayField();
  int entryForText(const QString& text) const;

  QPointer<DataSource> m_lookup;
  std::string m_lookupField;
  std::string m_lookupDisplay;
  std::vector<db::Value> m_keys;  // key of each entry, by entry index
  bool m_listStale = true;
  FieldLink m_link;  // last: its callbacks use the members above
};
}  // namespace bex::ui
