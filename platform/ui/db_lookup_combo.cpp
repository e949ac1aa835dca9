/*
 * Translates between the text a combo box shows and the key its bound field stores, using the rows
 * of a look-up dataset. reloadList fills the entries and, in step with them, m_keys; displayField
 * goes from the field's key to a text, while write and writeEntry go from a text or a chosen entry
 * back to a key. Changes of the look-up source set m_listStale, and the next displayField then
 * reads the list again. m_link handles the bound field, and its writing mark keeps the handlers
 * here idle during the combo's own changes.
 */
#include "platform/ui/db_lookup_combo.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <exception>

#include "platform/db/field.h"
#include "platform/ui/message_service.h"

namespace bex::ui {
namespace {
// Null equals null and nothing else. Integers and doubles are compared as doubles, so a key 2
// finds a stored 2.0, while the text "2" does not match the number 2.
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

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : QComboBox(parent),
      m_link({*this, [this] { displayField(); }, [this] { return currentText(); },
              [this](db::Field& field, const QString& text) { write(field, text); }}) {
  setEditable(true);
  // Enter would otherwise add the typed text as an entry that has no key in m_keys.
  setInsertPolicy(QComboBox::NoInsert);
  // Completion would turn typed free text into the entry it begins.
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!m_link.writing()) m_link.writeTyped(text);
  });
  connect(this, qOverload<int>(&QComboBox::activated), this, &DBLookupCombo::writeEntry);
  m_link.show();
}

DBLookupCombo::~DBLookupCombo() = default;

void DBLookupCombo::setLookupSource(DataSource* source) {
  if (m_lookup == source) return;
  if (m_lookup) disconnect(m_lookup, nullptr, this, nullptr);
  m_lookup = source;
  if (m_lookup) {
    connect(m_lookup, &DataSource::stateChanged, this, [this] {
      m_listStale = true;
      if (!m_link.writing()) m_link.show();
    });
    // A plain move in the look-up dataset costs no reload. Other row changes mark the list, which
    // is read at the next redraw or drop-down.
    connect(m_lookup, &DataSource::rowChanged, this, [this] {
      if (!m_lookup || !m_lookup->isPlainMove()) m_listStale = true;
    });
    connect(m_lookup, &QObject::destroyed, this, [this] {
      m_listStale = true;
      m_link.show();
    });
  }
  m_listStale = true;
  m_link.show();
}

void DBLookupCombo::setLookupField(const std::string& name) {
  m_lookupField = name;
  m_listStale = true;
  m_link.show();
}

void DBLookupCombo::setLookupDisplay(const std::string& name) {
  m_lookupDisplay = name;
  m_listStale = true;
  m_link.show();
}

void DBLookupCombo::reloadList() {
  const auto guard = m_link.guardWrites();
  // Emptying and refilling the combo changes the edit text, so it is kept here and put back at the
  // end.
  const QString keep = currentText();
  clear();
  m_keys.clear();
  // Cleared before the rows are read, so a read that throws is not repeated on each redraw; the
  // next change or drop-down tries again.
  m_listStale = false;
  db::Dataset* ds = m_lookup && m_lookup->isActive() ? m_lookup->dataset() : nullptr;
  const db::Field* key = ds ? ds->findField(m_lookupField) : nullptr;
  const db::Field* display = ds ? ds->findField(m_lookupDisplay.empty() ? m_lookupField : m_lookupDisplay) : nullptr;
  if (key && display) {
    const int rows = ds->recordCount();
    m_keys.reserve(static_cast<std::size_t>(rows));
    // Dataset rows count from 1 and entries from 0: row 1 becomes entry 0 with its key in
    // m_keys[0].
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

void DBLookupCombo::displayField() {
  try {
    if (m_listStale) reloadList();
  } catch (...) {
    // An unreadable list leaves the combo with the entries it had.
  }
  const auto guard = m_link.guardWrites();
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
  // The index goes first because setting it overwrites the edit text: a stored 7 without an entry
  // gives index -1, and setEditText then shows "7".
  setCurrentIndex(entry);
  setEditText(text);
  lineEdit()->setReadOnly(!m_link.writable());
}

void DBLookupCombo::setText(const QString& text) {
  {
    const auto guard = m_link.guardWrites();
    setCurrentIndex(entryForText(text));
    setEditText(text);
  }
  // Setting the text from code does not raise textEdited, so the write is started here.
  m_link.writeTyped(text);
}

// Text that names an entry stands for its key.
void DBLookupCombo::write(db::Field& field, const QString& text) {
  const int entry = entryForText(text);
  if (entry >= 0) {
    field.setValue(m_keys[static_cast<std::size_t>(entry)]);
  } else {
    // May throw for text the field cannot convert; the link then keeps the text pending.
    field.setText(text.toStdString());
  }
}

void DBLookupCombo::writeEntry(int index) {
  if (m_link.writing() || index < 0 || index >= static_cast<int>(m_keys.size()) || !field()) return;
  const auto guard = m_link.guardWrites();
  try {
    if (!dataSource()->prepareWrite()) {
      m_link.showAnew();
      return;
    }
    field()->setValue(m_keys[static_cast<std::size_t>(index)]);
    m_link.dropHeld();
  } catch (...) {
    m_link.showAnew();
    reportCurrentException();
  }
}

void DBLookupCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The redraw turns a typed key into its name: if no entry is called "2", a typed "2" is stored
  // as 2 and then shown as the text of the entry with key 2.
  if (m_link.leave(event->reason(), *lineEdit()) && !m_link.writing()) m_link.show();
}
}  // namespace bex::ui
