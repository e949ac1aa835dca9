/*
 * Builds a row of tool buttons and turns presses into actions on the dataset of a data source.
 * Both a press and click() end in run(), which acts, refreshes the buttons and then emits clicked.
 * updateButtons works out afresh from the dataset what is enabled, and runs on the source's row
 * and state signals as well as after an action. m_source becomes null when the source is
 * destroyed, so both methods test it before use.
 */
#include "platform/ui/db_navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

#include "platform/ui/message_service.h"

namespace bex::ui {
namespace {
constexpr const char* kDeleteQuestion = "Datensatz löschen?";

struct ButtonLook {
  const char* glyph;
  const char* name;  // object name, for forms and tests
  const char* hint;
};

// The position is the Button value: entry 4 is Button::Insert. The order here and in the enum must
// change together.
constexpr std::array<ButtonLook, DBNavigator::kButtonCount> kLooks{{
    {"|\u25C0", "first", "Erster Datensatz"},
    {"\u25C0", "prior", "Vorheriger Datensatz"},
    {"\u25B6", "next", "Nächster Datensatz"},
    {"\u25B6|", "last", "Letzter Datensatz"},
    {"+", "insert", "Datensatz einfügen"},
    {"\u2212", "delete", "Datensatz löschen"},
    {"\u25B2", "edit", "Datensatz bearbeiten"},
    {"\u2713", "post", "Datensatz speichern"},
    {"\u2715", "cancel", "Bearbeitung abbrechen"},
    {"\u21BB", "refresh", "Daten aktualisieren"},
}};
}  // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(kLooks[i].glyph));
    b->setObjectName(QString::fromUtf8(kLooks[i].name));
    // The focus stays in the edit being typed into, as with the class library's speed buttons.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    m_buttons[i] = b;
    setHint(static_cast<Button>(i), QString::fromUtf8(kLooks[i].hint));
    layout->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, i] { run(static_cast<Button>(i)); });
  }
  layout->addStretch();
  updateButtons();
}

void DBNavigator::setDataSource(DataSource* source) {
  // Setting the same source again must not connect the signals twice, or a change would update the
  // buttons twice.
  if (m_source == source) return;
  if (m_source) disconnect(m_source, nullptr, this, nullptr);
  m_source = source;
  if (m_source) {
    connect(m_source, &DataSource::rowChanged, this, &DBNavigator::updateButtons);
    connect(m_source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
    // The QPointer is already null when destroyed is sent, so the update disables the whole row.
    connect(m_source, &QObject::destroyed, this, &DBNavigator::updateButtons);
  }
  updateButtons();
}

void DBNavigator::setVisibleButtons(const std::vector<Button>& buttons) {
  for (int i = 0; i < kButtonCount; ++i) {
    // Hiding does not disable: click() still runs a hidden button that is enabled. An empty list
    // hides the whole row.
    m_buttons[i]->setVisible(std::find(buttons.begin(), buttons.end(), static_cast<Button>(i)) != buttons.end());
  }
}

void DBNavigator::setHint(Button button, const QString& hint) {
  QToolButton* b = m_buttons[static_cast<int>(button)];
  b->setToolTip(hint);
  b->setStatusTip(hint);
}

void DBNavigator::click(Button button) {
  QToolButton* b = m_buttons[static_cast<int>(button)];
  if (isEnabled() && b->isEnabled()) run(button);
}

void DBNavigator::updateButtons() {
  DataSource* source = m_source;
  const bool active = source && source->isActive();
  // ds is null while inactive; the conditions below test active first, so it is not dereferenced
  // then.
  db::Dataset* ds = active ? source->dataset() : nullptr;
  const bool editing = active && source->isEditing();
  const bool canModify = active && ds->canModify();
  const bool up = active && !ds->bof();
  const bool down = active && !ds->eof();
  // A row being inserted counts even if the table is empty: with no records, a modifiable table
  // has Delete off while browsing and on while inserting.
  const bool hasRow = active && (editing || ds->recordCount() > 0);
  auto set = [this](Button b, bool on) { m_buttons[static_cast<int>(b)]->setEnabled(on); };
  set(Button::First, up);
  set(Button::Prior, up);
  set(Button::Next, down);
  set(Button::Last, down);
  set(Button::Insert, canModify);
  set(Button::Delete, canModify && hasRow);
  set(Button::Edit, canModify && !editing);
  set(Button::Post, canModify && editing);
  set(Button::Cancel, canModify && editing);
  set(Button::Refresh, active);
}

void DBNavigator::run(Button button) {
  DataSource* source = m_source;
  if (!source || !source->isActive()) return;
  db::Dataset& ds = *source->dataset();
  // Moves, Insert, Post and Refresh call updateRecord before they act; Delete, Edit and Cancel go
  // to the dataset directly.
  try {
    switch (button) {
      case Button::First:
        source->updateRecord();
        source->move([](db::Dataset& d) { d.first(); });
        break;
      case Button::Prior:
        source->updateRecord();
        source->move([](db::Dataset& d) { d.prior(); });
        break;
      case Button::Next:
        source->updateRecord();
        source->move([](db::Dataset& d) { d.next(); });
        break;
      case Button::Last:
        source->updateRecord();
        source->move([](db::Dataset& d) { d.last(); });
        break;
      case Button::Insert:
        source->updateRecord();
        ds.insert();
        break;
      case Button::Delete:
        // Answering No skips the removal but still ends in clicked().
        if (messages().confirm(kDeleteQuestion)) ds.remove();
        break;
      case Button::Edit:
        ds.edit();
        break;
      case Button::Post:
        source->updateRecord();
        ds.post();
        break;
      case Button::Cancel:
        ds.cancel();
        break;
      case Button::Refresh:
        source->updateRecord();
        ds.refresh();
        break;
    }
  } catch (...) {
    reportCurrentException();
    // A failed action may still have changed the state, so the buttons are worked out again; the
    // return keeps clicked() from being sent.
    updateButtons();
    return;
  }
  // Comes before the signal, so a handler finds the buttons matching the new state.
  updateButtons();
  emit clicked(button);
}
}  // namespace bex::ui
