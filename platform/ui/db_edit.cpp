#include "platform/ui/db_edit.h"

#include <QFocusEvent>

#include <exception>

#include "platform/db/field.h"
#include "platform/ui/report_later.h"
#include "platform/ui/write_guard.h"

namespace bex::ui {
DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
  showField();
}

DBEdit::~DBEdit() {
  if (m_source) m_source->removePendingWriter(this);
}

void DBEdit::setDataSource(DataSource* source) {
  if (m_source == source) return;
  if (m_source) {
    m_source->removePendingWriter(this);
    disconnect(m_source, nullptr, this, nullptr);
  }
  m_source = source;
  if (m_source) {
    m_source->addPendingWriter(this);
    connect(m_source, &DataSource::rowChanged, this, [this] {
      if (!m_writing) showField();
    });
    connect(m_source, &DataSource::stateChanged, this, [this] {
      if (!m_writing) showField();
    });
    connect(m_source, &DataSource::fieldChanged, this, &DBEdit::onFieldChanged);
    connect(m_source, &QObject::destroyed, this, [this] { showField(); });
  }
  showField();
}

void DBEdit::setFieldName(const std::string& name) {
  m_fieldName = name;
  showField();
}

db::Field* DBEdit::field() const {
  if (!m_source || !m_source->isActive() || m_fieldName.empty()) return nullptr;
  return m_source->dataset()->findField(m_fieldName);
}

void DBEdit::setText(const QString& text) {
  QLineEdit::setText(text);
  onTextEdited(text);
}

void DBEdit::showField() {
  m_pending = false;
  db::Field* f = field();
  QString text;
  if (f) text = QString::fromStdString(hasFocus() ? f->asText() : f->displayText());
  setMaxLength(f && f->type() == db::FieldType::Text && f->size() > 0 ? f->size() : 32767);
  if (text != this->text()) QLineEdit::setText(text);
  const bool writable = f && m_source->dataset()->canModify() && (m_source->isEditing() || m_source->autoEdit());
  setReadOnly(!writable);
}

void DBEdit::onFieldChanged(int fieldIndex) {
  if (m_writing) return;
  db::Field* f = field();
  if (f && f->index() == fieldIndex) showField();
}

void DBEdit::onTextEdited(const QString& text) {
  if (m_writing || !field()) return;
  WriteGuard guard(m_writing);
  try {
    if (!m_source->prepareWrite()) {
      m_writing = false;
      showField();
      return;
    }
  } catch (...) {
    m_writing = false;
    showField();
    reportLater(this, std::current_exception());
    return;
  }
  try {
    field()->setText(text.toStdString());
    m_pending = false;
  } catch (const std::exception&) {
    // Half-typed input; written again on leaving or before a post.
    m_pending = true;
  }
}

void DBEdit::writePending() {
  if (!m_pending || !field()) return;
  WriteGuard guard(m_writing);
  if (!m_source->prepareWrite()) return;
  field()->setText(text().toStdString());
  m_pending = false;
}

void DBEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (!m_pending) showField();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!leavesForGood(event->reason())) return;
  if (m_pending) {
    try {
      writePending();
    } catch (...) {
      reportLater(this, std::current_exception(), [edit = QPointer<DBEdit>(this)] {
        if (!edit) return;
        edit->setFocus();
        edit->selectAll();
      });
      return;
    }
  }
  showField();
}
}  // namespace bex::ui
