#include "platform/ui/db_lookup_combo.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <exception>

#include "platform/db/field.h"
#include "platform/ui/report_later.h"
#include "platform/ui/write_guard.h"

namespace bex::ui {
namespace {
bool sameKey(const db::Value& a, const db::Value& b) {
  if (db::isNull(a) || db::isNull(b)) return db::isNull(a) && db::isNull(b);
  auto number = [](const db::Value& v, double& out) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
      out = static_cast<double>(*i);
      return true;
    }
    if (const auto* d = std::get_if<double>(&v)) {
      out = *d;
      return true;
    }
    return false;
  };
  double x = 0;
  double y = 0;
  if (number(a, x) && number(b, y)) return x == y;
  const auto* s = std::get_if<std::string>(&a);
  const auto* t = std::get_if<std::string>(&b);
  return s && t && *s == *t;
}
}  // namespace

DBLookupCombo::DBLookupCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Completion would turn typed free text into the entry it begins.
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!m_writing) write(text);
  });
  connect(this, qOverload<int>(&QComboBox::activated), this, &DBLookupCombo::writeEntry);
  showField();
}

DBLookupCombo::~DBLookupCombo() {
  if (m_source) m_source->removePendingWriter(this);
}

void DBLookupCombo::setDataSource(DataSource* source) {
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
    connect(m_source, &DataSource::fieldChanged, this, &DBLookupCombo::onFieldChanged);
    connect(m_source, &QObject::destroyed, this, [this] { showField(); });
  }
  showField();
}

void DBLookupCombo::setFieldName(const std::string& name) {
  m_fieldName = name;
  showField();
}

db::Field* DBLookupCombo::field() const {
  if (!m_source || !m_source->isActive() || m_fieldName.empty()) return nullptr;
  return m_source->dataset()->findField(m_fieldName);
}

void DBLookupCombo::setLookupSource(DataSource* source) {
  if (m_lookup == source) return;
  if (m_lookup) disconnect(m_lookup, nullptr, this, nullptr);
  m_lookup = source;
  if (m_lookup) {
    connect(m_lookup, &DataSource::stateChanged, this, [this] {
      m_listStale = true;
      if (!m_writing) showField();
    });
    connect(m_lookup, &DataSource::rowChanged, this, [this] {
      if (!m_lookup || !m_lookup->isPlainMove()) m_listStale = true;
    });
    connect(m_lookup, &QObject::destroyed, this, [this] {
      m_listStale = true;
      showField();
    });
  }
  m_listStale = true;
  showField();
}

void DBLookupCombo::setLookupField(const std::string& name) {
  m_lookupField = name;
  m_listStale = true;
  showField();
}

void DBLookupCombo::setLookupDisplay(const std::string& name) {
  m_lookupDisplay = name;
  m_listStale = true;
  showField();
}

void DBLookupCombo::reloadList() {
  WriteGuard guard(m_writing);
  const QString keep = currentText();
  clear();
  m_keys.clear();
  m_listStale = false;
  db::Dataset* ds = m_lookup && m_lookup->isActive() ? m_lookup->dataset() : nullptr;
  const db::Field* key = ds ? ds->findField(m_lookupField) : nullptr;
  const db::Field* display = ds ? ds->findField(m_lookupDisplay.empty() ? m_lookupField : m_lookupDisplay) : nullptr;
  if (key && display) {
    const int rows = ds->recordCount();
    m_keys.reserve(static_cast<std::size_t>(rows));
    for (int r = 1; r <= rows; ++r) {
      m_keys.push_back(ds->valueAt(r, key->index()));
      addItem(QString::fromStdString(ds->displayTextAt(r, display->index())));
    }
  }
  setCurrentIndex(entryForText(keep));
  setEditText(keep);
}

void DBLookupCombo::showPopup() {
  try {
    reloadList();
  } catch (...) {
    reportCurrentException();
    return;
  }
  QComboBox::showPopup();
}

int DBLookupCombo::entryForText(const QString& text) const {
  return findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void DBLookupCombo::showField() {
  try {
    if (m_listStale) reloadList();
  } catch (...) {
    // An unreadable list leaves the combo with the entries it had.
  }
  WriteGuard guard(m_writing);
  m_pending = false;
  db::Field* f = field();
  int entry = -1;
  QString text;
  if (f) {
    const db::Value value = f->value();
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
      if (sameKey(m_keys[i], value)) {
        entry = static_cast<int>(i);
        break;
      }
    }
    text = entry >= 0 ? itemText(entry) : QString::fromStdString(f->asText());
  }
  setCurrentIndex(entry);
  setEditText(text);
  const bool writable = f && m_source->dataset()->canModify() && (m_source->isEditing() || m_source->autoEdit());
  lineEdit()->setReadOnly(!writable);
}

void DBLookupCombo::onFieldChanged(int fieldIndex) {
  if (m_writing) return;
  db::Field* f = field();
  if (f && f->index() == fieldIndex) showField();
}

void DBLookupCombo::setText(const QString& text) {
  {
    WriteGuard guard(m_writing);
    setCurrentIndex(entryForText(text));
    setEditText(text);
  }
  write(text);
}

void DBLookupCombo::write(const QString& text) {
  if (!field()) return;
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
    const int entry = entryForText(text);
    if (entry >= 0) {
      field()->setValue(m_keys[static_cast<std::size_t>(entry)]);
    } else {
      field()->setText(text.toStdString());
    }
    m_pending = false;
  } catch (const std::exception&) {
    // Half-typed input; written again on leaving or before a post.
    m_pending = true;
  }
}

void DBLookupCombo::writeEntry(int index) {
  if (m_writing || index < 0 || index >= static_cast<int>(m_keys.size()) || !field()) return;
  WriteGuard guard(m_writing);
  try {
    if (!m_source->prepareWrite()) {
      m_writing = false;
      showField();
      return;
    }
    field()->setValue(m_keys[static_cast<std::size_t>(index)]);
    m_pending = false;
  } catch (...) {
    m_writing = false;
    showField();
    reportCurrentException();
  }
}

void DBLookupCombo::writePending() {
  if (!m_pending || !field()) return;
  WriteGuard guard(m_writing);
  if (!m_source->prepareWrite()) return;
  const QString typed = currentText();
  const int entry = entryForText(typed);
  if (entry >= 0) {
    field()->setValue(m_keys[static_cast<std::size_t>(entry)]);
  } else {
    field()->setText(typed.toStdString());
  }
  m_pending = false;
}

void DBLookupCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (!leavesForGood(event->reason())) return;
  if (m_pending) {
    try {
      writePending();
    } catch (...) {
      reportLater(this, std::current_exception(), [combo = QPointer<DBLookupCombo>(this)] {
        if (!combo) return;
        combo->setFocus();
        combo->lineEdit()->selectAll();
      });
      return;
    }
  }
  if (!m_writing) showField();
}
}  // namespace bex::ui
