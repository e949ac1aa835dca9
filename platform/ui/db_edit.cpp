/*
 * Ties a line edit to one field through its link, which calls displayField to refresh the text and
 * receives what is typed or set, while writing() keeps a write in progress from starting another.
 */
#include "platform/ui/db_edit.h"

#include <QFocusEvent>

#include "platform/db/field.h"

namespace bex::ui {
DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      m_link({*this, [this] { displayField(); }, [this] { return text(); },
              [](db::Field& field, const QString& text) { field.setText(text.toStdString()); }}) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!m_link.writing()) m_link.writeTyped(text);
  });
  m_link.show();
}

DBEdit::~DBEdit() = default;

void DBEdit::setText(const QString& text) {
  QLineEdit::setText(text);
  if (!m_link.writing()) m_link.writeTyped(text);
}

void DBEdit::displayField() {
  db::Field* f = field();
  QString text;
  if (f) text = QString::fromStdString(hasFocus() ? f->asText() : f->displayText());
  // The limit is set before the text: coming from a field of size 5, a longer text would otherwise
  // be cut to five characters.
  setMaxLength(f && f->type() == db::FieldType::Text && f->size() > 0 ? f->size() : 32767);
  // Setting an equal text would still move the cursor to the end while the user types.
  if (text != this->text()) QLineEdit::setText(text);
  setReadOnly(!m_link.writable());
}

void DBEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A held text must stay as typed when the focus returns, so the field's value is not shown over
  // it.
  if (!m_link.held()) m_link.show();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (m_link.leave(event->reason(), *this)) m_link.show();
}
}  // namespace bex::ui
