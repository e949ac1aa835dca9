#pragma once
// A line edit bound to one field of a data source. It shows the field of the
// current row (its display form, "12,50" for "0.00", while it has no focus; its
// plain text while it has), and every change the user makes is written into the
// field at once, putting a browsing dataset into edit mode. Text the field
// refuses ("12,x" in a number field) is held and written again when the edit is
// left or the record is updated; the refusal's German message is then shown and
// the focus comes back.
#include <QLineEdit>

#include <string>

#include "platform/ui/data_source.h"
#include "platform/ui/field_link.h"

namespace bex::db {
class Field;
}

namespace bex::ui {
class DBEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit DBEdit(QWidget* parent = nullptr);
  ~DBEdit() override;

  void setDataSource(DataSource* source) { m_link.setDataSource(source); }
  DataSource* dataSource() const { return m_link.dataSource(); }
  // May change at any time (a form binds one edit to "Brutto" or "Netto").
  void setFieldName(const std::string& name) { m_link.setFieldName(name); }
  const std::string& fieldName() const { return m_link.fieldName(); }
  // The bound field of the open dataset; nullptr when there is none.
  db::Field* field() const { return m_link.field(); }
  // Text put in by a form counts as typed: it is shown and written into the
  // field. (Hides QLineEdit::setText; call it on a DBEdit.)
  void setText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void displayField();

  FieldLink m_link;
};
}  // namespace bex::ui
