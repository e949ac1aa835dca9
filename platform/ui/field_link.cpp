/*
 * Keeps a control and one field of a data source in step. Signals from the source redraw the
 * control through m_control.show; typed text goes through writeTyped into the field, and text the
 * field refuses is marked by m_pending until writePending tries again. m_writing is set during the
 * link's own writes, so that the signals they cause do not redraw the control while the user
 * types.
 */
#include "platform/ui/field_link.h"

#include <QLineEdit>
#include <QWidget>

#include <exception>
#include <utility>

#include "platform/db/field.h"
#include "platform/ui/report_later.h"

namespace bex::ui {
FieldLink::FieldLink(Control control) : m_control(std::move(control)) {}

FieldLink::~FieldLink() {
  // The source was given a pointer to this link, which must not outlive it there.
  if (m_source) m_source->removePendingWriter(this);
}

void FieldLink::setDataSource(DataSource* source) {
  if (m_source == source) return;
  if (m_source) {
    m_source->removePendingWriter(this);
    QObject::disconnect(m_source, nullptr, &m_context, nullptr);
  }
  m_source = source;
  if (m_source) {
    m_source->addPendingWriter(this);
    QObject::connect(m_source, &DataSource::rowChanged, &m_context, [this] {
      if (!m_writing) show();
    });
    QObject::connect(m_source, &DataSource::stateChanged, &m_context, [this] {
      if (!m_writing) show();
    });
    QObject::connect(m_source, &DataSource::fieldChanged, &m_context,
                     [this](int fieldIndex) { onFieldChanged(fieldIndex); });
    QObject::connect(m_source, &QObject::destroyed, &m_context, [this] { show(); });
  }
  show();
}

void FieldLink::setFieldName(const std::string& name) {
  m_fieldName = name;
  show();
}

db::Field* FieldLink::field() const {
  if (!m_source || !m_source->isActive() || m_fieldName.empty()) return nullptr;
  return m_source->dataset()->findField(m_fieldName);
}

bool FieldLink::writable() const {
  return field() && m_source->dataset()->canModify() && (m_source->isEditing() || m_source->autoEdit());
}

void FieldLink::show() {
  // A redraw replaces the typed text, so nothing is left to write.
  m_pending = false;
  m_control.show();
}

void FieldLink::showAnew() {
  m_writing = false;
  show();
}

void FieldLink::onFieldChanged(int fieldIndex) {
  if (m_writing) return;
  db::Field* f = field();
  if (f && f->index() == fieldIndex) show();
}

bool FieldLink::readyToWrite() {
  try {
    if (m_source->prepareWrite()) return true;
    // When the source declines the edit, the typed text gives way to the stored value.
    showAnew();
  } catch (...) {
    showAnew();
    reportLater(&m_control.widget, std::current_exception());
  }
  return false;
}

void FieldLink::writeTyped(const QString& text) {
  if (!field()) return;
  WriteGuard guard(m_writing);
  if (!readyToWrite()) return;
  try {
    m_control.write(*field(), text);
    m_pending = false;
  } catch (const std::exception&) {
    // Half-typed input; written again on leaving or before a post.
    m_pending = true;
  }
}

// Unlike writeTyped this lets a refusal out to the caller; m_pending then stays set, so the text
// is not forgotten.
void FieldLink::writePending() {
  if (!m_pending || !field()) return;
  WriteGuard guard(m_writing);
  if (!m_source->prepareWrite()) return;
  m_control.write(*field(), m_control.text());
  m_pending = false;
}

// True tells the control that it may redraw. A refused text returns false and stays in the box, as
// a redraw would wipe it before the user could correct it.
bool FieldLink::leave(Qt::FocusReason reason, QLineEdit& textBox) {
  if (!leavesForGood(reason)) return false;
  if (!m_pending) return true;
  try {
    writePending();
  } catch (...) {
    // The control may be gone when the callback runs, hence the guarded pointers. The callback
    // returns the focus and selects the refused text.
    reportLater(&m_control.widget, std::current_exception(),
                [widget = QPointer<QWidget>(&m_control.widget), box = QPointer<QLineEdit>(&textBox)] {
                  if (!widget || !box) return;
                  widget->setFocus();
                  box->selectAll();
                });
    return false;
  }
  return true;
}
}  // namespace bex::ui
