#pragma once
// A row of buttons that moves and edits the dataset of a data source: first,
// prior, next, last, insert, delete, edit, post, cancel, refresh, each shown or
// not. The buttons are enabled by the dataset's state as in the class library:
// first and prior not at the beginning, next and last not at the end, delete
// only with a row, edit only while browsing, post and cancel only while editing
// or inserting, nothing while the dataset is closed. Delete asks "Datensatz
// löschen?" first. After a button's action, clicked() names the button, so a
// form can react; an action the engine refuses is reported and sends nothing.
#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

#include "platform/ui/data_source.h"

class QToolButton;

namespace bex::ui {
class DBNavigator : public QWidget {
  Q_OBJECT

 public:
  enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
  Q_ENUM(Button)
  static constexpr int kButtonCount = 10;

  // All ten buttons are shown until setVisibleButtons chooses.
  explicit DBNavigator(QWidget* parent = nullptr);

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return m_source; }
  // The buttons shown, in the fixed order above whatever the order given.
  void setVisibleButtons(const std::vector<Button>& buttons);
  // The hint of a button, shown as tool tip and in the status bar.
  void setHint(Button button, const QString& hint);
  QToolButton* button(Button button) const { return m_buttons[static_cast<int>(button)]; }
  // Does what pressing the button does (when it is enabled).
  void click(Button button);

 signals:
  void clicked(bex::ui::DBNavigator::Button button);

 private:
  void updateButtons();
  void run(Button button);

  QPointer<DataSource> m_source;
  std::array<QToolButton*, kButtonCount> m_buttons{};
};
}  // namespace bex::ui
