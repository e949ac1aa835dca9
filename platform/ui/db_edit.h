#pragma once
// A line edit bound to one field of a data source. It shows the field of the
// current row (its display form, "12,50" for "0.00", while it has no focus; its
// plain text while it has), and every change the user makes is written into the
// field at once, putting a browsing dataset into edit mode. Text the field
// refuses ("12,x" in a number field) is held and written again when the edit is
// left or the record is updated; the refusal's German message is then shown and
// the focus comes back.
#include <QLineEdit>
#include <QPointer>

#include <string>

#include "platform/ui/data_source.h"

namespace bex::db {
class Field;
}

namespace bex::ui {
class DBEdit : public QLineEdit, private PendingWriter {
  Q_OBJECT

 public:
  explicit DBEdit(QWidget* parent = nullptr);
  ~DBEdit() override;

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return m_source; }
  // May change at any time (a form binds one edit to "Brutto" or "Netto").
  void setFieldName(const std::string& name);
  const std::string& fieldName() const { return m_fieldName; }
  // The bound field of the open dataset; nullptr when there is none.
  db::Field* field() const;
  // Text put in by a form counts as typed: it is shown and written into the
  // field. (Hides QLineEdit::setText; call it on a DBEdit.)
  void setText(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void writePending() override;
  void showField();
  void onTextEdited(const QString& text);
  void onFieldChanged(int fieldIndex);

  QPointer<DataSource> m_source;
  std::string m_fieldName;
  bool m_pending = false;  // the text shown was refused by the field
  bool m_writing = false;
};
}  // namespace bex::ui
